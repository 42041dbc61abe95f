//! `unsafe { }` blocks written in rewritten bodies, as in safe code, build
//! without warnings on every supported compiler, also under a crate that
//! forbids unsafe operations outside such blocks. An intrinsic is an
//! `unsafe fn` before Rust 1.87 and safe in code with its features from
//! then on, so its block allows `unused_unsafe`.
#![deny(warnings)]
#![forbid(unsafe_op_in_unsafe_fn)]

use lunvek::unsafe_target_feature;

#[unsafe_target_feature("sse2")]
fn first(xs: &[u8]) -> u8 {
    let p = xs.as_ptr();
    unsafe { *p }
}

struct Bytes(Vec<u8>);

#[unsafe_target_feature("sse2")]
impl Bytes {
    fn last(&self) -> u8 {
        let p = self.0.as_ptr();
        unsafe { *p.add(self.0.len() - 1) }
    }
}

#[cfg(target_arch = "x86_64")]
#[unsafe_target_feature("sse2")]
fn add_lanes(a: i32, b: i32) -> i32 {
    use std::arch::x86_64::{_mm_add_epi32, _mm_cvtsi128_si32, _mm_set1_epi32};
    #[allow(unused_unsafe)]
    unsafe {
        _mm_cvtsi128_si32(_mm_add_epi32(_mm_set1_epi32(a), _mm_set1_epi32(b)))
    }
}

/// # Safety
/// `p` points at a readable byte.
#[unsafe_target_feature("sse2")]
unsafe fn load(p: *const u8) -> u8 {
    unsafe { *p }
}

fn main() {
    assert_eq!(first(&[7, 8]), 7);
    assert_eq!(Bytes(vec![1, 2, 3]).last(), 3);
    #[cfg(target_arch = "x86_64")]
    assert_eq!(add_lanes(2, 3), 5);
    assert_eq!(unsafe { load(&9) }, 9);
}
