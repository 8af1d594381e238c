#!/usr/bin/env python3
"""Runs quillon-bench several times and prints the median of every target ratio, the stage
costs as fractions of the frame and the growth per shape from 15 to 60 rows."""

import argparse
import json
import statistics
import subprocess
import sys
import tempfile

SCENES = ["PyramidStack", "PyramidTopple", "Tumble", "Tank", "GravityBounce"]
FLOOR_LIMIT = {"PyramidStack": 4, "PyramidTopple": 4, "Tank": 4, "Tumble": 8, "GravityBounce": 8}


def run(binary, extra):
    # The demo prints the bridge's banner on standard output: the results go to a file.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([binary, f"--benchmark_out={out.name}", "--benchmark_out_format=json",
                        *extra], check=True, stdout=subprocess.DEVNULL)
        results = json.load(open(out.name))
    counters = {}
    for b in results["benchmarks"]:
        name = b["name"].split("/iterations:")[0]
        counters[name] = b
    return counters


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("extra", nargs="*")
    args = parser.parse_args()
    runs = [run(args.binary, args.extra) for _ in range(args.runs)]

    def median(bench, counter):
        values = [r[bench][counter] for r in runs if bench in r and counter in r[bench]]
        return statistics.median(values) if values else float("nan")

    failed = False

    def row(label, value, limit):
        nonlocal failed
        ok = value <= limit
        failed |= not ok
        print(f"| {label} | {value:.3f} | <= {limit} | {'yes' if ok else 'NO'} |")

    print(f"Medians of {args.runs} runs.\n")
    print("| target | median | limit | met |\n|---|---|---|---|")
    for s in SCENES:
        row(f"ours_over_peer {s}", median(f"Peer/SDLRender/{s}", "ours_over_peer"), 0.5)
    for s in SCENES:
        row(f"walk_over_peer {s}", median(f"Peer/ChipmunkDebugDraw/{s}", "walk_over_peer"), 1.0)
    for s in SCENES:
        row(f"render_over_floor {s}", median(f"Floor/{s}", "render_over_floor"), FLOOR_LIMIT[s])
    for stage in ["walk", "render"]:
        # Taken within each run, like every other ratio, then the median of the runs.
        growth = [r["Scaling/PyramidStack/60"][f"{stage}_per_shape"]
                  / r["Scaling/PyramidStack/15"][f"{stage}_per_shape"] for r in runs]
        row(f"{stage} per shape, 60 rows over 15", statistics.median(growth), 1.1)
    row("frame_after_50_cycles_ratio",
        median("Switch/GravityBounce", "frame_after_50_cycles_ratio"), 1.05)

    print("\nStage costs as fractions of the frame (Frame/<Scene>):\n")
    print("| scene | step | walk | render | present | frame (us) |\n|---|---|---|---|---|---|")
    for s in SCENES:
        b = f"Frame/{s}"
        stages = {k: median(b, k) for k in ["step", "walk", "render", "present"]}
        frame = median(b, "real_time")
        print(f"| {s} | " + " | ".join(f"{stages[k] * 1e6 / frame:.2f}" for k in stages)
              + f" | {frame:.0f} |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
