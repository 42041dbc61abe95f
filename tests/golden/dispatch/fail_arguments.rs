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
// What `dispatch(...)` takes: `no_std`, or `std_if` with a predicate.
#[unsafe_target_feature_specialize("sse2", dispatch(std))]
//~^ ERROR 53: expected `no_std` or `std_if`
mod k {}
#[unsafe_target_feature_specialize("sse2", dispatch(no_std, std_if(test)))]
//~^ ERROR 59: unexpected token
mod l {}
#[unsafe_target_feature_specialize("sse2", dispatch(std_if))]
//~^ ERROR 59: unexpected end of input, expected parentheses
mod m {}
#[unsafe_target_feature_specialize("sse2", dispatch(std_if()))]
//~^ ERROR 60: unexpected end of input, expected a cfg predicate
mod n {}
#[unsafe_target_feature_specialize("sse2", dispatch(no_std), "avx2")]
//~^ ERROR 44: expected string literal
mod o {}

use lunvek::unsafe_target_feature_specialize;
