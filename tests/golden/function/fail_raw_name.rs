use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("avx2")]
//~^ ERROR 1: custom attribute panicked
//~| HELP message: `"_impl_r#match"` is not a valid identifier
fn r#match() {}
