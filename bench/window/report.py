#!/usr/bin/env python3
"""Runs quillon-window-bench several times and prints, per scene, the median of what the real
window adds to a frame over a minimal SDL presenter's frame, its threads, its peak memory
against the headless tour's and the X server's CPU a frame against a presenter that shows its
frames as the demo's window did before (SDL's default renderer), each against its target. Exits
non-zero when a target is missed; exits 0 saying so when the benchmark skipped (no Xvfb)."""

import argparse
import json
import statistics
import subprocess
import sys
import tempfile

SCENES = ["PyramidStack", "PyramidTopple", "Tumble", "Tank", "GravityBounce"]
TARGETS = [
    # counter, limit, what it says
    ("added_over_minimal", 0.6, "(window - headless) / minimal, CPU a frame"),
    ("threads", 4, "threads in the demo process"),
    ("rss_over_tour", 1.5, "peak RSS / the headless tour's"),
    ("xserver_over_renderer", 1.0, "X server CPU a frame / the renderer presenter's"),
]


def run(binary, extra):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        done = subprocess.run([binary, f"--benchmark_out={out.name}",
                               "--benchmark_out_format=json", *extra],
                              check=True, stdout=subprocess.PIPE, text=True)
        if done.stdout.startswith("SKIP"):
            return None
        results = json.load(open(out.name))
    counters = {}
    for b in results["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"{b['name']}: {b.get('error_message')}")
        counters[b["name"].split("/")[1]] = b
    return counters


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--smoke", action="store_true",
                        help="one short run: every scene ran and reported, no target judged")
    # Anything else goes to the benchmark: --window_seconds=S, --benchmark_filter=...
    args, extra = parser.parse_known_args()
    if args.smoke:
        counters = run(args.binary, extra)
        if counters is None:
            print("SKIP: the window benchmark needs Xvfb")
            return 0
        needed = ["window_ms", "headless_ms", "minimal_ms", "threads", "peak_rss_mb",
                  "xserver_ms", "xserver_renderer_ms"]
        missing = [f"{s}: {c}" for s, b in counters.items() for c in needed if not b.get(c)]
        for line in missing:
            print("MISSING", line)
        print(f"smoke: {len(counters)} scenes ran" + ("" if missing else ", every counter there"))
        return 1 if missing or not counters else 0
    runs = []
    for _ in range(args.runs):
        counters = run(args.binary, extra)
        if counters is None:
            print("SKIP: the window benchmark needs Xvfb")
            return 0
        runs.append(counters)

    def median(scene, counter):
        return statistics.median(r[scene][counter] for r in runs)

    print(f"Medians of {args.runs} runs.\n")
    print("| scene | window ms | headless ms | minimal ms | added / minimal (<= 0.6) | threads (<= 4)"
          " | peak RSS MB | / tour (<= 1.5) | X server ms | minimal's | renderer's"
          " | / renderer's (<= 1.0) |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    failed = []
    scenes = [s for s in SCENES if s in runs[0]]  # all of them unless --benchmark_filter says
    for s in scenes:
        print(f"| {s} | {median(s, 'window_ms'):.3f} | {median(s, 'headless_ms'):.3f}"
              f" | {median(s, 'minimal_ms'):.3f} | {median(s, 'added_over_minimal'):.2f}"
              f" | {median(s, 'threads'):.0f} | {median(s, 'peak_rss_mb'):.1f}"
              f" | {median(s, 'rss_over_tour'):.2f} | {median(s, 'xserver_ms'):.3f}"
              f" | {median(s, 'xserver_minimal_ms'):.3f} | {median(s, 'xserver_renderer_ms'):.3f}"
              f" | {median(s, 'xserver_over_renderer'):.2f} |")
        for counter, limit, what in TARGETS:
            if median(s, counter) > limit:
                failed.append(f"{s}: {what} is {median(s, counter):.2f}, over {limit}")
    print(f"\nheadless tour's peak RSS: {median(scenes[0], 'tour_rss_mb'):.1f} MB; the renderer"
          f" presenter: {median(scenes[0], 'renderer_ms'):.3f} ms a frame,"
          f" {median(scenes[0], 'renderer_threads'):.0f} threads")
    for line in failed:
        print("MISSED", line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
