//! Attributes on a rewritten function, each where it means what it says:
//! a panic under `track_caller` names the caller's line, the exported
//! symbol is the safe function, lint levels reach the body, and an added
//! `target_feature` joins the attribute's.
#![deny(warnings)]

use lunvek::unsafe_target_feature;
use std::panic;
use std::sync::atomic::{AtomicU32, Ordering};

static PANIC_LINE: AtomicU32 = AtomicU32::new(0);

#[unsafe_target_feature("sse2")]
#[track_caller]
fn checked_half(x: u32) -> u32 {
    assert!(x % 2 == 0, "odd");
    x / 2
}

pub struct Halver;

#[unsafe_target_feature("sse2")]
impl Halver {
    #[track_caller]
    fn half(&self, x: u32) -> u32 {
        assert!(x % 2 == 0, "odd");
        x / 2
    }
}

#[unsafe_target_feature("sse2")]
#[no_mangle]
pub extern "C" fn lunvek_exported_double(x: u32) -> u32 {
    x * 2
}

#[unsafe_target_feature("sse2")]
#[export_name = "lunvek_renamed_triple"]
pub extern "C" fn triple(x: u32) -> u32 {
    x * 3
}

// The compiler hands the attribute these unexpanded: each listed attribute
// goes where it would go written plainly, under its predicate.
#[unsafe_target_feature("sse2")]
mod listed {
    #[cfg_attr(all(), track_caller, allow(unused_variables))]
    pub fn checked_third(x: u32) -> u32 {
        let unused = x;
        assert!(x % 3 == 0, "not a multiple of three");
        x / 3
    }

    #[cfg_attr(all(), no_mangle)]
    pub extern "C" fn lunvek_listed_exported(x: u32) -> u32 {
        x + 100
    }

    #[cfg_attr(any(), no_mangle)]
    pub fn not_exported() -> u32 {
        5
    }
}

// The exported symbols, declared as another crate would see them.
mod symbols {
    extern "C" {
        #[link_name = "lunvek_exported_double"]
        pub fn double(x: u32) -> u32;
        #[link_name = "lunvek_renamed_triple"]
        pub fn triple(x: u32) -> u32;
        #[link_name = "lunvek_listed_exported"]
        pub fn listed(x: u32) -> u32;
    }
}

#[unsafe_target_feature("sse2")]
#[allow(unused_variables, clippy::all)]
#[inline(never)]
#[cold]
#[must_use]
#[deprecated(note = "only for this test")]
#[doc(hidden)]
fn lints_reach_the_body(x: u32) -> u32 {
    let unused = x;
    7
}

// A level the body cannot lower meets nothing of the rewrite's own.
#[unsafe_target_feature("sse2")]
#[forbid(nonstandard_style, unused)]
fn forbidding(x: u32) -> u32 {
    x + 3
}

#[unsafe_target_feature("sse2")]
#[target_feature(enable = "sse3")]
fn with_sse3(x: u32) -> u32 {
    x + 1
}

#[unsafe_target_feature("sse2")]
fn inner_attributes(x: u32) -> u32 {
    #![allow(unused_variables)]
    #![inline(never)]
    let unused = x;
    x + 2
}

/// The line it is called on.
#[track_caller]
fn here() -> u32 {
    panic::Location::caller().line()
}

fn panic_line(call: impl FnOnce() -> u32 + panic::UnwindSafe) -> u32 {
    PANIC_LINE.store(0, Ordering::SeqCst);
    assert!(panic::catch_unwind(call).is_err());
    PANIC_LINE.load(Ordering::SeqCst)
}

fn main() {
    panic::set_hook(Box::new(|info| {
        let line = info.location().map_or(0, |location| location.line());
        PANIC_LINE.store(line, Ordering::SeqCst);
    }));
    assert_eq!(checked_half(4), 2);
    assert_eq!(panic_line(|| checked_half(3)), here());
    assert_eq!(Halver.half(8), 4);
    assert_eq!(panic_line(|| Halver.half(5)), here());
    assert_eq!(listed::checked_third(9), 3);
    assert_eq!(panic_line(|| listed::checked_third(10)), here());
    let _ = panic::take_hook();

    // The symbols are the safe functions: calling them by name runs them.
    assert_eq!(unsafe { symbols::double(21) }, 42);
    assert_eq!(unsafe { symbols::triple(5) }, 15);
    assert_eq!(lunvek_exported_double(4), 8);
    assert_eq!(unsafe { symbols::listed(1) }, 101);
    assert_eq!(listed::not_exported(), 5);
    let as_c: extern "C" fn(u32) -> u32 = triple;
    assert_eq!(as_c(2), 6);

    #[allow(deprecated)]
    let seven = lints_reach_the_body(1);
    assert_eq!(seven, 7);
    assert_eq!(with_sse3(1), 2);
    assert_eq!(forbidding(1), 4);
    assert_eq!(inner_attributes(1), 3);
}
