use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("avx2")]
const fn c() {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
const async fn ca() {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
fn variadic(x: u8, _: ...) {}
//~^ ERROR 20: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
fn receiver(&self) {}
//~^ ERROR 13: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`

#[unsafe_target_feature("avx2")]
fn mut_receiver(mut self) {}
//~^ ERROR 17: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`

#[unsafe_target_feature("avx2")]
fn boxed(self: Box<Self>) {}
//~^ ERROR 10: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`

#[unsafe_target_feature("avx2")]
fn param_attr(#[inline] x: u8) {}
//~^ ERROR 15: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
fn listed_param_attr(#[cfg_attr(unix, allow(unused), doc = "x")] x: u8) {}
//~^ ERROR 54: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
#[naked]
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]
fn naked() {}

#[unsafe_target_feature("avx2")]
#[inline(always, never)]
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]
fn two_inlines() {}

#[unsafe_target_feature("avx2")]
#[must_use(x)]
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]
fn malformed_must_use() {}

// The compiler expands a `cfg_attr` on the annotated item itself, but not
// on the items inside it.
#[unsafe_target_feature("avx2")]
mod listed {
    #[cfg_attr(unix, must_use, naked)]
    //~^ ERROR 32: unsupported by #[unsafe_target_feature(...)]
    fn listed() {}
}

#[unsafe_target_feature("avx2")]
#[naked]
fn parameter_first(#[inline] x: u8) {}
//~^ ERROR 20: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
fn leftmost(#[inline] a: u8, #[cold] b: u8) {}
//~^ ERROR 13: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
fn inner_refused() {
    #![allow(unused)]
    #![naked]
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]
}

// The refusal must not depend on how the body's text opens: a comment, an
// inner doc comment or a macro variable may come before the attribute.
#[unsafe_target_feature("avx2")]
fn inner_after_comments() {
    // A comment is no token.
    /* Nor is this one. */
    //! An inner doc comment is an inner attribute.
    #![naked]
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]
}

macro_rules! with_body {
    ($($body:tt)*) => {
        #[unsafe_target_feature("avx2")]
        fn inner_from_macro() {
            $($body)*
        }
    };
}

with_body!(#![naked]);
//~^ ERROR(rustc) 12: unsupported by #[unsafe_target_feature(...)]
