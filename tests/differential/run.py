#!/usr/bin/env python3
"""Differential test of the rewrite against the compiler itself.

    tests/differential/run.py --cases N --seed S --timeout-seconds T

Generates N random cases (generate.py) for each edition the compiler has of
2015, 2018, 2021 and 2024 (or those --editions names): four in five are
items in shapes the rewrite accepts, each with calls that print results; the
rest are items it must refuse. Accepted cases are batched into programs that
are compiled twice, as written and with
`#[lunvek::unsafe_target_feature("sse2")]` on each item, and both builds
must compile and print the same. Refused cases are batched into programs
that must give exactly one compile error per case, each inside its case and
with the macro's message; in edition 2015 that message cannot show, since
the `::core::compile_error!` the macro writes has no `::core` there, and the
one error is the failed path instead. A failed batch is split into its cases
to name the ones at fault, with the seed, edition and index that regenerate
them.

The macro is built with `cargo build --release` unless --macro names it;
the compiler is $RUSTC or `rustc`. Exits 0 when every case agrees.
"""

import argparse
import concurrent.futures
import json
import os
import platform
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import generate

ROOT = Path(__file__).resolve().parents[2]
BATCH = 20
RUN_SECONDS = 20


class Deadline:
    def __init__(self, seconds):
        self.end = time.monotonic() + seconds

    def left(self):
        left = self.end - time.monotonic()
        if left <= 0:
            raise TimeoutError("the time limit ran out")
        return left


def build_macro(cargo):
    """Builds the proc-macro and returns the path cargo reports for it."""
    out = subprocess.run(
        [cargo, "build", "--release", "--message-format=json"],
        cwd=ROOT, stdout=subprocess.PIPE, text=True, check=True)
    for line in out.stdout.splitlines():
        try:
            message = json.loads(line)
        except ValueError:
            continue
        if (message.get("reason") == "compiler-artifact"
                and "proc-macro" in message["target"]["kind"]):
            return message["filenames"][0]
    raise RuntimeError("cargo built no proc-macro")


