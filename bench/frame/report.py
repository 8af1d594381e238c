#!/usr/bin/env python3
"""Runs quillon-bench several times and prints the median of every target ratio, the stage
costs as fractions of the frame (the five's and the gallery's), the growth per shape from 15 to
60 rows, the stress pile's stages as its bodies are poured in and the Benchmark group's stages
a frame and a body.

With --smoke it runs any benchmark program once, as given, and checks only that every
benchmark ran without an error and reported its counters (and, unless --no-targets, every
counter the targets read): no speed is judged, so a noisy machine cannot fail it."""

import argparse
import json
import math
import statistics
import subprocess
import sys

SCENES = ["PyramidStack", "PyramidTopple", "Tumble", "Tank", "GravityBounce"]
SPRITE_SCENES = ["Tumble", "GravityBounce"]
FLOOR_LIMIT = {"PyramidStack": 4, "PyramidTopple": 4, "Tank": 4, "Tumble": 3, "GravityBounce": 4}
GALLERY = ["Joints", "BreakableChain", "OnewaySensors", "Queries", "Planet", "Buoyancy",
           "Terrain", "Walker", "Shapes", "StressPile"]
BENCHMARK_GROUP = ["bigpyramid", "twentypyramids", "rain", "grid", "drum", "beam"]
BANDS = ["1q", "2q", "3q", "4q"]
STAGES = ["step", "walk", "render", "present"]
GROWTH_STAGES = ["walk", "render"]


def targets():
    """(label, benchmark, counter, limit) for every ratio read from one benchmark."""
    rows = [(f"ours_over_peer {s}", f"Peer/SDLRender/{s}", "ours_over_peer", 0.5) for s in SCENES]
    rows += [(f"walk_over_peer {s}", f"Peer/ChipmunkDebugDraw/{s}", "walk_over_peer", 1.0)
             for s in SCENES]
    rows += [(f"sprites_over_pixman {s}", f"Peer/Pixman/{s}", "sprites_over_pixman", 1.0)
             for s in SPRITE_SCENES]
    rows += [(f"render_over_floor {s}", f"Floor/{s}", "render_over_floor", FLOOR_LIMIT[s])
             for s in SCENES]
    rows.append(("frame_after_50_cycles_ratio", "Switch/GravityBounce",
                 "frame_after_50_cycles_ratio", 1.05))
    return rows


def counters_read():
    """(benchmark, counter) for everything the report reads."""
    read = [(bench, counter) for _, bench, counter, _ in targets()]
    read += [(f"Scaling/PyramidStack/{rows}", f"{stage}_per_shape")
             for rows in (15, 60) for stage in GROWTH_STAGES]
    read += [(f"Frame/{s}", stage) for s in SCENES + GALLERY for stage in STAGES]
    read += [("Growth/StressPile", f"{stage}_{band}") for stage in STAGES + ["bodies"]
             for band in BANDS]
    read += [(f"Benchmark/{s}", counter) for s in BENCHMARK_GROUP
             for counter in ["step", "walk", "render", "bodies", "physics_share"]]
    read += [(f"Peer/SDLRender/{s}", "peer_differing_share") for s in SCENES]
    read += [(f"Peer/Pixman/{s}", "pixman_differing_share") for s in SPRITE_SCENES]
    return read


def run(binary, extra):
    """The program's benchmarks by name, read from its JSON on standard output, and its exit
    code."""
    done = subprocess.run([binary, "--benchmark_format=json", *extra], stdout=subprocess.PIPE,
                          text=True)
    results = json.loads(done.stdout)
    return {b["name"].split("/iterations:")[0]: b for b in results["benchmarks"]}, done.returncode


