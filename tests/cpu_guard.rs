//! What the generated checks of the CPU choose, on this CPU and on emulated
//! ones (`qemu-x86_64 -cpu Nehalem`, without AVX2, and `-cpu qemu64`, a
//! plain x86-64):
//! - tests under `#[unsafe_target_feature]`: the fixtures in
//!   `tests/cpu-guard/` are built as test programs (warnings denied) and
//!   run; each test's outcome, and what it prints, is compared with what
//!   that CPU should give;
//! - the dispatcher of the usual ladder of levels
//!   (`tests/run-pass/feature_ladder.rs`) picks each level on its CPU.
#![cfg(target_arch = "x86_64")]

mod built;
mod skip;

use built::{assert_success, compiler, macro_path, source_dir, work_dir};
use skip::{skip, Missing};
use std::collections::BTreeMap;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

/// Builds `tests/cpu-guard/NAME.rs` as a test program of its own for the
/// test `by` (tests run in parallel).
fn build(name: &str, edition: &str, by: &str) -> PathBuf {
    compile(
        &format!("tests/cpu-guard/{}.rs", name),
        &["--test", "--edition", edition],
        by,
    )
}

fn compile(source: &str, args: &[&str], by: &str) -> PathBuf {
    let name = Path::new(source).file_stem().unwrap().to_string_lossy();
    let program = work_dir("cpu-guard").join(format!("{}_{}", name, by));
    let output = compiler()
        .args(args)
        .args(["-D", "warnings", "-o"])
        .arg(&program)
        .arg("--extern")
        .arg(format!("lunvek={}", macro_path().display()))
        .arg(source_dir().join(source))
        .output()
        .expect("cannot run rustc");
    assert_success(&output, &format!("{} did not build", source));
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
    command.args(args).output().expect("cannot run the program")
}

/// A test program, its tests one after the other.
fn run_tests(program: &Path, cpu: Option<&str>, args: &[&str]) -> Output {
    let mut all = vec!["--test-threads=1"];
    all.extend_from_slice(args);
    run(program, cpu, &all)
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
    let native = run_tests(&program, None, &[]);
    assert_eq!(outcomes(&native), expected(has_avx2_fma()));
    assert_eq!(native.status.success(), has_avx2_fma());
}

#[test]
fn kernel_tests_return_early_on_a_cpu_without_the_features() {
    if qemu_missing() {
        return;
    }
    let program = build("kernels", "2021", "emulated");
    let emulated = run_tests(&program, Some("Nehalem"), &[]);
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
    let shown = run_tests(&program, Some("Nehalem"), &["--nocapture", "fused"]);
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
        let program = build("no_std_lib", edition, &format!("no_std_{}", edition));
        let native = run_tests(&program, None, &[]);
        assert!(native.status.success(), "{:?}", native);
        assert_eq!(outcomes(&native)["tests::adds"], "ok");
        if !qemu_missing() {
            let emulated = run_tests(&program, Some("Nehalem"), &["--nocapture"]);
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

#[test]
fn the_ladder_picks_each_level_on_its_cpu() {
    let program = compile(
        "tests/run-pass/feature_ladder.rs",
        &["--edition", "2021"],
        "ladder",
    );
    let picked = |cpu: Option<&str>| {
        let output = run(&program, cpu, &[]);
        assert!(output.status.success(), "{:?}", output);
        String::from_utf8_lossy(&output.stdout).trim().to_string()
    };
    let native = if has_avx2_fma() {
        "avx2,fma"
    } else if is_x86_feature_detected!("sse4.1") {
        "sse4.1"
    } else {
        "sse2"
    };
    assert_eq!(picked(None), native);
    if qemu_missing() {
        return;
    }
    assert_eq!(picked(Some("Nehalem")), "sse4.1");
    assert_eq!(picked(Some("qemu64")), "sse2");
}
