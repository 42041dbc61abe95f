"""Random Rust items for the differential test, and the programs around them.

An accepted case is an item (a free function, an impl block, or a module
holding both) in a shape the rewrite accepts, plus the statements of `main`
that call into it and print what comes back. A refused case is one item the
rewrite must refuse with exactly one compile error. Every case is a pure
function of (seed, index, edition), so a failure names the case that
reproduces it.

Each edition gets shapes of its own where the edition changes the language:
edition 2015 names parameters `async`, `await`, `dyn` and `try` and writes
trait objects without `dyn`, later editions use those words as keywords (and
as raw names); `impl Trait` in return position captures the function's
lifetimes only from 2024 on, so before it the return type names the lifetime
it borrows; `unsafe` blocks inside `unsafe fn` bodies are what 2024 asks for
and what `unsafe_op_in_unsafe_fn` checks in every edition. Edition 2015 has
no `::core` path of its own, so there the cases write `::std`.
"""

import random
from dataclasses import dataclass, field

ATTRIBUTE = '#[lunvek::unsafe_target_feature("sse2")]'

# Argument types and a value of each; every one is Copy, Clone, Debug,
# Default and PartialEq, so any bound drawn below holds for all of them.
VALUES = [
    ("u8", ["0", "7", "255"]),
    ("i32", ["-3", "0", "42"]),
    ("bool", ["true", "false"]),
    ("char", ["'x'", "'\\u{e9}'"]),
    ("&'static str", ['"a b"', '""']),
    ("(u8, i64)", ["(1, -2)"]),
    ("Option<u16>", ["Some(9)", "None"]),
]
BOUNDS = ["Copy", "Clone", "Default", "PartialEq", "::core::fmt::Debug"]
OUTER_ATTRIBUTES = [
    "#[inline]",
    "#[inline(always)]",
    "#[allow(unused_variables)]",
    "#[allow(dead_code, unused_mut)]",
    "#[cfg(all())]",
    "#[cfg(not(any()))]",
    "#[deny(unconditional_recursion)]",
    "/// A doc comment.",
    "/** A block doc comment. */",
    '#[doc = "Documented."]',
    "#[doc(hidden)]",
    "#[inline(never)]",
    "#[cold]",
    "#[must_use]",
    "#[track_caller]",
    "#[warn(unused_mut)]",
    "#[cfg_attr(all(), allow(unused_variables))]",
]
VISIBILITIES = ["", "pub ", "pub(crate) "]
EDITIONS = [2015, 2018, 2021, 2024]
# Words that are keywords from edition 2018 on: names in 2015, raw names
# after it.
LATER_KEYWORDS = ["async", "await", "dyn", "try"]


def edition_param(rng, edition, names):
    """A parameter in a shape the edition decides: (pattern, type, value,
    the expression the body prints)."""
    kind = rng.choice(["keyword name", "trait object", "impl trait"])
    if kind == "keyword name":
        word = rng.choice(LATER_KEYWORDS)
        name = word if edition == 2015 else "r#" + word
        return name, "u8", "4", name
    name = names("o")
    if kind == "trait object":
        # A bare trait object is an error from 2021 on; in 2015 `dyn` before
        # `::` starts a path, so there the object is always bare.
        bare = edition == 2015 or (edition < 2021 and rng.random() < 0.5)
        dyn = "" if bare else "dyn "
        return name, f"&{dyn}::core::fmt::Debug", "&5u8", name
    return name, "impl ::core::fmt::Debug + Copy", "(1u8, 'c')", name


@dataclass
class Case:
    index: int
    accepted: bool
    what: str
    # Items, with ATTR where the macro attribute goes (the original drops it).
    item: str
    # Statements of `main` (accepted cases only).
    calls: list = field(default_factory=list)

    def item_text(self, rewritten):
        return self.item.replace("ATTR", ATTRIBUTE if rewritten else "")


class Names:
    """Fresh names within one case."""

    def __init__(self, index):
        self.index = index
        self.count = 0

    def __call__(self, stem):
        self.count += 1
        return f"{stem}{self.index}_{self.count}"


