// A fallback entry and the x86-64 levels: "" is the copy with no feature,
// plain code named `_fallback`; a level stands for its features in the
// copy's attributes, in the dispatcher's checks and in markers, and names
// its copy as written.
#[unsafe_target_feature_specialize("", "x86-64-v2", "x86-64-v3,vpclmulqdq", "x86-64-v4", dispatch)]
pub mod simd {
    #[for_target_feature("")]
    pub const NAME: &str = "fallback";
    #[for_target_feature("x86-64-v2")]
    pub const NAME: &str = "levelled";
    // A level in a marker needs its features, as a list would.
    #[for_target_feature("x86-64-v3", "sse4.2,avx2,fma")]
    pub const WIDE: bool = true;
    pub fn name() -> &'static str { NAME }
    pub struct Lanes;
    impl Lanes {
        pub fn count(&self) -> usize { NAME.len() }
    }
    /// # Safety
    /// None needed: it shows an `unsafe fn` in the fallback, as written.
    pub unsafe fn raw() -> u8 { 1 }
}

use lunvek::unsafe_target_feature_specialize;
