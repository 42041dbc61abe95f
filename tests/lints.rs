//! Rewritten code is linted like the code the user wrote, and the unsafe
//! code the rewrite brings in is visible to `unsafe_code`.
//!
//! - `lint_parity`: `tests/lint-parity/attributed.rs` uses every form of both
//!   attributes and `twin.rs` is the same crate without them, line for line
//!   alike. Both are linted by clippy (which runs the compiler's lints too)
//!   and every lint the twin gets must be reported on the same line of the
//!   attributed crate, as often, and none added. The exceptions are the
//!   rewrite's by nature: `missing_const_for_fn` (the outer function calls a
//!   target-feature function, which no `const fn` can),
//!   `missing_panics_doc` (the panicking body is the inner function's),
//!   `missing_inline_in_public_items` (the outer function is inlined
//!   always), and `boxed_local` and `unused_async` (the outer function
//!   passes the box on and awaits the inner one, a method of a local trait
//!   impl, which these lints leave alone) are lost, and nightly's
//!   `inline_trait_bounds` reports the generic parameter list the rewrite
//!   prints (its angle brackets the macro's) at the attribute; `assign_op_pattern` fires on `*self = *self + rhs` in an
//!   `AddAssign` body, which now stands in the local impl (the line says
//!   `// known limit: LINT`); and `unsafe_code` fires once per rewritten
//!   function at the attribute that rewrote it, as many times as the line's
//!   `// unsafe: N` comment says.
//! - The other tests drive the compiler and rustdoc over small crates.
//!
//! The macro and the compiler are found as in `tests/compiler.rs`; clippy is
//! `clippy-driver` (`LUNVEK_CLIPPY_DRIVER=PATH` names another), from the
//! same toolchain as `$RUSTC` (`rustup component add clippy`).

mod built;

use built::{assert_success, compiler, macro_path, source_dir};
use serde_json::Value;
use std::collections::BTreeMap;
use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output};

/// What both crates are linted with: the default, pedantic and restriction
/// groups, the nursery lints that look at impls and signatures, and the
/// compiler's allowed-by-default lints that rewritten functions used to
/// escape; `tests/lint-parity/clippy.toml` has the doc lints look at private
/// items too, as the generated ones are.
const LINT_FLAGS: &[&str] = &[
    "-W",
    "clippy::all",
    "-W",
    "clippy::pedantic",
    "-W",
    "clippy::use_self",
    "-W",
    "clippy::redundant_pub_crate",
    "-W",
    "clippy::missing_const_for_fn",
    "-W",
    "dead_code",
    "-W",
    "unreachable_pub",
    "-W",
    "missing_docs",
    "-W",
    "unsafe_code",
    "-W",
    "clippy::restriction",
];

const LOST_BY_NATURE: &[&str] = &[
    "clippy::missing_const_for_fn",
    "clippy::missing_panics_doc",
    "clippy::missing_inline_in_public_items",
    "clippy::boxed_local",
    "clippy::unused_async",
    "clippy::inline_trait_bounds",
];

/// Kinds the twin must get, so that the comparison is never vacuous.
const EXPECTED_IN_TWIN: &[&str] = &[
    "dead_code",
    "unreachable_pub",
    "missing_docs",
    "unsafe_code",
    "clippy::use_self",
    "clippy::must_use_candidate",
    "clippy::needless_return",
    "clippy::redundant_pub_crate",
    "clippy::trivially_copy_pass_by_ref",
    "clippy::missing_panics_doc",
    "clippy::missing_safety_doc",
    "clippy::implicit_return",
    "clippy::missing_inline_in_public_items",
    "clippy::boxed_local",
];

/// How often each lint (by name) fires on each line.
type LintCounts = BTreeMap<(String, u64), usize>;

