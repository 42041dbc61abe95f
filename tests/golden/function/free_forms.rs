#[unsafe_target_feature("avx2")]
fn func() {}

#[lunvek::unsafe_target_feature("avx2")]
pub fn sum(xs: &[u32], mut n: u32, _: bool) -> u32 {
    n += xs.len() as u32;
    n
}

#[::lunvek::unsafe_target_feature("avx2")]
fn f<T: Copy, const N: usize>(x: [T; N]) -> T
where
    T: Default,
{
    x[0]
}

#[unsafe_target_feature(r"avx2,fma")]
fn lifetimes_first<T, 'a, U: Into<T> = u8>(x: &'a T, _u: U) -> &'a T {
    x
}

#[unsafe_target_feature("avx2")]
fn only_lifetimes<'a, 'b: 'a>(x: &'a u8, _y: &'b u8) -> &'a u8 {
    x
}

#[unsafe_target_feature("avx2")]
fn patterns(ref a: u8, ref mut b: u8, c @ 1..=9: u8, _: u8, _: u8) {}
use lunvek::unsafe_target_feature;