def attributes(rng, inline_allowed=True):
    picked = rng.sample(OUTER_ATTRIBUTES, rng.randint(0, 3))
    if not inline_allowed:
        picked = [a for a in picked if not a.startswith("#[inline")]
    # At most one inline attribute; a second would be refused by rustc.
    inline = [a for a in picked if a.startswith("#[inline")]
    for extra in inline[1:]:
        picked.remove(extra)
    return "".join(a + "\n" for a in picked)


@dataclass
class Generics:
    """A generic parameter list with the arguments a call gives it."""

    decl: str = ""  # `<...>` or empty
    where: str = ""  # `where ...` or empty
    turbofish: str = ""  # `::<...>` or empty
    # name -> (type, a value) for each type parameter
    types: dict = field(default_factory=dict)
    # name -> (kind, value) for each const parameter
    consts: dict = field(default_factory=dict)
    lifetimes: list = field(default_factory=list)


def make_generics(rng, names, allow_defaults):
    lifetimes = []
    for _ in range(rng.choice([0, 0, 1, 2])):
        lifetimes.append("'" + names("l"))
    params = []  # (text, turbofish argument, default or None)
    where = []
    types = {}
    consts = {}
    for _ in range(rng.choice([0, 1, 1, 2, 3])):
        if rng.random() < 0.3:
            name = names("N")
            kind, value = rng.choice([("usize", str(rng.randint(0, 4))),
                                      ("bool", rng.choice(["true", "false"])),
                                      ("u8", str(rng.randint(0, 255)))])
            consts[name] = (kind, value)
            # A function's const parameters take no default.
            params.append((f"const {name}: {kind}", value, None))
        else:
            name = names("T")
            ty, values = rng.choice(VALUES)
            types[name] = (ty, rng.choice(values))
            bounds = rng.sample(BOUNDS, rng.randint(0, 3))
            # Debug is needed to print; put it inline or in the where clause.
            debug_in_where = rng.random() < 0.5
            if not debug_in_where and "::core::fmt::Debug" not in bounds:
                bounds.append("::core::fmt::Debug")
            text = name + (": " + " + ".join(bounds) if bounds else "")
            if debug_in_where:
                where.append(f"{name}: ::core::fmt::Debug")
            default_ty = ty if "'" not in ty else "u8"
            params.append((text, ty, f" = {default_ty}"))
    # Type and const parameters in any order, lifetimes first (the compiler
    # insists); defaults only on a trailing run, as the compiler wants.
    rng.shuffle(params)
    lifetime_texts = []
    for i, lifetime in enumerate(lifetimes):
        text = lifetime
        if i > 0 and rng.random() < 0.5:
            text += ": " + lifetimes[0]
            if rng.random() < 0.5:
                where.append(f"{lifetime}: {lifetimes[0]}")
        lifetime_texts.append(text)
    defaults_from = len(params)
    while defaults_from > 0 and params[defaults_from - 1][2] is not None:
        defaults_from -= 1
    if allow_defaults and defaults_from < len(params) and rng.random() < 0.4:
        defaults_from = rng.randint(defaults_from, len(params) - 1)
    else:
        defaults_from = len(params)
    texts = lifetime_texts + [
        text + (default if i >= defaults_from else "")
        for i, (text, _, default) in enumerate(params)
    ]
    g = Generics(types=types, consts=consts, lifetimes=lifetimes)
    if texts:
        trailing = "," if rng.random() < 0.3 else ""
        g.decl = "<" + ", ".join(texts) + trailing + ">"
    turbofish = []
    for text, arg, _ in params:
        name = text.split(":")[0].replace("const ", "").strip()
        turbofish.append(arg if name in types else consts[name][1])
    if turbofish:
        g.turbofish = "::<" + ", ".join(turbofish) + ">"
    if where:
        g.where = " where " + ", ".join(where) + ("," if rng.random() < 0.5 else "")
    return g


