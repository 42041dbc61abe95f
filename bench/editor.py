#!/usr/bin/env python3
"""What lunvek costs the editor: one expansion of a module of N functions
under rust-analyzer's proc-macro server, against the `walk` anchor (which
fetches and rebuilds every token of its input).

    python3 bench/editor.py --rust-analyzer "CMD"    # N = 1,000, 15 runs each

rust-analyzer itself only records the calls: each client crate is analysed
once (`analysis-stats`) with a stand-in for the proc-macro server that
copies the messages between rust-analyzer and the real server to a file.
The largest expansion request of each client (the module of N functions)
is then sent again, `--runs` times, to a server of each variant, in turn,
and the time from writing the request to reading its answer is what
counts: the server's own work (reading the request, calling the macro,
writing the answer), without rust-analyzer's analysis around it.

The server is the one the toolchain ships
(`$(rustc --print sysroot)/libexec/rust-analyzer-proc-macro-srv`); the
clients and the macro crates are those of run.py (same generator, the same
snapshot of lunvek, the same directory source for `cc`), written below
`--out` (default bench/out/editor).
"""

import argparse
import json
import os
import re
import subprocess
import sys
import time
from typing import Dict, List, Tuple

BENCH = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, BENCH)
import run  # noqa: E402

VARIANTS = ["lunvek", "walk"]

# Copies what rust-analyzer and the server say to each other into files, so
# that a request can be sent again without rust-analyzer.
RECORDING_SERVER = """\
#!/bin/sh
tee "$BENCH_EDITOR_LOG.requests" | "$BENCH_EDITOR_SERVER" "$@" | tee "$BENCH_EDITOR_LOG.answers"
"""


def server_path(env: Dict[str, str]) -> str:
    sysroot = subprocess.run(["rustc", "--print", "sysroot"], env=env, capture_output=True,
                             text=True, check=True).stdout.strip()
    path = os.path.join(sysroot, "libexec", "rust-analyzer-proc-macro-srv")
    if not os.path.exists(path):
        run.fail(f"the toolchain has no proc-macro server at {path}")
    return path


def record_requests(rust_analyzer: List[str], env: Dict[str, str], server: str,
                    recorder: str, client: run.Client) -> Tuple[List[str], str]:
    """The messages before the first expansion (version check, settings,
    the macro list) and the largest expansion request of the client."""
    log = os.path.join(client.folder, "server")
    recording = dict(env, BENCH_EDITOR_LOG=log, BENCH_EDITOR_SERVER=server)
    done = subprocess.run(rust_analyzer + ["analysis-stats", client.folder,
                                           "--proc-macro-srv", recorder],
                          env=recording, capture_output=True, text=True)
    if done.returncode != 0:
        run.fail(f"rust-analyzer failed on {client.folder}:\n{done.stderr[-2000:]}")
    with open(log + ".requests", encoding="utf-8") as f:
        lines = [line for line in f.read().splitlines() if line]
    setup, expansions = [], []
    for line in lines:
        if line.startswith('{"ExpandMacro"'):
            expansions.append(line)
        elif not expansions:
            setup.append(line)
    if not expansions:
        run.fail(f"rust-analyzer asked for no expansion in {client.folder}")
    return setup, max(expansions, key=len)


class Server:
    """One proc-macro server, set up with the recorded opening messages."""

    def __init__(self, path: str, env: Dict[str, str], setup: List[str]):
        # The server refuses to start unless told it is run as a tool's part.
        env = dict(env, RUST_ANALYZER_INTERNALS_DO_NOT_USE="this is unstable")
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        env=env, text=True, bufsize=1)
        for line in setup:
            self.ask(line)

    def ask(self, line: str) -> str:
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline()
        if not answer:
            run.fail("the proc-macro server stopped")
        return answer

    def timed(self, request: str) -> float:
        start = time.perf_counter()
        answer = self.ask(request)
        elapsed = time.perf_counter() - start
        if '"Err"' in answer[:200] or '"Ok"' not in answer[:200]:
            run.fail(f"the expansion failed: {answer[:500]}")
        return elapsed

    def close(self) -> None:
        self.process.stdin.close()
        self.process.wait()


