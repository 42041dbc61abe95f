//! Checks in the object code that the target feature really takes effect:
//! the rewritten method's inner function uses AVX2 (ymm) registers, and the
//! safe wrapper is inlined into its caller; a module's `#[inline(always)]`
//! helper is inlined into its kernel, whose wrapper is inlined as well; the
//! attributes that go on the inner function (an added `target_feature`,
//! `inline(never)`, `cold`) shape its code. Where the target is not x86_64
//! or `objdump` is missing the checks cannot run: they then say SKIPPED in
//! the test output, and a missing `objdump` fails them under CI
//! (`CI=true`), whose machine is set up to have it.

mod built;
mod skip;

use built::disassembly;
use skip::{skip, Missing};
use std::env;
use std::path::PathBuf;
use std::process::Command;

/// The disassembly of each function symbol, demangled.
fn functions(disassembly: &str) -> Vec<(String, String)> {
    let mut out: Vec<(String, String)> = Vec::new();
    for line in disassembly.lines() {
        if let Some(name) = line.strip_suffix(">:").and_then(|l| l.split_once(" <")) {
            out.push((name.1.to_string(), String::new()));
        } else if let Some(last) = out.last_mut() {
            last.1.push_str(line);
            last.1.push('\n');
        }
    }
    out
}

/// The functions of `tests/object-code/NAME.rs` compiled with optimisation,
/// or nothing (said loudly) where the check cannot run.
fn compiled_functions(name: &str) -> Option<(Vec<(String, String)>, String)> {
    let check = format!("object code of tests/object-code/{name}.rs");
    if !cfg!(target_arch = "x86_64") {
        let why = "the object-code check needs an x86_64 target";
        skip(&check, why, Missing::Host);
        return None;
    }
    if Command::new("objdump").arg("--version").output().is_err() {
        let why = "objdump is not installed (it comes with binutils)";
        skip(&check, why, Missing::Setup);
        return None;
    }
    let source = PathBuf::from(env!("CARGO_MANIFEST_DIR"))
        .join("tests/object-code")
        .join(format!("{name}.rs"));
    let text = disassembly(&source, name, &[]);
    Some((functions(&text), text))
}

/// The inner function of the rewritten `name` is there and uses ymm registers.
fn inner_uses_ymm(functions: &[(String, String)], text: &str, name: &str) {
    let needle = format!("_impl_{name}");
    let inner: Vec<_> = functions
        .iter()
        .filter(|(function, _)| function.contains(&needle))
        .collect();
    assert!(!inner.is_empty(), "no inner function in:\n{text}");
    assert!(
        inner.iter().any(|(_, body)| body.contains("ymm")),
        "the inner function uses no ymm register:\n{text}"
    );
}

/// The safe wrapper `name` is inlined: no symbol of its own is left, and
/// `caller` calls the inner function directly.
fn wrapper_is_inlined(functions: &[(String, String)], name: &str, caller: &str) {
    let suffix = format!("::{name}");
    let wrappers: Vec<_> = functions
        .iter()
        .filter(|(function, _)| function.ends_with(&suffix))
        .collect();
    assert!(
        wrappers.is_empty(),
        "the safe wrapper was not inlined: {wrappers:?}"
    );
    let found = functions
        .iter()
        .find(|(function, _)| function == caller)
        .expect(caller);
    assert!(
        found.1.contains(&format!("_impl_{name}")),
        "the caller does not call the inner function directly:\n{}",
        found.1
    );
}

#[test]
fn avx2_takes_effect_in_a_method() {
    let (functions, text) = match compiled_functions("avx2_method") {
        Some(compiled) => compiled,
        None => return,
    };
    inner_uses_ymm(&functions, &text, "sum_of_squares");
    wrapper_is_inlined(&functions, "sum_of_squares", "caller");
}

#[test]
fn inline_always_helpers_are_inlined_into_avx2_kernels() {
    let (functions, text) = match compiled_functions("simd_helpers") {
        Some(compiled) => compiled,
        None => return,
    };
    inner_uses_ymm(&functions, &text, "dot_kernel");
    assert!(
        !text.contains("load_helper"),
        "the helper was not inlined:\n{text}"
    );
    // The free function's wrapper, like a method's, leaves only the call of
    // its inner function in the caller.
    wrapper_is_inlined(&functions, "dot_kernel", "dot_caller");
}

#[test]
fn attributes_for_the_inner_function_shape_its_code() {
    let (functions, text) = match compiled_functions("inner_attributes") {
        Some(compiled) => compiled,
        None => return,
    };
    let body_of = |needle: &str| -> &str {
        functions
            .iter()
            .find(|(name, _)| name.contains(needle))
            .map(|(_, body)| body.as_str())
            .unwrap_or_else(|| panic!("no function `{needle}` in:\n{text}"))
    };
    // `target_feature(enable = "avx2")` beside the attribute's "sse2".
    assert!(
        body_of("_impl_widened").contains("ymm"),
        "the added feature did not take effect:\n{text}"
    );
    // `inline(never)`: the caller still calls the inner function.
    assert!(
        body_of("kept_apart_caller").contains("_impl_kept_apart"),
        "the inner function was inlined into its caller:\n{text}"
    );
    // `cold`: the inner function is placed among the unlikely code.
    let unlikely: Vec<&str> = text
        .lines()
        .filter_map(|line| line.strip_prefix("Disassembly of section .text.unlikely."))
        .collect();
    assert!(
        unlikely
            .iter()
            .any(|section| section.contains("_impl_rarely")),
        "the cold inner function is not in an unlikely section: {unlikely:?}"
    );
}
