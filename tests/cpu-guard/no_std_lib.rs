//! A `#![no_std]` library's tests reach the standard library's detection.
#![no_std]
#![deny(warnings)]

extern crate lunvek;

#[lunvek::unsafe_target_feature("avx2")]
pub fn add(a: u32, b: u32) -> u32 {
    a + b
}

#[cfg(test)]
mod tests {
    #[lunvek::unsafe_target_feature("avx2")]
    #[test]
    fn adds() {
        assert_eq!(super::add(1, 2), 3);
    }
}