#[test]
fn lint_parity() {
    let dir = source_dir().join("tests/lint-parity");
    let twin = clippy_lints(&dir.join("twin.rs"));
    let attributed = clippy_lints(&dir.join("attributed.rs"));
    let unsafe_lines = unsafe_markers(&dir.join("attributed.rs"));
    let known_limits = known_limit_markers(&dir.join("attributed.rs"));

    let mut faults = Vec::new();
    for kind in EXPECTED_IN_TWIN {
        if !twin.keys().any(|(name, _)| name == kind) {
            faults.push(format!("the twin gets no `{}`", kind));
        }
    }
    let (mut compared, mut lost) = (0, 0);
    for ((name, line), &count) in &twin {
        let found = attributed.get(&(name.clone(), *line)).copied().unwrap_or(0);
        compared += count;
        if found >= count {
            continue;
        }
        lost += count - found;
        if !LOST_BY_NATURE.contains(&name.as_str()) {
            faults.push(format!(
                "line {}: `{}` {} time(s) in the twin, {} in the attributed crate",
                line, name, count, found
            ));
        }
    }
    for ((name, line), &count) in &attributed {
        let expected = twin.get(&(name.clone(), *line)).copied().unwrap_or(0)
            + if name == "unsafe_code" {
                unsafe_lines.get(line).copied().unwrap_or(0)
            } else {
                0
            };
        let known_limit = known_limits.get(line) == Some(name);
        if count > expected && !known_limit {
            faults.push(format!(
                "line {}: `{}` {} time(s) in the attributed crate, {} expected",
                line, name, count, expected
            ));
        }
    }
    for (line, &functions) in &unsafe_lines {
        let found = attributed
            .get(&("unsafe_code".to_string(), *line))
            .copied()
            .unwrap_or(0);
        if found != functions {
            faults.push(format!(
                "line {}: `unsafe_code` {} time(s), once per rewritten function ({}) expected",
                line, found, functions
            ));
        }
    }
    eprintln!(
        "lint parity: {} lints of the twin compared, {} lost ({})",
        compared,
        lost,
        LOST_BY_NATURE.join(", ")
    );
    assert!(faults.is_empty(), "lints differ:\n{}", faults.join("\n"));
}

#[test]
fn forbidden_unsafe_code_is_refused_at_the_attribute() {
    let source = "\
#![forbid(unsafe_code)]
/// Doubles.
#[lunvek::unsafe_target_feature(\"sse2\")]
pub fn double(x: u32) -> u32 {
    x * 2
}
";
    let output = compile("forbid_unsafe", source);
    assert!(!output.status.success(), "built with unsafe code forbidden");
    let errors = errors(&output);
    assert_eq!(
        errors,
        vec![("unsafe_code".to_string(), 3)],
        "expected one `unsafe_code` error at the attribute:\n{}",
        String::from_utf8_lossy(&output.stderr)
    );
}

#[test]
fn unsafe_code_allowed_on_the_annotated_item_builds() {
    let source = "\
#![deny(unsafe_code)]
pub struct Point(pub i32);
#[allow(unsafe_code)]
#[lunvek::unsafe_target_feature(\"sse2\")]
pub fn double(x: u32) -> u32 {
    x * 2
}
#[allow(unsafe_code)]
#[lunvek::unsafe_target_feature(\"sse2\")]
impl Point {
    pub fn get(&self) -> i32 {
        self.0
    }
}
#[allow(unsafe_code)]
#[lunvek::unsafe_target_feature(\"sse2\")]
pub mod kernels {
    pub fn triple(x: u32) -> u32 {
        x * 3
    }
}
";
    let output = compile("allow_unsafe", source);
    assert_success(&output, "did not build");
}

