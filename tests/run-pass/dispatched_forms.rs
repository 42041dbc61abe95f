//! Newly accepted forms in a dispatched module: the dispatcher keeps the
//! ABI, binds a pattern by its position, drops a parameter its `cfg`
//! removes, and carries what callers see (`must_use`, `track_caller`);
//! a function with a parameter under `cfg` has no `NAME_chosen`.
#![deny(warnings)]
#[lunvek::unsafe_target_feature_specialize("sse2", "sse3", dispatch)]
pub mod simd {
    pub extern "C" fn add(&[a, b]: &[u32; 2], #[cfg(any())] gone: u8, #[cfg(all())] k: u32) -> u32 {
        a + b + k
    }
    #[must_use]
    #[track_caller]
    pub fn half(x: u32) -> u32 {
        assert!(x % 2 == 0);
        x / 2
    }
}
fn main() {
    assert_eq!(simd::add(&[1, 2], 3), 6);
    let f: extern "C" fn(&[u32; 2], u32) -> u32 = simd::add;
    assert_eq!(f(&[1, 1], 1), 3);
    assert_eq!(simd::half(4), 2);
    let chosen: fn(u32) -> u32 = simd::half_chosen();
    assert_eq!(chosen(6), 3);
}
