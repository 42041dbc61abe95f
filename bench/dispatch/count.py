#!/usr/bin/env python3
"""Instructions per call of a tiny dispatched function, against the ways a
user would write the dispatch by hand, counted by callgrind (Debian's
`valgrind`), which does not depend on the machine's load.

    python3 bench/dispatch/count.py

Each loop of `src/bin/calls.rs` is collected on its own
(`--toggle-collect`); a loop's count less the empty loop's, divided by the
calls, is what one call costs.
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LOOPS = [("direct call of the copy", "loop_direct"),
         ("stored function pointer", "loop_pointer"),
         ("hand-written cached index", "loop_cached_index"),
         ("generated dispatcher", "loop_dispatcher")]


def main() -> int:
    subprocess.run(["cargo", "build", "--release", "--quiet", "--bin", "calls"],
                   cwd=HERE, check=True)
    program = os.path.join(HERE, "target", "release", "calls")
    calls, copy, _ = subprocess.run([program], capture_output=True, text=True,
                                    check=True).stdout.split()
    counts = {}
    for _, name in [("empty", "loop_empty")] + LOOPS:
        with tempfile.TemporaryDirectory() as work:
            out = os.path.join(work, "callgrind.out")
            done = subprocess.run(
                ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                 f"--toggle-collect=*{name}*", program], capture_output=True, text=True)
            if done.returncode != 0:
                sys.exit(f"count: valgrind failed:\n{done.stderr}")
            summary = re.search(r"^summary:\s+(\d+)", open(out).read(), re.M)
            counts[name] = int(summary.group(1))
    calls = int(calls)
    empty = counts["loop_empty"]
    print(f"copy called: {copy}; {calls} calls; instructions per call, less the empty loop's")
    hand = (counts["loop_cached_index"] - empty) / calls
    for label, name in LOOPS:
        per_call = (counts[name] - empty) / calls
        print(f"{label:<28} {per_call:6.2f}  {per_call / hand:5.2f}x the cached index")
    return 0


if __name__ == "__main__":
    sys.exit(main())