def has_edition(rustc, edition):
    result = subprocess.run([rustc, "--edition", str(edition), "--print",
                             "sysroot"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    return result.returncode == 0


class Compiler:
    def __init__(self, rustc, macro, work, deadline):
        self.rustc = rustc
        self.macro = macro
        self.work = work
        self.deadline = deadline

    def compile(self, name, source, edition, emit_binary=True,
                json_errors=False):
        """Compiles one program; returns (ok, path of the binary, stderr)."""
        path = self.work / f"{name}.rs"
        path.write_text(source)
        binary = self.work / name
        command = [self.rustc, "--edition", str(edition), "--crate-name", "prog",
                   "-C", "opt-level=0", "-C", "debuginfo=0",
                   "--extern", f"lunvek={self.macro}",
                   "-o", str(binary), str(path)]
        if not emit_binary:
            command[1:1] = ["--emit=metadata"]
        if json_errors:
            command[1:1] = ["--error-format=json"]
        result = subprocess.run(command, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True,
                                timeout=min(self.deadline.left(), 300))
        return result.returncode == 0, binary, result.stderr

    def run(self, binary):
        result = subprocess.run([str(binary)], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True,
                                timeout=min(self.deadline.left(), RUN_SECONDS))
        return result.returncode, result.stdout, result.stderr


def first_errors(stderr, limit=40):
    return "\n".join(stderr.splitlines()[:limit])


# What a refusal says: the macro's own message, or the abort of a name it
# cannot make (which edition 2015 shows too); in edition 2015 the path of
# `::core::compile_error!` fails instead of the message.
REFUSAL_MESSAGES = ("unsupported by #[unsafe_target_feature(...)]",
                    "custom attribute panicked", "proc macro panicked")
MISSING_CORE = "`core`"


def check_accepted(compiler, name, cases, edition):
    """Returns a list of failure texts for one batch of accepted cases."""
    outputs = {}
    for rewritten in (False, True):
        variant = f"{name}_{'rewritten' if rewritten else 'original'}"
        source, _ = generate.program(cases, rewritten, edition)
        ok, binary, stderr = compiler.compile(variant, source, edition)
        if not ok:
            return [f"{variant} does not compile:\n{first_errors(stderr)}"]
        status, stdout, stderr = compiler.run(binary)
        if status != 0:
            return [f"{variant} exits with {status}:\n{first_errors(stderr)}"]
        outputs[rewritten] = stdout
    if outputs[False] != outputs[True]:
        original = outputs[False].splitlines()
        rewritten = outputs[True].splitlines()
        diff = [f"  original:  {a}\n  rewritten: {b}"
                for a, b in zip(original, rewritten) if a != b]
        if len(original) != len(rewritten):
            diff.append(f"  {len(original)} lines against {len(rewritten)}")
        return ["the two builds print differently:\n" + "\n".join(diff[:10])]
    return []


def check_refused(compiler, name, cases, edition):
    source, ranges = generate.program(cases, True, edition)
    ok, _, stderr = compiler.compile(name, source, edition, emit_binary=False,
                                     json_errors=True)
    counts = [0] * len(cases)
    stray = []
    foreign = []
    for line in stderr.splitlines():
        try:
            diagnostic = json.loads(line)
        except ValueError:
            continue
        if diagnostic.get("level") != "error":
            continue
        primary = [s for s in diagnostic["spans"] if s["is_primary"]]
        if not primary:
            continue  # "aborting due to N previous errors"
        line_number = primary[0]["line_start"]
        message = diagnostic["message"]
        expected = (message.startswith(REFUSAL_MESSAGES) or
                    (edition == 2015 and MISSING_CORE in message))
        for i, (first, last) in enumerate(ranges):
            if first <= line_number <= last:
                counts[i] += 1
                if not expected:
                    foreign.append(f"case {cases[i].index}: {message}")
                break
        else:
            stray.append(f"line {line_number}: {diagnostic['message']}")
    failures = [f"case {case.index} ({case.what}) gives {count} errors"
                for case, count in zip(cases, counts) if count != 1]
    if stray:
        failures.append("errors outside every case:\n  " + "\n  ".join(stray[:10]))
    if foreign:
        failures.append("errors that are not refusals:\n  " +
                        "\n  ".join(foreign[:10]))
    if ok:
        failures.append("the program compiles")
    return failures


def check_batch(compiler, seed, edition, name, cases):
    """Checks a batch; on failure checks each case alone to name the culprit."""
    check = check_accepted if cases[0].accepted else check_refused
    failures = check(compiler, name, cases, edition)
    if not failures or len(cases) == 1:
        return failures
    found = []
    for case in cases:
        alone = check(compiler, f"{name}_{case.index}", [case], edition)
        for failure in alone:
            found.append(f"case {case.index} ({case.what}, seed {seed}, "
                         f"edition {edition}): {failure}\n--- item:\n"
                         f"{generate.in_edition(case.item_text(True), edition)}")
    return found or [f"batch {name} fails only as a whole: " + failures[0]]


def usable_cpus():
    """The CPUs this process may run on, which may be fewer than the
    machine has (an affinity mask, a container's CPU set)."""
    if hasattr(os, "sched_getaffinity"):
        return len(os.sched_getaffinity(0))
    return os.cpu_count() or 2


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cases", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--timeout-seconds", type=float, default=180)
    parser.add_argument("--jobs", type=int, default=usable_cpus())
    parser.add_argument("--macro", help="the built proc-macro (.so)")
    parser.add_argument("--editions", default="2015,2018,2021,2024",
                        help="the editions to try, of those the compiler has")
    parser.add_argument("--keep", action="store_true",
                        help="keep the generated programs")
    args = parser.parse_args()

    if platform.machine() not in ("x86_64", "AMD64"):
        print("differential: skipped, the cases use x86-64's sse2")
        return 0
    deadline = Deadline(args.timeout_seconds)
    rustc = os.environ.get("RUSTC", "rustc")
    cargo = os.environ.get("CARGO", "cargo")
    macro = args.macro or build_macro(cargo)

    editions = [int(e) for e in args.editions.split(",")]
    missing = [e for e in editions if not has_edition(rustc, e)]
    editions = [e for e in editions if e not in missing]
    refused_count = args.cases // 5
    batches = []
    for edition in editions:
        accepted = [generate.accepted_case(args.seed, i, edition)
                    for i in range(args.cases - refused_count)]
        refused = [generate.refused_case(args.seed, i, edition)
                   for i in range(refused_count)]
        for kind, cases in (("accepted", accepted), ("refused", refused)):
            for start in range(0, len(cases), BATCH):
                batches.append((edition, f"e{edition}_{kind}{start // BATCH}",
                                cases[start:start + BATCH]))

    work = Path(tempfile.mkdtemp(prefix="lunvek-differential-"))
    compiler = Compiler(rustc, macro, work, deadline)
    failures = []
    try:
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = {pool.submit(check_batch, compiler, args.seed, edition,
                                   name, cases):
                       name for edition, name, cases in batches}
            for future in concurrent.futures.as_completed(futures):
                try:
                    failures.extend(future.result())
                except (TimeoutError, subprocess.TimeoutExpired):
                    failures.append(f"batch {futures[future]}: out of time")
    finally:
        if args.keep or failures:
            print(f"differential: programs kept in {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)

    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    failed_cases = len(failures)
    total = args.cases * len(editions)
    for edition in editions:
        print(f"differential: edition {edition}: "
              f"{args.cases - refused_count} accepted cases, {refused_count} "
              f"refused cases, seed {args.seed}")
    if missing:
        print("differential: the compiler has no edition "
              + ", ".join(str(e) for e in missing))
    print(f"differential: {len(batches)} batches")
    print(f"{total - min(failed_cases, total)} passed, {failed_cases} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
