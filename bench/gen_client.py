#!/usr/bin/env python3
"""Writes the client crates of the benchmark.

A client has, for a size N:

- an inline module `kernels` under `#[lunvek::unsafe_target_feature("avx2")]`
  holding N free functions (eight shapes in turn: plain, generic with bounds,
  generic with a const parameter and a where clause, lifetimes only, a `_`
  parameter, `#[inline]`, doc comments), each body 20 to 40 tokens;
- N / 100 impl blocks (at least two) of ten methods each, each block under the
  attribute, every other block generic with a where clause; receivers `&self`,
  `&mut self`, `mut self` and none, some methods generic themselves;
- one module under `#[lunvek::unsafe_target_feature_specialize(...)]` with
  three entries (the last conditional) and N / 100 functions (at least three).

Below N = 40 the blocks hold N / 4 methods each, and below N = 30 the module
holds N / 10 functions (at least one of each), so that a small client is
still mostly its N free functions, as a large one is.

Kinds of client:

- `macro`: the source as a user writes it; the crate named `lunvek` is
  whatever the manifest says (lunvek itself or one of the anchors);
- `hand`: the same client with the expansion written out as plain source, and
  no macro crate at all;
- `walk-hand`: the `hand` source with the attribute put back on every
  container of the expansion, for a macro that only copies its input.

The `hand` text follows the token shapes the macro emits (the free-function
form with the inner function in a local type's impl, and the method form
with a local trait); `run.py --verify` compares the two expansions.
"""

import argparse
import os
import re
import sys
from dataclasses import dataclass, field
from typing import List, Optional

FEATURE = '"avx2"'
SPECIALIZE_ARGS = '"sse2", "avx2", conditional("avx2,fma", target_arch = "x86_64")'
# (module name suffix, feature literal, cfg condition or None), as the
# specialisation macro derives them from SPECIALIZE_ARGS.
SPECIALIZE_COPIES = [
    ("sse2", '"sse2"', None),
    ("avx2", '"avx2"', None),
    ("avx2_fma", '"avx2,fma"', 'target_arch = "x86_64"'),
]
METHODS_PER_IMPL = 10


@dataclass
class GenericParam:
    kind: str  # "lifetime", "type" or "const"
    decl: str  # as declared, bounds included, default excluded
    name: str


@dataclass
class Param:
    written: str  # as in the source
    forward: str  # the outer function's plain form
    arg: str  # what the call passes


@dataclass
class Function:
    name: str
    params: List[Param]
    body: str
    generics: List[GenericParam] = field(default_factory=list)
    where: str = ""
    ret: str = ""
    vis: str = "pub"
    kept_attrs: List[str] = field(default_factory=list)
    inline: bool = False


@dataclass
class ImplBlock:
    struct_def: str
    generics: List[GenericParam]
    where: str
    self_type: str
    methods: List[Function]


# Parameter builders. `position` counts every parameter, the receiver first.


def typed(pattern: str, ty: str) -> Param:
    ident = pattern.split()[-1]
    return Param(f"{pattern}: {ty}", f"{ident}: {ty}", ident)


def wildcard(position: int, ty: str) -> Param:
    name = f"__arg_{position}__"
    return Param(f"_: {ty}", f"{name}: {ty}", name)


def receiver(text: str) -> Param:
    # A bodiless trait method may not bind `mut self`: the forwarding form
    # is plain `self`, and only the inner function keeps the `mut`.
    forward = "self" if text == "mut self" else text
    return Param(text, forward, "self")


def lifetime(name: str) -> GenericParam:
    return GenericParam("lifetime", name, name)


def type_param(name: str, bounds: str = "") -> GenericParam:
    return GenericParam("type", f"{name}: {bounds}" if bounds else name, name)


def const_param(name: str, ty: str) -> GenericParam:
    return GenericParam("const", f"const {name}: {ty}", name)


# Generic forms, as the rewrite prints them.


def decl_form(generics: List[GenericParam]) -> str:
    ordered = [g for g in generics if g.kind == "lifetime"] + [
        g for g in generics if g.kind != "lifetime"
    ]
    return "<" + ", ".join(g.decl for g in ordered) + ">" if ordered else ""


def use_form(generics: List[GenericParam]) -> str:
    ordered = [g for g in generics if g.kind == "lifetime"] + [
        g for g in generics if g.kind != "lifetime"
    ]
    return "<" + ", ".join(g.name for g in ordered) + ">" if ordered else ""