def pattern(rng, name):
    """A parameter pattern binding `name` (None: it binds nothing)."""
    kind = rng.choice(["plain", "plain", "mut", "ref", "ref mut", "wild", "at",
                       "paren", "attributed"])
    if kind == "plain":
        return name, name
    if kind == "mut":
        return f"mut {name}", name
    if kind == "ref":
        return f"ref {name}", f"*{name}"
    if kind == "ref mut":
        return f"ref mut {name}", f"*{name}"
    if kind == "at":
        return f"{name} @ _", name
    if kind == "paren":
        return f"(mut {name})", name
    if kind == "attributed":
        return f"#[allow(unused_mut)] mut {name}", name
    return "_", None


@dataclass
class Signature:
    params: list  # (pattern, type) pairs

    def texts(self, declaration=False):
        """The parameters as written, or as a declaration without a body
        takes them: bare names, no patterns."""
        if not declaration:
            return [f"{pat}: {ty}" for pat, ty in self.params]
        return [f"{bare_name(pat)}: {ty}" for pat, ty in self.params]
    uses: list  # expressions the body prints
    args: list  # call arguments


def make_params(rng, names, g, edition):
    params, uses, args = [], [], []
    if rng.random() < 0.3:
        name, ty, value, use = edition_param(rng, edition, names)
        params.append((name, ty))
        args.append(value)
        uses.append(use)
    for name, (ty, value) in g.types.items():
        pat, use = pattern(rng, names("x"))
        params.append((pat, name))
        args.append(value)
        if use:
            uses.append(use)
    for name, (kind, _) in g.consts.items():
        uses.append(name)
        if kind == "usize":
            pat, use = pattern(rng, names("arr"))
            params.append((pat, f"[u8; {name}]"))
            args.append(f"[3; {g.consts[name][1]}]")
            if use:
                uses.append(use)
    for lifetime in g.lifetimes:
        pat, use = pattern(rng, names("s"))
        params.append((pat, f"&{lifetime} str"))
        args.append('"lt"')
        if use:
            uses.append(use)
    for _ in range(rng.randint(0, 2)):
        ty, values = rng.choice(VALUES)
        pat, use = pattern(rng, names("y"))
        params.append((pat, ty))
        args.append(rng.choice(values))
        if use:
            uses.append(use)
    order = list(range(len(params)))
    rng.shuffle(order)
    return Signature([params[i] for i in order], uses, [args[i] for i in order])


def bare_name(pat):
    """The name a pattern binds, or `_`."""
    if pat == "_":
        return "_"
    pat = pat.replace("#[allow(unused_mut)] ", "").strip("()")
    return pat.replace("ref ", "").replace("mut ", "").replace(" @ _", "")


def body(uses, label, unsafe_block=False):
    fmt = "|".join(["{:?}"] * len(uses))
    joined = "".join(", " + u for u in uses)
    text = f'format!("{label}:{fmt}"{joined})'
    if unsafe_block:
        # An unsafe operation, in the block every edition accepts inside
        # both a safe and an `unsafe fn`.
        text = (f"let read = unsafe {{ ::core::ptr::read(&7u8) }}; "
                f"{text} + &read.to_string()")
    return f"{{ {text} }}"


def impl_return(rng, g, sig, edition):
    """`impl Trait` in return position, or None for `String`. Before 2024 the
    hidden type may borrow a lifetime only when the bound names it. A bound
    `+ 'a` goes only where no type parameter is captured: the rewritten
    function returns the inner function's opaque type, which compilers as
    old as 1.63 cannot show to outlive `'a` without `T: 'a`."""
    if rng.random() > 0.2:
        return None
    bound = "impl ::core::fmt::Display"
    captures_type = g.types or any(ty.startswith("impl ") for _, ty in sig.params)
    if g.lifetimes and not captures_type and (edition < 2024 or rng.random() < 0.5):
        bound += " + " + rng.choice(g.lifetimes)
    return bound


