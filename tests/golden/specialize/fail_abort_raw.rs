#[unsafe_target_feature_specialize("avx2")]
mod r#match {}
use lunvek::unsafe_target_feature_specialize;
