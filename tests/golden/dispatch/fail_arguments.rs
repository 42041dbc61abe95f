// `dispatch` counts only as the last entry, once; anywhere else it is an
// entry that is no string literal, refused as before.
#[unsafe_target_feature_specialize(dispatch, "sse2")]
mod a {}
#[unsafe_target_feature_specialize("sse2", dispatch, dispatch)]
mod b {}
#[unsafe_target_feature_specialize("sse2" dispatch)]
mod c {}
#[unsafe_target_feature_specialize("sse2", dispatch())]
mod d {}
#[unsafe_target_feature_specialize("sse2", dispatch,,)]
mod e {}
#[unsafe_target_feature_specialize("sse2", Dispatch)]
mod f {}
#[unsafe_target_feature_specialize("sse2", r#dispatch)]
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