def free_function(rng, names, case_label, edition, vis=None, prefix=""):
    name = names("f")
    # A raw name is rewritten like any other.
    if rng.random() < 0.1:
        name = "r#" + name
    g = make_generics(rng, names, allow_defaults=True)
    sig = make_params(rng, names, g, edition)
    returns = impl_return(rng, g, sig, edition) or "String"
    vis = rng.choice(VISIBILITIES) if vis is None else vis
    trailing = "," if sig.params and rng.random() < 0.2 else ""
    # An `unsafe fn` passes through with the target feature added (and
    # `#[inline(always)]` written `#[inline]`).
    unsafe = "unsafe " if rng.random() < 0.1 else ""
    unsafe_block = rng.random() < 0.15
    text = (attributes(rng) + f"{vis}{unsafe}fn {name}{g.decl}("
            f"{', '.join(sig.texts())}{trailing}) -> {returns}{g.where} "
            f"{body(sig.uses, case_label, unsafe_block)}\n")
    call = f"{prefix}{name}{g.turbofish}({', '.join(sig.args)})"
    if unsafe:
        call = f"unsafe {{ {call} }}"
    return name, text, call


def impl_block(rng, names, case_label, edition, prefix="", attribute="ATTR\n"):
    """A struct, an impl block for it (inherent or of a trait of its own),
    and the calls of its functions. Inside a module, `prefix` is the path
    that leads to it and the block carries no attribute of its own."""
    public = "pub " if prefix else ""
    ty_name = names("S")
    g = make_generics(rng, names, allow_defaults=False)
    # The struct takes the impl's parameters, bounds dropped, and a field
    # for each lifetime and type.
    decl = list(g.lifetimes) + list(g.types) + [
        f"const {n}: {k}" for n, (k, _) in g.consts.items()]
    use = list(g.lifetimes) + list(g.types) + list(g.consts)
    struct_decl = "<" + ", ".join(decl) + ">" if decl else ""
    self_ty = ty_name + ("<" + ", ".join(use) + ">" if use else "")
    field_types = [f"&{lt} str" for lt in g.lifetimes] + list(g.types) + [
        "::core::marker::PhantomData<[(); 0]>"]
    struct = (f"#[derive(Clone, Copy, Debug, Default, PartialEq)]\n"
              f"{public}struct {ty_name}{struct_decl}("
              f"{', '.join('pub ' + t for t in field_types)});\n")
    # Built with explicit arguments, since inference cannot find the consts.
    ctor = prefix + ty_name
    if use:
        ctor += "::<" + ", ".join(
            ["'_" for _ in g.lifetimes]
            + [g.types[t][0] for t in g.types]
            + [g.consts[c][1] for c in g.consts]) + ">"
    value_args = ['"self"' for _ in g.lifetimes] + [
        g.types[t][1] for t in g.types] + ["::core::marker::PhantomData"]
    make_value = f"{ctor}({', '.join(value_args)})"

    trait_name = names("Tr") if rng.random() < 0.35 else None
    members, trait_members, calls = [], [], []
    for _ in range(rng.randint(1, 4)):
        fname = names("m")
        mg = make_generics(rng, names, allow_defaults=False)
        sig = make_params(rng, names, mg, edition)
        receiver = rng.choice(["self", "mut self", "&self", "&mut self",
                               "&'r self", "&'r mut self", None])
        own_decl = mg.decl
        if receiver and "'r" in receiver:
            inner = own_decl[1:-1].rstrip(",") if own_decl else ""
            own_decl = "<'r" + (", " + inner if inner else "") + ">"
        receivers = [receiver] if receiver else []
        uses = sig.uses + list(g.consts) + (["self"] if receiver else [])

        unsafe = "unsafe " if rng.random() < 0.1 else ""

        def head(params):
            return (f"{unsafe}fn {fname}{own_decl}({', '.join(params)}) -> "
                    f"String{mg.where}")
        vis = "" if trait_name else rng.choice(VISIBILITIES) or public
        members.append(attributes(rng) + vis + head(receivers + sig.texts()) + " " +
                       body(uses, case_label + "." + fname,
                            rng.random() < 0.15) + "\n")
        if trait_name:
            bare = ["self" if r == "mut self" else r for r in receivers]
            trait_members.append(head(bare + sig.texts(True)) + ";\n")
        args = ", ".join(sig.args)
        path = f"<{ctor}" + (f" as {prefix}{trait_name}" if trait_name
                             else "") + ">"
        if receiver:
            binding = "mut v" if "mut" in receiver else "v"
            call = f"v.{fname}{mg.turbofish}({args})"
            if unsafe:
                call = f"unsafe {{ {call} }}"
            calls.append(f"{{ let {binding} = {make_value}; "
                         f"println!(\"{{}}\", {call}); }}")
        else:
            call = f"{path}::{fname}{mg.turbofish}({args})"
            if unsafe:
                call = f"unsafe {{ {call} }}"
            calls.append(f'println!("{{}}", {call});')
    if rng.random() < 0.4:
        # `Self` in the signature, which the local trait must read as the
        # impl's self type.
        fname = names("echo")
        head = f"fn {fname}(v: Self, _n: u8) -> Self"
        vis = "" if trait_name else public
        members.append(f"{vis}{head} {{ v }}\n")
        if trait_name:
            trait_members.append(head + ";\n")
        calls.append(f'println!("{{:?}}", {path}::{fname}({make_value}, 1));')
    if trait_name:
        # A trait in scope at the call: method calls need it.
        calls = [f"{{ #[allow(unused_imports)] use {prefix}{trait_name}; {c} }}"
                 for c in calls]
    if rng.random() < 0.3 and not trait_name:
        members.insert(0, "#![allow(dead_code)]\n")
        members.append("const K: u8 = 3;\n")
    if trait_name:
        trait = f"{public}trait {trait_name} {{\n{''.join(trait_members)}}}\n"
        impl = (f"{attribute}impl{g.decl} {trait_name} for {self_ty}{g.where} "
                f"{{\n{''.join(members)}}}\n")
    else:
        trait = ""
        impl = (f"{attribute}impl{g.decl} {self_ty}{g.where} "
                f"{{\n{''.join(members)}}}\n")
    return struct + trait + impl, calls


