#!/usr/bin/env python3
"""Runs quillon-sandbox-bench several times and prints, per scene, the median of the frame with
the sandbox and every layer off over the frame without the sandbox, and of the frame with every
layer and overlay on over the frame with all of them off. Exits non-zero when the first exceeds
1.05 in any scene or the second exceeds 2 in Gravity & Bounce. Then, for Gravity & Bounce with
balls spawned into it, the median of each stage of the frame at each body count, and how much
each stage grew from the fewest bodies to the most."""

import argparse
import json
import statistics
import subprocess
import sys
import tempfile

SCENES = ["PyramidStack", "PyramidTopple", "Tumble", "Tank", "GravityBounce"]
BODIES = [500, 1000, 2000, 4000]
STAGES = ["step", "walk", "render", "present", "frame"]
OFF_LIMIT = 1.05
ON_LIMIT = {"GravityBounce": 2.0}


def run(binary):
    # The demo prints the bridge's banner on standard output: the results go to a file.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([binary, f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
                       check=True, stdout=subprocess.DEVNULL)
        results = json.load(open(out.name))
    return {b["name"].split("/iterations:")[0]: b for b in results["benchmarks"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    runs = [run(args.binary) for _ in range(args.runs)]

    def median(bench, counter):
        return statistics.median(r[bench][counter] for r in runs)

    missed = False
    print("| scene | off_over_plain (<= %.2f) | on_over_off | frame off | frame on |" % OFF_LIMIT)
    print("|---|---|---|---|---|")
    for scene in SCENES:
        off = median(f"Sandbox/Off/{scene}", "off_over_plain")
        on = median(f"Sandbox/On/{scene}", "on_over_off")
        frame_off = median(f"Sandbox/On/{scene}", "frame_off")
        frame_on = median(f"Sandbox/On/{scene}", "frame_on")
        limit = ON_LIMIT.get(scene)
        missed |= off > OFF_LIMIT or (limit is not None and on > limit)
        on_text = f"{on:.2f}" + (f" (<= {limit:g})" if limit else "")
        print(f"| {scene} | {off:.3f} | {on_text} | {frame_off * 1e6:.0f} µs | "
              f"{frame_on * 1e6:.0f} µs |")

    print()
    print("| bodies | " + " | ".join(STAGES) + " |")
    print("|---" * (len(STAGES) + 1) + "|")
    stages = {n: {s: median(f"Workbench/SpawnedBalls/{n}", s) for s in STAGES} for n in BODIES}
    for n in BODIES:
        print(f"| {n:,} | " + " | ".join(f"{stages[n][s] * 1e3:.2f} ms" for s in STAGES) + " |")
    first, last = BODIES[0], BODIES[-1]
    print(f"| {last:,} / {first:,} | " +
          " | ".join(f"{stages[last][s] / stages[first][s]:.1f}" for s in STAGES) + " |")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
