#!/usr/bin/env python3
"""Builds the benchmark clients and anchors, times them, and prints the tables
and the ratios that bench/README.md explains.

    python3 bench/run.py            # the full run (about half an hour)
    python3 bench/run.py --quick    # small sizes, two runs (a few minutes)
    python3 bench/run.py --levels O0,Og,O1,O2   # the core's optimisation levels

Everything is written below --out (default bench/out): a snapshot of the
lunvek crate taken at the start, so that edits made meanwhile do not leak into
the timings; one folder and one target folder per client; the cargo config
that points crates-io at Debian's packaged crate sources; results.json and
results.md (levels.json and levels.md with --levels). Nothing is installed
unless --install is given.
"""

import argparse
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import time
from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
sys.path.insert(0, BENCH)
import gen_client  # noqa: E402

DEBIAN_PACKAGES = ["librust-syn-dev", "librust-quote-dev", "librust-proc-macro2-dev",
                   "librust-cc-dev"]
REGISTRY_CRATES = ["syn", "quote", "proc-macro2", "unicode-ident", "cc"]

# What each variant's client is made of: the generator's kind and the crate
# that stands in for `lunvek` (None: no macro crate).
VARIANTS = {
    "lunvek": ("macro", "lunvek"),
    "noop": ("macro", "bench-noop"),
    "walk": ("macro", "bench-walk"),
    "syn-identity": ("macro", "bench-syn-identity"),
    "syn-rewrite": ("macro", "bench-syn-rewrite"),
    "hand": ("hand", None),
    "walk-hand": ("walk-hand", "bench-walk"),
}
ANCHOR_FOLDERS = {
    "bench-noop": "noop",
    "bench-walk": "walk",
    "bench-syn-identity": "syn-identity",
    "bench-syn-rewrite": "syn-rewrite",
}
# Cargo arguments and output folder of each profile. `opt-macros` is the dev
# profile with the macro crates optimised (cargo builds proc-macros at
# opt-level 0 by default, in release too); the user's own code is unchanged.
PROFILES = {
    "dev": ([], "debug"),
    "release": (["--release"], "release"),
    "opt-macros": (["--config", "profile.dev.build-override.opt-level=3"], "debug"),
}
USER_PROFILES = ["dev", "release"]

# What is timed where: (size, variants, profiles, which run count). The
# targets are read at the middle size; the small and large sizes serve
# linearity, and a whole `cargo check` of the large client takes minutes.
ALL = list(VARIANTS)
EXPAND_PLAN = [
    ("small", ALL, USER_PROFILES, "small_runs"),
    ("middle", ALL, USER_PROFILES, "runs"),
    ("middle", ["lunvek", "walk-hand", "syn-identity", "syn-rewrite"], ["opt-macros"], "runs"),
    ("large", ["lunvek", "noop"], USER_PROFILES, "large_runs"),
]
CHECK_PLAN = [
    ("small", ["lunvek", "hand"], USER_PROFILES, "check_runs"),
    ("middle", ["lunvek", "hand"], USER_PROFILES, "check_runs"),
    ("middle", ["noop", "walk", "syn-identity", "syn-rewrite", "walk-hand"], USER_PROFILES,
     "context_check_runs"),
]
CHECK_LARGE_PLAN = [("large", ["lunvek", "hand"], ["dev"], "large_check_runs")]

TIME_PASSES_WRAPPER = """\
#!/bin/sh
# Cargo runs this for the client crate only (RUSTC_WORKSPACE_WRAPPER): the
# client's compile also prints the compiler's pass timings, which need the
# bootstrap switch on a stable compiler.
rustc=$1
shift
case " $* " in
  *" --crate-name "*) ;;
  *) exec "$rustc" "$@" ;;
esac
if [ -n "$BENCH_EXPAND_ONLY" ]; then
  # Asked for nothing but the dependency list, the compiler stops once it
  # has it, which is after expansion and name resolution.
  for arg in "$@"; do
    shift
    case "$arg" in
      --emit=*) set -- "$@" --emit=dep-info ;;
      *) set -- "$@" "$arg" ;;
    esac
  done
fi
RUSTC_BOOTSTRAP=1 exec "$rustc" "$@" -Z time-passes
"""

EXPAND_LINE = re.compile(r"^time:\s+([0-9.]+);.*\sexpand_crate\s*$", re.M)
TOTAL_LINE = re.compile(r"^time:\s+([0-9.]+);.*\stotal\s*$", re.M)


def fail(message: str) -> "NoReturn":  # type: ignore[name-defined]
    print(f"bench: {message}", file=sys.stderr)
    sys.exit(2)


def note(message: str) -> None:
    print(f"bench: {message}", file=sys.stderr, flush=True)


# ---------------------------------------------------------------- setup


def debian_registry(install: bool) -> str:
    """The folder where Debian unpacks packaged crate sources, found from the
    package's own file list."""

    def listed_folder() -> Optional[str]:
        try:
            files = subprocess.run(
                ["dpkg", "-L", "librust-syn-dev"], capture_output=True, text=True
            )
        except FileNotFoundError:
            return None
        if files.returncode != 0:
            return None
        for line in files.stdout.splitlines():
            name = os.path.basename(line.rstrip("/"))
            if re.fullmatch(r"syn-\d+\.\d+\.\d+", name) and os.path.isdir(line):
                return os.path.dirname(line.rstrip("/"))
        return None

    def missing(folder: Optional[str]) -> List[str]:
        if folder is None:
            return REGISTRY_CRATES
        present = os.listdir(folder)
        return [c for c in REGISTRY_CRATES if not any(re.fullmatch(re.escape(c) + r"-\d.*", p) for p in present)]

    folder = listed_folder()
    if missing(folder) and install:
        note("installing " + " ".join(DEBIAN_PACKAGES))
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(["apt-get", "install", "-y"] + DEBIAN_PACKAGES, check=True, env=env)
        folder = listed_folder()
    lacking = missing(folder)
    if lacking:
        fail(
            "the syn-based anchors need the Debian-packaged sources of "
            + ", ".join(lacking)
            + ".\n  Install them with:  apt-get install -y "
            + " ".join(DEBIAN_PACKAGES)
            + "\n  or run this script with --install."
        )
    return folder


def toolchain_env() -> Dict[str, str]:
    env = dict(os.environ)
    # The bench decides these itself; a user's setting would skew or break it.
    for name in [
        "RUSTC_WRAPPER",
        "RUSTC_WORKSPACE_WRAPPER",
        "CARGO_TARGET_DIR",
        "CARGO_BUILD_TARGET_DIR",
        "CARGO_INCREMENTAL",
        "CARGO_BUILD_JOBS",
        "RUSTC_BOOTSTRAP",
        "RUSTFLAGS",
        "CARGO_ENCODED_RUSTFLAGS",
    ]:
        env.pop(name, None)
    if shutil.which("rustup"):
        # The packaged proc-macro2 needs the stable compiler.
        env["RUSTUP_TOOLCHAIN"] = "stable"
    if not shutil.which("cargo", path=env.get("PATH")):
        fail("cargo is not on PATH")
    return env