def turbofish(generics: List[GenericParam]) -> str:
    # Lifetimes of a function are late-bound and cannot be named in a call.
    names = [g.name for g in generics if g.kind != "lifetime"]
    return "::<" + ", ".join(names) + ">" if names else ""


def written_generics(generics: List[GenericParam]) -> str:
    return "<" + ", ".join(g.decl for g in generics) + ">" if generics else ""


def join(parts) -> str:
    return " ".join(p for p in parts if p)


# The function shapes. `c` varies the constants so that bodies differ.


def constant(index: int) -> int:
    return (index * 7919) % 97 + 3


def free_function(name: str, shape: int, c: int) -> Function:
    shape %= 8
    if shape == 0:
        return Function(
            name,
            [typed("xs", "&[u32]"), typed("k", "u32")],
            f"{{ let mut acc = k; for x in xs.iter() {{ acc = acc.wrapping_mul({c}).wrapping_add(*x); }} acc }}",
            ret="-> u32",
        )
    if shape == 1:
        return Function(
            name,
            [typed("a", "&[f32]"), typed("b", "&[f32]")],
            f"{{ let mut s = 0.0f32; for (x, y) in a.iter().zip(b.iter()) {{ s += x * y; }} s * {c}.5 }}",
            ret="-> f32",
            kept_attrs=[f"/// Scaled dot product, variant {c}."],
        )
    if shape == 2:
        return Function(
            name,
            [typed("xs", "&[T]"), typed("init", "T")],
            f"{{ let mut acc = init; for &x in xs {{ acc = acc + x; }} if xs.len() > {c} {{ acc = acc + xs[0]; }} acc }}",
            generics=[type_param("T", "Copy + core::ops::Add<Output = T>")],
            ret="-> T",
        )
    if shape == 3:
        return Function(
            name,
            [typed("v", "[T; N]"), typed("mut n", "usize")],
            "{ n %= N + 1; let mut best = *v.get(n)?; for &x in &v { if x > best { best = x; } } Some(best) }",
            generics=[type_param("T"), const_param("N", "usize")],
            where="where T: Copy + PartialOrd",
            ret="-> Option<T>",
        )
    if shape == 4:
        return Function(
            name,
            [typed("p", "&mut Point"), typed("dx", "i64"), wildcard(2, "bool")],
            f"{{ p.x = p.x.saturating_add(dx.wrapping_mul({c})); p.y ^= p.x.rotate_left({c % 63 + 1}); }}",
        )
    if shape == 5:
        return Function(
            name,
            [typed("s", "&'a str"), typed("sep", "char")],
            "{ match s.find(sep) { Some(i) => &s[..i], None => s.trim_start_matches('x') } }",
            generics=[lifetime("'a")],
            ret="-> &'a str",
        )
    if shape == 6:
        return Function(
            name,
            [typed("a", "u64"), typed("b", "u64")],
            f"{{ let m = a ^ (b << {c % 31}); let n = m.count_ones() as u64; (m >> 3).wrapping_add(n * {c}) }}",
            ret="-> u64",
            inline=True,
        )
    return Function(
        name,
        [typed("items", "&'a [K]"), typed("key", "&K")],
        f"{{ let mut hits = 0usize; for it in items {{ if it == key {{ hits += {c % 7 + 1}; }} }} hits }}",
        generics=[lifetime("'a"), type_param("K")],
        where="where K: PartialEq + core::fmt::Debug",
        ret="-> usize",
    )


def plain_method(j: int, c: int) -> Function:
    name = f"m{j}"
    shape = j % 5
    if shape == 0:
        return Function(
            name,
            [receiver("&self"), typed("i", "usize")],
            f"{{ let x = self.v.get(i).copied().unwrap_or(self.k); x.wrapping_mul({c}) ^ (self.k >> {c % 13}) }}",
            ret="-> u64",
        )
    if shape == 1:
        return Function(
            name,
            [receiver("&mut self"), typed("x", "u64")],
            f"{{ self.v.push(x ^ self.k); if self.v.len() > {c} {{ self.v.remove(0); }} self.k += 1; }}",
        )
    if shape == 2:
        return Function(
            name,
            [receiver("mut self"), typed("x", "u64")],
            f"{{ self.k = self.k.wrapping_add(x * {c}); self.v.clear(); self }}",
            ret="-> Self",
        )
    if shape == 3:
        return Function(
            name,
            [receiver("&mut self"), typed("it", "I")],
            f"{{ let before = self.v.len(); for x in it {{ self.v.push(x.wrapping_add({c})); }} self.v.len() - before }}",
            generics=[type_param("I", "Iterator<Item = u64>")],
            ret="-> usize",
        )
    return Function(
        name,
        [typed("k", "u64"), typed("n", "usize")],
        f"{{ let n = n % {c} + 1; Self {{ v: vec![k; n], k: k.wrapping_mul(n as u64) }} }}",
        ret="-> Self",
    )


