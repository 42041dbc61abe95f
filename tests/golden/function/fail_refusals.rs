#[unsafe_target_feature("avx2")]
const fn c() {}

#[unsafe_target_feature("avx2")]
async fn a() {}

#[unsafe_target_feature("avx2")]
const async fn ca() {}

#[unsafe_target_feature("avx2")]
extern "C" fn e() {}

#[unsafe_target_feature("avx2")]
fn receiver(&self) {}

#[unsafe_target_feature("avx2")]
fn mut_receiver(mut self) {}

#[unsafe_target_feature("avx2")]
fn boxed(self: Box<Self>) {}

#[unsafe_target_feature("avx2")]
fn tuple((a, b): (u8, u8)) {}

#[unsafe_target_feature("avx2")]
fn param_attr(#[cfg(test)] x: u8) {}

#[unsafe_target_feature("avx2")]
#[deprecated]
fn deprecated() {}

#[unsafe_target_feature("avx2")]
#[inline(never)]
fn never() {}

#[unsafe_target_feature("avx2")]
#[doc(hidden)]
fn hidden() {}

#[unsafe_target_feature("avx2")]
#[target_feature(enable = "avx2")]
fn already() {}

#[unsafe_target_feature("avx2")]
#[deprecated]
fn parameter_first(S { x }: S) {}

#[unsafe_target_feature("avx2")]
fn leftmost(&[a]: &[u8; 1], (b,): (u8,)) {}

#[unsafe_target_feature("avx2")]
fn inner_refused() {
    #![allow(unused)]
    #![inline(never)]
}
use lunvek::unsafe_target_feature;
