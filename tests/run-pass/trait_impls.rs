//! Trait impls whose methods name the impl's associated types through
//! `Self`, in their signatures and bodies, for sized and unsized types.
#![deny(warnings)]

use core::ops::{Add, AddAssign, Mul};
use lunvek::unsafe_target_feature;

#[derive(Clone, Copy, Debug, PartialEq)]
struct Rgb(u8, u8, u8);

#[unsafe_target_feature("sse2")]
impl Add for Rgb {
    type Output = Self;
    fn add(self, o: Self) -> Self::Output {
        let r: Self::Output = Rgb(self.0 + o.0, self.1 + o.1, self.2 + o.2);
        r
    }
}

#[unsafe_target_feature("sse2")]
impl AddAssign for Rgb {
    fn add_assign(&mut self, o: Self) {
        *self = *self + o;
    }
}

#[unsafe_target_feature("sse2")]
impl Mul<u8> for Rgb {
    type Output = Rgb;
    fn mul(self, k: u8) -> Self::Output {
        Self::Output::scaled(self, k)
    }
}

impl Rgb {
    fn scaled(c: Rgb, k: u8) -> Rgb {
        Rgb(c.0 * k, c.1 * k, c.2 * k)
    }
}

#[unsafe_target_feature("sse2")]
impl Add<&Rgb> for Rgb {
    type Output = (Self, u8);
    fn add(self, o: &Rgb) -> Self::Output {
        (self + *o, 2)
    }
}

struct Countdown(u32);

#[unsafe_target_feature("sse2")]
impl Iterator for Countdown {
    type Item = u32;
    fn next(&mut self) -> Option<Self::Item> {
        let n = self.0.checked_sub(1)?;
        self.0 = n;
        Some(n)
    }
    fn size_hint(&self) -> (usize, Option<usize>) {
        let n = self.0 as usize;
        let _: Option<Self::Item> = None;
        (n, Some(n))
    }
}

struct It<'a, T>(&'a [T]);

#[unsafe_target_feature("sse2")]
impl<T: Copy> Iterator for It<'_, T> {
    type Item = T;
    fn next(&mut self) -> Option<Self::Item> {
        let (first, rest) = self.0.split_first()?;
        self.0 = rest;
        Some(*first)
    }
    fn size_hint(&self) -> (usize, Option<usize>) {
        (self.0.len(), Some(self.0.len()))
    }
}

trait Checksum {
    type Sum;
    const SEED: u32;
    fn checksum(&self) -> Self::Sum;
}

#[unsafe_target_feature("sse2")]
impl Checksum for [u8] {
    type Sum = u32;
    const SEED: u32 = 7;
    fn checksum(&self) -> Self::Sum {
        self.iter()
            .fold(Self::SEED, |acc, &b| acc * 31 + b as Self::Sum)
    }
}

#[unsafe_target_feature("sse2")]
impl Checksum for str {
    type Sum = u64;
    const SEED: u32 = 1;
    fn checksum(&self) -> Self::Sum {
        let bytes: &[u8] = self.as_bytes();
        u64::from(bytes.checksum()) + u64::from(Self::SEED)
    }
}

trait Shape {
    fn area(&self) -> f64;
}

struct Square(f64);

impl Shape for Square {
    fn area(&self) -> f64 {
        self.0 * self.0
    }
}

#[unsafe_target_feature("sse2")]
impl Checksum for dyn Shape {
    type Sum = f64;
    const SEED: u32 = 0;
    fn checksum(&self) -> Self::Sum {
        self.area() + f64::from(Self::SEED)
    }
}

// An unsized associated type, declared `?Sized` by the trait.
struct Name(String);

#[unsafe_target_feature("sse2")]
impl core::ops::Deref for Name {
    type Target = str;
    fn deref(&self) -> &Self::Target {
        &self.0
    }
}

fn main() {
    let mut c = Rgb(1, 2, 3) + Rgb(10, 20, 30);
    assert_eq!(c, Rgb(11, 22, 33));
    c += Rgb(1, 1, 1);
    assert_eq!(c, Rgb(12, 23, 34));
    assert_eq!(Rgb(1, 2, 3) * 2, Rgb(2, 4, 6));
    assert_eq!(Rgb(1, 2, 3) + &Rgb(1, 1, 1), (Rgb(2, 3, 4), 2));

    assert_eq!(Countdown(3).size_hint(), (3, Some(3)));
    assert_eq!(Countdown(3).collect::<Vec<_>>(), [2, 1, 0]);
    let it = It(&[5u16, 6, 7]);
    assert_eq!(it.size_hint(), (3, Some(3)));
    assert_eq!(it.map(u32::from).sum::<u32>(), 18);

    assert_eq!([1u8, 2][..].checksum(), (7 * 31 + 1) * 31 + 2);
    assert_eq!("a".checksum(), 7 * 31 + 97 + 1);
    let shape: &dyn Shape = &Square(3.0);
    assert_eq!(shape.checksum(), 9.0);
    assert_eq!(Name("x".to_string()).len(), 1);
}
