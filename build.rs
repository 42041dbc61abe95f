//! Builds the C++ core into a static archive that the proc-macro links.
//!
//! The `cc` crate picks the compiler and speaks its dialect, GCC's or
//! MSVC's, on every host and target, with the conventions users already set
//! for other crates: `CXX`, `CXXFLAGS`, `AR` and `CXXSTDLIB` (the C++
//! library to link), each also as `<VAR>_<target>` and `HOST_<VAR>` or
//! `TARGET_<VAR>`. What is ours: the core's sources are compiled as a few
//! translation units at once, and a failure shows the compiler's own message
//! first.
//!
//! The core is compiled at a level of its own whatever the profile of the
//! crate using us (see `configure_for_compiler`): every clean build pays for
//! compiling it, and every build of that crate for running it.

use std::env;
use std::fs;
use std::io;
use std::path::{Path, PathBuf};
use std::process::{self, Command, Stdio};

/// Sources only builds without NDEBUG call.
const DEBUG_ONLY: &[&str] = &["entry/output_invariants.cpp"];

const ARCHIVE: &str = "lunvek_core";

/// The oldest C++ compilers the core builds with. README.md and src/lib.rs
/// say the same (tests/package.rs checks), and scripts/test-all builds and
/// tests the core with the GCC and Clang named here.
const OLDEST_COMPILERS: &str = "GCC 11, Clang 13 or MSVC 2019 16.11";

/// The variables `cc` reads, each also as `<VAR>_<target>` and
/// `HOST_<VAR>`/`TARGET_<VAR>`.
const CC_VARIABLES: &[&str] = &["CXX", "CXXFLAGS", "CXXSTDLIB", "AR", "ARFLAGS"];

fn main() {
    let root = PathBuf::from(env_or_die("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env_or_die("OUT_DIR"));
    let target = env_or_die("TARGET");
    let host = env_or_die("HOST");
    let src = root.join("core");
    let rustc_minor = rustc_minor();

    let core_dirs = core_dirs(&src);
    let mut sources = Vec::new();
    for dir in &core_dirs {
        collect_sources(dir, &mut sources);
    }
    sources.sort();

    let mut build = cc::Build::new();
    build
        .cpp(true)
        .debug(false)
        .warnings(true)
        .extra_warnings(true)
        .define("NDEBUG", None)
        .include(&src)
        // Our own lines come once the core is compiled, so that a failure
        // shows nothing before the compiler's message.
        .cargo_metadata(false);
    // The core checks its own constants while it compiles: that every
    // output template reads and that its lookup tables are sorted. Only a
    // change to the core's sources can break them, and the repository's
    // own C++ builds keep the checks, so a user's build skips them: Clang
    // spends a tenth of its instructions on them, GCC 3 %.
    build.define("LUNVEK_NO_SOURCE_CHECKS", None);
    // The core's feature table says, by compiler version, which features
    // the detection macros and `#[target_feature]` accept.
    let table_minor = rustc_minor.min(u16::MAX as u32).to_string();
    build.define("LUNVEK_RUSTC_MINOR", Some(table_minor.as_str()));
    let (build, warnings) = compile_core(build, &sources, &out_dir.join("core"), &target, &host);

    for warning in &warnings {
        println!("cargo:warning={}", warning);
    }
    declare_compiler_features(rustc_minor);
    for dir in &core_dirs {
        println!("cargo:rerun-if-changed={}", dir.display());
    }
    for variable in CC_VARIABLES.iter().chain(&["CRATE_CC_NO_DEFAULTS"]) {
        for name in variable_names(variable, &target, &host) {
            println!("cargo:rerun-if-env-changed={}", name);
        }
    }
    if env::var("CARGO_CFG_TARGET_OS").map_or(false, |os| os == "linux") {
        // A proc-macro with a missing symbol fails to load, and the compiler
        // then says only "can't find crate": fail at link time instead.
        println!("cargo:rustc-link-arg=-Wl,--no-undefined");
    }
    // Now `cc` may speak: setting the compiler up again declares every
    // variable it reads, and the archive step tells cargo to link the
    // objects and the C++ library the target needs.
    let mut archive = build;
    archive.cargo_metadata(true);
    let declared = archive.try_get_compiler();
    if let Err(err) = declared.and_then(|_| archive.try_compile(ARCHIVE)) {
        die(&format!("archiving the C++ core failed: {}", err));
    }
}

/// Every folder of `core/`, sorted.
fn core_dirs(src: &Path) -> Vec<PathBuf> {
    let entries = fs::read_dir(src)
        .unwrap_or_else(|err| die(&format!("cannot read {}: {}", src.display(), err)));
    let mut dirs: Vec<PathBuf> = entries
        .flatten()
        .map(|entry| entry.path())
        .filter(|path| path.is_dir())
        .collect();
    dirs.sort();
    dirs
}

/// Every `.cpp` file below `dir`.
fn collect_sources(dir: &Path, sources: &mut Vec<PathBuf>) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(_) => return,
    };
    for entry in entries.flatten() {
        let path = entry.path();
        if path.is_dir() {
            collect_sources(&path, sources);
        } else if path.extension().map_or(false, |ext| ext == "cpp") {
            sources.push(path);
        }
    }
}

