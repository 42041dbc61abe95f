//! Drives the real compiler over client programs that use the built macro.
//!
//! - `tests/run-pass/*.rs` are compiled as programs with warnings denied
//!   (`-D warnings`: an accepted input must expand to code without warnings),
//!   then run; they must exit with status 0.
//! - `tests/golden/**/fail_*.rs` are compiled with JSON diagnostics; their
//!   errors must be exactly the ones that the cases' `//~` comments expect,
//!   each at the line and column of its primary span and with its spanless
//!   help notes (where the compiler puts the message of a macro that
//!   panicked). The comments are described in `tests/cpp/annotations.h`; the
//!   C++ golden test checks the same comments against the core's own
//!   diagnostics, so one set of inputs serves both. An error counts once
//!   here however often it is expected or reported: the compiler shows a
//!   repeated error once, or again where the two differ in parts this
//!   comparison leaves out.
//!   With `LUNVEK_BLESS=1` the `ERROR(rustc)` comments are rewritten from
//!   what the compiler reports beyond the macro's own errors
//!   (`scripts/bless` runs this after the C++ side).
//! - `tests/edition-2024/fail_*.rs` are compile-fail cases as above in
//!   edition 2024 (the golden ones are in 2021), for forms the text host's
//!   lexer does not know and the core's golden test therefore cannot run:
//!   their `//~ ERROR` comments are written by hand.
//! - `tests/edition-2015/*.rs` are run-pass programs as above in edition
//!   2015, where a path from the crate root (`::core`) names the user's
//!   crate: the paths the macros write must resolve there as well. Its
//!   `fail_*.rs` cases are compile-fail cases as above, so a refusal shows
//!   its message there too; a run-pass suite takes every case but those.
//! - A case whose first line starts with `// pending:` is known to fail until
//!   the behaviour it names lands: its failure is listed but does not fail the
//!   test, and the test fails once it passes, so the marker gets removed.
//! - The tests named `by_compiler_...` expect what the compiler they run on
//!   has: `tests/async-fn/futures.rs` is a run-pass program on compilers that
//!   build an `async fn`'s future with the features, and gives the
//!   attribute's refusal at each `async` on older ones; `#[expect]` stays
//!   the compiler's error on one that does not have it.
//! - `tests/test-harness/attributes.rs` is built as a test harness and run:
//!   the attributes of its tests keep their meaning.
//! - `tests/no-std/dispatch.rs` is built as a library, once without `std`
//!   and once with the `std` cfg set.
//! - `tests/client/` is a crate that depends on this one by path; it must
//!   build with cargo and run.
//! - `tests/two-crates/dep.rs` is a library with a dispatched module, built
//!   with warnings denied; `user.rs` uses it through the dispatcher and must
//!   build and run, `fail_user.rs` names its copies and must fail with the
//!   errors its `//~` comments expect.
//!
//! Finding the macro: cargo builds the proc-macro before this test and leaves
//! it in the same `deps` folder as this test's executable, as
//! `liblunvek-<hash>.so` (`.dylib`, `.dll`). `cargo build` and `cargo test`
//! leave different hashes there; the newest file is the one cargo built last,
//! from the current sources. `LUNVEK_MACRO=PATH` names another. The compiler
//! is `$RUSTC`, or `rustc`, which must be the one cargo used.

mod built;

use built::{assert_success, compiler, macro_path, source_dir, work_dir};
use serde_json::Value;
use std::collections::BTreeMap;
use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output, Stdio};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::{Arc, Mutex};
use std::thread;
use std::time::{Duration, Instant};

const RUN_TIMEOUT: Duration = Duration::from_secs(60);

#[test]
fn run_pass() {
    run_suite("run-pass", "", run_pass_case);
}

#[test]
fn run_pass_edition_2015() {
    run_suite("edition-2015", "", run_pass_case);
}

#[test]
fn compile_fail() {
    run_suite("golden", "fail_", compile_fail_case);
}

#[test]
fn compile_fail_edition_2015() {
    run_suite("edition-2015", "fail_", compile_fail_case);
}