def smoke_problems(benchmarks, code, with_targets):
    """What is wrong with one run: an error, a benchmark without iterations, a counter that is
    not a finite number or, with the targets, a counter they read missing."""
    problems = []
    for name, b in benchmarks.items():
        if b.get("error_occurred"):
            problems.append(f"{name}: {b.get('error_message', 'error')}")
        elif b.get("iterations", 0) < 1:
            problems.append(f"{name}: no iterations")
        else:
            problems += [f"{name}: {key} = {value}" for key, value in b.items()
                         if isinstance(value, float) and not math.isfinite(value)]
    if with_targets:
        problems += [f"{bench}: no {counter}" for bench, counter in counters_read()
                     if counter not in benchmarks.get(bench, {})
                     and not benchmarks.get(bench, {}).get("error_occurred")]
    if not benchmarks:
        problems.append("no benchmark ran")
    if code != 0 and not problems:
        problems.append(f"exit code {code}")
    return problems


def smoke(args):
    benchmarks, code = run(args.binary, args.extra)
    problems = smoke_problems(benchmarks, code, not args.no_targets)
    for problem in problems:
        print(f"FAIL {problem}")
    if not problems:
        print(f"{len(benchmarks)} benchmarks ran and reported their counters")
    return 1 if problems else 0


def report(args):
    runs = [run(args.binary, args.extra)[0] for _ in range(args.runs)]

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
    for label, bench, counter, limit in targets():
        row(label, median(bench, counter), limit)
    for stage in GROWTH_STAGES:
        # Taken within each run, like every other ratio, then the median of the runs.
        growth = [r["Scaling/PyramidStack/60"][f"{stage}_per_shape"]
                  / r["Scaling/PyramidStack/15"][f"{stage}_per_shape"] for r in runs]
        row(f"{stage} per shape, 60 rows over 15", statistics.median(growth), 1.1)

    print("\nStage costs as fractions of the frame (Frame/<Scene>):\n")
    print("| scene | step | walk | render | present | frame (us) |\n|---|---|---|---|---|---|")
    for s in SCENES + GALLERY:
        b = f"Frame/{s}"
        stages = {k: median(b, k) for k in STAGES}
        frame = median(b, "real_time")
        print(f"| {s} | " + " | ".join(f"{stages[k] * 1e6 / frame:.2f}" for k in stages)
              + f" | {frame:.0f} |")

    print("\nThe stress pile as it is poured (Growth/StressPile), microseconds a frame and"
          " nanoseconds a body:\n")
    print("| bodies | step | walk | render | present | step per body | walk per body |"
          "\n|---|---|---|---|---|---|---|")
    g = "Growth/StressPile"
    for band in BANDS:
        cells = [f"{median(g, f'{stage}_{band}') * 1e6:.0f}" for stage in STAGES]
        cells += [f"{median(g, f'{stage}_per_body_{band}') * 1e9:.0f}"
                  for stage in ("step", "walk")]
        print(f"| {median(g, f'bodies_{band}'):.0f} | " + " | ".join(cells) + " |")

    print("\nThe Benchmark group (Benchmark/<scene>), milliseconds a frame, nanoseconds a body"
          " and the physics library's share of the frame:\n")
    print("| scene | bodies | step | walk | render | step per body | walk per body |"
          " render per body | physics share |\n|---|---|---|---|---|---|---|---|---|")
    for s in BENCHMARK_GROUP:
        b = f"Benchmark/{s}"
        cells = [f"{median(b, stage) * 1e3:.2f}" for stage in ("step", "walk", "render")]
        cells += [f"{median(b, f'{stage}_per_body') * 1e9:.0f}"
                  for stage in ("step", "walk", "render")]
        print(f"| {s} | {median(b, 'bodies'):.0f} | " + " | ".join(cells)
              + f" | {median(b, 'physics_share'):.2f} |")
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--smoke", action="store_true",
                        help="one run, checking that every benchmark ran and reported its counters")
    parser.add_argument("--no-targets", action="store_true",
                        help="with --smoke: another program, without quillon-bench's targets")
    parser.add_argument("extra", nargs="*", help="the program's own arguments, after --")
    args = parser.parse_args()
    return smoke(args) if args.smoke else report(args)


if __name__ == "__main__":
    sys.exit(main())
