//! `dispatch(no_std)` chooses from the build's features alone;
//! `dispatch(std_if(...))` detects at run time only where its predicate
//! holds. (tests/no-std/ builds them in a crate without `std`.)
#![deny(warnings)]

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize("", "sse2", "avx2", dispatch(no_std))]
pub mod bare {
    #[for_target_feature("")]
    pub const NAME: &str = "fallback";
    #[for_target_feature("sse2")]
    pub const NAME: &str = "sse2";
    #[for_target_feature("avx2")]
    pub const NAME: &str = "avx2";
    pub fn name() -> &'static str {
        NAME
    }
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize("", "sse2", "avx2", dispatch(std_if(any())))]
pub mod never_std {
    #[for_target_feature("")]
    pub const NAME: &str = "fallback";
    #[for_target_feature("sse2")]
    pub const NAME: &str = "sse2";
    #[for_target_feature("avx2")]
    pub const NAME: &str = "avx2";
    pub fn name() -> &'static str {
        NAME
    }
}

#[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
#[lunvek::unsafe_target_feature_specialize("", "sse2", "avx2", dispatch(std_if(all())))]
pub mod with_std {
    #[for_target_feature("")]
    pub const NAME: &str = "fallback";
    #[for_target_feature("sse2")]
    pub const NAME: &str = "sse2";
    #[for_target_feature("avx2")]
    pub const NAME: &str = "avx2";
    pub fn name() -> &'static str {
        NAME
    }
}

fn main() {
    #[cfg(any(target_arch = "x86", target_arch = "x86_64"))]
    {
        let built = if cfg!(target_feature = "avx2") {
            "avx2"
        } else if cfg!(target_feature = "sse2") {
            "sse2"
        } else {
            "fallback"
        };
        assert_eq!(bare::name(), built);
        assert_eq!(never_std::name(), built);
        let detected = if is_x86_feature_detected!("avx2") {
            "avx2"
        } else {
            "sse2"
        };
        assert_eq!(with_std::name(), detected);
    }
}
