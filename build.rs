//! Builds the C++ core into a static archive that the proc-macro links.
//!
//! The core is always compiled with optimisation, even in a debug build of the
//! crate using us: the compiler runs the macro on every annotated item, and an
//! unoptimised core would slow every build of that crate down.
//!
//! Environment: `CXX` (default `c++`, then `g++` and `clang++`), `CXXFLAGS`
//! (added after our own flags, so they can override them), `AR` (default
//! `ar`), and `LUNVEK_CXX_STDLIB` to name the C++ standard library to link
//! (`stdc++`, `c++`, or empty for none).

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{self, Command, Stdio};

/// The folders holding the core; the text host (`src/lex`) and the tools are
/// not part of the macro.
const CORE_DIRS: &[&str] = &[
    "src/tokens",
    "src/base",
    "src/syntax",
    "src/entry",
    "src/function",
    "src/container",
    "src/specialize",
    "src/host",
];

/// Sources only builds without NDEBUG call.
const DEBUG_ONLY: &[&str] = &["src/entry/output_invariants.cpp"];

const ARCHIVE: &str = "lunvek_core";

/// A C++ compiler command: the program and any arguments `CXX` put before our
/// own (as in `CXX="ccache g++"`).
struct Compiler {
    program: String,
    leading_args: Vec<String>,
    is_clang: bool,
}