#[test]
fn compile_fail_edition_2024() {
    run_suite("edition-2024", "fail_", compile_fail_case);
}

/// The first compiler whose `#[target_feature]` `async fn`s build their
/// futures' bodies with the features; the build script refuses `async fn`
/// before it, and so does this test's expectation.
const ASYNC_WITH_FEATURES: u32 = 86;

#[test]
fn by_compiler_async_fn_rewritten_where_its_body_gets_the_features() {
    let path = source_dir().join("tests/async-fn/futures.rs");
    let case = Case {
        name: "async_futures".to_string(),
        path: path.clone(),
        pending: None,
        edition: "2021",
    };
    let minor = rustc_minor();
    if minor >= ASYNC_WITH_FEATURES {
        if let Err(why) = run_pass_case(&case) {
            panic!("tests/async-fn/futures.rs on 1.{}: {}", minor, why);
        }
        return;
    }
    let output = rustc(&case, "lib")
        .arg("--emit=metadata")
        .arg("--error-format=json")
        .arg("-o")
        .arg(work_dir("async-fn").join("libasync_futures.rmeta"))
        .output()
        .expect("cannot run rustc");
    let errors = compiler_errors(&String::from_utf8_lossy(&output.stderr)).unwrap();
    let source = fs::read_to_string(&path).unwrap();
    let at = |needle: &str| {
        let (index, line) = source
            .lines()
            .enumerate()
            .find(|(_, line)| line.contains(needle))
            .unwrap();
        (index as u64 + 1, line.find("async").unwrap() as u64 + 1)
    };
    let message = "unsupported by #[unsafe_target_feature(...)]: `async fn` needs Rust \
                   1.86 or newer, which compiles the future's body with the target \
                   features; call a rewritten function that is not `async` from it instead";
    let refused: Vec<(u64, u64)> = errors
        .iter()
        .filter(|error| error.message == message)
        .map(|error| (error.line, error.column))
        .collect();
    assert_eq!(
        refused,
        vec![at("async fn sum"), at("async fn times")],
        "expected the refusal at each `async` on 1.{}:\n{}",
        minor,
        String::from_utf8_lossy(&output.stderr)
    );
}

/// The first compiler with `#[expect]`.
const EXPECT_LINT_LEVEL: u32 = 81;

#[test]
fn by_compiler_an_attribute_it_rejects_on_a_plain_function_stays_an_error() {
    let source = "\
#[lunvek::unsafe_target_feature(\"sse2\")]
#[expect(unused_variables)]
pub fn quiet() {
    let unused = 1;
}
";
    let dir = work_dir("rejected-attribute");
    let path = dir.join("rejected_attribute.rs");
    fs::write(&path, source).unwrap();
    let case = Case {
        name: "rejected_attribute".to_string(),
        path,
        pending: None,
        edition: "2021",
    };
    let output = rustc(&case, "lib")
        .arg("--emit=metadata")
        .arg("--error-format=json")
        .arg("-o")
        .arg(dir.join("librejected_attribute.rmeta"))
        .output()
        .expect("cannot run rustc");
    let errors = compiler_errors(&String::from_utf8_lossy(&output.stderr)).unwrap();
    let lines: Vec<u64> = errors.iter().map(|e| e.line).collect();
    let minor = rustc_minor();
    let expected = if minor >= EXPECT_LINT_LEVEL {
        vec![]
    } else {
        vec![2]
    };
    assert_eq!(
        lines,
        expected,
        "on 1.{} `#[expect]` is {}:\n{}",
        minor,
        if expected.is_empty() {
            "accepted"
        } else {
            "the compiler's error, where it stands"
        },
        String::from_utf8_lossy(&output.stderr)
    );
}

