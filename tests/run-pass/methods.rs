//! Methods and associated functions rewritten through impl blocks. What the
//! rewrite adds draws no naming lint, even where the crate forbids it.
#![deny(warnings)]
#![forbid(non_camel_case_types, non_snake_case, non_upper_case_globals)]

use lunvek::unsafe_target_feature;

#[derive(Clone, Copy, Debug, PartialEq)]
struct S(u32);

#[unsafe_target_feature("sse2")]
impl core::ops::Add for S {
    type Output = S;
    fn add(self, rhs: S) -> S {
        S(self.0 + rhs.0)
    }
}

struct W<T>(T);

#[unsafe_target_feature("sse2")]
impl<T: Copy> W<T>
where
    T: Default,
{
    #![allow(dead_code)]
    const K: u8 = 1;

    pub fn get<U>(&self, _u: U) -> T {
        self.0
    }
    fn new() -> Self {
        W(T::default())
    }
    fn set(&mut self, mut n: T, _: u8) {
        std::mem::swap(&mut self.0, &mut n);
    }
    fn take(mut self) -> Self {
        self.0 = T::default();
        self
    }
    fn wrap(x: T) -> Option<Self> {
        Some(W(x))
    }
    fn pair(&self, other: &Self, v: Vec<Self>) -> (T, usize) {
        let _ = other;
        (self.0, v.len())
    }
    fn bound<V: Into<T>>(v: V) -> Result<Self, ()>
    where
        V: Clone,
    {
        Ok(W(v.into()))
    }
    unsafe fn raw(&self) -> T {
        self.0
    }
}

struct Buf<'a, const N: usize>(&'a [u8; N]);

#[unsafe_target_feature("sse2")]
impl<'a, const N: usize> Buf<'a, N> {
    fn first(&self) -> &'a u8 {
        &self.0[0]
    }
    fn sum_with<'b>(&'b self, extra: &'b u8) -> u32 {
        self.0.iter().map(|&b| b as u32).sum::<u32>() + *extra as u32
    }
}

trait Shape {
    fn area(&self) -> f64;
    fn scale(self, k: f64) -> Self;
}

struct Square(f64);

#[unsafe_target_feature("sse2")]
impl Shape for Square {
    fn area(&self) -> f64 {
        self.0 * self.0
    }
    fn scale(self, k: f64) -> Self {
        Square(self.0 * k)
    }
}

// A constant read through `Self` in a signature: in the array lengths of a
// non-generic impl.
struct Lanes;

#[unsafe_target_feature("sse2")]
impl Lanes {
    const N: usize = 4;
    fn zeros(&self) -> [u8; Self::N] {
        [0; Self::N]
    }
    fn total(&self, rows: &[[u8; Self::N]; 2]) -> u32 {
        rows.iter().flatten().map(|&x| u32::from(x)).sum()
    }
}

fn main() {
    assert_eq!(Lanes.zeros(), [0; 4]);
    assert_eq!(Lanes.total(&[[1; 4], [2; 4]]), 12);
    assert_eq!(S(1) + S(2), S(3));
    let mut w = W::<u32>::new();
    assert_eq!(w.get("x"), 0);
    w.set(5, 0);
    assert_eq!(w.get(()), 5);
    assert_eq!(w.take().0, 0);
    assert_eq!(W::wrap(3u8).map(|w| w.0), Some(3));
    let one = W(1u16);
    assert_eq!(one.pair(&W(2), vec![W(3), W(4)]), (1, 2));
    assert_eq!(W::<u64>::bound(7u8).map(|w| w.0), Ok(7));
    assert_eq!(unsafe { one.raw() }, 1);
    let bytes = [1u8, 2, 3];
    let buf = Buf(&bytes);
    assert_eq!(*buf.first(), 1);
    assert_eq!(buf.sum_with(&4), 10);
    let square = Square(2.0).scale(1.5);
    assert_eq!(square.area(), 9.0);
    assert_eq!(<W<u8>>::K, 1);
}