def generic_method(j: int, c: int) -> Function:
    name = f"m{j}"
    shape = j % 5
    if shape == 0:
        return Function(
            name,
            [receiver("&self"), typed("x", "usize"), typed("y", "usize")],
            "{ let i = y * self.w + x; self.cells.get(i).copied().unwrap_or_default() }",
            ret="-> T",
        )
    if shape == 1:
        return Function(
            name,
            [receiver("&mut self"), typed("v", "T"), wildcard(2, "u8")],
            f"{{ for c in self.cells.iter_mut() {{ if *c < v {{ *c = *c + v; }} }} self.w = self.w.max({c % 9 + 1}); }}",
        )
    if shape == 2:
        return Function(
            name,
            [receiver("&self")],
            "{ let mut best: Option<T> = None; for &c in &self.cells { if best < Some(c) { best = Some(c); } } best }",
            ret="-> Option<T>",
        )
    if shape == 3:
        return Function(
            name,
            [receiver("&mut self"), typed("u", "U"), typed("n", "usize")],
            f"{{ let t: T = u.into(); for _ in 0..n % {c} {{ self.cells.push(t); }} self.w = self.cells.len(); }}",
            generics=[type_param("U", "Into<T>")],
            where="where U: Copy",
        )
    return Function(
        name,
        [typed("w", "usize")],
        f"{{ let cap = w * {c % 5 + 1} + 1; Self {{ cells: Vec::with_capacity(cap), w: w.max(1) }} }}",
        ret="-> Self",
    )


def impl_block(index: int, methods_per_impl: int) -> ImplBlock:
    if index % 2 == 0:
        name = f"Acc{index}"
        methods = [
            plain_method(j, constant(index * METHODS_PER_IMPL + j))
            for j in range(methods_per_impl)
        ]
        return ImplBlock(
            f"pub struct {name} {{ pub v: Vec<u64>, pub k: u64 }}",
            [],
            "",
            name,
            methods,
        )
    name = f"Grid{index}"
    methods = [
        generic_method(j, constant(index * METHODS_PER_IMPL + j))
        for j in range(methods_per_impl)
    ]
    return ImplBlock(
        f"pub struct {name}<T> {{ pub cells: Vec<T>, pub w: usize }}",
        [type_param("T", "Copy + Default + PartialOrd")],
        "where T: core::ops::Add<Output = T>",
        f"{name}<T>",
        methods,
    )


# Printing: as written, and as the macro rewrites it.


def attrs_as_written(fn: Function) -> List[str]:
    return fn.kept_attrs + (["#[inline]"] if fn.inline else [])


def written(fn: Function) -> str:
    head = join(
        [
            fn.vis,
            "fn",
            fn.name + written_generics(fn.generics)
            + "(" + ", ".join(p.written for p in fn.params) + ")",
            fn.ret,
            fn.where,
        ]
    )
    return "\n".join(attrs_as_written(fn) + [f"{head} {fn.body}"])


def outer_head(fn: Function) -> str:
    decl = decl_form(fn.generics)
    head = join(
        [
            fn.vis,
            "fn",
            fn.name + decl + "(" + ", ".join(p.forward for p in fn.params) + ")",
            fn.ret,
            fn.where,
        ]
    )
    return "\n".join(["#[inline(always)]"] + fn.kept_attrs + [head])


# The doc lunvek writes on every inner function, for the lints that ask an
# `unsafe fn` for its sections.
INNER_DOC = (
    '#[doc = "# Safety\\n\\nThe CPU has the features the caller promised.'
    '\\n\\n# Panics\\n\\n# Errors\\n\\nAs the outer function."]'
)


def inner_fn(fn: Function, feature: str) -> str:
    marker = " #[inline]" if fn.inline else ""
    head = join(
        [
            "unsafe fn",
            f"_impl_{fn.name}" + decl_form(fn.generics)
            + "(" + ", ".join(p.written for p in fn.params) + ")",
            fn.ret,
            fn.where,
        ]
    )
    return (
        f"{INNER_DOC}\n#[target_feature(enable = {feature})]{marker}\n"
        f"#[forbid(unsafe_op_in_unsafe_fn)]\n{head} {fn.body}"
    )