def display_impl(rng, names, index, label):
    """An impl of a trait of the standard library, with a generic self type
    and the anonymous lifetime in a parameter type."""
    name = names("D")
    generic = rng.random() < 0.5
    decl, use = ("<T: ::core::fmt::Debug>", "<T>") if generic else ("", "")
    field = "T" if generic else "u8"
    item = (f"struct {name}{decl}({field});\n"
            f"ATTR\nimpl{decl} ::core::fmt::Display for {name}{use} {{\n"
            f"{attributes(rng)}fn fmt(&self, f: &mut ::core::fmt::Formatter<'_>)"
            f" -> ::core::fmt::Result {{ write!(f, \"{label}:{{:?}}\", self.0) }}\n}}\n")
    value = rng.choice(VALUES)[1][0] if generic else "5"
    return Case(index, True, "impl of a std trait", item,
                [f'println!("{{}}", {name}({value}));'])


# Self types of the trait impls below: the type, as the impl names it and
# as a call names it (TY: a type argument), an expression of a reference to
# it, and the items it needs; NAME is a name of the case's own.
SELF_TYPES = [
    ("NAME", "NAME", "&NAME::default()",
     "#[derive(Clone, Copy, Debug, Default, PartialEq)]\npub struct NAME;\n"),
    ("NAME<T>", "NAME<TY>", "&NAME::<TY>::default()",
     "#[derive(Clone, Copy, Debug, Default, PartialEq)]\n"
     "pub struct NAME<T>(pub T);\n"),
    ("NAME<'_, T>", "NAME<'static, TY>", "&NAME::<TY>(&[])",
     "#[derive(Clone, Copy, Debug, PartialEq)]\n"
     "pub struct NAME<'a, T>(pub &'a [T]);\n"),
    ("[u8]", "[u8]", "&[4u8, 5][..]", ""),
    ("str", "str", '"st"', ""),
    ("dyn NAME", "dyn NAME", "&7u8 as &dyn NAME",
     "pub trait NAME: ::core::fmt::Debug {}\nimpl NAME for u8 {}\n"),
]