/// The names `cc` looks `variable` up by, first match first.
fn variable_names(variable: &str, target: &str, host: &str) -> Vec<String> {
    let kind = if target == host { "HOST" } else { "TARGET" };
    vec![
        format!("{}_{}", variable, target),
        format!("{}_{}", variable, target.replace(['-', '.'], "_")),
        format!("{}_{}", kind, variable),
        variable.to_string(),
    ]
}

/// How a compile of the core went.
enum Failure {
    /// The compiler could not be started.
    CannotRun(String, io::Error),
    /// It ran and refused the core; the report says why.
    Refused(String),
}

/// Compiles the core with the compiler `cc` picks for the target, or, when
/// no variable names one and that is missing, with the first of `g++` and
/// `clang++` that runs. Returns the build, set up for this compiler and
/// holding the objects, and the compiler's warnings.
fn compile_core(
    build: cc::Build,
    sources: &[PathBuf],
    object_dir: &Path,
    target: &str,
    host: &str,
) -> (cc::Build, Vec<String>) {
    let named_by = variable_names("CXX", target, host)
        .into_iter()
        .find(|name| env::var_os(name).map_or(false, |value| !value.is_empty()));
    let mut fallbacks: &[&str] = &[];
    if named_by.is_none() && target == host && !target.contains("msvc") {
        fallbacks = &["g++", "clang++"];
    }
    let mut tried = Vec::new();
    for fallback in std::iter::once(None).chain(fallbacks.iter().map(Some)) {
        let mut build = build.clone();
        if let Some(program) = fallback {
            build.compiler(program);
        }
        let (mut build, tool) = configure_for_compiler(build);
        match compile_units(&tool, sources, object_dir) {
            Ok((objects, warnings)) => {
                for object in objects {
                    build.object(object);
                }
                return (build, warnings);
            }
            Err(Failure::Refused(report)) => die(&report),
            Err(Failure::CannotRun(program, err)) => {
                if let Some(name) = &named_by {
                    die(&format!(
                        "the C++ compiler `{}` named by {} cannot be run: {}; lunvek \
                         needs a C++20 compiler",
                        program, name, err
                    ));
                }
                tried.push(format!("`{}`", program));
            }
        }
    }
    let tried = match tried.split_last() {
        Some((last, [])) => last.clone(),
        Some((last, rest)) => format!("{} and {}", rest.join(", "), last),
        None => String::new(),
    };
    let names = variable_names("CXX", target, host);
    die(&format!(
        "no C++ compiler found (tried {}); lunvek needs a C++20 compiler, such as \
         {} or later: install one, or name it in CXX (or in {} or {}, for this \
         target only)",
        tried, OLDEST_COMPILERS, names[1], names[2]
    ))
}

