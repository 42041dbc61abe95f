//! Checks in the object code that the target feature really takes effect:
//! the rewritten method's inner function uses AVX2 (ymm) registers, and the
//! safe wrapper is inlined into its caller. Where the target is not x86_64
//! or `objdump` is missing the check cannot run: it then says SKIPPED in the
//! test output, and fails instead under CI (`CI=true`), whose machine is
//! set up to have both.

mod skip;

use skip::{skip, Missing};
use std::env;
use std::path::PathBuf;
use std::process::Command;

fn macro_path() -> PathBuf {
    if let Ok(path) = env::var("LUNVEK_MACRO") {
        return PathBuf::from(path);
    }
    let deps = env::current_exe()
        .expect("test executable path")
        .parent()
        .expect("deps folder")
        .to_path_buf();
    let mut newest: Option<(std::time::SystemTime, PathBuf)> = None;
    for entry in std::fs::read_dir(&deps).expect("read deps").flatten() {
        let name = entry.file_name().to_string_lossy().into_owned();
        if name.starts_with("liblunvek-") && name.ends_with(".so") {
            let modified = entry.metadata().and_then(|m| m.modified()).ok();
            if let Some(modified) = modified {
                if newest.as_ref().map_or(true, |(t, _)| modified > *t) {
                    newest = Some((modified, entry.path()));
                }
            }
        }
    }
    newest.expect("the built proc-macro library").1
}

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

#[test]
fn avx2_takes_effect_in_a_method() {
    if !cfg!(target_arch = "x86_64") {
        return skip(
            "avx2_takes_effect_in_a_method",
            "the object-code check needs an x86_64 target",
            Missing::Host,
        );
    }
    if Command::new("objdump").arg("--version").output().is_err() {
        return skip(
            "avx2_takes_effect_in_a_method",
            "objdump is not installed (it comes with binutils)",
            Missing::Setup,
        );
    }
    let source = PathBuf::from(env!("CARGO_MANIFEST_DIR")).join("tests/object-code/avx2_method.rs");
    let out_dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("object-code");
    std::fs::create_dir_all(&out_dir).unwrap();
    let object = out_dir.join("avx2_method.o");
    let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string());
    let status = Command::new(rustc)
        .args(["--edition", "2021", "--crate-type", "rlib", "--emit", "obj"])
        .args(["-C", "opt-level=3", "-C", "codegen-units=1", "-o"])
        .arg(&object)
        .arg("--extern")
        .arg(format!("lunvek={}", macro_path().display()))
        .arg(&source)
        .status()
        .expect("run rustc");
    assert!(status.success(), "rustc failed on {}", source.display());
    let dump = Command::new("objdump")
        .args(["-d", "-r", "-C", "--no-show-raw-insn"])
        .arg(&object)
        .output()
        .expect("run objdump");
    let text = String::from_utf8_lossy(&dump.stdout);
    let functions = functions(&text);

    let inner: Vec<_> = functions
        .iter()
        .filter(|(name, _)| name.contains("_impl_sum_of_squares"))
        .collect();
    assert!(!inner.is_empty(), "no inner function in:\n{text}");
    assert!(
        inner.iter().any(|(_, body)| body.contains("ymm")),
        "the inner function uses no ymm register:\n{text}"
    );
    let wrappers: Vec<_> = functions
        .iter()
        .filter(|(name, _)| name.ends_with("::sum_of_squares"))
        .collect();
    assert!(
        wrappers.is_empty(),
        "the safe wrapper was not inlined: {wrappers:?}"
    );
    let caller = functions
        .iter()
        .find(|(name, _)| name == "caller")
        .expect("caller");
    assert!(
        caller.1.contains("_impl_sum_of_squares"),
        "the caller does not call the inner function directly:\n{}",
        caller.1
    );
}
