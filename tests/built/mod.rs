//! Where the tests find what cargo built for them, and folders of their own.

// Each test crate uses the pieces it needs.
#![allow(dead_code)]

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::time::SystemTime;

pub fn source_dir() -> PathBuf {
    PathBuf::from(env!("CARGO_MANIFEST_DIR"))
}

/// The `deps` folder cargo put this test in: `target/<profile>/deps`.
pub fn deps_dir() -> PathBuf {
    let exe = env::current_exe().expect("cannot locate the test executable");
    exe.parent()
        .expect("test executable has no folder")
        .to_path_buf()
}

/// A folder of our own beside cargo's output, made if missing.
pub fn work_dir(suite: &str) -> PathBuf {
    let dir = deps_dir()
        .parent()
        .unwrap()
        .join("lunvek-tests")
        .join(suite);
    fs::create_dir_all(&dir).unwrap();
    dir
}

/// The compiler the tests run: `$RUSTC`, else `rustc`.
pub fn compiler() -> Command {
    Command::new(env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string()))
}

/// Fails the test unless the command behind `output` succeeded, saying
/// `failure` and what the command wrote to standard error.
pub fn assert_success(output: &Output, failure: &str) {
    assert!(
        output.status.success(),
        "{}:\n{}",
        failure,
        String::from_utf8_lossy(&output.stderr)
    );
}

/// The newest built proc-macro beside this test, or `LUNVEK_MACRO`.
pub fn macro_path() -> PathBuf {
    if let Some(path) = env::var_os("LUNVEK_MACRO") {
        return PathBuf::from(path);
    }
    let deps = deps_dir();
    let prefix = format!("{}lunvek-", env::consts::DLL_PREFIX);
    let newest = fs::read_dir(&deps)
        .unwrap()
        .filter_map(|entry| entry.ok())
        .filter(|entry| {
            let name = entry.file_name().to_string_lossy().into_owned();
            name.starts_with(&prefix) && name.ends_with(env::consts::DLL_SUFFIX)
        })
        .max_by_key(|entry| {
            entry
                .metadata()
                .and_then(|meta| meta.modified())
                .unwrap_or(SystemTime::UNIX_EPOCH)
        });
    match newest {
        Some(entry) => entry.path(),
        None => panic!(
            "no built lunvek proc-macro in {}; set LUNVEK_MACRO to its path",
            deps.display()
        ),
    }
}

/// `source` compiled with optimisation to an object file named `name`, with
/// `extra` arguments for rustc, and that object's disassembly with
/// relocations, demangled. Needs `objdump`.
pub fn disassembly(source: &Path, name: &str, extra: &[&str]) -> String {
    let out_dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("object-code");
    fs::create_dir_all(&out_dir).unwrap();
    let object = out_dir.join(format!("{}.o", name));
    let status = compiler()
        .args(["--edition", "2021", "--crate-type", "rlib", "--emit", "obj"])
        .args(["-C", "opt-level=3", "-C", "codegen-units=1"])
        .args(extra)
        .arg("-o")
        .arg(&object)
        .arg("--extern")
        .arg(format!("lunvek={}", macro_path().display()))
        .arg(source)
        .status()
        .expect("run rustc");
    assert!(status.success(), "rustc failed on {}", source.display());
    let dump = Command::new("objdump")
        .args(["-d", "-r", "-C", "--no-show-raw-insn"])
        .arg(&object)
        .output()
        .expect("run objdump");
    String::from_utf8_lossy(&dump.stdout).into_owned()
}