/// Adds the flags whose spelling depends on the compiler's dialect.
fn configure_for_compiler(mut build: cc::Build) -> (cc::Build, cc::Tool) {
    // Asked once for the dialect; asked again below for the tool with the
    // flags added.
    let dialect = compiler(&build);
    if dialect.is_like_msvc() {
        // C++ exceptions (the standard containers throw), and sources read as
        // UTF-8 whatever the code page.
        build
            .opt_level(1)
            .flag("/std:c++20")
            .flag("/EHsc")
            .flag("/utf-8");
    } else {
        build
            .opt_level_str(gnu_level(&dialect))
            .flag("-std=c++20")
            .flag("-Wpedantic")
            .flag("-Wshadow");
    }
    let tool = compiler(&build);
    (build, tool)
}

/// The level the core is compiled at by GCC and Clang: what costs least for
/// a clean build plus an expansion of a crate with a thousand annotated
/// functions (`bench/run.py --levels`). Clang reads `-Og` as `-O1`, which
/// takes it five times as long as `-O0` (2.4 s against 1.2 s for a clean
/// build with 2 jobs) to make an expansion 0.04 s faster. With g++, `-O0`
/// saves 0.3 s of a clean build with 2 jobs and `-Og` expands 10 to 15 %
/// faster; with many jobs the units run side by side, the saving shrinks
/// below the expansion's gain, and `-Og` costs less from the first build on.
fn gnu_level(tool: &cc::Tool) -> &'static str {
    if tool.is_like_clang() || granted_jobs() <= 4 {
        "0"
    } else {
        "g"
    }
}

/// The jobs cargo runs this build with.
fn granted_jobs() -> usize {
    env::var("NUM_JOBS")
        .ok()
        .and_then(|jobs| jobs.parse::<usize>().ok())
        .unwrap_or(1)
        .max(1)
}

fn compiler(build: &cc::Build) -> cc::Tool {
    build.try_get_compiler().unwrap_or_else(|err| {
        die(&format!(
            "cannot set up a C++ compiler for the core of lunvek: {}",
            err
        ))
    })
}

/// The most translation units the core is compiled as. Each small C++ file
/// would parse the standard headers again, so the sources are compiled a
/// few files to a unit, one unit per job that cargo grants up to this many:
/// a clean build stays cheap with two jobs and parallel with many (at eight,
/// each unit holds about five files and spends about half its time on the
/// headers). The files must therefore compile as one unit too (`cargo build
/// -j 1` checks that).
///
/// Taking only the job slots free when the build script starts (from
/// cargo's jobserver) was measured and left out: in a real tree built with
/// two jobs (`bench/tree.py`) lunvek's build script runs near the end, on
/// the critical path, when the other slot soon frees, and one unit then
/// added 0.75 s to the clean build that two units side by side do not.
const MAX_UNITS: usize = 8;

/// Compiles the sources as one unit per job, all at once; returns the
/// objects and the compiler's warnings.
fn compile_units(
    tool: &cc::Tool,
    sources: &[PathBuf],
    object_dir: &Path,
) -> Result<(Vec<PathBuf>, Vec<String>), Failure> {
    let kept = sources_for(tool, sources);
    // A fresh folder: objects of an earlier build with more units must not
    // be archived.
    let _ = fs::remove_dir_all(object_dir);
    if let Err(err) = fs::create_dir_all(object_dir) {
        die(&format!("cannot create {}: {}", object_dir.display(), err));
    }
    let units = granted_jobs().min(MAX_UNITS).min(kept.len().max(1));
    let units = start_units(tool, &kept, units, object_dir)?;
    finish_units(units)
}

/// The sources this compiler's build takes: the output checks run only in
/// builds without NDEBUG, which this one defines unless the user's flags
/// take it back.
fn sources_for(tool: &cc::Tool, sources: &[PathBuf]) -> Vec<PathBuf> {
    let mut checked = false;
    for arg in tool.args() {
        checked |= arg == "-UNDEBUG" || arg == "/UNDEBUG";
    }
    let mut kept = Vec::new();
    for file in sources {
        if checked || !DEBUG_ONLY.iter().any(|name| file.ends_with(name)) {
            kept.push(file.clone());
        }
    }
    kept
}

