//! The usual ladder of x86 feature levels, `"sse4.1"` among them: the
//! dispatcher picks the last entry whose features the CPU has. Under an
//! emulated CPU (`qemu-x86_64 -cpu Nehalem`, `-cpu qemu64`) the program
//! prints the copy it picked.
#![deny(warnings)]

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize("sse2", "sse4.1", "avx2, fma", dispatch)]
pub mod simd {
    #[for_target_feature("sse2")]
    pub const COPY: &str = "sse2";
    #[for_target_feature("sse4.1")]
    pub const COPY: &str = "sse4.1";
    #[for_target_feature("avx2,fma")]
    pub const COPY: &str = "avx2,fma";

    // One marker for two of the copies.
    #[for_target_feature("sse2", "sse4.1")]
    pub const NARROW: bool = true;
    #[for_target_feature("avx2")]
    pub const NARROW: bool = false;

    pub fn copy() -> &'static str {
        COPY
    }

    pub fn narrow() -> bool {
        NARROW
    }
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
fn main() {
    let expected = if is_x86_feature_detected!("avx2") && is_x86_feature_detected!("fma") {
        "avx2,fma"
    } else if is_x86_feature_detected!("sse4.1") {
        "sse4.1"
    } else {
        "sse2"
    };
    assert_eq!(simd::copy(), expected);
    assert_eq!(simd_sse4_1::copy(), "sse4.1");
    assert_eq!(simd::narrow(), expected != "avx2,fma");
    assert!(simd_sse2::narrow() && simd_sse4_1::narrow() && !simd_avx2_fma::narrow());
    println!("{}", simd::copy());
}

#[cfg(not(any(target_arch = "x86", target_arch = "x86_64")))]
fn main() {}
