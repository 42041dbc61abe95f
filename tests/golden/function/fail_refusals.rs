use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("avx2")]
const fn c() {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
async fn a() {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
const async fn ca() {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
extern "C" fn e() {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
fn receiver(&self) {}
//~^ ERROR 13: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`

#[unsafe_target_feature("avx2")]
fn mut_receiver(mut self) {}
//~^ ERROR 17: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`

#[unsafe_target_feature("avx2")]
fn boxed(self: Box<Self>) {}
//~^ ERROR 14: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
fn tuple((a, b): (u8, u8)) {}
//~^ ERROR 10: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
fn param_attr(#[cfg(test)] x: u8) {}
//~^ ERROR 15: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
#[deprecated]
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]
fn deprecated() {}

#[unsafe_target_feature("avx2")]
#[inline(never)]
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]
fn never() {}

#[unsafe_target_feature("avx2")]
#[doc(hidden)]
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]
fn hidden() {}

#[unsafe_target_feature("avx2")]
#[target_feature(enable = "avx2")]
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]
fn already() {}

#[unsafe_target_feature("avx2")]
#[deprecated]
fn parameter_first(S { x }: S) {}
//~^ ERROR 20: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
fn leftmost(&[a]: &[u8; 1], (b,): (u8,)) {}
//~^ ERROR 13: unsupported by #[unsafe_target_feature(...)]

#[unsafe_target_feature("avx2")]
fn inner_refused() {
    #![allow(unused)]
    #![inline(never)]
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]
}

// The refusal must not depend on how the body's text opens: a comment, an
// inner doc comment or a macro variable may come before the attribute.
#[unsafe_target_feature("avx2")]
fn inner_after_comments() {
    // A comment is no token.
    /* Nor is this one. */
    //! An inner doc comment is an inner attribute.
    #![inline(never)]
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

with_body!(#![inline(never)]);
//~^ ERROR(rustc) 12: unsupported by #[unsafe_target_feature(...)]