/// One translation unit on its way: its compiler runs, saying what it says
/// into `log`.
struct Unit {
    name: String,
    object: PathBuf,
    log: PathBuf,
    command: Command,
    child: process::Child,
}

/// Writes `count` units that include `sources` between them and starts
/// every unit's compiler at once, each saying what it says into a file of
/// its own (a pipe that nobody reads while it waits for the others could
/// fill and stall it).
fn start_units(
    tool: &cc::Tool,
    sources: &[PathBuf],
    count: usize,
    object_dir: &Path,
) -> Result<Vec<Unit>, Failure> {
    let object_extension = if tool.is_like_msvc() { "obj" } else { "o" };
    let mut units: Vec<Unit> = Vec::new();
    for (index, chunk) in unity_chunks(sources, count).iter().enumerate() {
        let name = format!("core_{}", index);
        let source = object_dir.join(format!("{}.cpp", name));
        write_file(&source, &unity_source(chunk));
        let object = object_dir.join(format!("{}.{}", name, object_extension));
        let log = object_dir.join(format!("{}.log", name));
        let mut command = compile_command(tool, &source, &object);
        let spawned = fs::File::create(&log).and_then(|out| {
            let err = out.try_clone()?;
            command.stdin(Stdio::null()).stdout(out).stderr(err).spawn()
        });
        let child = match spawned {
            Ok(child) => child,
            Err(err) => {
                // The same program cannot have started the others either;
                // stop any that did before another compiler is tried.
                for mut started in units {
                    let _ = started.child.kill();
                    let _ = started.child.wait();
                }
                let program = command.get_program().to_string_lossy().into_owned();
                return Err(Failure::CannotRun(program, err));
            }
        };
        units.push(Unit {
            name,
            object,
            log,
            command,
            child,
        });
    }
    Ok(units)
}

/// Waits for every unit: the objects and the compilers' warnings, or the
/// report of what failed.
fn finish_units(units: Vec<Unit>) -> Result<(Vec<PathBuf>, Vec<String>), Failure> {
    let mut objects = Vec::new();
    let mut warnings = Vec::new();
    // What the compiler said and the units that got it: an error in a header
    // is the same in every unit that includes it, and shown once.
    let mut refusals: Vec<Refusal> = Vec::new();
    for mut unit in units {
        let status = match unit.child.wait() {
            Ok(status) => status,
            Err(err) => die(&format!("waiting for the C++ compiler failed: {}", err)),
        };
        // MSVC also prints the name of the file it compiles.
        let file_name = format!("{}.cpp", unit.name);
        let text = fs::read(&unit.log).unwrap_or_default();
        let mut said = Vec::new();
        for line in String::from_utf8_lossy(&text).lines() {
            if !line.trim().is_empty() && line.trim() != file_name {
                said.push(line.to_string());
            }
        }
        if status.success() {
            warnings.append(&mut said);
            objects.push(unit.object);
            continue;
        }
        let said = said.join("\n");
        let failed = format!("{} ({})", file_name, status);
        match refusals.iter_mut().find(|refusal| refusal.said == said) {
            Some(refusal) => refusal.units.push(failed),
            None => refusals.push(Refusal {
                said,
                units: vec![failed],
                command: format!("{:?}", unit.command),
            }),
        }
    }
    if refusals.is_empty() {
        return Ok((objects, warnings));
    }
    Err(Failure::Refused(refusal_report(&refusals)))
}

/// What the compiler said about the units it refused, with one of their
/// commands.
struct Refusal {
    said: String,
    units: Vec<String>,
    command: String,
}

fn refusal_report(refusals: &[Refusal]) -> String {
    let mut report = String::from("the C++ core of lunvek failed to compile:");
    for refusal in refusals {
        report += &format!(
            "\n\n{}\n\nfailed: {}\ncommand: {}",
            refusal.said,
            refusal.units.join(", "),
            refusal.command
        );
    }
    report
}

