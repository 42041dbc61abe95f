use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

#[unsafe_target_feature("avx2")]
const fn c() {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item

#[unsafe_target_feature("avx2")]
const async fn ca() {}
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item

#[unsafe_target_feature("avx2")]
fn variadic(x: u8, _: ...) {}
//~^ ERROR 20: unsupported by #[unsafe_target_feature(...)]: a C-variadic function cannot hand its `...` on to an inner function; write it as an `unsafe extern "C" fn`, which gets the features as it stands

#[unsafe_target_feature("avx2")]
fn receiver(&self) {}
//~^ ERROR 13: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`: a `self` parameter makes this a method, which the rewrite wraps only from its impl block

#[unsafe_target_feature("avx2")]
fn mut_receiver(mut self) {}
//~^ ERROR 17: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`: a `self` parameter makes this a method, which the rewrite wraps only from its impl block

#[unsafe_target_feature("avx2")]
fn boxed(self: Box<Self>) {}
//~^ ERROR 10: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`: a `self` parameter makes this a method, which the rewrite wraps only from its impl block

#[unsafe_target_feature("avx2")]
fn param_attr(#[inline] x: u8) {}
//~^ ERROR 15: unsupported by #[unsafe_target_feature(...)]: the compiler takes only `cfg` and lint attributes on a parameter; remove this one

#[unsafe_target_feature("avx2")]
fn listed_param_attr(#[cfg_attr(unix, allow(unused), doc = "x")] x: u8) {}
//~^ ERROR 54: unsupported by #[unsafe_target_feature(...)]: the compiler takes only `cfg` and lint attributes on a parameter; remove this one

#[unsafe_target_feature("avx2")]
#[naked]
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: the rewrite does not know whether `naked` belongs on the safe function or on the inner one with the features; make the function an `unsafe fn`, which keeps its attributes as written, or leave it outside the annotated item
fn naked() {}

#[unsafe_target_feature("avx2")]
#[inline(always, never)]
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: `inline` is not written in a form the compiler takes; write it as `#[inline]`, `#[inline(always)]` or `#[inline(never)]`
fn two_inlines() {}

#[unsafe_target_feature("avx2")]
#[must_use(x)]
//~^ ERROR 1: unsupported by #[unsafe_target_feature(...)]: `must_use` is not written in a form the compiler takes; write it as `#[must_use]` or `#[must_use = "..."]`
fn malformed_must_use() {}

// The compiler expands a `cfg_attr` on the annotated item itself, but not
// on the items inside it.
#[unsafe_target_feature("avx2")]
mod listed {
    #[cfg_attr(unix, must_use, naked)]
    //~^ ERROR 32: unsupported by #[unsafe_target_feature(...)]: the rewrite does not know whether `naked` belongs on the safe function or on the inner one with the features; make the function an `unsafe fn`, which keeps its attributes as written, or leave it outside the annotated item
    fn listed() {}
}

#[unsafe_target_feature("avx2")]
#[naked]
fn parameter_first(#[inline] x: u8) {}
//~^ ERROR 20: unsupported by #[unsafe_target_feature(...)]: the compiler takes only `cfg` and lint attributes on a parameter; remove this one

#[unsafe_target_feature("avx2")]
fn leftmost(#[inline] a: u8, #[cold] b: u8) {}
//~^ ERROR 13: unsupported by #[unsafe_target_feature(...)]: the compiler takes only `cfg` and lint attributes on a parameter; remove this one

#[unsafe_target_feature("avx2")]
fn inner_refused() {
    #![allow(unused)]
    #![naked]
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: the rewrite does not know whether `naked` belongs on the safe function or on the inner one with the features; make the function an `unsafe fn`, which keeps its attributes as written, or leave it outside the annotated item
}

// The refusal must not depend on how the body's text opens: a comment, an
// inner doc comment or a macro variable may come before the attribute.
#[unsafe_target_feature("avx2")]
fn inner_after_comments() {
    // A comment is no token.
    /* Nor is this one. */
    //! An inner doc comment is an inner attribute.
    #![naked]
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: the rewrite does not know whether `naked` belongs on the safe function or on the inner one with the features; make the function an `unsafe fn`, which keeps its attributes as written, or leave it outside the annotated item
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
//~^ ERROR(rustc) 12: unsupported by #[unsafe_target_feature(...)]: the rewrite does not know whether `naked` belongs on the safe function or on the inner one with the features; make the function an `unsafe fn`, which keeps its attributes as written, or leave it outside the annotated item