#[test]
fn a_documented_dispatched_module_needs_no_more_docs() {
    let source = "\
//! A crate whose public items are all documented.
#![deny(missing_docs, warnings)]
/// Kernels.
#[cfg(target_arch = \"x86_64\")]
#[lunvek::unsafe_target_feature_specialize(\"\", \"sse4.1\", \"avx2,fma\", dispatch)]
pub mod kernels {
    /// Lanes.
    pub const LANES: usize = 4;
    /// Sums.
    pub fn sum(xs: &[u32]) -> u32 {
        xs.iter().sum()
    }
    /// Reads the first byte.
    ///
    /// # Safety
    ///
    /// `p` points to a byte.
    pub unsafe fn first(p: *const u8) -> u8 {
        unsafe { *p }
    }
}
";
    let output = compile("missing_docs", source);
    assert_success(&output, "did not build");
}

#[test]
fn unused_rewritten_function_is_dead_code() {
    let source = "\
#![deny(dead_code)]
#[lunvek::unsafe_target_feature(\"sse2\")]
fn unused(x: u32) -> u32 {
    x * 2
}
";
    let output = compile("dead_code", source);
    assert_eq!(
        errors(&output),
        vec![("dead_code".to_string(), 3)],
        "expected `dead_code` at the function:\n{}",
        String::from_utf8_lossy(&output.stderr)
    );
}

#[test]
fn rustdoc_source_link_points_at_the_function() {
    let source = "\
//! A crate.

/// Doubles.
#[lunvek::unsafe_target_feature(\"sse2\")]
pub fn double(x: u32) -> u32 {
    x * 2
}
";
    let doc = document("doc_link", source);
    let page = fs::read_to_string(doc.join("doc_link/fn.double.html")).unwrap();
    let link = "doc_link.rs.html#";
    let at = page
        .find(link)
        .expect("no source link on the function's page")
        + link.len();
    let lines: String = page[at..]
        .chars()
        .take_while(|c| c.is_ascii_digit() || *c == '-')
        .collect();
    assert_eq!(lines, "5-7", "the source link names lines {}", lines);
}

#[test]
fn caller_lints_fire_at_the_caller() {
    let source = "\
#![warn(unused_must_use, deprecated)]
#[lunvek::unsafe_target_feature(\"sse2\")]
#[must_use]
pub fn value() -> u32 { 1 }
#[lunvek::unsafe_target_feature(\"sse2\")]
#[deprecated(note = \"old\")]
pub fn old() {}
pub struct Gauge;
#[lunvek::unsafe_target_feature(\"sse2\")]
impl Gauge {
    #[must_use = \"read it\"]
    pub fn read(&self) -> u32 { 2 }
}
pub fn caller() {
    value();
    old();
    Gauge.read();
}
";
    let output = compile("caller_lints", source);
    assert_eq!(
        warnings(&output),
        vec![
            ("unused_must_use".to_string(), 15),
            ("deprecated".to_string(), 16),
            ("unused_must_use".to_string(), 17),
        ],
        "expected the lints at the calls:\n{}",
        String::from_utf8_lossy(&output.stderr)
    );
}

#[test]
fn expected_lints_are_fulfilled_by_the_body() {
    let source = "\
#[lunvek::unsafe_target_feature(\"sse2\")]
#[expect(unused_variables)]
pub fn quiet() {
    let unused = 1;
}
#[lunvek::unsafe_target_feature(\"sse2\")]
#[expect(unused_variables)]
pub fn noisy() -> u32 {
    1
}
";
    let output = compile("expected_lints", source);
    assert_eq!(
        warnings(&output),
        vec![("unfulfilled_lint_expectations".to_string(), 7)],
        "expected only the unfulfilled expectation:\n{}",
        String::from_utf8_lossy(&output.stderr)
    );
}

#[test]
fn doc_hidden_hides_the_rewritten_function() {
    let source = "\
//! A crate.

/// Shown.
#[lunvek::unsafe_target_feature(\"sse2\")]
pub fn shown() {}

/// Hidden.
#[lunvek::unsafe_target_feature(\"sse2\")]
#[doc(hidden)]
pub fn hidden() {}
";
    let doc = document("doc_hidden", source);
    assert!(doc.join("doc_hidden/fn.shown.html").exists());
    assert!(!doc.join("doc_hidden/fn.hidden.html").exists());
}