/// The command that compiles `source` to `object`, as `cc` writes it.
fn compile_command(tool: &cc::Tool, source: &Path, object: &Path) -> Command {
    let mut command = tool.to_command();
    if tool.is_like_msvc() {
        let mut output = std::ffi::OsString::from("-Fo");
        output.push(object);
        command.arg(output).arg("-c");
        let program = tool
            .path()
            .file_name()
            .unwrap_or_default()
            .to_string_lossy();
        if program.contains("clang") {
            // So that clang-cl does not read a path such as `/Users/...` as
            // an option.
            command.arg("--");
        }
    } else {
        command.arg("-o").arg(object).arg("-c");
    }
    command.arg(source);
    command
}

/// The compiler's minor version (`u32::MAX` past 1.x, 0 when unknown, which
/// takes the oldest compiler's forms).
fn rustc_minor() -> u32 {
    let rustc = env::var("RUSTC").unwrap_or_else(|_| "rustc".to_string());
    let version = Command::new(rustc)
        .arg("--version")
        .stderr(Stdio::null())
        .output()
        .ok()
        .and_then(|out| String::from_utf8(out.stdout).ok());
    // "rustc 1.66.0 (69f9c33d7 2022-12-12)"
    let minor = version.as_deref().and_then(|text| {
        let number = text.split_whitespace().nth(1)?;
        let mut parts = number.split('.');
        let major: u32 = parts.next()?.parse().ok()?;
        let minor: u32 = parts.next()?.parse().ok()?;
        Some(if major > 1 { u32::MAX } else { minor })
    });
    minor.unwrap_or(0)
}

/// Lets the adapter use `Span::source_text` (Rust 1.66) where the compiler
/// has it; the oldest compilers we support do not.
fn declare_compiler_features(minor: u32) {
    // Older cargo warns of the declaration it does not know.
    if minor >= 80 {
        println!("cargo:rustc-check-cfg=cfg(lunvek_source_text)");
    }
    if minor >= 66 {
        println!("cargo:rustc-cfg=lunvek_source_text");
    }
}

fn env_or_die(name: &str) -> String {
    env::var(name).unwrap_or_else(|_| die(&format!("cargo did not set {}", name)))
}

fn die(message: &str) -> ! {
    eprintln!("error: {}", message);
    process::exit(1);
}

/// The sources, in order, cut into `units` runs of about as many bytes
/// each: once a unit has parsed the standard headers, a file costs about as
/// much as its length, and the job that gets the heavier run sets the wall
/// time of the build.
fn unity_chunks(sources: &[PathBuf], units: usize) -> Vec<Vec<PathBuf>> {
    let units = units.clamp(1, MAX_UNITS).min(sources.len().max(1));
    let sizes: Vec<u64> = sources
        .iter()
        .map(|file| fs::metadata(file).map_or(1, |meta| meta.len().max(1)))
        .collect();
    let total: u64 = sizes.iter().sum();
    let mut chunks: Vec<Vec<PathBuf>> = vec![Vec::new(); units];
    let mut before = 0u64;
    for (file, size) in sources.iter().zip(&sizes) {
        // The unit whose share of the bytes holds this file's middle.
        let middle = before + size / 2;
        let unit = ((middle * units as u64) / total.max(1)) as usize;
        chunks[unit.min(units - 1)].push(file.clone());
        before += size;
    }
    chunks.retain(|chunk| !chunk.is_empty());
    chunks
}

fn unity_source(chunk: &[PathBuf]) -> String {
    let mut text = String::from("// Generated by build.rs: one unit of the C++ core.\n");
    for source in chunk {
        text.push_str(&format!("#include \"{}\"\n", source.display()));
    }
    text
}

fn write_file(path: &Path, text: &str) {
    fs::write(path, text)
        .unwrap_or_else(|err| die(&format!("cannot write {}: {}", path.display(), err)));
}
