//! A client of `dep` under `forbid(unsafe_code)`: it reaches the kernels
//! through the dispatcher, and the `use` declarations it re-exports.
#![deny(warnings)]
#![forbid(unsafe_code)]

fn main() {
    let a = [1.0f32, 2.0, 3.0];
    assert_eq!(dep::simd::dot(&a, &a), 14.0);
    let range: dep::simd::Range<usize> = dep::simd::span(3);
    assert_eq!(range, 0..3);
}
