#[unsafe_target_feature_specialize("sse2", "sse4.1")]
mod simd {}
use lunvek::unsafe_target_feature_specialize;
