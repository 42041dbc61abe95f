use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

// Two entries whose copies would share one name.
#[unsafe_target_feature_specialize("sse4.1", "sse4_1")]
//~^ ERROR 46: an earlier entry already names the copy `dotted_sse4_1`: give each entry features of its own
mod dotted {}
#[unsafe_target_feature_specialize("avx2,fma", "avx2, fma")]
//~^ ERROR 48: an earlier entry already names the copy `spaced_avx2_fma`: give each entry features of its own
mod spaced {}

// An empty name in a list.
#[unsafe_target_feature_specialize("sse2", "avx2,,fma")]
//~^ ERROR 44: empty feature name: separate the features by single commas, as in "avx2,fma"
mod doubled_comma {}
#[unsafe_target_feature_specialize(",avx2")]
//~^ ERROR 36: empty feature name: separate the features by single commas, as in "avx2,fma"
mod leading_comma {}
#[unsafe_target_feature("avx2,")]
//~^ ERROR 25: empty feature name: separate the features by single commas, as in "avx2,fma"
fn trailing_comma() {}
#[unsafe_target_feature_specialize("avx2")]
mod in_marker {
    #[for_target_feature("sse2", "avx2,,fma")]
    //~^ ERROR 34: empty feature name: separate the features by single commas, as in "avx2,fma"
    const C: u8 = 1;
}

// A name that is not ASCII makes no copy name: an error on its literal, in
// that copy's place.
#[unsafe_target_feature_specialize("avx2", "é")]
//~^ ERROR 44: `"accented_é"` is not a valid identifier
mod accented {}