def sync_tree(source: str, target: str) -> None:
    """Makes `target` a copy of `source`, touching only files whose content
    changed, so that an unchanged snapshot does not make cargo rebuild."""
    os.makedirs(target, exist_ok=True)
    wanted = set(os.listdir(source))
    for name in os.listdir(target):
        if name not in wanted:
            path = os.path.join(target, name)
            shutil.rmtree(path) if os.path.isdir(path) and not os.path.islink(path) else os.remove(path)
    for name in wanted:
        src, dst = os.path.join(source, name), os.path.join(target, name)
        if os.path.isdir(src):
            if os.path.exists(dst) and not os.path.isdir(dst):
                os.remove(dst)
            sync_tree(src, dst)
        else:
            sync_file(src, dst)


def sync_file(src: str, dst: str) -> None:
    with open(src, "rb") as f:
        data = f.read()
    try:
        with open(dst, "rb") as f:
            if f.read() == data:
                return
    except (FileNotFoundError, IsADirectoryError):
        pass
    if os.path.isdir(dst):
        shutil.rmtree(dst)
    with open(dst, "wb") as f:
        f.write(data)


def snapshot_lunvek(out: str) -> str:
    target = os.path.join(out, "lunvek")
    os.makedirs(target, exist_ok=True)
    wanted = {"Cargo.toml", "build.rs", "src", "core", "README.md"}
    wanted |= {n for n in os.listdir(ROOT) if n.startswith("LICENSE")}
    for name in os.listdir(target):
        if name not in wanted:
            path = os.path.join(target, name)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    for name in sorted(wanted):
        src = os.path.join(ROOT, name)
        if os.path.isdir(src):
            sync_tree(src, os.path.join(target, name))
        elif os.path.exists(src):
            sync_file(src, os.path.join(target, name))
    with open(os.path.join(target, "Cargo.toml"), encoding="utf-8") as f:
        manifest = f.read()
    if "[workspace]" not in manifest:
        # The snapshot lives inside the bench's folder: it must not look for a
        # workspace above itself.
        with open(os.path.join(target, "Cargo.toml"), "a", encoding="utf-8") as f:
            f.write("\n[workspace]\n")
    return target


def write_cargo_config(out: str, registry: str) -> None:
    folder = os.path.join(out, ".cargo")
    os.makedirs(folder, exist_ok=True)
    text = (
        "# Written by bench/run.py: the registry is out of reach, so crates\n"
        "# come from the sources Debian packages.\n"
        "[source.crates-io]\n"
        'replace-with = "debian"\n\n'
        "[source.debian]\n"
        f"directory = {json.dumps(registry)}\n\n"
        "[net]\n"
        "offline = true\n"
    )
    gen_client.write_if_changed(os.path.join(folder, "config.toml"), text)


def write_wrapper(out: str) -> str:
    path = os.path.join(out, "rustc-time-passes")
    gen_client.write_if_changed(path, TIME_PASSES_WRAPPER)
    os.chmod(path, 0o755)
    return path


def dependency_table(crate: Optional[str], lunvek_path: str) -> Optional[str]:
    if crate is None:
        return None
    if crate == "lunvek":
        return "{ path = %s }" % json.dumps(lunvek_path)
    path = os.path.join(BENCH, ANCHOR_FOLDERS[crate])
    return "{ package = %s, path = %s }" % (json.dumps(crate), json.dumps(path))


# ---------------------------------------------------------------- running


@dataclass
class Client:
    variant: str
    n: int
    folder: str
    # What its builds add to the environment; they must all add the same, or
    # cargo rebuilds the macro crate.
    env: Dict[str, str] = field(default_factory=dict)

    @property
    def label(self) -> str:
        return f"{self.variant}@{self.n}"


@dataclass
class Task:
    client: Client
    profile: str
    runs: int

    @property
    def key(self) -> str:
        return f"{self.client.label}/{self.profile}"


class Cargo:
    def __init__(self, env: Dict[str, str], wrapper: str):
        self.env = env
        self.wrapper = wrapper

    def run(self, folder: str, args: List[str], timed: bool = False, extra_env=None,
            check: bool = True) -> Tuple[float, subprocess.CompletedProcess]:
        env = dict(self.env)
        if timed:
            env["RUSTC_WORKSPACE_WRAPPER"] = self.wrapper
        if extra_env:
            env.update(extra_env)
        command = ["cargo", args[0], "--offline"] + args[1:]
        start = time.perf_counter()
        done = subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True)
        elapsed = time.perf_counter() - start
        if check and done.returncode != 0:
            tail = "\n".join(done.stderr.splitlines()[-40:])
            fail(f"`{' '.join(command)}` failed in {folder}:\n{tail}")
        return elapsed, done


def make_client(out: str, variant: str, n: int, lunvek_path: str) -> Client:
    kind, crate = VARIANTS[variant]
    folder = os.path.join(out, "clients", f"{variant}-{n}")
    gen_client.write_client(folder, kind, n, dependency_table(crate, lunvek_path))
    return Client(variant, n, folder)


def touch(path: str) -> None:
    now = time.time()
    os.utime(path, (now, now))


def timed_compile(cargo: Cargo, client: Client, profile: str,
                  expand_only: bool) -> Tuple[float, float, float]:
    """One compile of the client crate alone (its macro crate is built by
    then): wall time of `cargo check`, the expand_crate time and the
    compiler's total. `expand_only` stops the compiler once expansion and
    name resolution are done."""
    for _ in range(3):
        touch(os.path.join(client.folder, "src", "lib.rs"))
        cargo_args, folder = PROFILES[profile]
        # Every run does the whole check, as the first one after an edit of
        # the whole file would, not a replay of the incremental cache.
        shutil.rmtree(os.path.join(client.folder, "target", folder, "incremental"),
                      ignore_errors=True)
        extra_env = dict(client.env, BENCH_EXPAND_ONLY="1") if expand_only else client.env
        elapsed, done = cargo.run(client.folder, ["check"] + cargo_args, timed=True,
                                  extra_env=extra_env)
        if re.search(r"^\s*Compiling ", done.stderr, re.M):
            note(f"{client.label} {profile}: a dependency was rebuilt during a timed run; again")
            continue
        expand = EXPAND_LINE.search(done.stderr)
        total = TOTAL_LINE.search(done.stderr)
        if not expand or not total:
            fail(f"no time-passes output from the check of {client.label}:\n{done.stderr[-2000:]}")
        return elapsed, float(expand.group(1)), float(total.group(1))
    fail(f"{client.label}: dependencies keep being rebuilt")