def assoc_impl(rng, names, case_label, prefix="", attribute="ATTR\n"):
    """A trait of the case's own with associated types, and an impl of it
    whose methods name them through `Self` in their signatures, bounds and
    bodies, for a sized, generic, borrowing or unsized self type."""
    ty_name = names("A")
    trait_name = names("Tr")
    const = names("K")
    impl_ty, call_ty, value, support = rng.choice(SELF_TYPES)
    generic = "T" in impl_ty.replace(ty_name, "")
    param_ty = rng.choice(VALUES[:4])[0]
    impl_ty = impl_ty.replace("NAME", ty_name)
    call_ty = call_ty.replace("NAME", prefix + ty_name).replace("TY", param_ty)
    value = value.replace("NAME", prefix + ty_name).replace("TY", param_ty)
    support = support.replace("NAME", ty_name)
    decl = ("<T: Copy + Default + PartialEq + ::core::fmt::Debug>"
            if generic else "")
    qualified = f"<{call_ty} as {prefix}{trait_name}>"
    # Each associated type is Copy, Default and Debug; a later one may be
    # defined through an earlier one.
    assoc = []
    for _ in range(rng.randint(1, 3)):
        choices = [t for t, _ in VALUES] + (["T"] if generic else [])
        if assoc:
            choices += [f"Self::{assoc[0][0]}", f"(u8, Self::{assoc[-1][0]})"]
        assoc.append((names("X"), rng.choice(choices)))
    types = [n for n, _ in assoc]
    trait_items = [f"type {n}: Copy + Default + ::core::fmt::Debug;\n"
                   for n in types]
    trait_items.append(f"const {const}: u8;\n")
    impl_items = [f"type {n} = {t};\n" for n, t in assoc]
    impl_items.append(f"const {const}: u8 = {rng.randint(0, 9)};\n")
    if rng.random() < 0.3:
        # An unsized one, which the trait declares `?Sized`.
        unsized = names("U")
        trait_items.append(f"type {unsized}: ?Sized + ::core::fmt::Debug;\n")
        impl_items.append(f"type {unsized} = str;\n")
        fname = names("m")
        head = f"fn {fname}(&self) -> &Self::{unsized}"
        trait_items.append(head + ";\n")
        impl_items.append(f'{head} {{ "{case_label}" }}\n')
        calls = [f"v.{fname}()"]
    else:
        calls = []
    for _ in range(rng.randint(1, 4)):
        a, b = rng.choice(types), rng.choice(types)
        fname = names("m")
        default_a = f"{qualified}::{a}::default()"
        forms = ["ret", "opt", "pair", "body", "make", "bound", "ref", "where"]
        if "'_" in impl_ty:
            # Rust 1.63 refuses any rewritten function without receiver in
            # an impl for a type with `'_` and a type parameter (E0311 at
            # the call of the inner function, which has no `T: '_`).
            forms.remove("make")
        form = rng.choice(forms)
        if form == "ret":
            head = f"fn {fname}(&self) -> Self::{a}"
            text = (f"{{ let v: Self::{a} = Default::default(); "
                    f"let _k = Self::{const}; v }}")
            call = f"v.{fname}()"
        elif form == "opt":
            head = (f"fn {fname}(&self, x: Self::{a}, _n: u8) -> "
                    f"Option<Self::{a}>")
            text = "{ Some(x) }"
            call = f"v.{fname}(Default::default(), 3)"
        elif form == "pair":
            head = f"fn {fname}(&self) -> (Self::{a}, [Self::{b}; 2])"
            text = "{ (Default::default(), [Default::default(); 2]) }"
            call = f"v.{fname}()"
        elif form == "body":
            # Named in the body only.
            head = f"fn {fname}(&self) -> String"
            text = (f'{{ let v: Option<Self::{a}> = None; '
                    f'format!("{case_label}:{{:?}}:{{}}", v, Self::{const}) }}')
            call = f"v.{fname}()"
        elif form == "make":
            head = f"fn {fname}() -> Self::{a}"
            text = "{ Default::default() }"
            call = f"{qualified}::{fname}()"
        elif form == "bound":
            head = (f"fn {fname}<U: Into<Self::{a}>>(&self, u: U) -> "
                    f"Self::{a}")
            text = "{ u.into() }"
            call = f"v.{fname}({default_a})"
        elif form == "ref":
            head = (f"fn {fname}<'r>(&'r self, x: &'r Self::{a}) -> "
                    f"&'r Self::{a}")
            text = "{ x }"
            call = f"*v.{fname}(&Default::default())"
        else:
            head = (f"fn {fname}<V>(&self, v: V) -> Vec<Self::{a}> "
                    f"where V: Into<Self::{a}>, Self::{b}: Copy")
            text = "{ vec![v.into()] }"
            call = f"v.{fname}({default_a})"
        trait_items.append(head + ";\n")
        impl_items.append(attributes(rng) + head + " " + text + "\n")
        calls.append(call)
    calls = [f"{{ #[allow(unused_imports)] use {prefix}{trait_name}; "
             f'let v = {value}; let _ = &v; println!("{{:?}}", {call}); }}'
             for call in calls]
    trait = f"pub trait {trait_name} {{\n{''.join(trait_items)}}}\n"
    impl = (f"{attribute}impl{decl} {trait_name} for {impl_ty} "
            f"{{\n{''.join(impl_items)}}}\n")
    return support + trait + impl, calls


