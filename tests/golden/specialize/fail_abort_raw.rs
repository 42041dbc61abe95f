use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature_specialize("avx2")]
//~^ ERROR 1: custom attribute panicked
//~| HELP message: `"r#match_avx2"` is not a valid identifier
mod r#match {}
