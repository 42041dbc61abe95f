//! Drives the real compiler over client programs that use the built macro.
//!
//! - `tests/run-pass/*.rs` are compiled as programs with warnings denied
//!   (`-D warnings`: an accepted input must expand to code without warnings),
//!   then run; they must exit with status 0.
//! - `tests/compile-fail/*.rs` are compiled with JSON diagnostics; their
//!   errors must be exactly the lines of the sibling `.expected` file, one
//!   `LINE:COLUMN: MESSAGE` line per error at its primary span, followed by a
//!   `    help: MESSAGE` line for each of its spanless help notes (where the
//!   compiler puts the message of a macro that panicked). Run with
//!   `LUNVEK_BLESS=1` to rewrite the `.expected` files from what the compiler
//!   says, then review the diff.
//! - A case whose first line starts with `// pending:` is known to fail until
//!   the behaviour it names lands: its failure is listed but does not fail the
//!   test, and the test fails once it passes, so the marker gets removed.
//! - `tests/client/` is a crate that depends on this one by path; it must
//!   build with cargo and run.
//!
//! Finding the macro: cargo builds the proc-macro before this test and leaves
//! it in the same `deps` folder as this test's executable, as
//! `liblunvek-<hash>.so` (`.dylib`, `.dll`). `cargo build` and `cargo test`
//! leave different hashes there; the newest file is the one cargo built last,
//! from the current sources. `LUNVEK_MACRO=PATH` names another. The compiler
//! is `$RUSTC`, or `rustc`, which must be the one cargo used.

use std::collections::BTreeMap;
use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Output, Stdio};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::{Arc, Mutex};
use std::thread;
use std::time::{Duration, Instant, SystemTime};

const RUN_TIMEOUT: Duration = Duration::from_secs(60);

#[test]
fn run_pass() {
    run_suite("run-pass", run_pass_case);
}

