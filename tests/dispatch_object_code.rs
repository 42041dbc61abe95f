//! Checks in the object code what the dispatcher costs: built for a generic
//! x86-64 CPU, the caller reads the cached choice and the standard library's
//! detection is linked in; built with `-C target-cpu=native` on a CPU with
//! AVX2, the detection is gone, the caller neither reads the choice nor
//! knows the SSE2 copy, and reaches the AVX2 copy directly. (The cold
//! helpers stay as symbols: an rlib keeps what an inline function of it
//! may call.) Where the target is not x86_64, the CPU lacks AVX2 or
//! `objdump` is missing it says SKIPPED in the test output; a missing
//! `objdump` fails it under CI, whose machine is set up to have one.

mod built;
mod skip;

use built::disassembly;
use skip::{skip, Missing};
use std::env;
use std::path::PathBuf;
use std::process::Command;

/// The object file's disassembly with relocations, demangled.
fn disassemble(extra: &[&str], name: &str) -> String {
    let source =
        PathBuf::from(env!("CARGO_MANIFEST_DIR")).join("tests/object-code/dispatch_native.rs");
    let mut args = vec!["--crate-name", "dispatch_native", "-D", "warnings"];
    args.extend_from_slice(extra);
    disassembly(&source, name, &args)
}

/// The disassembly of the function `name`, up to the next function.
fn body_of(text: &str, name: &str) -> String {
    let header = format!("<{name}>:");
    let mut lines = text.lines().skip_while(|line| !line.ends_with(&header));
    assert!(lines.next().is_some(), "no function {name} in:\n{text}");
    lines
        .take_while(|line| !line.ends_with(">:"))
        .map(|line| format!("{line}\n"))
        .collect()
}

#[test]
fn native_builds_keep_no_run_time_check() {
    if !cfg!(target_arch = "x86_64") {
        return skip(
            "native_builds_keep_no_run_time_check",
            "the object-code check needs an x86_64 target",
            Missing::Host,
        );
    }
    if Command::new("objdump").arg("--version").output().is_err() {
        return skip(
            "native_builds_keep_no_run_time_check",
            "objdump is not installed (it comes with binutils)",
            Missing::Setup,
        );
    }

    let generic = disassemble(&[], "dispatch_generic");
    let caller = body_of(&generic, "dispatch_native::caller");
    assert!(
        caller.contains("__DISPATCH_CHOICE__"),
        "a generic build reads no cached choice:\n{caller}"
    );
    assert!(
        generic.contains("std_detect"),
        "a generic build has no run-time detection:\n{generic}"
    );

    #[cfg(target_arch = "x86_64")]
    let has_avx2 = is_x86_feature_detected!("avx2");
    #[cfg(not(target_arch = "x86_64"))]
    let has_avx2 = false;
    if !has_avx2 {
        return skip(
            "native_builds_keep_no_run_time_check",
            "this CPU has no AVX2, so a native build keeps the check",
            Missing::Host,
        );
    }
    let native = disassemble(&["-C", "target-cpu=native"], "dispatch_native");
    assert!(
        !native.contains("std_detect"),
        "a native build still detects at run time:\n{native}"
    );
    let caller = body_of(&native, "dispatch_native::caller");
    for left_over in ["__DISPATCH_CHOICE__", "__dispatch_detect__", "kernel_sse2"] {
        assert!(
            !caller.contains(left_over),
            "the caller of a native build still holds {left_over}:\n{caller}"
        );
    }
    assert!(
        // A call of the copy, or its body inlined: VEX-encoded instructions.
        caller.contains("kernel_avx2") || caller.contains(":\tv"),
        "the caller does not reach the AVX2 copy directly:\n{caller}"
    );
}