def build_macro_crates(cargo: Cargo, tasks: List[Task]) -> None:
    built = set()
    for task in tasks:
        if task.key not in built:
            built.add(task.key)
            # Builds the dependencies; the client itself only expands.
            cargo.run(task.client.folder, ["check"] + PROFILES[task.profile][0], timed=True,
                      extra_env=dict(task.client.env, BENCH_EXPAND_ONLY="1"))


def timed_rounds(cargo: Cargo, tasks: List[Task], table: str, progress) -> Dict[str, Dict]:
    """Each task's summary of its runs: the expansion when `table` is
    "expand", else the whole `cargo check`."""
    samples: Dict[str, List[float]] = {}
    rounds = max((t.runs for t in tasks), default=0)
    # Round-robin over the clients, so that a slow spell of the machine
    # hits all of them alike.
    for run in range(rounds):
        progress(f"{'expansion' if table == 'expand' else 'cargo check'}, "
                 f"round {run + 1} of {rounds}")
        for task in tasks:
            if run < task.runs:
                wall, expand, _ = timed_compile(cargo, task.client, task.profile,
                                                expand_only=table == "expand")
                samples.setdefault(task.key, []).append(expand if table == "expand" else wall)
    return {key: summary(v) for key, v in samples.items()}


# The stacks of a clean build: name, client folder, whether cargo may
# compile the path crates incrementally, the packages built anew (None: the
# whole target folder), and the table's label. Cargo compiles incrementally
# only path dependencies, never crates from a registry; lunvek's snapshot and
# the anchor crate are path dependencies here, while syn and its kin come
# from a directory source. So the stacks are compared as a user gets them
# from a registry, without incremental compilation, and lunvek is also built
# as a path dependency, for context. What a user who already builds the syn
# stack (or `cc`) for other crates pays is the macro crate alone: its rows
# clean only that crate and the client. The syn-rewrite macro does lunvek's
# job; the syn-identity one only parses and prints, the floor of any macro
# on that stack.
CLEAN_STACKS = (
    ("lunvek", "lunvek", False, None, "lunvek (`cc`, build script, C++ core, adapter)"),
    ("syn-stack", "syn-stack", False, None,
     "syn stack (proc-macro2, quote, syn full, unicode-ident, the syn-identity macro)"),
    ("syn-rewrite-stack", "syn-rewrite", False, None,
     "syn stack with the syn-rewrite macro"),
    ("syn-rewrite-macro", "syn-rewrite", False, ["bench-syn-rewrite", "client"],
     "a syn-based rewrite macro (syn-rewrite) alone, the syn stack already built"),
    ("syn-macro", "syn-stack", False, ["bench-syn-identity", "client"],
     "(floor) the syn-identity macro alone, the syn stack already built"),
    ("lunvek-no-cc", "lunvek", False, ["lunvek", "client"],
     "lunvek alone, `cc` already built"),
    ("lunvek-path", "lunvek", True, None,
     "(context) lunvek as a path dependency, built incrementally"),
)

# Stand-ins for the C++ compiler and the archiver during lunvek's clean
# builds: each runs the real tool and logs when it started and ended, which
# splits the run of the build script into its steps.
PHASE_WRAPPER = """\
#!/bin/sh
start=$(date +%s.%N)
"$0.real" "$@"
status=$?
echo "$start $(date +%s.%N) $*" >> "$BENCH_PHASE_LOG"
exit $status
"""


def write_phase_wrappers(out: str) -> Dict[str, str]:
    """The CXX and AR a clean build of lunvek is given. Each runs the tool
    `cc` would have run: the user's CXX or AR if set, else `c++` and `ar`."""
    env = {}
    for variable, default in (("CXX", "c++"), ("AR", "ar")):
        real = shutil.which(os.environ.get(variable) or default)
        if real is None:
            return {}
        path = os.path.join(out, "timed-" + variable.lower())
        gen_client.write_if_changed(path, PHASE_WRAPPER)
        os.chmod(path, 0o755)
        if os.path.realpath(path + ".real") != os.path.realpath(real):
            if os.path.lexists(path + ".real"):
                os.remove(path + ".real")
            os.symlink(real, path + ".real")
        env[variable] = path
    return env


def phase_log(folder: str) -> str:
    """Where the tool stand-ins log the calls of the last clean build."""
    return os.path.join(folder, "phases.log")


def clean_build(cargo: Cargo, folder: str, jobs: int, incremental: bool,
                packages: Optional[List[str]], wrappers: Dict[str, str],
                level: Optional[Dict[str, str]] = None) -> Tuple[float, Dict]:
    """The wall time of the build, and its phases (see `build_phases`) when
    it built lunvek. `level` is added to the timed build's environment."""
    target = os.path.join(folder, "target")
    if packages is None:
        shutil.rmtree(target, ignore_errors=True)
    else:
        # The rest of the stack stays built: a user who already has it.
        cargo.run(folder, ["check", "-j", str(jobs)])
        cargo.run(folder, ["clean"] + [a for p in packages for a in ("-p", p)])
    extra_env = {} if incremental else {"CARGO_INCREMENTAL": "0"}
    log = phase_log(folder)
    if os.path.exists(log):
        os.remove(log)
    if wrappers:
        extra_env.update(wrappers, BENCH_PHASE_LOG=log)
    extra_env.update(level or {})
    elapsed, _ = cargo.run(folder, ["check", "-j", str(jobs), "--timings"], extra_env=extra_env)
    return elapsed, build_phases(folder, log)


UNIT_DATA = re.compile(r"const UNIT_DATA = (\[.*?\]);\n", re.S)
# The unity source or object that names a compile of one unit of the core.
UNIT_FILE = re.compile(r"core_(\d+)\.(?:cpp|o)\b")


def unit_number(args: str) -> Optional[str]:
    """Which unit of the core a logged call compiles, if it compiles one."""
    unit = UNIT_FILE.search(args)
    return unit.group(1) if unit and " -c " in f" {args} " else None