/// Documents `source` as the library `name`; the folder of its pages.
fn document(name: &str, source: &str) -> PathBuf {
    let dir = work_dir(name);
    let file = dir.join(format!("{}.rs", name));
    fs::write(&file, source).unwrap();
    let output = Command::new(env::var("RUSTDOC").unwrap_or_else(|_| "rustdoc".to_string()))
        .args(["--edition", "2021", "--crate-type", "lib", "--extern"])
        .arg(format!("lunvek={}", macro_path().display()))
        .arg("-o")
        .arg(dir.join("doc"))
        .arg(&file)
        .output()
        .expect("cannot run rustdoc");
    assert_success(&output, "rustdoc failed");
    dir.join("doc")
}

#[test]
fn unknown_feature_draws_the_compilers_error_alone() {
    // As cargo builds it: with the compiler's configuration checks, under
    // which `cfg!(target_feature = "avx3")` alone would warn at the
    // attribute, besides the error.
    let source = "\
#[lunvek::unsafe_target_feature_specialize(\"sse2\", \"avx2,avx3\", dispatch)]
pub mod simd {
    pub fn one() -> u32 {
        1
    }
}
#[lunvek::unsafe_target_feature(\"avx3\")]
#[test]
fn guarded() {}
";
    let output = compile_with(
        "unknown_feature",
        source,
        &["--test", "--check-cfg", "cfg(test)"],
    );
    let stderr = String::from_utf8_lossy(&output.stderr);
    assert!(!output.status.success(), "built with an unknown feature");
    let found = diagnostics(&stderr);
    assert!(
        found.iter().all(|d| d.code != "unexpected_cfgs"),
        "the configuration checks warned:\n{}",
        stderr
    );
    let lines: Vec<u64> = found
        .iter()
        .filter(|d| d.level == "error" && d.line != 0)
        .map(|d| d.line)
        .collect();
    assert_eq!(
        lines,
        vec![1, 7],
        "expected the compiler's errors at the literals:\n{}",
        stderr
    );
}

/// Builds `source` as a library with JSON diagnostics.
fn compile(name: &str, source: &str) -> Output {
    compile_with(name, source, &[])
}

/// The same, with `extra` arguments.
fn compile_with(name: &str, source: &str, extra: &[&str]) -> Output {
    let dir = work_dir(name);
    let file = dir.join(format!("{}.rs", name));
    fs::write(&file, source).unwrap();
    compiler()
        .args([
            "--edition",
            "2021",
            "--crate-type",
            "lib",
            "--emit=metadata",
        ])
        .arg("--error-format=json")
        .args(extra)
        .arg("--extern")
        .arg(format!("lunvek={}", macro_path().display()))
        .arg("-o")
        .arg(dir.join(format!("lib{}.rmeta", name)))
        .arg(&file)
        .output()
        .expect("cannot run rustc")
}

/// The warnings' lint names and primary lines, by line.
fn warnings(output: &Output) -> Vec<(String, u64)> {
    let mut found: Vec<(String, u64)> = diagnostics(&String::from_utf8_lossy(&output.stderr))
        .into_iter()
        .filter(|d| d.level == "warning" && !d.code.is_empty())
        .map(|d| (d.code, d.line))
        .collect();
    found.sort_by_key(|(_, line)| *line);
    found
}

/// The errors' lint names (or codes) and primary lines, in order.
fn errors(output: &Output) -> Vec<(String, u64)> {
    diagnostics(&String::from_utf8_lossy(&output.stderr))
        .into_iter()
        .filter(|d| d.level == "error" && !d.code.is_empty())
        .map(|d| (d.code, d.line))
        .collect()
}