#[test]
fn test_attributes_keep_their_meaning() {
    let case = Case {
        name: "test_attributes".to_string(),
        path: source_dir().join("tests/test-harness/attributes.rs"),
        pending: None,
        edition: "2021",
    };
    let program = work_dir("test-harness").join(executable(&case.name));
    let mut build = rustc(&case, "bin");
    build
        .arg("--test")
        .arg("-D")
        .arg("warnings")
        .arg("-o")
        .arg(&program);
    let output = build.output().expect("cannot run rustc");
    assert_success(&output, "did not compile");
    let output = run_with_timeout(&mut Command::new(&program)).unwrap();
    let stdout = String::from_utf8_lossy(&output.stdout);
    assert!(output.status.success(), "the tests failed:\n{}", stdout);
    for line in [
        "test panics_as_expected - should panic ... ok",
        "test ignored ... ignored",
        "test listed::listed_should_panic - should panic ... ok",
        "test listed::passes ... ok",
    ] {
        assert!(stdout.contains(line), "no `{}` in:\n{}", line, stdout);
    }
}

#[test]
fn no_std_crate_builds() {
    let case = Case {
        name: "no_std_dispatch".to_string(),
        path: source_dir().join("tests/no-std/dispatch.rs"),
        pending: None,
        edition: "2021",
    };
    for std in [false, true] {
        let metadata = work_dir("no-std").join(format!("libno_std_dispatch_{}.rmeta", std));
        let mut rustc = rustc(&case, "lib");
        rustc.arg("--emit=metadata").arg("-o").arg(&metadata);
        if std {
            rustc.args(["--cfg", "feature=\"std\""]);
        }
        let output = rustc.output().expect("cannot run rustc");
        assert_success(
            &output,
            &format!("tests/no-std/dispatch.rs (std: {}) did not build", std),
        );
    }
}

#[test]
fn client_crate_builds_and_runs() {
    let manifest = source_dir().join("tests/client/Cargo.toml");
    let target_dir = work_dir("client");
    // The build is offline: it must take the versions of our own lock file,
    // which the build of this crate has fetched.
    fs::copy(
        source_dir().join("Cargo.lock"),
        source_dir().join("tests/client/Cargo.lock"),
    )
    .expect("cannot copy Cargo.lock to the client crate");
    let cargo = env::var("CARGO").unwrap_or_else(|_| "cargo".to_string());
    let mut build = Command::new(cargo);
    build
        .args(["build", "--offline", "--quiet", "--manifest-path"])
        .arg(&manifest)
        .arg("--target-dir")
        .arg(&target_dir);
    let output = build.output().expect("cannot run cargo");
    assert_success(&output, "the client crate did not build");
    let program = target_dir.join("debug").join(executable("lunvek-client"));
    let output = run_with_timeout(&mut Command::new(&program)).unwrap();
    assert_success(
        &output,
        &format!("the client crate failed ({})", output.status),
    );
}

#[test]
fn dispatched_copies_are_private_to_their_crate() {
    let dir = work_dir("two-crates");
    let sources = source_dir().join("tests/two-crates");
    let dep = dir.join("libdep.rlib");
    let output = compiler()
        .args([
            "--edition",
            "2021",
            "--crate-type",
            "rlib",
            "--crate-name",
            "dep",
        ])
        .args(["-D", "warnings", "-o"])
        .arg(&dep)
        .arg("--extern")
        .arg(format!("lunvek={}", macro_path().display()))
        .arg(sources.join("dep.rs"))
        .output()
        .expect("cannot run rustc");
    assert_success(&output, "dep.rs did not build");
    let client = |name: &str, crate_type: &str| {
        let mut command = compiler();
        command
            .args(["--edition", "2021", "--crate-type", crate_type])
            .arg("--extern")
            .arg(format!("dep={}", dep.display()))
            // Where the compiler finds the macro `dep` was built with.
            .arg("-L")
            .arg(format!(
                "dependency={}",
                macro_path().parent().unwrap().display()
            ))
            .arg(sources.join(name));
        command
    };

    let user = dir.join(executable("user"));
    let output = client("user.rs", "bin")
        .args(["-D", "warnings", "-o"])
        .arg(&user)
        .output()
        .expect("cannot run rustc");
    assert_success(&output, "user.rs did not build");
    let ran = run_with_timeout(&mut Command::new(&user)).unwrap();
    assert!(ran.status.success(), "user.rs failed: {:?}", ran);

    let source = fs::read_to_string(sources.join("fail_user.rs")).unwrap();
    let expected: Vec<ErrorLine> = expected_errors(&source)
        .unwrap()
        .into_iter()
        .map(|e| e.error)
        .collect();
    let output = client("fail_user.rs", "lib")
        .args(["--emit=metadata", "--error-format=json", "-o"])
        .arg(dir.join("libfail_user.rmeta"))
        .output()
        .expect("cannot run rustc");
    let mut actual = compiler_errors(&String::from_utf8_lossy(&output.stderr)).unwrap();
    actual.dedup();
    assert!(
        expected == actual,
        "errors differ (- expected by `//~` comments, + from the compiler):\n{}",
        diff(&lines(&expected), &lines(&actual))
    );
}