def build_phases(folder: str, tool_log: str) -> Dict[str, float]:
    """Seconds of each step of the build, from cargo's `--timings` report
    and the log of the tool stand-ins. Steps on the critical path follow
    one another; the C++ units of one build run side by side."""
    try:
        with open(os.path.join(folder, "target", "cargo-timings", "cargo-timing.html"),
                  encoding="utf-8") as f:
            match = UNIT_DATA.search(f.read())
        units = json.loads(match.group(1)) if match else []
    except (OSError, ValueError):
        return {}
    phases: Dict[str, float] = {}
    others_end = 0.0
    for unit in units:
        name, target = unit["name"], unit["target"].strip()
        if name == "lunvek":
            key = {"build-script": "build script, compile",
                   "build-script (run)": "build script, run"}.get(target, "adapter, compile and link")
            phases[key] = unit["duration"]
        elif name == "client":
            phases["the one-function client"] = unit["duration"]
        else:
            phases[f"crate {name} {unit['version']}"] = unit["duration"]
            others_end = max(others_end, unit["start"] + unit["duration"])
    if "build script, compile" not in phases:
        return {}
    if others_end:
        phases["until the build-dependencies are built (wall)"] = others_end
    try:
        with open(tool_log, encoding="utf-8") as f:
            calls = [line.split(" ", 2) for line in f.read().splitlines()]
    except OSError:
        calls = []
    if calls:
        first = min(float(c[0]) for c in calls)
        setup_end = first
        for start, end, args in sorted(calls, key=lambda c: float(c[0])):
            took = float(end) - float(start)
            unit = unit_number(args)
            if unit is not None:
                phases[f"C++ unit {unit}"] = took
            elif "lunvek_core" in args or args.startswith(("cq ", "s ", "crs ")):
                phases["archive"] = phases.get("archive", 0.0) + took
            else:
                # Finding out which compiler family this is.
                setup_end = max(setup_end, float(end))
        phases["compiler detection (wall)"] = setup_end - first
    return phases


# The clean-build client folders, with the variant whose crate each names
# `lunvek`.
CLEAN_CLIENTS = {
    "lunvek": "lunvek",
    "syn-stack": "syn-identity",
    "syn-rewrite": "syn-rewrite",
}


def clean_build_clients(out: str, lunvek_path: str, variants: List[str]) -> Dict[str, str]:
    """A one-function client per macro stack: its clean `cargo check` is the
    build of the stack itself."""
    folders = {}
    for name, variant in CLEAN_CLIENTS.items():
        if variant not in variants:
            continue
        crate = VARIANTS[variant][1]
        folder = os.path.join(out, "clean", name)
        os.makedirs(os.path.join(folder, "src"), exist_ok=True)
        gen_client.write_if_changed(
            os.path.join(folder, "Cargo.toml"),
            gen_client.manifest("client", dependency_table(crate, lunvek_path)))
        gen_client.write_if_changed(
            os.path.join(folder, "src", "lib.rs"),
            f"#[lunvek::unsafe_target_feature({gen_client.FEATURE})]\n"
            "pub fn f(x: u32) -> u32 { x + 1 }\n")
        folders[name] = folder
    return folders


# ---------------------------------------------------------------- verifying


def expanded_text(cargo: Cargo, folder: str) -> str:
    _, done = cargo.run(
        folder,
        ["rustc", "--lib", "--profile", "check", "--", "-Zunpretty=expanded"],
        extra_env={"RUSTC_BOOTSTRAP": "1"},
    )
    text = done.stdout
    # The generated file's first line names its kind; the rest must agree.
    text = re.sub(r"^//! Generated by .*$", "", text, count=1, flags=re.M)
    # A doc comment that went through a macro prints as the attribute it
    # stands for; both are the same tokens to the compiler.
    text = re.sub(r"^(\s*)/// ?(.*)$", lambda m: f'{m.group(1)}#[doc = " {m.group(2)}"]', text, flags=re.M)
    return " ".join(text.split())


def verify_expansions(cargo: Cargo, out: str, lunvek_path: str,
                      others: List[str]) -> Dict[str, bool]:
    """The `hand` client must be what lunvek expands the client to, or the
    comparison with it means nothing; so must the syn-rewrite anchor's
    expansion, or it would not be doing lunvek's job. `others` are the
    variants to compare with lunvek's expansion."""
    n = 40
    folder_lunvek = os.path.join(out, "verify", "lunvek")
    gen_client.write_client(folder_lunvek, "macro", n, dependency_table("lunvek", lunvek_path))
    ours = expanded_text(cargo, folder_lunvek)
    verified = {}
    for variant in others:
        kind, crate = VARIANTS[variant]
        folder = os.path.join(out, "verify", variant)
        gen_client.write_client(folder, kind, n, dependency_table(crate, lunvek_path))
        theirs = expanded_text(cargo, folder)
        verified[variant] = ours == theirs
        if ours == theirs:
            # Equal expansions type-check alike; checking costs little at
            # this size and shows that what the timings compile is real code.
            cargo.run(folder, ["check"])
            note(f"verified: lunvek's expansion of the client equals the {variant} client's, "
                 "which type-checks")
            continue
        start = next(i for i, (a, b) in enumerate(zip(ours + "\0", theirs + "\0")) if a != b)
        note(
            f"WARNING: lunvek's expansion differs from the {variant} client's; first difference:\n"
            f"  lunvek: ...{ours[max(0, start - 150):start + 150]}...\n"
            f"  {variant}: ...{theirs[max(0, start - 150):start + 150]}..."
        )
    return verified


# ---------------------------------------------------------------- reporting


def summary(values: List[float]) -> Dict[str, float]:
    return {
        "median": statistics.median(values),
        "min": min(values),
        "max": max(values),
        "runs": len(values),
        # In run order, for reading how a noisy spell hit the figures.
        "samples": [round(v, 4) for v in values],
    }


def format_cell(s: Optional[Dict[str, float]]) -> str:
    if s is None:
        return ""
    return f"{s['median']:.3f} ({s['min']:.3f}–{s['max']:.3f})"