def expanded_free(fn: Function, feature: str) -> str:
    local = "__LunvekInner__"
    local_items = (
        f"struct {local};\n"
        f"impl {local} {{\n{inner_fn(fn, feature)}\n}}"
    )
    call = (
        f"{local}::_impl_{fn.name}{turbofish(fn.generics)}("
        + ", ".join(p.arg for p in fn.params) + ")"
    )
    return f"{outer_head(fn)} {{\n{local_items}\nreturn unsafe {{ {call} }};\n}}"


def expanded_method(fn: Function, block: ImplBlock, feature: str) -> str:
    trait = "__LunvekInner__"
    impl_decl = decl_form(block.generics)
    impl_use = use_form(block.generics)
    declaration = join(
        [
            "unsafe fn",
            f"_impl_{fn.name}" + decl_form(fn.generics)
            + "(" + ", ".join(p.forward for p in fn.params) + ")",
            fn.ret,
            fn.where,
        ]
    )
    trait_item = join(
        ["trait", trait + impl_decl, block.where]
    ) + f" {{ {declaration}; }}"
    impl_item = join(
        [f"impl{impl_decl}", trait + impl_use, "for", block.self_type, block.where]
    ) + f" {{\n{inner_fn(fn, feature)}\n}}"
    call = (
        f"<Self as {trait}{impl_use}>::_impl_{fn.name}{turbofish(fn.generics)}("
        + ", ".join(p.arg for p in fn.params) + ")"
    )
    return f"{outer_head(fn)} {{\n{trait_item}\n{impl_item}\nreturn unsafe {{ {call} }};\n}}"


def impl_header(block: ImplBlock) -> str:
    return join(["impl" + decl_form(block.generics), block.self_type, block.where])


ATTRIBUTE = f"#[lunvek::unsafe_target_feature({FEATURE})]"


@dataclass
class Client:
    functions: List[Function]
    blocks: List[ImplBlock]
    specialised: List[Function]