#[test]
fn an_unknown_feature_name_keeps_the_compilers_error_on_the_literal() {
    // Compilers differ in the help notes they add (a list of valid names),
    // so only the error itself is compared.
    let dir = work_dir("unknown-feature");
    let source = dir.join("unknown.rs");
    fs::write(
        &source,
        "#[lunvek::unsafe_target_feature(\"avx2, no-such-feature\")]\npub fn f() {}\n",
    )
    .unwrap();
    let output = compiler()
        .args([
            "--edition",
            "2021",
            "--crate-type",
            "lib",
            "--emit=metadata",
        ])
        .args(["--error-format=json", "-o"])
        .arg(dir.join("libunknown.rmeta"))
        .arg("--extern")
        .arg(format!("lunvek={}", macro_path().display()))
        .arg(&source)
        .output()
        .expect("cannot run rustc");
    let errors = compiler_errors(&String::from_utf8_lossy(&output.stderr)).unwrap();
    let found: Vec<(u64, u64, &str)> = errors
        .iter()
        .map(|e| (e.line, e.column, e.message.as_str()))
        .collect();
    assert_eq!(
        found,
        [(
            1,
            33,
            "the feature named `no-such-feature` is not valid for this target"
        )]
    );
}

/// How one case ended: passed, or failed with a report.
type Outcome = Result<(), String>;

fn run_pass_case(case: &Case) -> Outcome {
    let program = work_dir("run-pass").join(executable(&case.name));
    let mut rustc = rustc(case, "bin");
    rustc.arg("-D").arg("warnings").arg("-o").arg(&program);
    let output = rustc
        .output()
        .map_err(|err| format!("cannot run rustc: {}", err))?;
    if !output.status.success() {
        return Err(format!(
            "did not compile:\n{}",
            String::from_utf8_lossy(&output.stderr)
        ));
    }
    let output = run_with_timeout(&mut Command::new(&program))?;
    if output.status.success() {
        Ok(())
    } else {
        Err(format!(
            "exited with {}:\n{}{}",
            output.status,
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr)
        ))
    }
}

fn compile_fail_case(case: &Case) -> Outcome {
    let metadata = work_dir("compile-fail").join(format!("lib{}.rmeta", case.name));
    let mut rustc = rustc(case, "lib");
    rustc
        .arg("--emit=metadata")
        .arg("--error-format=json")
        .arg("-o")
        .arg(&metadata);
    let output = rustc
        .output()
        .map_err(|err| format!("cannot run rustc: {}", err))?;
    let mut actual = compiler_errors(&String::from_utf8_lossy(&output.stderr))?;
    // The compiler shows an error once or, where the diagnostics differ in
    // what this comparison leaves out (suggestions, notes), several times.
    actual.dedup();
    let source = fs::read_to_string(&case.path).map_err(|err| err.to_string())?;
    let expectations = expected_errors(&source)?;
    if env::var_os("LUNVEK_BLESS").is_some() {
        // The macro's own errors are the C++ golden test's to rewrite; what
        // the compiler says beyond them is only the compiler's.
        let of_macro: Vec<&ErrorLine> = expectations
            .iter()
            .filter(|expected| !expected.rustc_only)
            .map(|expected| &expected.error)
            .collect();
        let rustc_only = actual
            .iter()
            .filter(|error| !of_macro.contains(error))
            .map(|error| Expectation {
                error: error.clone(),
                rustc_only: true,
            });
        let kept = expectations.iter().filter(|e| !e.rustc_only).cloned();
        let annotated = with_annotations(&source, kept.chain(rustc_only).collect());
        return fs::write(&case.path, annotated).map_err(|err| err.to_string());
    }
    let mut expected: Vec<ErrorLine> = expectations.into_iter().map(|e| e.error).collect();
    if expected.is_empty() {
        return Err("expects no error: a compile-fail case needs `//~` comments".to_string());
    }
    expected.dedup();
    if expected == actual {
        Ok(())
    } else {
        Err(format!(
            "errors differ (- expected by `//~` comments, + from the compiler):\n{}",
            diff(&lines(&expected), &lines(&actual))
        ))
    }
}

