//! What the crate ships and what it says about building it.

use std::collections::BTreeSet;
use std::env;
use std::fs;
use std::path::Path;
use std::process::Command;

/// A `const NAME: &str = "VALUE";` of build.rs, read as text.
fn build_rs_constant(name: &str) -> String {
    let build_rs = fs::read_to_string(Path::new(env!("CARGO_MANIFEST_DIR")).join("build.rs"))
        .expect("cannot read build.rs");
    let start = format!("const {}: &str = \"", name);
    build_rs
        .lines()
        .find_map(|line| line.strip_prefix(&start)?.strip_suffix("\";"))
        .unwrap_or_else(|| panic!("build.rs has no {}", start))
        .to_string()
}

/// Every file below `dir`, as a path relative to `root` with `/` between
/// its parts.
fn files_below(root: &Path, dir: &Path, files: &mut BTreeSet<String>) {
    for entry in fs::read_dir(dir).expect("cannot read the sources") {
        let path = entry.expect("cannot read the sources").path();
        if path.is_dir() {
            files_below(root, &path, files);
        } else {
            let relative = path.strip_prefix(root).unwrap();
            let parts: Vec<_> = relative.iter().map(|part| part.to_string_lossy()).collect();
            files.insert(parts.join("/"));
        }
    }
}

/// The package holds what the build reads (build.rs, the Rust crate in
/// `src/`, the C++ core in `core/` that build.rs compiles), the manifest,
/// the licences, the README and the examples, and nothing else: not the
/// text host, which only lunvek-expand uses.
#[test]
fn package_ships_what_the_build_reads() {
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let cargo = env::var("CARGO").unwrap_or_else(|_| "cargo".to_string());
    let listed = match Command::new(cargo)
        .args(["package", "--list", "--allow-dirty", "--offline", "--quiet"])
        .current_dir(root)
        .output()
    {
        Ok(output) if output.status.success() => output.stdout,
        Ok(output) => panic!(
            "cargo package --list failed: {}",
            String::from_utf8_lossy(&output.stderr)
        ),
        Err(err) => panic!("cannot run cargo package: {}", err),
    };
    // Cargo's own records of the package, which no build reads.
    let generated = [".cargo_vcs_info.json", "Cargo.lock", "Cargo.toml.orig"];
    let shipped: BTreeSet<String> = String::from_utf8(listed)
        .expect("cargo package --list printed what is not UTF-8")
        .lines()
        .filter(|line| !generated.contains(line))
        .map(str::to_string)
        .collect();

    let mut wanted: BTreeSet<String> = [
        "Cargo.toml",
        "build.rs",
        "README.md",
        "LICENSE-MIT",
        "LICENSE-APACHE",
    ]
    .iter()
    .map(|name| name.to_string())
    .collect();
    // The Rust crate and the C++ core.
    for folder in ["src", "core"] {
        files_below(root, &root.join(folder), &mut wanted);
    }
    for entry in fs::read_dir(root.join("examples")).expect("cannot read examples/") {
        let name = entry.unwrap().file_name().to_string_lossy().into_owned();
        if name.ends_with(".rs") {
            wanted.insert(format!("examples/{}", name));
        }
    }

    let missing: Vec<_> = wanted.difference(&shipped).collect();
    let extra: Vec<_> = shipped.difference(&wanted).collect();
    assert!(
        missing.is_empty() && extra.is_empty(),
        "the package lacks {:?} and ships {:?} that the build does not read \
         (Cargo.toml's `include`)",
        missing,
        extra
    );
}

/// The version numbers that follow each `name` (such as "GCC ") in `text`.
fn versions_after(text: &str, name: &str) -> Vec<u32> {
    text.match_indices(name)
        .filter_map(|(at, _)| {
            let rest = &text[at + name.len()..];
            let digits: String = rest.chars().take_while(char::is_ascii_digit).collect();
            digits.parse().ok()
        })
        .collect()
}

/// The oldest C++ compilers are named once, in build.rs, whose message
/// shows them when no compiler is found; the README and the crate's docs
/// say the same, and name no older GCC or Clang.
#[test]
fn docs_name_the_oldest_compilers_build_rs_names() {
    let oldest = build_rs_constant("OLDEST_COMPILERS");
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    for file in ["README.md", "src/lib.rs"] {
        let text = fs::read_to_string(root.join(file)).unwrap();
        // Doc comments wrap lines, so compare with the line breaks and
        // comment markers folded into spaces.
        let folded = text
            .replace("//!", " ")
            .split_whitespace()
            .collect::<Vec<_>>()
            .join(" ");
        assert!(
            folded.contains(&oldest),
            "{} does not say \"{}\"",
            file,
            oldest
        );
        for name in ["GCC ", "Clang "] {
            let floor = versions_after(&oldest, name)[0];
            let older: Vec<_> = versions_after(&folded, name)
                .into_iter()
                .filter(|&version| version < floor)
                .collect();
            assert!(
                older.is_empty(),
                "{} names {}{:?}, older than build.rs's \"{}\"",
                file,
                name,
                older,
                oldest
            );
        }
    }
}
