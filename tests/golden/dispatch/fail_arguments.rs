// `dispatch` counts only as the last entry, once; anywhere else it is an
// entry that is no string literal, refused as before.
#[unsafe_target_feature_specialize(dispatch, "sse2")]
//~^ ERROR 36: expected string literal
mod a {}
#[unsafe_target_feature_specialize("sse2", dispatch, dispatch)]
//~^ ERROR 44: expected string literal
mod b {}
#[unsafe_target_feature_specialize("sse2" dispatch)]
//~^ ERROR 43: expected `,`
mod c {}
#[unsafe_target_feature_specialize("sse2", dispatch())]
//~^ ERROR 53: unexpected end of input, expected `no_std` or `std_if`
mod d {}
#[unsafe_target_feature_specialize("sse2", dispatch,,)]
//~^ ERROR 44: expected string literal
mod e {}
#[unsafe_target_feature_specialize("sse2", Dispatch)]
//~^ ERROR 44: expected string literal
mod f {}
#[unsafe_target_feature_specialize("sse2", r#dispatch)]
//~^ ERROR 44: expected string literal
mod g {}
#[unsafe_target_feature_specialize(conditional("sse2", dispatch))]
mod h {}
// Only `dispatch`: no copy, and a dispatcher that panics.
#[unsafe_target_feature_specialize(dispatch)]
mod i {
    pub fn f() {}
}
// A trailing comma after `dispatch`, as after any last entry.
#[unsafe_target_feature_specialize("sse2", dispatch,)]
mod j {
    pub fn f() {}
}

use lunvek::unsafe_target_feature_specialize;
