use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature_specialize("sse2", "sse4.1")]
//~^ ERROR 44: `"simd_sse4.1"` is not a valid identifier
mod simd {}
