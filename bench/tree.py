#!/usr/bin/env python3
"""What adding lunvek costs the clean build of a real dependency tree.

Builds `bench/tree` (serde with derive, serde_json, clap with derive, regex,
rayon, anyhow; pinned by its own Cargo.lock) clean, in turn, as five
variants: the tree alone, with lunvek, with async-trait (a syn-2 attribute
macro, the anchor), with blake3 (which builds `cc` anyway) and with blake3
and lunvek. Each round builds every variant once, in an order that rotates,
so that a busy spell of the machine falls on all of them alike. It prints the
median wall time of each, the differences, and the job-slot seconds of the
units lunvek brings, read from cargo's timing report (`--timings`).

    python3 bench/tree.py                 # 5 rounds, with 2 jobs and all cores
    python3 bench/tree.py --rounds 3 --jobs 2

Everything is written below --out (default bench/out/tree). The first round
also fetches the tree's crates, so it is built once before the timed rounds.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.join(HERE, "tree")

VARIANTS = [
    ("tree", ""),
    ("tree + lunvek", "with-lunvek"),
    ("tree + async-trait", "with-async-trait"),
    ("tree + cc", "with-blake3"),
    ("tree + cc + lunvek", "with-blake3,with-lunvek"),
]

# The units lunvek adds to a tree without `cc`: `cc` and its dependencies,
# the build script's compile and run, and the proc-macro itself.
LUNVEK_UNITS = ("lunvek", "cc", "shlex", "find-msvc-tools")


def cpus() -> int:
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 2


def unit_data(target_dir: str) -> list:
    """The units of cargo's last timing report."""
    path = os.path.join(target_dir, "cargo-timings", "cargo-timing.html")
    with open(path, encoding="utf-8") as report:
        text = report.read()
    start = text.index("[", text.index("const UNIT_DATA"))
    return json.JSONDecoder().raw_decode(text[start:])[0]


def unit_name(unit: dict) -> str:
    target = unit["target"].strip()
    if unit["mode"] == "run-custom-build":
        return f"{unit['name']} build script (run)"
    if target:
        return f"{unit['name']} {target}"
    return unit["name"]


def clean_build(out: str, features: str, jobs: int) -> tuple:
    target_dir = os.path.join(out, "target")
    shutil.rmtree(target_dir, ignore_errors=True)
    command = ["cargo", "build", "--locked", "--offline", "--timings", "-j", str(jobs),
               "--target-dir", target_dir]
    if features:
        command += ["--features", features]
    began = time.monotonic()
    done = subprocess.run(command, cwd=TREE, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    wall = time.monotonic() - began
    if done.returncode != 0:
        sys.exit(f"tree: `{' '.join(command)}` failed:\n{done.stderr}")
    slots = {}
    for unit in unit_data(target_dir):
        name = unit_name(unit)
        slots[name] = slots.get(name, 0.0) + unit["duration"]
    return wall, slots


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--jobs", help="comma-separated job counts (default 2 and all cores)")
    parser.add_argument("--out", default=os.path.join(HERE, "out", "tree"))
    args = parser.parse_args()
    jobs_list = [int(j) for j in args.jobs.split(",")] if args.jobs else [2, cpus()]
    os.makedirs(args.out, exist_ok=True)

    # Fetch everything once; the timed builds are offline.
    subprocess.run(["cargo", "fetch", "--locked"], cwd=TREE, check=True)
    load = os.getloadavg()[0] if hasattr(os, "getloadavg") else float("nan")
    print(f"tree: {args.rounds} rounds, jobs {jobs_list}, {cpus()} CPUs, load {load:.1f}")
    results = {}
    for jobs in jobs_list:
        for round_index in range(args.rounds):
            order = VARIANTS[round_index % len(VARIANTS):] + VARIANTS[:round_index % len(VARIANTS)]
            for name, features in order:
                wall, slots = clean_build(args.out, features, jobs)
                results.setdefault((jobs, name), []).append((wall, slots))
                print(f"tree: -j{jobs} round {round_index + 1} {name}: {wall:.2f} s", flush=True)

    def median_wall(jobs, name):
        return statistics.median(wall for wall, _ in results[(jobs, name)])

    def median_slots(jobs, name):
        units = {}
        for _, slots in results[(jobs, name)]:
            for unit, seconds in slots.items():
                units.setdefault(unit, []).append(seconds)
        return {unit: statistics.median(values) for unit, values in units.items()}

    lines = ["", "| variant | " + " | ".join(f"-j{j} wall (s)" for j in jobs_list)
             + " | " + " | ".join(f"-j{j} added" for j in jobs_list) + " |",
             "|---|" + "---:|" * (2 * len(jobs_list))]
    for name, _ in VARIANTS:
        base = "tree + cc" if name == "tree + cc + lunvek" else "tree"
        walls = [f"{median_wall(j, name):.2f}" for j in jobs_list]
        added = ["" if name == base else f"{median_wall(j, name) - median_wall(j, base):+.2f}"
                 for j in jobs_list]
        lines.append(f"| {name} | " + " | ".join(walls) + " | " + " | ".join(added) + " |")
    for jobs in jobs_list:
        lines += ["", f"Job-slot seconds of lunvek's units, -j{jobs} (medians):", "",
                  "| unit | tree + lunvek | tree + cc + lunvek |", "|---|---:|---:|"]
        alone = median_slots(jobs, "tree + lunvek")
        with_cc = median_slots(jobs, "tree + cc + lunvek")
        cc_tree = median_slots(jobs, "tree + cc")
        names = sorted(unit for unit in alone if unit.split()[0] in LUNVEK_UNITS)
        for unit in names:
            # In the tree that builds `cc` anyway, only lunvek's own units are added.
            extra = with_cc.get(unit, 0.0) if unit not in cc_tree else 0.0
            lines.append(f"| {unit} | {alone[unit]:.2f} | {extra:.2f} |")
        lines.append(f"| all | {sum(alone[u] for u in names):.2f} | "
                     f"{sum(with_cc.get(u, 0.0) for u in names if u not in cc_tree):.2f} |")
    text = "\n".join(lines) + "\n"
    print(text)
    with open(os.path.join(args.out, "results.md"), "w", encoding="utf-8") as report:
        report.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