#[test]
fn compile_fail() {
    run_suite("compile-fail", compile_fail_case);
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
        .args(&["build", "--offline", "--quiet", "--manifest-path"])
        .arg(&manifest)
        .arg("--target-dir")
        .arg(&target_dir);
    let output = build.output().expect("cannot run cargo");
    assert!(
        output.status.success(),
        "the client crate did not build:\n{}",
        String::from_utf8_lossy(&output.stderr)
    );
    let program = target_dir.join("debug").join(executable("lunvek-client"));
    let output = run_with_timeout(&mut Command::new(&program)).unwrap();
    assert!(
        output.status.success(),
        "the client crate failed ({}):\n{}",
        output.status,
        String::from_utf8_lossy(&output.stderr)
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
    let actual = error_lines(&String::from_utf8_lossy(&output.stderr))?;
    let expected_path = case.path.with_extension("expected");
    if env::var_os("LUNVEK_BLESS").is_some() {
        let mut text = actual.join("\n");
        text.push('\n');
        fs::write(&expected_path, text).map_err(|err| err.to_string())?;
        return Ok(());
    }
    let expected = fs::read_to_string(&expected_path)
        .map_err(|err| format!("cannot read {}: {}", expected_path.display(), err))?;
    let expected: Vec<String> = expected
        .lines()
        .filter(|line| !line.trim().is_empty())
        .map(String::from)
        .collect();
    if expected.is_empty() {
        return Err(format!("{} lists no error", expected_path.display()));
    }
    if expected == actual {
        Ok(())
    } else {
        Err(format!(
            "diagnostics differ (- expected, + actual):\n{}",
            diff(&expected, &actual)
        ))
    }
}

/// The compiler, set up to build `case` against the macro.
fn rustc(case: &Case, crate_type: &str) -> Command {
    let mut command = Command::new(env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string()));
    command
        .args(&[
            "--edition",
            "2021",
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

/// The errors in the compiler's JSON diagnostics, one line per error at its
/// primary span plus its spanless help notes, in the compiler's order.
fn error_lines(stderr: &str) -> Result<Vec<String>, String> {
    let mut lines = Vec::new();
    for line in stderr.lines().filter(|line| line.starts_with('{')) {
        let diagnostic = Json::parse(line)?;
        let message = diagnostic
            .get("message")
            .and_then(Json::as_str)
            .unwrap_or("");
        if diagnostic.get("level").and_then(Json::as_str) != Some("error")
            || message.starts_with("aborting due to")
        {
            continue;
        }
        let spans = diagnostic.get("spans").map(Json::items).unwrap_or(&[]);
        let position = spans
            .iter()
            .find(|span| span.get("is_primary") == Some(&Json::Bool(true)))
            .map(|span| {
                let number = |key| span.get(key).and_then(Json::as_number).unwrap_or(0.0);
                format!("{}:{}", number("line_start"), number("column_start"))
            })
            .unwrap_or_else(|| "0:0".to_string());
        lines.push(format!("{}: {}", position, message));
        for child in diagnostic.get("children").map(Json::items).unwrap_or(&[]) {
            let spanless = child
                .get("spans")
                .map_or(true, |spans| spans.items().is_empty());
            if child.get("level").and_then(Json::as_str) == Some("help") && spanless {
                let text = child.get("message").and_then(Json::as_str).unwrap_or("");
                lines.push(format!("    help: {}", text));
            }
        }
    }
    Ok(lines)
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
}

/// Runs every case of `tests/<suite>` in parallel and fails with a report of
/// every case that failed.
fn run_suite(suite: &str, check: fn(&Case) -> Outcome) {
    let cases = Arc::new(load_cases(&source_dir().join("tests").join(suite)));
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
            case.path.file_name().unwrap().to_string_lossy()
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

fn load_cases(dir: &Path) -> Vec<Case> {
    let mut paths: Vec<PathBuf> = fs::read_dir(dir)
        .unwrap_or_else(|err| panic!("cannot read {}: {}", dir.display(), err))
        .map(|entry| entry.unwrap().path())
        .filter(|path| path.extension().map_or(false, |ext| ext == "rs"))
        .collect();
    paths.sort();
    paths
        .into_iter()
        .map(|path| {
            let stem = path.file_stem().unwrap().to_string_lossy();
            let name = stem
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

fn source_dir() -> PathBuf {
    PathBuf::from(env!("CARGO_MANIFEST_DIR"))
}

/// The `deps` folder cargo put this test in: `target/<profile>/deps`.
fn deps_dir() -> PathBuf {
    let exe = env::current_exe().expect("cannot locate the test executable");
    exe.parent()
        .expect("test executable has no folder")
        .to_path_buf()
}

/// A folder of our own beside cargo's output, for `suite`.
fn work_dir(suite: &str) -> PathBuf {
    let dir = deps_dir()
        .parent()
        .unwrap()
        .join("lunvek-tests")
        .join(suite);
    fs::create_dir_all(&dir).unwrap();
    dir
}

fn executable(name: &str) -> String {
    format!("{}{}", name, env::consts::EXE_SUFFIX)
}

fn macro_path() -> PathBuf {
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

/// Just enough JSON to read the compiler's diagnostics.
#[derive(Debug, PartialEq)]
enum Json {
    Null,
    Bool(bool),
    Number(f64),
    String(String),
    Array(Vec<Json>),
    Object(Vec<(String, Json)>),
}

impl Json {
    fn parse(text: &str) -> Result<Json, String> {
        let mut parser = JsonParser {
            chars: text.chars().collect(),
            pos: 0,
        };
        let value = parser.value()?;
        parser.skip_space();
        if parser.pos == parser.chars.len() {
            Ok(value)
        } else {
            Err(format!("trailing text in JSON: {}", text))
        }
    }

    fn get(&self, key: &str) -> Option<&Json> {
        match self {
            Json::Object(fields) => fields.iter().find(|(k, _)| k == key).map(|(_, v)| v),
            _ => None,
        }
    }

    fn as_str(&self) -> Option<&str> {
        match self {
            Json::String(text) => Some(text),
            _ => None,
        }
    }

    fn as_number(&self) -> Option<f64> {
        match self {
            Json::Number(number) => Some(*number),
            _ => None,
        }
    }

    fn items(&self) -> &[Json] {
        match self {
            Json::Array(items) => items,
            _ => &[],
        }
    }
}

struct JsonParser {
    chars: Vec<char>,
    pos: usize,
}

impl JsonParser {
    fn skip_space(&mut self) {
        while self
            .chars
            .get(self.pos)
            .map_or(false, |c| c.is_whitespace())
        {
            self.pos += 1;
        }
    }

    fn next(&mut self) -> Result<char, String> {
        let c = *self.chars.get(self.pos).ok_or("unexpected end of JSON")?;
        self.pos += 1;
        Ok(c)
    }

    fn expect(&mut self, word: &str) -> Result<(), String> {
        for expected in word.chars() {
            if self.next()? != expected {
                return Err(format!("expected `{}` in JSON", word));
            }
        }
        Ok(())
    }

    fn value(&mut self) -> Result<Json, String> {
        self.skip_space();
        match self
            .chars
            .get(self.pos)
            .copied()
            .ok_or("unexpected end of JSON")?
        {
            'n' => self.expect("null").map(|_| Json::Null),
            't' => self.expect("true").map(|_| Json::Bool(true)),
            'f' => self.expect("false").map(|_| Json::Bool(false)),
            '"' => self.string().map(Json::String),
            '[' => {
                self.pos += 1;
                let mut items = Vec::new();
                self.skip_space();
                if self.chars.get(self.pos) == Some(&']') {
                    self.pos += 1;
                    return Ok(Json::Array(items));
                }
                loop {
                    items.push(self.value()?);
                    self.skip_space();
                    match self.next()? {
                        ',' => continue,
                        ']' => return Ok(Json::Array(items)),
                        c => return Err(format!("unexpected `{}` in JSON array", c)),
                    }
                }
            }
            '{' => {
                self.pos += 1;
                let mut fields = Vec::new();
                self.skip_space();
                if self.chars.get(self.pos) == Some(&'}') {
                    self.pos += 1;
                    return Ok(Json::Object(fields));
                }
                loop {
                    self.skip_space();
                    let key = self.string()?;
                    self.skip_space();
                    self.expect(":")?;
                    fields.push((key, self.value()?));
                    self.skip_space();
                    match self.next()? {
                        ',' => continue,
                        '}' => return Ok(Json::Object(fields)),
                        c => return Err(format!("unexpected `{}` in JSON object", c)),
                    }
                }
            }
            _ => {
                let start = self.pos;
                while self
                    .chars
                    .get(self.pos)
                    .map_or(false, |c| c.is_ascii_digit() || "+-.eE".contains(*c))
                {
                    self.pos += 1;
                }
                let text: String = self.chars[start..self.pos].iter().collect();
                text.parse()
                    .map(Json::Number)
                    .map_err(|_| format!("bad JSON number `{}`", text))
            }
        }
    }

    fn string(&mut self) -> Result<String, String> {
        self.expect("\"")?;
        let mut out = String::new();
        loop {
            match self.next()? {
                '"' => return Ok(out),
                '\\' => match self.next()? {
                    'n' => out.push('\n'),
                    't' => out.push('\t'),
                    'r' => out.push('\r'),
                    'b' => out.push('\u{8}'),
                    'f' => out.push('\u{c}'),
                    'u' => {
                        let mut code = self.hex4()?;
                        if (0xd800..0xdc00).contains(&code) {
                            self.expect("\\u")?;
                            let low = self.hex4()?;
                            code = 0x10000
                                + ((code - 0xd800) << 10)
                                + (low.wrapping_sub(0xdc00) & 0x3ff);
                        }
                        out.push(std::char::from_u32(code).unwrap_or('\u{fffd}'));
                    }
                    c => out.push(c),
                },
                c => out.push(c),
            }
        }
    }

    fn hex4(&mut self) -> Result<u32, String> {
        let mut code = 0;
        for _ in 0..4 {
            let digit = self.next()?.to_digit(16).ok_or("bad JSON escape")?;
            code = code * 16 + digit;
        }
        Ok(code)
    }
}