def compute_ratios(results: Dict) -> List[Dict]:
    """Each ratio from the medians (the figure the targets are read from)
    and, as a cross-check on a busy machine, from the minima: other load
    only ever adds time."""
    small, mid, large = results["meta"]["sizes"]
    profiles = results["meta"]["profiles"]
    lines = []

    def ratios(stat):
        def get(table, variant, n, profile):
            entry = results[table].get(f"{variant}@{n}/{profile}")
            return entry[stat] if entry else None

        def div(a, b):
            return a / b if a is not None and b else None

        def per_function(table, variant, n, profile):
            return div(get(table, variant, n, profile), n)

        def own(n, profile):
            # What lunvek adds to a client whose macro returns its input
            # untouched, per function.
            a, b = get("expand", "lunvek", n, profile), get("expand", "noop", n, profile)
            return div(a - b, n) if a is not None and b is not None else None

        out = []
        for profile in profiles:
            target = 0.6 if profile in USER_PROFILES else None
            out.append((f"expansion: lunvek / walk-hand, N={mid:,}, {profile}",
                        div(get("expand", "lunvek", mid, profile),
                            get("expand", "walk-hand", mid, profile)), target))
            out.append((f"expansion: lunvek / syn-rewrite, N={mid:,}, {profile}",
                        div(get("expand", "lunvek", mid, profile),
                            get("expand", "syn-rewrite", mid, profile)),
                        0.25 if target else None))
            out.append((f"(context) expansion: lunvek / syn-identity (parse and print only, "
                        f"a floor), N={mid:,}, {profile}",
                        div(get("expand", "lunvek", mid, profile),
                            get("expand", "syn-identity", mid, profile)), None))
            out.append((f"(context) expansion: lunvek / noop (an attribute that returns its "
                        f"item, the floor of any attribute macro), N={mid:,}, {profile}",
                        div(get("expand", "lunvek", mid, profile),
                            get("expand", "noop", mid, profile)), None))
        for profile in [p for p in profiles if p in USER_PROFILES]:
            out.append((f"cargo check: lunvek / hand, N={mid:,}, {profile}",
                        div(get("check", "lunvek", mid, profile),
                            get("check", "hand", mid, profile)), 1.10))
            # After expansion the two crates are the same code (the run checks
            # that), so the check differs by the expansions alone; this reads
            # the ratio without the noise of two whole compiles.
            lunvek_e, hand_e = (get("expand", v, mid, profile) for v in ("lunvek", "hand"))
            hand_c = get("check", "hand", mid, profile)
            out.append((f"(context) cargo check: lunvek / hand from the expansions, "
                        f"1 + (lunvek - hand) / hand's check, N={mid:,}, {profile}",
                        None if None in (lunvek_e, hand_e, hand_c)
                        else 1 + (lunvek_e - hand_e) / hand_c, None))
            out.append((f"linearity of lunvek's expansion: per function at N={large:,} "
                        f"/ at N={small:,}, {profile}",
                        div(per_function("expand", "lunvek", large, profile),
                            per_function("expand", "lunvek", small, profile)), 1.2))
            out.append((f"(context) linearity of lunvek minus noop expansion, "
                        f"N={large:,} / N={small:,}, {profile}",
                        div(own(large, profile), own(small, profile)), None))
            if get("check", "lunvek", large, profile) is not None:
                out.append((f"(context) linearity of lunvek's cargo check, "
                            f"N={large:,} / N={small:,}, {profile}",
                            div(per_function("check", "lunvek", large, profile),
                                per_function("check", "lunvek", small, profile)), None))
            out.append((f"(context) linearity of lunvek's cargo check, "
                        f"N={mid:,} / N={small:,}, {profile}",
                        div(per_function("check", "lunvek", mid, profile),
                            per_function("check", "lunvek", small, profile)), None))
        for jobs in results["meta"]["clean_jobs"]:
            a = results["clean"].get(f"lunvek/-j{jobs}")
            b = results["clean"].get(f"syn-stack/-j{jobs}")
            c = results["clean"].get(f"lunvek-path/-j{jobs}")
            out.append((f"clean build: lunvek / syn stack, -j{jobs}",
                        div(a[stat] if a else None, b[stat] if b else None), 1.0))
            out.append((f"(context) clean build: lunvek as a path dependency, built "
                        f"incrementally / syn stack, -j{jobs}",
                        div(c[stat] if c else None, b[stat] if b else None), None))
            w = results["clean"].get(f"syn-rewrite-stack/-j{jobs}")
            out.append((f"(context) clean build: lunvek / syn stack with the syn-rewrite "
                        f"macro, -j{jobs}",
                        div(a[stat] if a else None, w[stat] if w else None), None))
            # What adding the macro costs a crate that already builds syn for
            # other macros; lunvek brings `cc`, which it may not have.
            r = results["clean"].get(f"syn-rewrite-macro/-j{jobs}")
            d = results["clean"].get(f"syn-macro/-j{jobs}")
            e = results["clean"].get(f"lunvek-no-cc/-j{jobs}")
            out.append((f"adding lunvek / adding a syn-based rewrite macro to a crate that "
                        f"builds syn already, -j{jobs}",
                        div(a[stat] if a else None, r[stat] if r else None),
                        1.5 if jobs == 2 else None))
            out.append((f"(context) the same with `cc` already built, -j{jobs}",
                        div(e[stat] if e else None, r[stat] if r else None), None))
            out.append((f"(context) adding lunvek / adding the syn-identity macro (a floor), "
                        f"syn already built, -j{jobs}",
                        div(a[stat] if a else None, d[stat] if d else None), None))
            out.append((f"(context) the same with `cc` already built, against the "
                        f"syn-identity macro, -j{jobs}",
                        div(e[stat] if e else None, d[stat] if d else None), None))
        return out

    for (name, value, target), (_, low, _) in zip(ratios("median"), ratios("min")):
        entry = {"name": name, "value": value, "from_minima": low}
        if target is not None:
            entry["target"] = target
            if value is not None:
                entry["holds"] = value <= target
        lines.append(entry)
    return lines


def render(results: Dict) -> str:
    meta = results["meta"]
    sizes = meta["sizes"]
    out = [
        f"lunvek {meta['lunvek']}; {meta['rustc']}; {meta['cpu']}, {meta['cores']} cores, "
        f"load average {meta['load_before']} before, {meta['load_after']} after.",
        "Seconds: median (min–max) of {runs} expansions ({small_runs} at the small size, "
        "{large_runs} at the large one), "
        "{check_runs} cargo checks of lunvek and hand ({context_check_runs} of the anchors), "
        "{clean} clean builds.".format(clean=meta["clean_runs"] or "no", **meta["runs"]),
        "Profiles: dev and release are the user's; opt-macros is dev with "
        "`profile.dev.build-override.opt-level=3`, the macro crates optimised.",
    ]
    order = list(VARIANTS)
    for table, title in (("expand", "Expansion alone (`expand_crate` of `-Z time-passes`)"),
                         ("check", "Whole `cargo check` of the client (wall clock)")):
        rows = sorted({tuple(k.split("@")[0:1]) + (k.split("/")[1],) for k in results[table]},
                      key=lambda r: (order.index(r[0]), r[1]))
        columns = [n for n in sizes if any(f"@{n}/" in k for k in results[table])]
        if not rows:
            continue
        out += ["", f"{title}:", "",
                "| client | profile | " + " | ".join(f"N={n:,}" for n in columns) + " |",
                "|---|---|" + "---:|" * len(columns)]
        for variant, profile in rows:
            cells = [format_cell(results[table].get(f"{variant}@{n}/{profile}")) for n in columns]
            out.append(f"| {variant} | {profile} | " + " | ".join(cells) + " |")
    if results["clean"]:
        out += ["", "Clean build of the macro stack (`cargo check` of a one-function client, "
                "fresh target folder, dev profile, no incremental compilation unless said):", "",
                "| stack | " + " | ".join(f"-j{j}" for j in meta["clean_jobs"]) + " |",
                "|---|" + "---:|" * len(meta["clean_jobs"])]
        for name, _, _, _, label in CLEAN_STACKS:
            cells = [format_cell(results["clean"].get(f"{name}/-j{j}")) for j in meta["clean_jobs"]]
            out.append(f"| {label} | " + " | ".join(cells) + " |")
    if results.get("phases"):
        out += ["", "Where lunvek's clean build goes (cargo's `--timings` and the log of the "
                "C++ compiler and archiver the build script runs; seconds, median of the clean "
                "builds above):", "",
                "| step | " + " | ".join(f"-j{j}" for j in meta["clean_jobs"]) + " |",
                "|---|" + "---:|" * len(meta["clean_jobs"])]
        for phase, label in phase_rows(results["phases"]):
            cells = [format_cell(results["phases"].get(f"{phase}/-j{j}")) for j in meta["clean_jobs"]]
            out.append(f"| {label} | " + " | ".join(cells) + " |")
    out += ["", "| ratio | of medians | of minima | target | holds |", "|---|---:|---:|---:|---|"]
    for line in results["ratios"]:
        if line["value"] is None and line["from_minima"] is None:
            continue  # not measured in this run
        value = "n/a" if line["value"] is None else f"{line['value']:.3f}"
        low = "n/a" if line["from_minima"] is None else f"{line['from_minima']:.3f}"
        target = f"≤ {line['target']}" if "target" in line else ""
        holds = {True: "yes", False: "**no**"}.get(line.get("holds"), "")
        out.append(f"| {line['name']} | {value} | {low} | {target} | {holds} |")
    return "\n".join(out)