def instructions(path: str, env: Dict[str, str], setup: List[str], request: str,
                 out: str) -> int:
    """Instructions of one warm expansion under callgrind: a server run that
    answers the opening messages and two expansions, less one that answers
    them and one; unlike seconds, the figure does not depend on the load."""
    env = dict(env, RUST_ANALYZER_INTERNALS_DO_NOT_USE="this is unstable")
    counts = []
    for expansions in (1, 2):
        messages = os.path.join(out, "callgrind.in")
        with open(messages, "w", encoding="utf-8") as f:
            f.write("\n".join(setup + [request] * expansions) + "\n")
        with open(messages, encoding="utf-8") as f:
            done = subprocess.run(["valgrind", "--tool=callgrind",
                                   "--callgrind-out-file=" + os.path.join(out, "callgrind.out"),
                                   path], stdin=f, env=env, capture_output=True, text=True)
        found = re.search(r"Collected : (\d+)", done.stderr)
        if done.returncode != 0 or not found:
            run.fail(f"callgrind failed:\n{done.stderr[-2000:]}")
        counts.append(int(found.group(1)))
    return counts[1] - counts[0]


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rust-analyzer", required=True,
                        help="the command that runs rust-analyzer (split at spaces), "
                             "e.g. 'env LD_LIBRARY_PATH=... rust-analyzer'")
    parser.add_argument("--n", type=int, default=1000, help="functions in the module")
    parser.add_argument("--runs", type=int, default=15, help="timed expansions per variant")
    parser.add_argument("--instructions", action="store_true",
                        help="also count each expansion's instructions with valgrind's "
                             "callgrind (about a minute)")
    parser.add_argument("--out", default=os.path.join(BENCH, "out", "editor"),
                        help="work folder")
    parser.add_argument("--install", action="store_true",
                        help="apt-get install the Debian crate sources if they are missing")
    return parser.parse_args(argv)


def main(argv=None) -> int:
    args = parse_args(argv)
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    env = run.toolchain_env()
    run.write_cargo_config(out, run.debian_registry(args.install))
    lunvek_path = run.snapshot_lunvek(out)
    server = server_path(env)
    recorder = os.path.join(out, "recording-server")
    run.gen_client.write_if_changed(recorder, RECORDING_SERVER)
    os.chmod(recorder, 0o755)
    rust_analyzer = args.rust_analyzer.split()

    requests = {}
    for variant in VARIANTS:
        client = run.make_client(out, variant, args.n, lunvek_path)
        # Builds the macro crate, so that rust-analyzer finds it built.
        subprocess.run(["cargo", "check", "--offline", "--quiet"], cwd=client.folder, env=env,
                       check=True, capture_output=True)
        run.note(f"recording rust-analyzer's requests for {client.label}")
        requests[variant] = record_requests(rust_analyzer, env, server, recorder, client)

    servers = {v: Server(server, env, requests[v][0]) for v in VARIANTS}
    samples: Dict[str, List[float]] = {v: [] for v in VARIANTS}
    # One untimed expansion each loads the macro crate; then round-robin, so
    # that a busy spell of the machine hits both alike.
    for variant in VARIANTS:
        servers[variant].timed(requests[variant][1])
    for _ in range(args.runs):
        for variant in VARIANTS:
            samples[variant].append(servers[variant].timed(requests[variant][1]))
    for s in servers.values():
        s.close()

    counts = {}
    if args.instructions:
        for variant in VARIANTS:
            run.note(f"counting the instructions of an expansion of {variant}")
            counts[variant] = instructions(server, env, requests[variant][0],
                                           requests[variant][1], out)

    stats = {v: run.summary(samples[v]) for v in VARIANTS}
    ratio = stats["lunvek"]["median"] / stats["walk"]["median"]
    ratio_min = stats["lunvek"]["min"] / stats["walk"]["min"]
    lines = [
        f"lunvek {run.describe_lunvek()}; {run.cpu_name()}, {os.cpu_count()} cores, "
        f"load average {run.load_average()}.",
        f"One expansion of the module of {args.n:,} functions under rust-analyzer's "
        f"proc-macro server, ms: median (min–max) of {args.runs}.",
        "",
        "| macro crate | request | ms |",
        "|---|---:|---:|",
    ]
    for v in VARIANTS:
        s = stats[v]
        lines.append(f"| {v} | {len(requests[v][1]) / 1e6:.1f} MB | "
                     f"{s['median'] * 1e3:.1f} ({s['min'] * 1e3:.1f}–{s['max'] * 1e3:.1f}) |")
    lines += [
        "",
        f"lunvek / walk: {ratio:.3f} of medians, {ratio_min:.3f} of minima (target ≤ 1.0: "
        f"{'holds' if ratio <= 1.0 else 'does not hold'})",
    ]
    if counts:
        lines += [
            "",
            "Instructions of one expansion (callgrind): "
            + ", ".join(f"{v} {counts[v] / 1e6:,.0f} M" for v in VARIANTS)
            + f"; lunvek / walk: {counts['lunvek'] / counts['walk']:.3f}",
        ]
    text = "\n".join(lines) + "\n"
    print(text)
    with open(os.path.join(out, "editor.md"), "w", encoding="utf-8") as f:
        f.write(text)
    with open(os.path.join(out, "editor.json"), "w", encoding="utf-8") as f:
        json.dump({"n": args.n, "runs": args.runs, "samples": samples, "stats": stats,
                   "instructions": counts,
                   "ratio": ratio, "ratio_from_minima": ratio_min}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
