use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("avx2")]
fn r#match() {}