def phase_rows(phases: Dict) -> List[Tuple[str, str]]:
    """The phases in the order the build runs them, with their labels."""
    names = {key.rsplit("/", 1)[0] for key in phases}
    indent = "&nbsp;&nbsp;"
    rows = [(name, f"{indent}{name[len('crate '):]}") for name in sorted(names)
            if name.startswith("crate ")]
    if rows:
        rows.insert(0, ("until the build-dependencies are built (wall)",
                        "`cc` and its dependencies, until all are built (wall)"))
    rows += [("build script, compile", "build script, compile and link"),
             ("build script, run", "build script, run")]
    rows += [("compiler detection (wall)", f"{indent}finding out the compiler's family (wall)")]
    units = sorted((name for name in names if name.startswith("C++ unit ")),
                   key=lambda name: int(name.split()[-1]))
    rows += [(name, f"{indent}{name}") for name in units]
    rows += [("archive", f"{indent}archive"),
             ("adapter, compile and link", "adapter (the Rust side), compile and link"),
             ("the one-function client", "the one-function client")]
    return [(name, label) for name, label in rows if name in names]


def describe_lunvek() -> str:
    def git(*args):
        done = subprocess.run(["git", "-C", ROOT] + list(args), capture_output=True, text=True)
        return done.stdout.strip() if done.returncode == 0 else ""

    commit = git("rev-parse", "--short", "HEAD") or "unknown commit"
    dirty = git("status", "--porcelain", "--", "src", "core", "build.rs", "Cargo.toml")
    return commit + (" with uncommitted changes" if dirty else "")


def cpu_name() -> str:
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"


def load_average() -> str:
    try:
        return f"{os.getloadavg()[0]:.1f}"
    except OSError:
        return "unknown"


# ---------------------------------------------------------------- levels of the core

# A user pays for the C++ core twice: compiling it, on every clean build, and
# running it, on every build of the crate; its optimisation level trades one
# for the other. `--levels` times both at each level it is given. The level
# reaches the build script through CXXFLAGS, which `cc` places after its own
# -O flag, and the compiler obeys the last -O it reads; the log of the
# compiler stand-in shows, for every unit compiled, which one that was.
LEVEL = re.compile(r"O[0-3gsz]")
LEVEL_SIZES = (10, 100, 1000, 20000)
OPT_FLAG = re.compile(r"(?<!\S)-O\S*")


def level_env(level: str) -> Dict[str, str]:
    """What compiles the core at `level`: the user's CXXFLAGS, then the
    level, so that the level wins."""
    return {"CXXFLAGS": " ".join(os.environ.get("CXXFLAGS", "").split() + ["-" + level])}


def unit_opt_flags(tool_log: str) -> List[str]:
    """The -O flag that counts, the last, of each compile of a unit of the
    core in the log of the compiler stand-in."""
    try:
        with open(tool_log, encoding="utf-8") as f:
            calls = [line.split(" ", 2) for line in f.read().splitlines()]
    except OSError:
        return []
    flags = []
    for call in calls:
        if len(call) == 3 and unit_number(call[2]) is not None:
            found = OPT_FLAG.findall(call[2])
            flags.append(found[-1] if found else "none")
    return flags


def level_tasks(out: str, levels: List[str], sizes: List[int], lunvek_path: str,
                runs: int) -> Dict[Tuple[str, int], Task]:
    """One client per level and size, each in its own target folder, so that
    every level's core stays built beside the others."""
    tasks = {}
    for level in levels:
        for n in sizes:
            folder = os.path.join(out, "levels", level, f"lunvek-{n}")
            gen_client.write_client(folder, "macro", n, dependency_table("lunvek", lunvek_path))
            client = Client(f"lunvek-{level}", n, folder, level_env(level))
            tasks[(level, n)] = Task(client, "dev", runs)
    return tasks


def level_clean_builds(cargo: Cargo, out: str, lunvek_path: str, levels: List[str],
                       jobs_list: List[int], runs: int, progress) -> Dict:
    """Clean builds of lunvek alone, `cc` already built, at every level and
    number of jobs in turn; their times, the C++ units' share of them and
    the -O flag the units were compiled with."""
    _, client, incremental, packages, _ = next(s for s in CLEAN_STACKS if s[0] == "lunvek-no-cc")
    folder = clean_build_clients(out, lunvek_path, ["lunvek"])[client]
    wrappers = write_phase_wrappers(out)
    samples: Dict[str, List[float]] = {}
    units: Dict[str, int] = {}
    flags: Dict[str, List[str]] = {}
    for run in range(runs):
        progress(f"clean builds of lunvek alone, round {run + 1} of {runs}")
        for level in levels:
            for jobs in jobs_list:
                key = f"{level}/-j{jobs}"
                elapsed, phases = clean_build(cargo, folder, jobs, incremental, packages,
                                              wrappers, level_env(level))
                samples.setdefault(f"clean/{key}", []).append(elapsed)
                times = [t for phase, t in phases.items() if phase.startswith("C++ unit ")]
                if times:
                    samples.setdefault(f"slowest unit/{key}", []).append(max(times))
                    samples.setdefault(f"units summed/{key}", []).append(sum(times))
                    units[f"-j{jobs}"] = len(times)
                if "build script, run" in phases:
                    samples.setdefault(f"build script, run/{key}", []).append(
                        phases["build script, run"])
                won = sorted(set(unit_opt_flags(phase_log(folder))))
                if won and won != ["-" + level]:
                    fail(f"-{level} did not reach the C++ core: its units were compiled with "
                         f"{', '.join(won)} last; is a target-specific CXXFLAGS set?")
                flags[key] = won
    return {"clean": {key: summary(v) for key, v in samples.items()}, "units": units,
            "flags": flags}


