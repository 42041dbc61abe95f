#[unsafe_target_feature_specialize("sse2", "avx2", conditional("avx512ifma", nightly))]
mod simd {
    #[for_target_feature("sse2")]
    pub const CONSTANT: u32 = 1;
    #[for_target_feature("avx2")]
    pub const CONSTANT: u32 = 2;
    pub fn func() {}
}

#[unsafe_target_feature_specialize("avx512ifma, avx512vl", conditional("avx2", any(nightly, test), doc))]
#[cfg(test)]
pub mod multi {
    #[for_target_feature("avx512ifma")]
    pub struct Kept;
    // A marker's literal is a feature list: the copy needs all its names.
    #[for_target_feature("avx512ifma,avx512vl")]
    pub struct KeptWhole;
    #[for_target_feature(" avx2")]
    pub struct KeptSpace;
    #[for_target_feature["avx2"]]
    #[::for_target_feature{"avx512vl"}]
    pub struct Both;
    #[for_target_feature = "avx2"]
    //~^ ERROR 7: cannot find attribute `for_target_feature` in this scope
    #[other::for_target_feature("avx2")]
    pub struct NotMarkers;
    #[for_target_feature("x")]
    #[for_target_feature(42)]
    pub use std::mem;
    #[for_target_feature("avx2")]
    impl Kept {
        fn k(&self) {}
    }
    #[for_target_feature("avx2")]
    mod nested {
        #[for_target_feature("avx2")]
        const C: u8 = 1;
    }
}

#[unsafe_target_feature_specialize("", conditional("avx2",))]
mod odd {}

#[unsafe_target_feature_specialize("avx2")]
mod simd;

#[unsafe_target_feature_specialize()]
mod vanishes {}
use lunvek::unsafe_target_feature_specialize;