/// One error as both golden harnesses compare it: where, what, and its help
/// notes. Ordered by position, then message.
#[derive(Debug, Clone, PartialEq, Eq, PartialOrd, Ord)]
struct ErrorLine {
    line: u64,
    column: u64,
    message: String,
    help: Vec<String>,
}

impl ErrorLine {
    fn render(&self) -> String {
        let mut out = format!("{}:{}: {}", self.line, self.column, self.message);
        for note in &self.help {
            out += &format!("\n    help: {}", note);
        }
        out
    }
}

fn lines(errors: &[ErrorLine]) -> Vec<String> {
    errors
        .iter()
        .flat_map(|error| error.render().lines().map(String::from).collect::<Vec<_>>())
        .collect()
}

/// An error a `//~` comment expects.
#[derive(Clone)]
struct Expectation {
    error: ErrorLine,
    /// `ERROR(rustc)`: the core's golden test does not see it.
    rustc_only: bool,
}

/// Spaces and tabs, the only white space the `//~` grammar trims.
const BLANKS: &[char] = &[' ', '\t'];

fn trim_blanks(text: &str) -> &str {
    text.trim_matches(BLANKS)
}

/// The errors that the `//~` comments of `source` expect, sorted, or every
/// malformed comment, one a line. tests/annotation-grammar.txt says how
/// they read, for this reader and the C++ golden test's.
fn expected_errors(source: &str) -> Result<Vec<Expectation>, String> {
    let mut errors: Vec<Expectation> = Vec::new();
    let mut problems: Vec<String> = Vec::new();
    let mut previous_target = 0;
    for (index, text) in source.lines().enumerate() {
        let line = index as u64 + 1;
        let rest = match text.find("//~") {
            Some(at) => &text[at + 3..],
            None => continue,
        };
        let mut problem = |why: &str| problems.push(format!("line {}: {}: {}", line, why, text));
        let (target, rest) = if let Some(rest) = rest.strip_prefix('|') {
            if previous_target == 0 {
                problem("`//~|` with no annotation before it");
                continue;
            }
            (previous_target, rest)
        } else {
            let carets = rest.len() - rest.trim_start_matches('^').len();
            (line.saturating_sub(carets as u64), &rest[carets..])
        };
        if target == 0 {
            problem("points above the first line");
            continue;
        }
        previous_target = target;
        let rest = trim_blanks(rest);
        if let Some(note) = rest.strip_prefix("HELP ") {
            match errors.last_mut() {
                Some(error) => error.error.help.push(trim_blanks(note).to_string()),
                None => problem("HELP with no error before it"),
            }
            continue;
        }
        let (rustc_only, rest) = if let Some(rest) = rest.strip_prefix("ERROR(rustc) ") {
            (true, rest)
        } else if let Some(rest) = rest.strip_prefix("ERROR ") {
            (false, rest)
        } else {
            problem("expected ERROR, ERROR(rustc) or HELP");
            continue;
        };
        let column_and_message = trim_blanks(rest)
            .split_once(": ")
            .filter(|(column, _)| !column.is_empty() && column.bytes().all(|b| b.is_ascii_digit()))
            .and_then(|(column, message)| Some((column.parse::<u64>().ok()?, message)))
            .filter(|(column, _)| *column > 0);
        let (column, message) = match column_and_message {
            Some(found) => found,
            None => {
                problem("expected `COLUMN: MESSAGE` after the kind");
                continue;
            }
        };
        errors.push(Expectation {
            error: ErrorLine {
                line: target,
                column,
                message: trim_blanks(message).to_string(),
                help: Vec::new(),
            },
            rustc_only,
        });
    }
    if !problems.is_empty() {
        return Err(problems.join("\n"));
    }
    errors.sort_by(|a, b| a.error.cmp(&b.error));
    Ok(errors)
}