fn main() {
    let root = PathBuf::from(env_or_die("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(env_or_die("OUT_DIR"));
    for var in &["CXX", "CXXFLAGS", "AR", "LUNVEK_CXX_STDLIB"] {
        println!("cargo:rerun-if-env-changed={}", var);
    }

    declare_compiler_features();

    let mut sources = Vec::new();
    for dir in CORE_DIRS {
        let dir = root.join(dir);
        println!("cargo:rerun-if-changed={}", dir.display());
        collect_files(&dir, &mut sources);
    }
    for file in &sources {
        println!("cargo:rerun-if-changed={}", file.display());
    }
    let cxxflags = env::var("CXXFLAGS").unwrap_or_default();
    // The output checks run only in builds without NDEBUG, which this one
    // defines unless the user's flags take it back.
    let checked = cxxflags.split_whitespace().any(|flag| flag == "-UNDEBUG");
    sources.retain(|file| {
        file.extension().map_or(false, |ext| ext == "cpp")
            && (checked || !DEBUG_ONLY.iter().any(|name| file.ends_with(name)))
    });
    sources.sort();

    let compiler = find_compiler();
    let mut flags: Vec<String> = vec![
        "-std=c++20".into(),
        "-O1".into(),
        "-fPIC".into(),
        "-DNDEBUG".into(),
        format!("-I{}", root.join("src").display()),
    ];
    flags.extend(cxxflags.split_whitespace().map(String::from));

    let object_dir = out_dir.join("core");
    fs::create_dir_all(&object_dir)
        .unwrap_or_else(|err| die(&format!("cannot create {}: {}", object_dir.display(), err)));
    let jobs: Vec<(PathBuf, PathBuf)> = unity_chunks(&sources)
        .iter()
        .enumerate()
        .map(|(index, chunk)| {
            let source = object_dir.join(format!("core_{}.cpp", index));
            write_if_changed(&source, &unity_source(chunk));
            (source, object_dir.join(format!("core_{}.o", index)))
        })
        .collect();
    compile_all(&compiler, &flags, &jobs);

    let archive = out_dir.join(format!("lib{}.a", ARCHIVE));
    let objects: Vec<&PathBuf> = jobs.iter().map(|(_, object)| object).collect();
    make_archive(&archive, &objects);

    if env::var("CARGO_CFG_TARGET_OS").map_or(false, |os| os == "linux") {
        // A proc-macro with a missing symbol fails to load, and the compiler
        // then says only "can't find crate": fail at link time instead.
        println!("cargo:rustc-link-arg=-Wl,--no-undefined");
    }
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static={}", ARCHIVE);
    let stdlib = cxx_stdlib(&compiler, &cxxflags);
    if !stdlib.is_empty() {
        println!("cargo:rustc-link-lib=dylib={}", stdlib);
    }
}

/// Lets the adapter use `Span::source_text` (Rust 1.66) where the compiler
/// has it; the oldest compilers we support do not.
fn declare_compiler_features() {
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
    let minor = minor.unwrap_or(0);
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

/// Every file below `dir`; a missing folder holds none.
fn collect_files(dir: &Path, files: &mut Vec<PathBuf>) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(_) => return,
    };
    for entry in entries.flatten() {
        let path = entry.path();
        if path.is_dir() {
            collect_files(&path, files);
        } else if path
            .extension()
            .map_or(false, |ext| ext == "cpp" || ext == "h")
        {
            files.push(path);
        }
    }
}

/// The most translation units the core is compiled as. Each small C++ file
/// would parse the standard headers again, so the sources are compiled a
/// few files to a unit, one unit per job that cargo grants up to this many:
/// a clean build stays cheap with two jobs and parallel with many (at eight,
/// each unit holds about five files and spends about half its time on the
/// headers). The files must therefore compile as one unit too
/// (`cargo build -j 1` checks that).
const MAX_UNITS: usize = 8;

/// The sources, in order, cut into one run per job of about as many bytes
/// each: once a unit has parsed the standard headers, a file costs about as
/// much as its length, and the job that gets the heavier run sets the wall
/// time of the build.
fn unity_chunks(sources: &[PathBuf]) -> Vec<Vec<PathBuf>> {
    let units = env::var("NUM_JOBS")
        .ok()
        .and_then(|jobs| jobs.parse::<usize>().ok())
        .unwrap_or(1)
        .clamp(1, MAX_UNITS)
        .min(sources.len().max(1));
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

/// Leaves an unchanged file alone, so its timestamp does not trigger work.
fn write_if_changed(path: &Path, text: &str) {
    if fs::read_to_string(path).map_or(false, |old| old == text) {
        return;
    }
    fs::write(path, text)
        .unwrap_or_else(|err| die(&format!("cannot write {}: {}", path.display(), err)));
}

fn find_compiler() -> Compiler {
    if let Ok(cxx) = env::var("CXX") {
        let mut words = cxx.split_whitespace().map(String::from);
        if let Some(program) = words.next() {
            let leading_args: Vec<String> = words.collect();
            return match probe(&program, &leading_args) {
                Some(is_clang) => Compiler {
                    program,
                    leading_args,
                    is_clang,
                },
                None => die(&format!(
                    "the C++ compiler named by CXX (`{}`) cannot be run; \
                     lunvek needs a C++20 compiler",
                    cxx
                )),
            };
        }
    }
    for program in &["c++", "g++", "clang++"] {
        if let Some(is_clang) = probe(program, &[]) {
            return Compiler {
                program: program.to_string(),
                leading_args: Vec::new(),
                is_clang,
            };
        }
    }
    die(
        "no C++ compiler found (tried `c++`, `g++` and `clang++`); lunvek \
         needs a C++20 compiler such as GCC 12 or Clang 14: install \
         one, or name it in the CXX environment variable",
    )
}

/// Whether `program --version` runs, and if so whether it is clang.
fn probe(program: &str, leading_args: &[String]) -> Option<bool> {
    let output = Command::new(program)
        .args(leading_args)
        .arg("--version")
        .output()
        .ok()?;
    if !output.status.success() {
        return None;
    }
    Some(String::from_utf8_lossy(&output.stdout).contains("clang"))
}

/// Compiles every (source, object) pair at once (there is one per job cargo
/// grants) and stops the build with every failure's compiler output.
fn compile_all(compiler: &Compiler, flags: &[String], jobs: &[(PathBuf, PathBuf)]) {
    let running: Vec<_> = jobs
        .iter()
        .map(|(source, object)| {
            let mut command = Command::new(&compiler.program);
            command
                .args(&compiler.leading_args)
                .args(flags)
                .arg("-c")
                .arg(source)
                .arg("-o")
                .arg(object)
                .stdout(Stdio::piped())
                .stderr(Stdio::piped());
            let child = command.spawn();
            (source, command, child)
        })
        .collect();
    let mut failures = Vec::new();
    for (source, command, child) in running {
        let output = match child.and_then(|child| child.wait_with_output()) {
            Ok(output) if output.status.success() => continue,
            Ok(output) => output,
            Err(err) => {
                failures.push(format!("cannot run {:?}: {}", command, err));
                continue;
            }
        };
        failures.push(format!(
            "{} failed ({}):\n{:?}\n{}{}",
            source.display(),
            output.status,
            command,
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr)
        ));
    }
    if !failures.is_empty() {
        die(&format!(
            "the C++ core of lunvek failed to compile\n\n{}",
            failures.join("\n")
        ));
    }
}

fn make_archive(archive: &Path, objects: &[&PathBuf]) {
    // A fresh archive: members of since-deleted sources must not linger.
    let _ = fs::remove_file(archive);
    let ar = env::var("AR").unwrap_or_else(|_| "ar".to_string());
    let mut command = Command::new(&ar);
    command.arg("crs").arg(archive).args(objects);
    match command.output() {
        Ok(output) if output.status.success() => {}
        Ok(output) => die(&format!(
            "archiving the C++ core failed:\n{:?}\n{}{}",
            command,
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr)
        )),
        Err(err) => die(&format!(
            "cannot run the archiver `{}` (set AR to name another): {}",
            ar, err
        )),
    }
}

/// The C++ standard library the core needs at link time.
fn cxx_stdlib(compiler: &Compiler, cxxflags: &str) -> String {
    if let Ok(name) = env::var("LUNVEK_CXX_STDLIB") {
        return name;
    }
    let target_os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
    let libcxx_by_default = matches!(target_os.as_str(), "macos" | "ios" | "freebsd" | "openbsd");
    let asks_libcxx = cxxflags.contains("-stdlib=libc++")
        || compiler
            .leading_args
            .iter()
            .any(|arg| arg == "-stdlib=libc++");
    if asks_libcxx || (compiler.is_clang && libcxx_by_default) {
        "c++".to_string()
    } else {
        "stdc++".to_string()
    }
}
