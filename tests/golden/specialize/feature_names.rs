use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

// Names with `.` give copy names with `_`; spaces after commas are no part
// of a name, and the attributes the copies carry list the names alone.
#[unsafe_target_feature_specialize("sse2", "sse4.1", "avx2, fma", dispatch)]
pub mod simd {
    #[for_target_feature("sse2", "sse4.1")]
    pub const NARROW: bool = true;
    #[for_target_feature("avx2,fma")]
    pub const NARROW: bool = false;

    pub fn narrow() -> bool {
        NARROW
    }
}

#[unsafe_target_feature("avx2, fma")]
pub fn spaced() {}
