//! Tests under `#[unsafe_target_feature]` check the CPU when they run: the
//! fixtures in `tests/cpu-guard/` are built as test programs (warnings
//! denied) and run on this CPU and, through `qemu-x86_64 -cpu Nehalem`, on
//! one without AVX2: each test's outcome, and what it prints, is compared
//! with what that CPU should give.
#![cfg(target_arch = "x86_64")]

mod built;
mod skip;

use built::{macro_path, source_dir, work_dir};
use skip::{skip, Missing};
use std::collections::BTreeMap;
use std::env;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

/// Builds `tests/cpu-guard/NAME.rs` as a test program of its own for the
/// test `by` (tests run in parallel).
fn build(name: &str, edition: &str, by: &str) -> PathBuf {
    let program = work_dir("cpu-guard").join(format!("{}_{}_{}", name, edition, by));
    let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string());
    let output = Command::new(rustc)
        .args(["--test", "--edition", edition, "-D", "warnings", "-o"])
        .arg(&program)
        .arg("--extern")
        .arg(format!("lunvek={}", macro_path().display()))
        .arg(
            source_dir()
                .join("tests/cpu-guard")
                .join(format!("{}.rs", name)),
        )
        .output()
        .expect("cannot run rustc");
    assert!(
        output.status.success(),
        "{}.rs did not build:\n{}",
        name,
        String::from_utf8_lossy(&output.stderr)
    );
    program
}

/// The program run natively, or under QEMU as `cpu`.
fn run(program: &Path, cpu: Option<&str>, args: &[&str]) -> Output {
    let mut command = match cpu {
        Some(cpu) => {
            let mut qemu = Command::new("qemu-x86_64");
            qemu.args(["-cpu", cpu]).arg(program);
            qemu
        }
        None => Command::new(program),
    };
    command
        .args(["--test-threads=1"])
        .args(args)
        .output()
        .expect("cannot run the test program")
}

/// `test NAME ... RESULT` lines: each test's result.
fn outcomes(output: &Output) -> BTreeMap<String, String> {
    String::from_utf8_lossy(&output.stdout)
        .lines()
        .filter_map(|line| line.strip_prefix("test ")?.split_once(" ... "))
        .map(|(name, result)| (name.to_string(), result.to_string()))
        .collect()
}

fn has_avx2_fma() -> bool {
    is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma")
}

fn qemu_missing() -> bool {
    let found = Command::new("qemu-x86_64").arg("--version").output();
    if found.map_or(true, |output| !output.status.success()) {
        skip(
            "tests run under an emulated CPU",
            "qemu-x86_64 is not installed (Debian's qemu-user)",
            Missing::Setup,
        );
        return true;
    }
    false
}

struct Expect {
    test: &'static str,
    with_features: &'static str,
    without: &'static str,
}

const KERNELS: &[Expect] = &[
    Expect {
        test: "tests::fused_multiply_add",
        with_features: "ok",
        without: "ok",
    },
    Expect {
        test: "tests::returns_a_result",
        with_features: "ok",
        without: "ok",
    },
    // Without the features it does not run, so it does not panic: it fails.
    Expect {
        test: "tests::should_panic_runs_its_body - should panic",
        with_features: "ok",
        without: "FAILED",
    },
    Expect {
        test: "tests::ignored",
        with_features: "ignored",
        without: "ignored",
    },
    Expect {
        test: "tests::baseline",
        with_features: "ok",
        without: "ok",
    },
    Expect {
        test: "in_module::module_test",
        with_features: "ok",
        without: "ok",
    },
];

fn expected(features: bool) -> BTreeMap<String, String> {
    KERNELS
        .iter()
        .map(|e| {
            let result = if features { e.with_features } else { e.without };
            (e.test.to_string(), result.to_string())
        })
        .collect()
}

#[test]
fn kernel_tests_run_where_the_cpu_has_the_features() {
    let program = build("kernels", "2021", "native");
    let native = run(&program, None, &[]);
    assert_eq!(outcomes(&native), expected(has_avx2_fma()));
    assert_eq!(native.status.success(), has_avx2_fma());
}

#[test]
fn kernel_tests_return_early_on_a_cpu_without_the_features() {
    if qemu_missing() {
        return;
    }
    let program = build("kernels", "2021", "emulated");
    let emulated = run(&program, Some("Nehalem"), &[]);
    assert_eq!(outcomes(&emulated), expected(false));
    let stdout = String::from_utf8_lossy(&emulated.stdout);
    // A failing test's output is shown: the should_panic test says why.
    assert!(
        stdout.contains(
            "test `should_panic_runs_its_body` cannot run: this CPU lacks avx2, and a \
             `should_panic` test that does not run fails"
        ),
        "{}",
        stdout
    );
    // A passing test's output shows with --nocapture.
    let shown = run(&program, Some("Nehalem"), &["--nocapture", "fused"]);
    let stdout = String::from_utf8_lossy(&shown.stdout);
    assert!(
        stdout.contains("test `fused_multiply_add` skipped: this CPU lacks avx2, fma"),
        "{}",
        stdout
    );
}

#[test]
fn a_no_std_library_tests_with_the_check() {
    for edition in ["2015", "2021"] {
        let program = build("no_std_lib", edition, "no_std");
        let native = run(&program, None, &[]);
        assert!(native.status.success(), "{:?}", native);
        assert_eq!(outcomes(&native)["tests::adds"], "ok");
        if !qemu_missing() {
            let emulated = run(&program, Some("Nehalem"), &["--nocapture"]);
            assert!(emulated.status.success(), "{:?}", emulated);
            let stdout = String::from_utf8_lossy(&emulated.stdout);
            assert!(
                stdout.contains("test `adds` skipped: this CPU lacks avx2"),
                "{}",
                stdout
            );
        }
    }
}
