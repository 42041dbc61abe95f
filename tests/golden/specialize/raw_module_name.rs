// A raw module name gives copy names without `r#`.
use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature_specialize("avx2")]
mod r#match {}

// The fallback's copy too.
#[unsafe_target_feature_specialize("", "avx2")]
mod r#async {}
