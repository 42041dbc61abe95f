//! Checks in the object code of a release build that dispatched methods are
//! compiled per copy: the AVX2 copy of each method uses AVX registers and the
//! SSE2 copy uses none, and the copy of `mean`, which calls `self.sum()`,
//! calls no dispatcher (it reads no cached choice and calls nothing of the
//! dispatcher module). Where the target is not x86_64 or `objdump` is
//! missing it says SKIPPED in the test output; a missing `objdump` fails it
//! under CI, whose machine is set up to have one.

mod built;
mod skip;

use built::disassembly;
use skip::{skip, Missing};
use std::path::PathBuf;
use std::process::Command;

const TEST: &str = "each_copy_of_a_method_has_its_features";

/// Each function of the disassembly whose header names all of `parts`,
/// with its lines; at least one, or the test fails.
fn bodies_of<'a>(text: &'a str, parts: &[&str]) -> Vec<(&'a str, String)> {
    let mut found = Vec::new();
    let mut lines = text.lines().peekable();
    while let Some(line) = lines.next() {
        if !line.ends_with(">:") || !parts.iter().all(|part| line.contains(part)) {
            continue;
        }
        let mut body = String::new();
        while let Some(next) = lines.peek() {
            if next.ends_with(">:") {
                break;
            }
            body.push_str(lines.next().unwrap());
            body.push('\n');
        }
        found.push((line, body));
    }
    assert!(
        !found.is_empty(),
        "no function naming {parts:?} in:\n{text}"
    );
    found
}

#[test]
fn each_copy_of_a_method_has_its_features() {
    if !cfg!(target_arch = "x86_64") {
        let why = "the object-code check needs an x86_64 target";
        return skip(TEST, why, Missing::Host);
    }
    if Command::new("objdump").arg("--version").output().is_err() {
        let why = "objdump is not installed (it comes with binutils)";
        return skip(TEST, why, Missing::Setup);
    }
    let source =
        PathBuf::from(env!("CARGO_MANIFEST_DIR")).join("tests/object-code/dispatch_methods.rs");
    let args = ["--crate-name", "dispatch_methods", "-D", "warnings"];
    let text = disassembly(&source, "dispatch_methods", &args);

    for method in [
        "_impl_copy0_scale__",
        "_impl_copy0_sum__",
        "_impl_copy0_mean__",
    ] {
        for (header, body) in bodies_of(&text, &["kernel_avx2::", method]) {
            assert!(body.contains("ymm"), "no AVX2 in {header}:\n{body}");
        }
        for (header, body) in bodies_of(&text, &["kernel_sse2::", method]) {
            assert!(
                !body.contains("ymm"),
                "AVX2 in the SSE2 copy {header}:\n{body}"
            );
        }
    }
    for (header, body) in bodies_of(&text, &["_impl_copy0_mean__"]) {
        for dispatcher in ["__DISPATCH_CHOICE__", "__dispatch_", "kernel::<impl"] {
            assert!(
                !body.contains(dispatcher),
                "{header} goes through the dispatcher ({dispatcher}):\n{body}"
            );
        }
    }
}