def iterator_impl(rng, names, index, label):
    """An Iterator whose `next` returns `Option<Self::Item>` and whose
    `size_hint` names `Self::Item` in its body only."""
    name = names("It")
    ty, values = rng.choice(VALUES)
    item = (f"struct {name}(u8);\nATTR\nimpl Iterator for {name} {{\n"
            f"type Item = ({ty}, u8);\n"
            f"{attributes(rng)}fn next(&mut self) -> Option<Self::Item> {{\n"
            f"let n = self.0.checked_sub(1)?; self.0 = n;\n"
            f"let item: Self::Item = ({rng.choice(values)}, n); Some(item) }}\n"
            f"fn size_hint(&self) -> (usize, Option<usize>) {{\n"
            f"let _unused: Option<Self::Item> = None;\n"
            f"(self.0 as usize, Some(self.0 as usize)) }}\n}}\n")
    count = rng.randint(0, 3)
    return Case(index, True, "Iterator impl naming Self::Item", item,
                [f'println!("{label}:{{:?}}", {name}({count}).size_hint());',
                 f'println!("{label}:{{:?}}", {name}({count}).collect::<Vec<_>>());'])


def accepted_case(seed, index, edition=2021):
    rng = random.Random(f"{seed}:{edition}:{index}")
    names = Names(index)
    label = f"case{index}"
    kind = rng.choice(["function", "function", "impl", "impl", "module",
                       "assoc"])
    if kind == "function":
        _, text, call = free_function(rng, names, label, edition)
        return Case(index, True, "free function", "ATTR\n" + text,
                    [f'println!("{{}}", {call});'])
    if kind == "assoc":
        if rng.random() < 0.25:
            return iterator_impl(rng, names, index, label)
        text, calls = assoc_impl(rng, names, label)
        return Case(index, True, "trait impl naming Self::Assoc", text, calls)
    if kind == "impl":
        if rng.random() < 0.2:
            return display_impl(rng, names, index, label)
        text, calls = impl_block(rng, names, label, edition)
        return Case(index, True, "impl block", text, calls)
    mod = names("md")
    inner, calls = [], []
    for _ in range(rng.randint(1, 3)):
        if rng.random() < 0.6:
            _, text, call = free_function(rng, names, label, edition,
                                          "pub ", mod + "::")
            inner.append(text)
            calls.append(f'println!("{{}}", {call});')
        else:
            if rng.random() < 0.3:
                text, impl_calls = assoc_impl(rng, names, label, mod + "::", "")
            else:
                text, impl_calls = impl_block(rng, names, label, edition,
                                              mod + "::", "")
            inner.append(text)
            calls.extend(impl_calls)
    body_text = "".join(inner)
    if rng.random() < 0.4:
        nested = names("nested")
        _, text, call = free_function(rng, names, label, edition, "pub ",
                                      f"{mod}::{nested}::")
        body_text += f"pub mod {nested} {{\n{text}}}\n"
        calls.append(f'println!("{{}}", {call});')
    item = (f"ATTR\nmod {mod} {{\n#![allow(unused_imports)]\nuse super::*;\n"
            f"{body_text}}}\n")
    return Case(index, True, "module", item, calls)


