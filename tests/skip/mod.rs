//! Saying that a check could not run, where the test output shows it.

use std::env;
use std::io::{self, Write};

/// Whether a skip is a failure under CI (`CI=true`): `Setup` for what the
/// CI machine is set up to have (scripts/test-all installs it), `Host` for what
/// depends on the machine it happens to get (its CPU, its architecture).
#[allow(dead_code)] // each test crate uses the kinds it needs
pub enum Missing {
    Setup,
    Host,
}

/// Writes a SKIPPED line for `test` straight to the process's stderr (the
/// test harness captures what `eprintln!` prints and shows it only for a
/// failing test); panics instead under CI when `missing` is `Setup`.
pub fn skip(test: &str, why: &str, missing: Missing) {
    let line = format!("SKIPPED {}: {}", test, why);
    let in_ci = env::var_os("CI").map_or(false, |ci| ci == "true");
    if in_ci && matches!(missing, Missing::Setup) {
        panic!("{} (CI must run it)", line);
    }
    let _ = writeln!(io::stderr(), "\n{}\n", line);
}