/// Lints `file` with clippy and counts its lints by name and line; any error
/// fails the test.
fn clippy_lints(file: &Path) -> LintCounts {
    let driver = env::var("LUNVEK_CLIPPY_DRIVER").unwrap_or_else(|_| "clippy-driver".to_string());
    let stem = file.file_stem().unwrap().to_string_lossy().into_owned();
    let dir = work_dir("lint-parity");
    // Cargo tells the test our own minimum Rust version and folder, which
    // clippy would take as the linted crate's (and look for a clippy.toml in).
    let output = Command::new(&driver)
        .env_remove("CARGO_PKG_RUST_VERSION")
        .env_remove("CARGO_MANIFEST_DIR")
        .env("CLIPPY_CONF_DIR", file.parent().unwrap())
        .args([
            "--edition",
            "2021",
            "--crate-type",
            "lib",
            "--emit=metadata",
        ])
        .arg("--error-format=json")
        .arg("--crate-name")
        .arg(format!("lint_parity_{}", stem))
        .arg("--extern")
        .arg(format!("lunvek={}", macro_path().display()))
        .arg("-o")
        .arg(dir.join(format!("lib{}.rmeta", stem)))
        .args(LINT_FLAGS)
        .arg(file)
        .output()
        .unwrap_or_else(|err| {
            panic!(
                "cannot run {} ({}): install clippy with `rustup component add clippy`",
                driver, err
            )
        });
    let stderr = String::from_utf8_lossy(&output.stderr);
    assert!(
        output.status.success(),
        "{} did not build:\n{}",
        file.display(),
        stderr
    );
    let mut counts = LintCounts::new();
    for diagnostic in diagnostics(&stderr) {
        if !diagnostic.code.is_empty() {
            *counts
                .entry((diagnostic.code, diagnostic.line))
                .or_insert(0) += 1;
        }
    }
    counts
}

/// Lines ending in `// unsafe: N`, with their N.
fn unsafe_markers(file: &Path) -> BTreeMap<u64, usize> {
    markers(file, "// unsafe: ")
        .into_iter()
        .map(|(line, count)| {
            // A known limit may follow on the same line.
            let count = count.split("//").next().unwrap_or("").trim();
            let count = count
                .parse()
                .unwrap_or_else(|_| panic!("line {}: `// unsafe: {}` is no count", line, count));
            (line, count)
        })
        .collect()
}

/// Lines ending in `// known limit: LINT`, with their lint.
fn known_limit_markers(file: &Path) -> BTreeMap<u64, String> {
    markers(file, "// known limit: ")
}

/// The text after `marker` on each line of code that ends in it, by line
/// number.
fn markers(file: &Path, marker: &str) -> BTreeMap<u64, String> {
    let text = fs::read_to_string(file).unwrap();
    let mut lines = BTreeMap::new();
    for (index, line) in text.lines().enumerate() {
        if line.trim_start().starts_with("//") {
            continue;
        }
        if let Some(at) = line.rfind(marker) {
            let value = line[at + marker.len()..].trim().to_string();
            lines.insert(index as u64 + 1, value);
        }
    }
    lines
}

struct Diagnostic {
    level: String,
    code: String, // the lint's name or the error code; empty for none
    line: u64,    // of the primary span; 0 for none
}

/// The compiler's JSON diagnostics in `stderr`, one per line.
fn diagnostics(stderr: &str) -> Vec<Diagnostic> {
    let mut found = Vec::new();
    for line in stderr.lines().filter(|line| line.starts_with('{')) {
        let json: Value =
            serde_json::from_str(line).unwrap_or_else(|err| panic!("{}: {}", err, line));
        let text = |value: &Value| value.as_str().unwrap_or("").to_string();
        let primary = json["spans"]
            .as_array()
            .and_then(|spans| spans.iter().find(|span| span["is_primary"] == true))
            .and_then(|span| span["line_start"].as_u64());
        found.push(Diagnostic {
            level: text(&json["level"]),
            code: text(&json["code"]["code"]),
            line: primary.unwrap_or(0),
        });
    }
    found
}

/// A folder of our own beside cargo's output.
fn work_dir(name: &str) -> PathBuf {
    built::work_dir(&format!("lints/{}", name))
}