def run_levels(cargo: Cargo, out: str, lunvek_path: str, levels: List[str], sizes: List[int],
               runs: int, clean_runs: int, jobs_list: List[int], progress) -> Dict:
    tasks = level_tasks(out, levels, sizes, lunvek_path, runs)
    progress(f"building lunvek at {len(levels)} levels for {len(tasks)} clients")
    build_macro_crates(cargo, list(tasks.values()))
    expanded = timed_rounds(cargo, list(tasks.values()), "expand", progress)
    results = level_clean_builds(cargo, out, lunvek_path, levels, jobs_list, clean_runs,
                                 progress)
    results["expand"] = {f"{level}@{n}": expanded[task.key] for (level, n), task in tasks.items()}
    return results


def user_pays(results: Dict, level: str, n: int, jobs: int) -> Optional[float]:
    """The clean build of lunvek alone and one expansion of the client, from
    the medians."""
    clean = results["clean"].get(f"clean/{level}/-j{jobs}")
    expand = results["expand"].get(f"{level}@{n}")
    return clean["median"] + expand["median"] if clean and expand else None


def least_marked(values: List[Optional[float]]) -> List[str]:
    known = [v for v in values if v is not None]
    return ["" if v is None else f"**{v:.3f}**" if v == min(known) else f"{v:.3f}"
            for v in values]


def render_levels(results: Dict) -> str:
    meta = results["meta"]
    levels, sizes, jobs_list = meta["levels"], meta["sizes"], meta["clean_jobs"]
    head = ["| " + " | ".join(f"-{level}" for level in levels) + " |",
            "|---|" + "---:|" * len(levels)]
    out = [
        f"lunvek {meta['lunvek']}; {meta['rustc']}; {meta['cpu']}, {meta['cores']} cores, "
        f"load average {meta['load_before']} before, {meta['load_after']} after.",
        f"Seconds: median (min–max) of {meta['runs']} expansions (dev profile) and "
        f"{meta['clean_runs']} clean builds of lunvek alone, `cc` already built "
        "(a one-function client, no incremental compilation); what a user pays is the "
        "sum of the two medians, the least of each row in bold.",
        "Clients: " + ", ".join(f"N={n:,} has {gen_client.annotated_functions(n):,} annotated "
                                "functions" for n in sizes) + ".",
        "", "| the core compiled at " + head[0], head[1],
    ]
    for jobs in jobs_list:
        cells = [format_cell(results["clean"].get(f"clean/{level}/-j{jobs}")) for level in levels]
        out.append(f"| clean build, -j{jobs} | " + " | ".join(cells) + " |")
    for n in sizes:
        cells = [format_cell(results["expand"].get(f"{level}@{n}")) for level in levels]
        out.append(f"| expansion, N={n:,} | " + " | ".join(cells) + " |")
    for n in sizes:
        for jobs in jobs_list:
            cells = least_marked([user_pays(results, level, n, jobs) for level in levels])
            out.append(f"| what a user pays, N={n:,}, -j{jobs} | " + " | ".join(cells) + " |")
    out += ["", "The C++ units in those clean builds (the log of the compiler stand-in):", "",
            "| step " + head[0], head[1]]
    for jobs in jobs_list:
        count = results["units"].get(f"-j{jobs}", 0)
        for step, label in (("slowest unit", f"slowest of the {count} units"),
                            ("units summed", f"the {count} units summed"),
                            ("build script, run", "build script, run (units, archive, "
                             "compiler detection)")):
            cells = [format_cell(results["clean"].get(f"{step}/{level}/-j{jobs}"))
                     for level in levels]
            out.append(f"| {label}, -j{jobs} | " + " | ".join(cells) + " |")
    cells = [", ".join(sorted({f for key, won in results["flags"].items()
                               if key.startswith(level + "/") for f in won})) or "not logged"
             for level in levels]
    out.append("| the last -O on every unit's command line | " + " | ".join(cells) + " |")
    return "\n".join(out)


def write_report(out: str, name: str, results: Dict, text: str) -> None:
    with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(results, f, indent=2)
    with open(os.path.join(out, name + ".md"), "w", encoding="utf-8") as f:
        f.write(text + "\n")
    print(text)


# ---------------------------------------------------------------- main


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--quick", action="store_true",
                        help="sizes 500, 2000 and 5000 and fewer runs: shows that everything works")
    parser.add_argument("--sizes", help="small,middle,large function counts "
                        "(default 1000,20000,100000; the targets are read at the middle one)")
    parser.add_argument("--runs", type=int,
                        help="timed expansions per figure at the middle size (default 7, quick 2)")
    parser.add_argument("--small-runs", type=int,
                        help="timed expansions per figure at the small size (default 9, quick 2)")
    parser.add_argument("--large-runs", type=int,
                        help="timed expansions per figure at the large size (default 3, quick 2)")
    parser.add_argument("--check-runs", type=int,
                        help="timed cargo checks of lunvek and hand (default 3, quick 2)")
    parser.add_argument("--context-check-runs", type=int,
                        help="timed cargo checks of the anchors (default 1)")
    parser.add_argument("--clean-runs", type=int, help="runs per clean build (default 5, quick 1)")
    parser.add_argument("--check-large", action="store_true",
                        help="also time one whole cargo check of lunvek and hand at the large "
                        "size, dev profile (minutes at 100,000)")
    parser.add_argument("--profiles", default="dev,release,opt-macros",
                        help="subset of dev, release, opt-macros (default all three)")
    parser.add_argument("--variants", help="subset of " + ", ".join(VARIANTS))
    parser.add_argument("--no-clean", action="store_true", help="skip the clean builds")
    parser.add_argument("--clean-only", action="store_true",
                        help="only the clean builds and their phases")
    parser.add_argument("--no-verify", action="store_true",
                        help="skip comparing lunvek's expansion with the hand and syn-rewrite "
                        "clients")
    parser.add_argument("--levels", help="only time the clean build of lunvek alone and its "
                        "expansion with the C++ core at each of these optimisation levels, "
                        "such as O0,Og,O1,O2 (--runs and --clean-runs apply; results in "
                        "levels.md and levels.json)")
    parser.add_argument("--level-sizes", default=",".join(str(n) for n in LEVEL_SIZES),
                        help="the client sizes of --levels (default %(default)s)")
    parser.add_argument("--out", default=os.path.join(BENCH, "out"), help="work folder")
    parser.add_argument("--install", action="store_true",
                        help="apt-get install the Debian crate sources if they are missing")
    return parser.parse_args(argv)


