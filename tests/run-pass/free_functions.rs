//! Free functions rewritten for a target feature keep their signatures and
//! results. What the rewrite adds draws no naming lint, even where the crate
//! forbids it.
#![deny(warnings)]
#![forbid(non_camel_case_types, non_snake_case, non_upper_case_globals)]

use lunvek::unsafe_target_feature;

#[unsafe_target_feature("sse2")]
fn answer() -> u32 {
    42
}

/// Sums with a running start value.
#[unsafe_target_feature("sse2")]
pub fn sum(xs: &[u32], mut n: u32, _: bool) -> u32 {
    for x in xs {
        n += x;
    }
    n
}

#[lunvek::unsafe_target_feature("sse2")]
fn first<T: Copy + Default, const N: usize>(xs: [T; N]) -> T
where
    T: PartialEq,
{
    if N == 0 {
        T::default()
    } else {
        xs[0]
    }
}

#[::lunvek::unsafe_target_feature("sse2,sse3")]
fn longest<'a, T: AsRef<str> + ?Sized>(a: &'a T, b: &'a T) -> &'a str {
    if a.as_ref().len() >= b.as_ref().len() {
        a.as_ref()
    } else {
        b.as_ref()
    }
}

#[unsafe_target_feature("sse2")]
fn only_lifetimes<'a, 'b: 'a>(x: &'a u8, _y: &'b u8) -> &'a u8 {
    x
}

#[unsafe_target_feature(r"sse2")]
#[inline]
#[allow(clippy::needless_return)]
#[cfg(target_arch = "x86_64")]
#[rustfmt::skip]
fn patterns(ref a: u8, ref mut b: u8, c @ _: u8, _: u8) -> u8 {
    #![allow(unused_mut)]
    let _ = b;
    return *a + c;
}

#[unsafe_target_feature("sse2")]
fn defaulted<T: Into<u64> = u8>(x: T) -> u64 {
    x.into()
}

#[unsafe_target_feature("sse2")]
unsafe fn already_unsafe(x: u8) -> u8 {
    x + 1
}

#[unsafe_target_feature("sse2")]
fn returns_impl(n: u32) -> impl Iterator<Item = u32> {
    0..n
}

#[unsafe_target_feature("sse2")]
#[test]
fn guarded_test() {}

fn main() {
    assert_eq!(answer(), 42);
    assert_eq!(sum(&[1, 2, 3], 10, true), 16);
    assert_eq!(first([7u8, 8, 9]), 7);
    assert_eq!(first::<u8, 0>([]), 0);
    assert_eq!(longest("ab", "abc"), "abc");
    assert_eq!(*only_lifetimes(&5, &6), 5);
    #[cfg(target_arch = "x86_64")]
    assert_eq!(patterns(1, 2, 3, 4), 4);
    assert_eq!(defaulted(3u8), 3);
    assert_eq!(unsafe { already_unsafe(1) }, 2);
    assert_eq!(returns_impl(4).sum::<u32>(), 6);
}
