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
        .take_while(|line| !line.ends_with(">:") && !line.starts_with("Disassembly of section"))
        .map(|line| format!("{line}\n"))
        .collect()
}

/// The instructions of a disassembly, without relocation lines: (address,
/// text), and each instruction's relocation target, if any.
fn instructions(body: &str) -> Vec<(String, String, String)> {
    let mut out: Vec<(String, String, String)> = Vec::new();
    for line in body.lines() {
        let Some((address, rest)) = line.trim_start().split_once(':') else {
            continue;
        };
        if rest.trim_start().starts_with("R_X86_64") {
            if let Some(last) = out.last_mut() {
                last.2 = rest.trim().to_string();
            }
        } else if !address.is_empty() && address.chars().all(|c| c.is_ascii_hexdigit()) {
            out.push((address.to_string(), rest.trim().to_string(), String::new()));
        }
    }
    out
}

/// In a generic build the caller of a dispatched function saves no
/// register, holds no copy's body (the SSE2 copy, which the build's
/// features would let the compiler inline, is reached through a call), and
/// goes from the load of the choice through one compare to the best copy.
fn hot_path_is_load_compare_jump(caller: &str) {
    for fault in ["push", "mulss", "addss"] {
        assert!(
            !caller.contains(fault),
            "the caller of a generic build holds {fault}:\n{caller}"
        );
    }
    assert!(
        caller.contains("kernel::sum_of_squares::__dispatch_call__"),
        "the SSE2 copy is not called through its own function:\n{caller}"
    );
    let code = instructions(caller);
    let mut next = code
        .iter()
        .position(|(_, _, target)| target.contains("__DISPATCH_CHOICE__"))
        .expect("no load of the choice")
        + 1;
    // Through the global offset table, the address is loaded first.
    if code[next].1.starts_with("mov") {
        next += 1;
    }
    let (compare, jump) = (&code[next].1, &code[next + 1].1);
    assert!(
        compare.starts_with("cmp") && compare.contains("$0x1,"),
        "the load is not followed by the best copy's compare:\n{caller}"
    );
    assert!(
        jump.starts_with("je"),
        "no jump after the compare:\n{caller}"
    );
    let target = jump.split_whitespace().nth(1).unwrap();
    let reached = code
        .iter()
        .find(|(address, _, _)| address == target)
        .unwrap_or_else(|| panic!("no instruction at {target}:\n{caller}"));
    assert!(
        reached.2.contains("kernel_avx2") || reached.1.contains("kernel_avx2"),
        "the first compare does not lead to the AVX2 copy:\n{caller}"
    );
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
    hot_path_is_load_compare_jump(&caller);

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
