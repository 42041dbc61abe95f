//! `NAME_chosen`: the copy the dispatcher calls, as a `fn` pointer, for code
//! that picks its kernel once and keeps it.
#![deny(warnings)]

use std::panic;

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize("sse2", "avx2,fma", dispatch)]
pub mod simd {
    #[for_target_feature("sse2")]
    pub const LANES: usize = 4;
    #[for_target_feature("avx2")]
    pub const LANES: usize = 8;

    pub fn lanes() -> usize {
        LANES
    }

    pub fn scaled(xs: &[f32]) -> f32 {
        xs.iter().sum::<f32>() * LANES as f32
    }

    pub fn largest<T: PartialOrd + Copy, const N: usize>(xs: [T; N], floor: T) -> T {
        xs.iter().fold(floor, |m, &x| if x > m { x } else { m })
    }

    // A named lifetime is one of the pointer function's: its pointer is for
    // one lifetime. With elided lifetimes it takes any.
    pub fn first<'a>(xs: &'a [u8]) -> Option<&'a u8> {
        xs.first()
    }

    pub fn last(xs: &[u8]) -> Option<&u8> {
        xs.last()
    }

    /// # Safety
    /// `p` must point to a readable `u32`.
    pub unsafe fn read(p: *const u32) -> u32 {
        *p + LANES as u32
    }

    /// # Safety
    /// None beyond the features.
    pub unsafe extern "C" fn for_c(x: u32) -> u32 {
        x + LANES as u32
    }

    // A function of the module takes the name: it is dispatched itself, and
    // `twice` gets no pointer.
    pub fn twice(x: u32) -> u32 {
        x * 2
    }

    pub fn twice_chosen() -> u32 {
        7
    }

    // No pointer type to write: dispatched, without `iter_chosen`.
    pub fn iter(xs: impl Iterator<Item = u32>) -> u32 {
        xs.sum()
    }
}

// Every copy configured away: asking for the pointer panics as a call does.
// Only the getter is called, so the function itself is dead code, as it
// would be written by hand.
#[allow(dead_code)]
#[lunvek::unsafe_target_feature_specialize(
    conditional("sse2", lunvek_never_set),
    conditional("avx2", lunvek_never_set),
    dispatch
)]
mod gone {
    pub fn one(x: u32) -> u32 {
        x
    }
}

/// What picks its kernel once per object.
#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
struct Scaler {
    kernel: fn(&[f32]) -> f32,
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
fn check_simd() {
    // Asked before any dispatched call, so the pointer's detection is the
    // first.
    let scaler = Scaler {
        kernel: simd::scaled_chosen(),
    };
    let lanes = simd::lanes();
    assert_eq!(
        lanes,
        if is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma") {
            8
        } else {
            4
        }
    );
    assert_eq!((scaler.kernel)(&[1.0, 2.0]), 3.0 * lanes as f32);
    assert_eq!(simd::lanes_chosen()(), lanes);
    assert_eq!(simd::largest_chosen::<u8, 3>()([3, 9, 4], 0), 9);
    let bytes = [5, 6];
    let first = simd::first_chosen();
    assert_eq!(first(&bytes), Some(&5));
    let last: fn(&[u8]) -> Option<&u8> = simd::last_chosen();
    assert_eq!(last(&[5, 6]), Some(&6));
    let value = 5u32;
    let read: unsafe fn(*const u32) -> u32 = simd::read_chosen();
    assert_eq!(unsafe { read(&value) }, 5 + lanes as u32);
    let for_c: unsafe extern "C" fn(u32) -> u32 = simd::for_c_chosen();
    assert_eq!(unsafe { for_c(1) }, 1 + lanes as u32);
    assert_eq!(simd::twice(4), 8);
    assert_eq!(simd::twice_chosen(), 7);
    assert_eq!(simd::iter([1, 2].into_iter()), 3);
}

fn check_gone() {
    let hook = panic::take_hook();
    panic::set_hook(Box::new(|_| {}));
    let result = panic::catch_unwind(gone::one_chosen);
    panic::set_hook(hook);
    let payload = result.expect_err("no copy exists, so asking must panic");
    let message = payload
        .downcast_ref::<String>()
        .map(String::as_str)
        .or_else(|| payload.downcast_ref::<&str>().copied())
        .expect("a text payload");
    assert_eq!(
        message,
        "no copy of `gone` can run on this CPU; its entries: \"sse2\", \"avx2\""
    );
}

fn main() {
    #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
    check_simd();
    check_gone();
}
