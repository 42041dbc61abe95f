//! LUNVEK_DISABLE_FEATURES removes features from what the CPU reports: the
//! program runs itself once per value of the variable and checks the copy
//! each run picks, on every copy of a three-entry ladder. The runs check
//! themselves: under an emulator the program it starts may run on another
//! CPU.
#![deny(warnings)]

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
pub struct Named;

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize("", "sse4.1", "avx2,fma", dispatch)]
pub mod ladder {
    use super::Named;
    // A dispatched method: the fallback holds it as written.
    impl Named {
        pub fn name(&self) -> &'static str {
            NAME
        }
    }
    #[for_target_feature("")]
    pub const NAME: &str = "fallback";
    #[for_target_feature("sse4.1")]
    pub const NAME: &str = "sse4.1";
    #[for_target_feature("avx2")]
    pub const NAME: &str = "avx2,fma";
    pub fn name() -> &'static str {
        NAME
    }
}

// No fallback: an override that rules out every copy panics.
#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
pub mod strict {
    pub fn one() -> u32 {
        1
    }
}

// One entry: the impl for a type from outside the module is still the
// dispatcher's, so no crate reaches the AVX2 copy of `wide` unchecked.
#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize("avx2", dispatch)]
pub mod single {
    impl super::Named {
        pub fn wide(&self) -> u32 {
            8
        }
    }
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
mod checks {
    use std::ffi::OsString;
    use std::process::{Command, Output};

    fn run(value: Option<OsString>, args: &[&str]) -> Output {
        let mut child = Command::new(std::env::current_exe().unwrap());
        child.args(args);
        match value {
            Some(value) => child.env("LUNVEK_DISABLE_FEATURES", value),
            None => child.env_remove("LUNVEK_DISABLE_FEATURES"),
        };
        child.output().unwrap()
    }

    /// Checks the ladder's choice against `left` (which copies the value
    /// leaves, "1" or "0" each) and this CPU.
    pub fn child(module: &str, left: Option<String>) {
        if module == "single" {
            print!("{}", super::Named.wide());
            return;
        }
        if module != "ladder" {
            print!("{}", super::strict::one());
            return;
        }
        let cpu = [
            true,
            is_x86_feature_detected!("sse4.1"),
            is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma"),
        ];
        let left: Vec<bool> = left.unwrap().chars().map(|c| c == '1').collect();
        // A build that enables the best entry's features chooses at compile
        // time and reads no variable.
        let fixed = cfg!(all(target_feature = "avx2", target_feature = "fma"));
        let names = ["fallback", "sse4.1", "avx2,fma"];
        let expected = (0..3)
            .rev()
            .find(|&k| cpu[k] && (left[k] || fixed))
            .map(|k| names[k])
            .unwrap();
        assert_eq!(super::ladder::name(), expected);
        assert_eq!(super::Named.name(), expected);
    }

    pub fn parent() {
        // The value, and which copies it leaves.
        let mut cases: Vec<(Option<OsString>, &str)> = vec![
            (None, "111"),
            (Some("".into()), "111"),
            (Some("avx2".into()), "110"),
            (Some("fma".into()), "110"),
            // Through the compiler's implications: avx2 needs avx, and both
            // ladder copies need sse2.
            (Some("avx".into()), "110"),
            (Some("ssse3".into()), "100"),
            (Some("sse2".into()), "100"),
            // Trimmed of spaces, compared as written, junk ignored.
            (Some(" avx2 , sse4.1 ".into()), "100"),
            (Some("AVX2".into()), "111"),
            (Some(",,%%".into()), "111"),
            (Some("avx2fma,,".into()), "111"),
        ];
        #[cfg(unix)]
        {
            use std::os::unix::ffi::OsStringExt;
            cases.push((Some(OsString::from_vec(b"\xff,avx2,\xfe".to_vec())), "110"));
        }
        for (value, left) in cases {
            let output = run(value.clone(), &["ladder", left]);
            assert!(output.status.success(), "{:?}: {:?}", value, output);
        }

        let output = run(Some("sse2, avx".into()), &["strict"]);
        if cfg!(target_feature = "avx2") {
            assert!(output.status.success());
        } else {
            assert!(!output.status.success());
            let stderr = String::from_utf8_lossy(&output.stderr);
            assert!(
                stderr.contains(
                    "no copy of `strict` can run on this CPU with \
                     LUNVEK_DISABLE_FEATURES=\"sse2, avx\"; its entries: \"sse2\", \"avx2\""
                ),
                "{}",
                stderr
            );
        }
        let output = run(Some("avx2".into()), &["strict"]);
        assert_eq!(String::from_utf8_lossy(&output.stdout), "1");

        let output = run(Some("avx2".into()), &["single"]);
        if cfg!(target_feature = "avx2") {
            assert_eq!(String::from_utf8_lossy(&output.stdout), "8");
        } else {
            assert!(!output.status.success());
            let stderr = String::from_utf8_lossy(&output.stderr);
            assert!(
                stderr.contains("no copy of `single` can run on this CPU"),
                "{}",
                stderr
            );
        }
    }
}

fn main() {
    #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
    match std::env::args().nth(1) {
        Some(module) => checks::child(&module, std::env::args().nth(2)),
        None => checks::parent(),
    }
}