# Items the rewrite refuses, each with exactly one error.
REFUSED = [
    ("const fn", "ATTR\nconst fn {f}() {{}}\n"),
    ("const async fn", "ATTR\nconst async fn {f}() {{}}\n"),
    ("receiver at top level", "ATTR\nfn {f}(&self) {{}}\n"),
    ("mut receiver at top level", "ATTR\nfn {f}(mut self) {{}}\n"),
    ("typed receiver at top level", "ATTR\nfn {f}(self: Box<Self>) {{}}\n"),
    ("receiver with a refused attribute in impl",
     "struct {s};\nATTR\nimpl {s} {{ fn {f}(#[inline] &self) {{}} }}\n"),
    ("receiver in a module", "ATTR\nmod {m} {{ fn {f}(&self) {{}} }}\n"),
    ("naked", "ATTR\n#[naked]\nfn {f}() {{}}\n"),
    ("two inline words", "ATTR\n#[inline(always, never)]\nfn {f}() {{}}\n"),
    ("refused attribute in cfg_attr",
     "ATTR\nmod {m} {{ #[cfg_attr(all(), must_use, naked)] fn {f}() {{}} }}\n"),
    ("refused parameter attribute", "ATTR\nfn {f}(#[inline] x: u8) -> u8 {{ x }}\n"),
    ("refused method in impl",
     "struct {s};\nATTR\nimpl {s} {{ fn ok(&self) {{}} const fn {f}() {{}} }}\n"),
    ("unsafe impl", "struct {s};\nunsafe trait {t} {{}}\nATTR\nunsafe impl {t} for {s} {{}}\n"),
    ("struct at top level", "ATTR\nstruct {s};\n"),
    ("static at top level", "ATTR\nstatic {u}: u8 = 0;\n"),
    ("refusal inside a module", "ATTR\nmod {m} {{ pub fn ok() {{}} const fn {f}() {{}} }}\n"),
]


def refused_case(seed, index, edition=2021):
    rng = random.Random(f"{seed}:{edition}:refused:{index}")
    # Edition 2015 has no `async fn`: the compiler refuses it before the
    # macro runs.
    shapes = [(what, template) for what, template in REFUSED
              if edition > 2015 or "async" not in template]
    what, template = rng.choice(shapes)
    names = Names(index)
    text = template.format(f=names("g"), s=names("R"), m=names("rm"),
                           t=names("Rt"), u=names("RS").upper())
    prefix = attributes(rng, inline_allowed=False) if "ATTR\nfn" in text else ""
    text = text.replace("ATTR\nfn", "ATTR\n" + prefix + "fn", 1)
    return Case(index, False, what, text)


PRELUDE = """#![allow(warnings)]
#![deny(unsafe_op_in_unsafe_fn)]
#![allow(invalid_type_param_default)]
#[derive(Clone, Copy, Debug, Default, PartialEq)]
pub struct Wrap(pub u8);
"""


def in_edition(text, edition):
    return text.replace("::core::", "::std::") if edition == 2015 else text


def program(cases, rewritten, edition=2021):
    """The source of one program holding `cases`, and the line range (first,
    last, 1-based) of each case's items."""
    lines = PRELUDE.splitlines()
    ranges = []
    for case in cases:
        text = in_edition(case.item_text(rewritten), edition)
        text = text.rstrip("\n").splitlines()
        first = len(lines) + 1
        lines.extend(text)
        ranges.append((first, len(lines)))
    calls = [in_edition(c, edition) for case in cases for c in case.calls]
    lines.append("fn main() {")
    lines.extend("    " + c for c in calls)
    lines.append("}")
    return "\n".join(lines) + "\n", ranges