def main(argv=None) -> int:
    args = parse_args(argv)
    sizes = (500, 2000, 5000) if args.quick else (1000, 20000, 100000)
    if args.sizes:
        sizes = tuple(int(s) for s in args.sizes.split(","))
        if len(sizes) != 3 or len(set(sizes)) != 3:
            fail("--sizes takes three different numbers: small,middle,large")
    counts = {
        "runs": args.runs or (2 if args.quick else 7),
        # Cheap, and the small size's noise weighs most in the linearity.
        "small_runs": args.small_runs or (2 if args.quick else 9),
        "large_runs": args.large_runs or (2 if args.quick else 3),
        "check_runs": args.check_runs or (2 if args.quick else 3),
        "context_check_runs": args.context_check_runs or 1,
        "large_check_runs": 1,
    }
    clean_runs = args.clean_runs or (1 if args.quick else 5)
    profiles = [p for p in args.profiles.split(",") if p]
    variants = list(VARIANTS) if not args.variants else args.variants.split(",")
    for p in profiles:
        if p not in PROFILES:
            fail(f"unknown profile {p!r}")
    for v in variants:
        if v not in VARIANTS:
            fail(f"unknown variant {v!r}")
    levels = [level.lstrip("-") for level in (args.levels or "").split(",") if level]
    for level in levels:
        if not LEVEL.fullmatch(level):
            fail(f"unknown optimisation level {level!r}; expected such as O0, Og, O1, O2")
    level_sizes = [int(n) for n in args.level_sizes.split(",") if n]
    if len(set(level_sizes)) != len(level_sizes) or min(level_sizes, default=0) < 1:
        fail("--level-sizes takes different positive numbers")
    cores = os.cpu_count() or 2
    clean_jobs = sorted({2, cores})

    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    registry = debian_registry(args.install)
    env = toolchain_env()
    write_cargo_config(out, registry)
    cargo = Cargo(env, write_wrapper(out))
    lunvek_path = snapshot_lunvek(out)
    lunvek_version = describe_lunvek()
    rustc = subprocess.run(["rustc", "--version"], env=env, capture_output=True,
                           text=True).stdout.strip()
    load_before = load_average()
    started = time.perf_counter()

    def progress(what):
        note(f"[{time.perf_counter() - started:5.0f} s] {what}")

    if levels:
        results = run_levels(cargo, out, lunvek_path, levels, level_sizes, counts["runs"],
                             clean_runs, clean_jobs, progress)
        results["meta"] = {
            "lunvek": lunvek_version,
            "rustc": rustc,
            "cpu": cpu_name(),
            "cores": cores,
            "levels": levels,
            "sizes": level_sizes,
            "runs": counts["runs"],
            "clean_runs": clean_runs,
            "clean_jobs": clean_jobs,
            "load_before": load_before,
            "load_after": load_average(),
            "date": time.strftime("%Y-%m-%d"),
            "seconds": round(time.perf_counter() - started),
        }
        write_report(out, "levels", results, render_levels(results))
        progress(f"done; results in {out}/levels.md and levels.json")
        return 0

    verified: Dict[str, bool] = {}
    if not args.no_verify and not args.clean_only:
        compared = ["hand"] + (["syn-rewrite"] if "syn-rewrite" in variants else [])
        progress("comparing lunvek's expansion with the " + " and ".join(compared) + " clients")
        verified = verify_expansions(cargo, out, lunvek_path, compared)

    size_of = dict(zip(("small", "middle", "large"), sizes))
    clients: Dict[Tuple[str, int], Client] = {}

    def tasks_of(plan) -> List[Task]:
        tasks = []
        for size_name, plan_variants, plan_profiles, count in plan:
            n = size_of[size_name]
            for variant in plan_variants:
                if variant not in variants:
                    continue
                if (variant, n) not in clients:
                    clients[(variant, n)] = make_client(out, variant, n, lunvek_path)
                for profile in plan_profiles:
                    if profile in profiles:
                        tasks.append(Task(clients[(variant, n)], profile, counts[count]))
        return tasks

    expand_tasks = [] if args.clean_only else tasks_of(EXPAND_PLAN)
    check_tasks = [] if args.clean_only else tasks_of(
        CHECK_PLAN + (CHECK_LARGE_PLAN if args.check_large else []))

    progress(f"building the macro crates of {len(clients)} clients")
    build_macro_crates(cargo, expand_tasks + check_tasks)

    results = {"expand": {}, "check": {}, "clean": {}}
    for table, tasks in (("expand", expand_tasks), ("check", check_tasks)):
        results[table] = timed_rounds(cargo, tasks, table, progress)

    if not args.no_clean and "lunvek" in variants:
        folders = clean_build_clients(out, lunvek_path, variants)
        wrappers = write_phase_wrappers(out)
        clean_samples: Dict[str, List[float]] = {}
        phase_samples: Dict[str, List[float]] = {}
        for run in range(clean_runs):
            progress(f"clean builds, round {run + 1} of {clean_runs}")
            for jobs in clean_jobs:
                for name, client, incremental, packages, _ in CLEAN_STACKS:
                    if client not in folders:
                        continue
                    elapsed, phases = clean_build(
                        cargo, folders[client], jobs, incremental, packages,
                        wrappers if client == "lunvek" else {})
                    clean_samples.setdefault(f"{name}/-j{jobs}", []).append(elapsed)
                    if name == "lunvek":
                        for phase, seconds in phases.items():
                            phase_samples.setdefault(f"{phase}/-j{jobs}", []).append(seconds)
        results["clean"] = {key: summary(v) for key, v in clean_samples.items()}
        results["phases"] = {key: summary(v) for key, v in phase_samples.items()}

    results["meta"] = {
        "lunvek": lunvek_version,
        "rustc": rustc,
        "cpu": cpu_name(),
        "cores": cores,
        "sizes": list(sizes),
        "profiles": profiles,
        "runs": counts,
        # None ran when they were skipped, whatever the count asked for.
        "clean_runs": clean_runs if results["clean"] else 0,
        "clean_jobs": clean_jobs,
        "hand_verified": verified.get("hand"),
        "syn_rewrite_verified": verified.get("syn-rewrite"),
        "load_before": load_before,
        "load_after": load_average(),
        "date": time.strftime("%Y-%m-%d"),
        "seconds": round(time.perf_counter() - started),
    }
    results["ratios"] = compute_ratios(results)
    write_report(out, "results", results, render(results))
    progress(f"done; results in {out}/results.md and results.json")
    return 0


if __name__ == "__main__":
    sys.exit(main())