/// `source` with its `//~` comments replaced by `expectations`, each below
/// the line it points at, as the C++ golden test writes them.
fn with_annotations(source: &str, mut expectations: Vec<Expectation>) -> String {
    expectations.sort_by(|a, b| {
        (a.error.line, a.error.column, &a.error.message).cmp(&(
            b.error.line,
            b.error.column,
            &b.error.message,
        ))
    });
    let mut out = String::new();
    for (index, text) in source.lines().enumerate() {
        let line = index as u64 + 1;
        let code = match text.find("//~") {
            Some(at) => text[..at].trim_end_matches(BLANKS),
            None => text,
        };
        if trim_blanks(code).is_empty() && text.contains("//~") {
            continue; // a line of annotations only
        }
        out += code;
        out.push('\n');
        let indent = &code[..code.len() - code.trim_start_matches(BLANKS).len()];
        let here = expectations.iter().filter(|e| e.error.line == line);
        for (position, expected) in here.enumerate() {
            let kind = if expected.rustc_only {
                "ERROR(rustc)"
            } else {
                "ERROR"
            };
            let mark = if position == 0 { '^' } else { '|' };
            out += &format!(
                "{}//~{} {} {}: {}\n",
                indent, mark, kind, expected.error.column, expected.error.message
            );
            for note in &expected.error.help {
                out += &format!("{}//~| HELP {}\n", indent, note);
            }
        }
    }
    out
}

/// This harness's reader and writer of `//~` comments against every case of
/// tests/annotation-grammar.txt, which the C++ golden test's run too.
#[test]
fn annotation_grammar() {
    let path = Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/annotation-grammar.txt");
    let text = fs::read_to_string(&path).expect("cannot read tests/annotation-grammar.txt");
    // Each case's name, source, reading and writing, a newline after every
    // line; blank lines before a case (or the end) only separate.
    let mut cases: Vec<(String, [String; 3])> = Vec::new();
    let mut part = None;
    let mut blank_lines = String::new();
    for line in text.lines() {
        if let Some(name) = line.strip_prefix("=== ") {
            cases.push((name.to_string(), Default::default()));
            part = Some(0);
        } else if part.is_some() && line == "--- reads" {
            part = Some(1);
        } else if part.is_some() && line == "--- writes" {
            part = Some(2);
        } else if let Some(part) = part {
            if line.is_empty() {
                blank_lines.push('\n');
                continue;
            }
            let text = &mut cases.last_mut().unwrap().1[part];
            *text += &blank_lines;
            *text += line;
            text.push('\n');
        }
        blank_lines.clear();
    }
    assert!(!cases.is_empty(), "no cases in {}", path.display());
    for (name, [source, reads, writes]) in &cases {
        let (read, written) = match expected_errors(source) {
            Ok(expectations) => {
                let mut read = String::new();
                for expected in &expectations {
                    let kind = if expected.rustc_only {
                        "ERROR(rustc)"
                    } else {
                        "ERROR"
                    };
                    read += &format!("{} {}\n", kind, expected.error.render());
                }
                (read, with_annotations(source, expectations))
            }
            Err(problems) => {
                let read = problems
                    .lines()
                    .map(|p| format!("problem: {}\n", p))
                    .collect();
                (read, String::new())
            }
        };
        assert_eq!(&read, reads, "case `{}`: what it reads", name);
        assert_eq!(&written, writes, "case `{}`: how it is written", name);
    }
}

/// The compiler, set up to build `case` against the macro.
fn rustc(case: &Case, crate_type: &str) -> Command {
    let mut command = compiler();
    command
        .args([
            "--edition",
            case.edition,
            "--color",
            "never",
            "--crate-type",
            crate_type,
        ])
        .arg("--crate-name")
        .arg(&case.name)
        .arg("--extern")
        .arg(format!("lunvek={}", macro_path().display()))
        .arg(&case.path);
    command
}

