#!/usr/bin/env python3
"""Random token soups through the real compiler with the built macro.

    tests/soup/run.py --cases N --seed S [--case-seconds T] [--jobs J]

Each case is one small crate: a soup of random token trees as the arguments
of either macro, or as the body of an annotated module, impl block or
specialised module, where the body mixes items of real shapes (functions,
macro invocations, attributes and markers with soup arguments, nested
modules and impls) with loose soup the compiler's parser may refuse before
the macro runs. Every case is compiled with `--emit=metadata` in an edition
it draws, and must end within the time limit without an internal compiler
error, a crash, or a macro panic other than the documented abort of a name
that is not a valid identifier. Every case is a pure function of (seed,
index), so a failure names the case that reproduces it.

The macro is built with `cargo build --release` unless --macro names it;
the compiler is $RUSTC or `rustc`. Exits 0 when every case ends well.
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "differential"))
import run as differential  # noqa: E402  (build_macro, has_edition, usable_cpus)

NAMES = ["a", "x", "S", "T", "f", "m", "self", "Self", "super", "crate",
         "mod", "fn", "impl", "for", "where", "unsafe", "pub", "const",
         "async", "extern", "dyn", "r#match", "r#a", "_", "mut", "ref", "let",
         "static", "struct", "enum", "trait", "type", "use", "as", "in",
         "move", "return", "union", "auto", "default", "safe", "box", "yield",
         "try", "await", "macro_rules", "for_target_feature",
         "unsafe_target_feature", "unsafe_target_feature_specialize",
         "conditional", "nightly", "target_feature", "inline", "cfg", "doc",
         "é", "ü_1", "_x", "avx2", "sse2", "lunvek"]
PUNCTS = ["+", "-", "*", "/", "%", "^", "!", "&", "|", "&&", "||", "<<", ">>",
          "+=", "-=", "=", "==", "!=", ">", "<", ">=", "<=", "@", ".", "..",
          "...", "..=", ",", ";", ":", "::", "->", "=>", "#", "$", "?", "~",
          "'a", "'static", "'_"]
LITERALS = ['"avx2"', '"sse2"', '""', '"avx2,fma"', '"sse4.1"', '" avx2"',
            'r"avx2"', 'r#"sse2"#', 'b"x"', "b'x'", "'c'", "'\\''", "1", "0",
            "0x1f", "1u8", "1.5", "1e3", '"\\u{e9}"', '"a\\nb"', '"\\""',
            "-1", "1_000i64", "2.0f32", '#"avx2"#']
TYPES = ["u8", "T", "&T", "&'a mut [u8]", "Vec<T>", "impl Fn(u8) -> u8",
         "&dyn X", "(u8,)", "()", "[u8; 4]", "<T as X>::Y", "fn(u8) -> u8",
         "Self", "Box<dyn Fn() + 'static>", "Option<&'a str>", "*const u8",
         "impl X + use<'a>", "S<{ 1 + 1 }>"]
PARAMS = ["x: u8", "mut x: T", "&self", "&mut self", "self", "mut self",
          "&'a self", "self: Box<Self>", "_: u8", "(a, b): (u8, u8)",
          "ref x: u8", "x @ _: u8", "#[cfg(all())] y: u8", "x: impl X",
          "S { a }: S", "&x: &u8", "x: ...", "r#type: u8"]
OPEN = {"(": ")", "[": "]", "{": "}"}


def soup(rng, length, depth=0):
    """Random token trees, balanced, some tokens glued to the next."""
    out = []
    for _ in range(length):
        roll = rng.random()
        if roll < 0.15 and depth < 4:
            opening = rng.choice(list(OPEN))
            inner = soup(rng, rng.randint(0, 6), depth + 1)
            out.append(opening + inner + OPEN[opening])
        elif roll < 0.45:
            out.append(rng.choice(NAMES))
        elif roll < 0.75:
            out.append(rng.choice(PUNCTS))
        else:
            out.append(rng.choice(LITERALS))
        out.append("" if rng.random() < 0.2 and out[-1] in PUNCTS else " ")
    return "".join(out).strip()


def params(rng):
    return ", ".join(rng.choice(PARAMS) for _ in range(rng.randint(0, 3)))


def generics(rng):
    if rng.random() < 0.6:
        return ""
    choices = ["'a", "T", "T: X", "const N: usize", "T = u8", "'b: 'a", "U: ?Sized"]
    return "<" + ", ".join(rng.sample(choices, rng.randint(1, 3))) + ">"


def item(rng, depth, in_impl, markers):
    """One item of a real shape, with soup where the grammar takes any
    tokens; or, now and then, loose soup."""
    roll = rng.random()
    attrs = ""
    while rng.random() < 0.3:
        kind = rng.random()
        if markers and kind < 0.5:
            attrs += f"#[for_target_feature({soup(rng, rng.randint(0, 4))})] "
        elif kind < 0.7:
            attrs += f"#[{rng.choice(['doc', 'cfg', 'inline', 'x', 'allow'])}({soup(rng, rng.randint(0, 5))})] "
        else:
            attrs += rng.choice(["#[inline] ", "/// doc\n", "#[cold] ",
                                 "#[must_use] ", "#[target_feature(enable = \"avx2\")] "])
    vis = rng.choice(["", "", "pub ", "pub(crate) ", "pub(in super) "])
    quals = rng.choice(["", "", "", "unsafe ", "const ", "async ",
                        'extern "C" ', "const unsafe ", "default "])
    if roll < 0.4:
        ret = f" -> {rng.choice(TYPES)}" if rng.random() < 0.5 else ""
        where = f" where {rng.choice(TYPES)}: X" if rng.random() < 0.15 else ""
        inside = rng.choice([f"m!({soup(rng, rng.randint(0, 8))})",
                             "loop {}", "", "unsafe { 1 }", "self.0"])
        name = rng.choice(["f", "g", "r#f", "r#match", "é", "async", "x1"])
        return (f"{attrs}{vis}{quals}fn {name}{generics(rng)}({params(rng)})"
                f"{ret}{where} {{ {inside} }}\n")
    if roll < 0.55:
        body = soup(rng, rng.randint(0, 10))
        form = rng.choice(["m! {{ {} }}", "m!({});", "m![{}];",
                           "macro_rules! mm {{ ({}) => {{}} }}"])
        return attrs + form.format(body) + "\n"
    if roll < 0.65:
        return f"{attrs}{vis}const C: {rng.choice(TYPES)} = {rng.choice(LITERALS)};\n"
    if roll < 0.72 and not in_impl:
        return f"{attrs}{vis}struct S{generics(rng)};\n"
    if roll < 0.77 and not in_impl:
        return f"{attrs}use {rng.choice(['a::b', 'super::*', 'crate::{x, y}'])};\n"
    if roll < 0.82 and depth < 3 and not in_impl:
        return (f"{attrs}{vis}mod {rng.choice(['n', 'r#n', 'simd'])} {{\n"
                f"{items(rng, depth + 1, False, markers)}}}\n")
    if roll < 0.87 and depth < 3 and not in_impl:
        return (f"{attrs}{quals if 'unsafe' in quals else ''}impl{generics(rng)} "
                f"{rng.choice(['S', 'X for S', 'S<T>', '!X for S'])} {{\n"
                f"{items(rng, depth + 1, True, markers)}}}\n")
    if roll < 0.9 and in_impl:
        return f"{attrs}type A = {rng.choice(TYPES)};\n"
    return soup(rng, rng.randint(1, 12)) + "\n"


def items(rng, depth, in_impl, markers):
    inner = ""
    if rng.random() < 0.2:
        inner += f"#![{rng.choice(['allow', 'doc', 'x'])}({soup(rng, 3)})]\n"
    return inner + "".join(item(rng, depth, in_impl, markers)
                           for _ in range(rng.randint(0, 5)))


def case_source(seed, index, editions):
    """(what, edition, source) of one case."""
    rng = random.Random(f"soup:{seed}:{index}")
    edition = rng.choice(editions)
    kind = rng.choice(["arguments", "specialise arguments", "module body",
                       "impl body", "specialised module body"])
    macro = "lunvek::unsafe_target_feature"
    special = "lunvek::unsafe_target_feature_specialize"
    if kind == "arguments":
        target = rng.choice(["fn f() {}", "impl S { fn f(&self) {} }",
                             "mod m { fn f() {} }"])
        text = f"#[{macro}({soup(rng, rng.randint(0, 12))})]\n{target}\n"
    elif kind == "specialise arguments":
        text = (f"#[{special}({soup(rng, rng.randint(0, 12))})]\n"
                f"mod m {{ #[for_target_feature(\"avx2\")] fn f() {{}} }}\n")
    elif kind == "module body":
        text = f'#[{macro}("avx2")]\nmod m {{\n{items(rng, 0, False, False)}}}\n'
    elif kind == "impl body":
        text = f'#[{macro}("avx2")]\nimpl S {{\n{items(rng, 0, True, False)}}}\n'
    else:
        text = (f'#[{special}("sse2", "avx2", conditional("fma", x))]\n'
                f"mod m {{\n{items(rng, 0, False, True)}}}\n")
    source = "#![allow(warnings)]\nstruct S(u8);\ntrait X {}\n" + text
    return kind, edition, source


# An abort the macro documents: a name it would make that is no identifier.
DOCUMENTED_ABORT = "is not a valid identifier"


def judge(returncode, stderr):
    """None when the case ended well, else what went wrong."""
    if "internal compiler error" in stderr or "unexpectedly panicked" in stderr:
        return "internal compiler error"
    if returncode not in (0, 1):
        return f"the compiler ended with status {returncode}"
    if "lunvek internal error" in stderr:
        return "the macro reports an internal error"
    lines = stderr.splitlines()
    for i, line in enumerate(lines):
        if "attribute panicked" in line or "proc macro panicked" in line:
            following = []
            for later in lines[i + 1:i + 10]:
                if later.startswith("error"):
                    break
                following.append(later)
            message = next((l for l in following if "message:" in l), "")
            if not message.rstrip().endswith(DOCUMENTED_ABORT):
                return "the macro panicked: " + (message.strip() or "no message")
    return None


def run_case(rustc, macro, work, seed, index, editions, seconds):
    kind, edition, source = case_source(seed, index, editions)
    path = work / f"case{index}.rs"
    path.write_text(source)
    command = [rustc, "--edition", str(edition), "--crate-type", "lib",
               "--crate-name", f"case{index}", "--emit=metadata",
               "--extern", f"lunvek={macro}", "-o", str(work / f"case{index}.rmeta"),
               str(path)]
    try:
        result = subprocess.run(command, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True,
                                errors="replace", timeout=seconds)
    except subprocess.TimeoutExpired:
        return kind, edition, None, f"no end within {seconds} s", source
    problem = judge(result.returncode, result.stderr)
    (work / f"case{index}.rmeta").unlink(missing_ok=True)
    if problem is None:
        path.unlink()
    return kind, edition, result.returncode == 0, problem, source


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cases", type=int, default=500)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--case-seconds", type=float, default=60)
    parser.add_argument("--jobs", type=int, default=differential.usable_cpus())
    parser.add_argument("--macro", help="the built proc-macro (.so)")
    args = parser.parse_args()

    rustc = os.environ.get("RUSTC", "rustc")
    macro = args.macro or differential.build_macro(os.environ.get("CARGO", "cargo"))
    editions = [e for e in (2015, 2018, 2021, 2024)
                if differential.has_edition(rustc, e)]
    work = Path(tempfile.mkdtemp(prefix="lunvek-soup-"))
    counts = {}
    failures = []
    start = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(run_case, rustc, macro, work, args.seed, i,
                               editions, args.case_seconds)
                   for i in range(args.cases)]
        for index, future in enumerate(futures):
            kind, edition, compiled, problem, source = future.result()
            tally = counts.setdefault(kind, [0, 0])
            tally[0 if compiled else 1] += 1
            if problem:
                failures.append(f"case {index} ({kind}, edition {edition}, "
                                f"seed {args.seed}): {problem}\n--- source:\n{source}")
    if failures:
        print(f"soup: failed cases kept in {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    for kind, (compiled, refused) in sorted(counts.items()):
        print(f"soup: {kind}: {compiled + refused} cases, {compiled} compile, "
              f"{refused} give errors")
    print(f"soup: {args.cases} cases, seed {args.seed}, editions "
          f"{', '.join(map(str, editions))}, {time.monotonic() - start:.0f} s")
    print(f"{args.cases - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
