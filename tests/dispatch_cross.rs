//! The dispatcher's AArch64 branch, and the check of the CPU a test makes
//! there, compiled for AArch64 (object code only, no linker needed), where that target's standard library is installed
//! (`rustup target add aarch64-unknown-linux-gnu`); elsewhere it says
//! SKIPPED in the test output.

mod built;
mod skip;

use built::{assert_success, compiler, macro_path};
use skip::{skip, Missing};
use std::env;
use std::path::PathBuf;

const TARGET: &str = "aarch64-unknown-linux-gnu";

const TEST: &str = "aarch64_dispatcher_compiles";

#[test]
fn aarch64_dispatcher_compiles() {
    let sysroot = compiler()
        .args(["--print", "sysroot"])
        .output()
        .expect("run rustc");
    let sysroot = PathBuf::from(String::from_utf8_lossy(&sysroot.stdout).trim());
    if !sysroot
        .join("lib/rustlib")
        .join(TARGET)
        .join("lib")
        .is_dir()
    {
        let why = format!("the {TARGET} standard library is not installed");
        return skip(TEST, &why, Missing::Host);
    }
    let source = PathBuf::from(env!("CARGO_MANIFEST_DIR")).join("tests/cross/dispatch_aarch64.rs");
    let out_dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("cross");
    std::fs::create_dir_all(&out_dir).unwrap();
    // The library, then its tests with their checks of the CPU.
    for (extra, object) in [
        (None, "dispatch_aarch64.o"),
        (Some("--test"), "tests_aarch64.o"),
    ] {
        let output = compiler()
            .args(["--edition", "2021", "--crate-type", "rlib", "--emit", "obj"])
            .args(extra)
            .args(["--target", TARGET, "-C", "opt-level=1", "-o"])
            .arg(out_dir.join(object))
            .arg("--extern")
            .arg(format!("lunvek={}", macro_path().display()))
            .arg(&source)
            .output()
            .expect("run rustc");
        assert_success(
            &output,
            &format!("the AArch64 dispatcher ({}) does not compile", object),
        );
    }
}