/// The errors in the compiler's JSON diagnostics, each at its primary span
/// with its spanless help notes, sorted.
fn compiler_errors(stderr: &str) -> Result<Vec<ErrorLine>, String> {
    let mut errors = Vec::new();
    for line in stderr.lines().filter(|line| line.starts_with('{')) {
        let diagnostic: Value = serde_json::from_str(line)
            .map_err(|err| format!("bad diagnostic from the compiler ({}): {}", err, line))?;
        let message = diagnostic["message"].as_str().unwrap_or("");
        if diagnostic["level"] != "error" || message.starts_with("aborting due to") {
            continue;
        }
        let primary = items(&diagnostic["spans"])
            .iter()
            .find(|span| span["is_primary"] == true);
        let number = |key: &str| primary.and_then(|span| span[key].as_u64()).unwrap_or(0);
        let help = items(&diagnostic["children"])
            .iter()
            .filter(|child| child["level"] == "help" && items(&child["spans"]).is_empty())
            .map(|child| child["message"].as_str().unwrap_or("").to_string())
            .collect();
        errors.push(ErrorLine {
            line: number("line_start"),
            column: number("column_start"),
            message: message.to_string(),
            help,
        });
    }
    errors.sort();
    Ok(errors)
}

/// The elements of a JSON array; none for anything else.
fn items(value: &Value) -> &[Value] {
    value.as_array().map_or(&[], Vec::as_slice)
}

/// A line diff of `expected` against `actual`, from their longest common
/// subsequence.
fn diff(expected: &[String], actual: &[String]) -> String {
    let (n, m) = (expected.len(), actual.len());
    let mut common = vec![vec![0usize; m + 1]; n + 1];
    for i in (0..n).rev() {
        for j in (0..m).rev() {
            common[i][j] = if expected[i] == actual[j] {
                common[i + 1][j + 1] + 1
            } else {
                common[i + 1][j].max(common[i][j + 1])
            };
        }
    }
    let (mut i, mut j, mut out) = (0, 0, String::new());
    while i < n || j < m {
        if i < n && j < m && expected[i] == actual[j] {
            out += &format!("  {}\n", expected[i]);
            i += 1;
            j += 1;
        } else if j == m || (i < n && common[i + 1][j] >= common[i][j + 1]) {
            out += &format!("- {}\n", expected[i]);
            i += 1;
        } else {
            out += &format!("+ {}\n", actual[j]);
            j += 1;
        }
    }
    out
}

/// One `.rs` file of a suite.
struct Case {
    /// The file name without `.rs`, made a valid crate name.
    name: String,
    path: PathBuf,
    /// Why the case is expected to fail for now.
    pending: Option<String>,
    /// The edition it is compiled in: that of its suite, `edition-YEAR`, or
    /// 2021.
    edition: &'static str,
}