def composition(n: int):
    """How many impl blocks, methods per block and specialised functions
    go with N free functions. The least counts keep every shape of block
    and a few specialised functions in the client; below N = 40 they shrink
    too, or they would outnumber the free functions."""
    blocks = max(2, n // 100)
    methods_per_impl = max(1, min(METHODS_PER_IMPL, n // 4))
    specialised = max(min(3, max(1, n // 10)), n // 100)
    return blocks, methods_per_impl, specialised


def annotated_functions(n: int) -> int:
    """The functions under one of the attributes, each written once."""
    blocks, methods_per_impl, specialised = composition(n)
    return n + blocks * methods_per_impl + specialised


def build_client(n: int) -> Client:
    blocks, methods_per_impl, specialised = composition(n)
    functions = [free_function(f"f{i}", i, constant(i)) for i in range(n)]
    impls = [impl_block(b, methods_per_impl) for b in range(blocks)]
    copies = [
        free_function(f"s{i}", (0, 1, 6)[i % 3], constant(n + i))
        for i in range(specialised)
    ]
    return Client(functions, impls, copies)


PRELUDE = """\
//! Generated by bench/gen_client.py ({kind}, N = {n}); do not edit.
#![allow(dead_code, unused, non_snake_case, clippy::all)]

pub struct Point {{
    pub x: i64,
    pub y: i64,
}}
"""


def render_macro(client: Client) -> List[str]:
    out = [ATTRIBUTE, "pub mod kernels {", "use super::Point;"]
    out += [written(fn) for fn in client.functions]
    out.append("}")
    for block in client.blocks:
        out += [block.struct_def, ATTRIBUTE, impl_header(block) + " {"]
        out += [written(fn) for fn in block.methods]
        out.append("}")
    out += [f"#[lunvek::unsafe_target_feature_specialize({SPECIALIZE_ARGS})]", "pub mod simd {"]
    out += [written(fn) for fn in client.specialised]
    out.append("}")
    return out


def render_hand(client: Client, with_attribute: bool) -> List[str]:
    def attr(feature: str) -> List[str]:
        return [f"#[lunvek::unsafe_target_feature({feature})]"] if with_attribute else []

    out = attr(FEATURE) + ["pub mod kernels {", "use super::Point;"]
    out += [expanded_free(fn, FEATURE) for fn in client.functions]
    out.append("}")
    for block in client.blocks:
        out += [block.struct_def] + attr(FEATURE) + [impl_header(block) + " {"]
        out += [expanded_method(fn, block, FEATURE) for fn in block.methods]
        out.append("}")
    for suffix, feature, condition in SPECIALIZE_COPIES:
        out += attr(feature)
        if condition:
            out.append(f"#[cfg({condition})]")
        out.append(f"pub mod simd_{suffix} {{")
        out += [expanded_free(fn, feature) for fn in client.specialised]
        out.append("}")
    return out


KINDS = ("macro", "hand", "walk-hand")


def source(kind: str, n: int) -> str:
    client = build_client(n)
    if kind == "macro":
        body = render_macro(client)
    elif kind == "hand":
        body = render_hand(client, with_attribute=False)
    elif kind == "walk-hand":
        body = render_hand(client, with_attribute=True)
    else:
        raise ValueError(f"unknown kind {kind!r}; expected one of {', '.join(KINDS)}")
    return PRELUDE.format(kind=kind, n=n) + "\n" + "\n".join(body)


def manifest(package: str, macro_dependency: Optional[str]) -> str:
    """`macro_dependency` is the TOML inline table of the crate to call
    `lunvek`, such as `{ path = "..." }` or `{ package = "bench-walk", path =
    "..." }`; None for a client without macro."""
    text = (
        "[package]\n"
        f'name = "{package}"\n'
        'version = "0.0.0"\n'
        'edition = "2021"\n'
        "publish = false\n\n"
        "[lib]\n"
        'path = "src/lib.rs"\n\n'
        "[dependencies]\n"
    )
    if macro_dependency:
        text += f"lunvek = {macro_dependency}\n"
    # Its own workspace, whatever folder it is written to.
    return text + "\n[workspace]\n"


def write_client(directory: str, kind: str, n: int, macro_dependency: Optional[str],
                 package: str = "client") -> None:
    os.makedirs(os.path.join(directory, "src"), exist_ok=True)
    write_if_changed(os.path.join(directory, "Cargo.toml"), manifest(package, macro_dependency))
    write_if_changed(os.path.join(directory, "src", "lib.rs"), source(kind, n))


def write_if_changed(path: str, text: str) -> None:
    # Leaves the file's time alone when nothing changed, so cargo does not
    # rebuild what it already has.
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


TOKEN = re.compile(
    r"'[A-Za-z_]\w*(?!')|'(?:\\.|[^'\\])'|\"(?:\\.|[^\"\\])*\"|\d[\w.]*|[A-Za-z_]\w*|\S"
)


def token_trees(text: str) -> int:
    """Token trees as the compiler hands them to a macro: each identifier,
    literal, lifetime (two trees) and punctuation character, and each
    delimited group counted once for its pair of delimiters."""
    count = 0
    for token in TOKEN.findall(text):
        if token in ")]}":
            continue
        count += 2 if token.startswith("'") and not token.endswith("'") else 1
    return count


def body_stats(n: int):
    client = build_client(n)
    bodies = [fn.body for fn in client.functions + client.specialised]
    bodies += [fn.body for block in client.blocks for fn in block.methods]
    # The braces of the body are its own group, not part of its content.
    sizes = [token_trees(body) - 1 for body in bodies]
    return min(sizes), sum(sizes) / len(sizes), max(sizes)


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description="Write one benchmark client crate.")
    parser.add_argument("directory", nargs="?", help="folder of the crate to write")
    parser.add_argument("--kind", choices=KINDS, default="macro")
    parser.add_argument("--n", type=int, default=1000, help="free functions in the module")
    parser.add_argument(
        "--macro-dependency",
        help='TOML table for the `lunvek` dependency, e.g. \'{ path = "../lunvek" }\' '
        "(required for kinds macro and walk-hand)",
    )
    parser.add_argument("--stats", action="store_true", help="print body sizes and exit")
    args = parser.parse_args(argv)
    if args.stats:
        low, mean, high = body_stats(args.n)
        client = build_client(args.n)
        methods = sum(len(b.methods) for b in client.blocks)
        print(
            f"N={args.n}: {len(client.functions)} free functions, {len(client.blocks)} impl blocks "
            f"({methods} methods), {len(client.specialised)} specialised functions x3 "
            f"({annotated_functions(args.n)} annotated functions); "
            f"body token trees min {low}, mean {mean:.1f}, max {high}"
        )
        return 0
    if not args.directory:
        parser.error("the crate folder is required")
    if args.kind != "hand" and not args.macro_dependency:
        parser.error(f"--kind {args.kind} needs --macro-dependency")
    write_client(args.directory, args.kind, args.n,
                 None if args.kind == "hand" else args.macro_dependency)
    return 0


if __name__ == "__main__":
    sys.exit(main())