/// Runs every case of `tests/<suite>` (at any depth, file name starting
/// with `prefix`) in parallel and fails with a report of every case that
/// failed.
fn run_suite(suite: &'static str, prefix: &str, check: fn(&Case) -> Outcome) {
    let root = source_dir().join("tests").join(suite);
    let edition = suite.strip_prefix("edition-").unwrap_or("2021");
    let cases = Arc::new(load_cases(&root, prefix, edition));
    assert!(!cases.is_empty(), "tests/{} holds no case", suite);
    let outcomes = Arc::new(Mutex::new(BTreeMap::new()));
    let next = Arc::new(AtomicUsize::new(0));
    let workers = thread::available_parallelism()
        .map_or(4, |n| n.get())
        .min(cases.len());
    let handles: Vec<_> = (0..workers)
        .map(|_| {
            let (cases, outcomes, next) = (cases.clone(), outcomes.clone(), next.clone());
            thread::spawn(move || loop {
                let index = next.fetch_add(1, Ordering::SeqCst);
                let case = match cases.get(index) {
                    Some(case) => case,
                    None => break,
                };
                let outcome = check(case);
                outcomes.lock().unwrap().insert(index, outcome);
            })
        })
        .collect();
    for handle in handles {
        handle.join().expect("a case runner panicked");
    }

    let outcomes = outcomes.lock().unwrap();
    let mut report = String::new();
    let (mut failed, mut pending) = (0, 0);
    for (index, outcome) in outcomes.iter() {
        let case = &cases[*index];
        let title = format!(
            "{}/{}",
            suite,
            case.path.strip_prefix(&root).unwrap().display()
        );
        match (outcome, &case.pending) {
            (Ok(()), None) => {}
            (Err(why), None) => {
                failed += 1;
                report += &format!("\n==== {} FAILED: {}\n", title, why);
            }
            (Err(_), Some(reason)) => {
                pending += 1;
                println!("pending: {} ({})", title, reason);
            }
            (Ok(()), Some(_)) => {
                failed += 1;
                report += &format!(
                    "\n==== {} passes now: remove its `// pending:` line\n",
                    title
                );
            }
        }
    }
    println!(
        "{}: {} cases, {} failed, {} pending",
        suite,
        cases.len(),
        failed,
        pending
    );
    assert!(
        failed == 0,
        "{} of {} cases failed\n{}",
        failed,
        cases.len(),
        report
    );
}

fn load_cases(root: &Path, prefix: &str, edition: &'static str) -> Vec<Case> {
    let mut paths = Vec::new();
    let mut dirs = vec![root.to_path_buf()];
    while let Some(dir) = dirs.pop() {
        let entries = fs::read_dir(&dir)
            .unwrap_or_else(|err| panic!("cannot read {}: {}", dir.display(), err));
        for path in entries.map(|entry| entry.unwrap().path()) {
            let name = path.file_name().unwrap().to_string_lossy().into_owned();
            if path.is_dir() {
                dirs.push(path);
            } else if name.starts_with(prefix)
                && name.ends_with(".rs")
                && !(prefix.is_empty() && name.starts_with("fail_"))
            {
                paths.push(path);
            }
        }
    }
    paths.sort();
    paths
        .into_iter()
        .map(|path| {
            // Named after the path below the suite, so that cases of the
            // same name in different folders stay apart.
            let relative = path.strip_prefix(root).unwrap().with_extension("");
            let name = relative
                .to_string_lossy()
                .chars()
                .map(|c| if c.is_ascii_alphanumeric() { c } else { '_' })
                .collect();
            let source = fs::read_to_string(&path).unwrap();
            let pending = source
                .lines()
                .next()
                .and_then(|line| line.strip_prefix("// pending:"))
                .map(|reason| reason.trim().to_string());
            Case {
                name,
                path,
                pending,
                edition,
            }
        })
        .collect()
}

fn run_with_timeout(command: &mut Command) -> Result<Output, String> {
    let mut child = command
        .stdin(Stdio::null())
        .stdout(Stdio::piped())
        .stderr(Stdio::piped())
        .spawn()
        .map_err(|err| format!("cannot run {:?}: {}", command, err))?;
    let start = Instant::now();
    while child.try_wait().map_err(|err| err.to_string())?.is_none() {
        if start.elapsed() > RUN_TIMEOUT {
            let _ = child.kill();
            let _ = child.wait();
            return Err(format!("still running after {:?}", RUN_TIMEOUT));
        }
        thread::sleep(Duration::from_millis(10));
    }
    child.wait_with_output().map_err(|err| err.to_string())
}

/// The minor version of `$RUSTC` (`rustc`): 63 for "rustc 1.63.0".
fn rustc_minor() -> u32 {
    let output = compiler()
        .arg("--version")
        .output()
        .expect("cannot run rustc");
    let text = String::from_utf8_lossy(&output.stdout).into_owned();
    text.split_whitespace()
        .nth(1)
        .and_then(|version| version.split('.').nth(1))
        .and_then(|minor| minor.parse().ok())
        .unwrap_or_else(|| panic!("no version in `{}`", text.trim()))
}

fn executable(name: &str) -> String {
    format!("{}{}", name, env::consts::EXE_SUFFIX)
}
