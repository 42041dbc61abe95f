//! Trait impls whose methods name the impl's associated types through
//! `Self`, in their signatures and bodies, for sized and unsized types, and
//! those whose methods name a supertrait's; traits named by a path, whose
//! provided methods and constants the methods reach.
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

// A supertrait's types: `Item` of `Iterator`, `Output` of `Index` and
// `Target` of `Deref`, in signatures and bodies, in generic impls too.
struct Between(u32, u32);

impl Iterator for Between {
    type Item = u32;
    fn next(&mut self) -> Option<u32> {
        (self.0 < self.1).then(|| {
            self.0 += 1;
            self.0 - 1
        })
    }
}

#[unsafe_target_feature("sse2")]
impl DoubleEndedIterator for Between {
    fn next_back(&mut self) -> Option<Self::Item> {
        let last: Self::Item = self.1.checked_sub(1).filter(|&l| l >= self.0)?;
        self.1 = last;
        Some(last)
    }
}

struct Grid<T>(Vec<T>);

impl<T> core::ops::Index<usize> for Grid<T> {
    type Output = T;
    fn index(&self, i: usize) -> &T {
        &self.0[i]
    }
}

#[unsafe_target_feature("sse2")]
impl<T> core::ops::IndexMut<usize> for Grid<T>
where
    T: Copy,
{
    fn index_mut(&mut self, i: usize) -> &mut Self::Output {
        &mut self.0[i]
    }
}

impl<T> core::ops::Deref for Grid<T> {
    type Target = [T];
    fn deref(&self) -> &[T] {
        &self.0
    }
}

#[unsafe_target_feature("sse2")]
impl<T> core::ops::DerefMut for Grid<T> {
    fn deref_mut(&mut self) -> &mut Self::Target {
        let all: &mut Self::Target = &mut self.0;
        all
    }
}

// The trait is named by a path, not imported: its provided methods
// (`write_fmt`) and its constants, its default helpers and its generic
// forms are reached as in the impl without the attribute.
struct Log(String);

#[unsafe_target_feature("sse2")]
impl core::fmt::Write for Log {
    fn write_str(&mut self, s: &str) -> core::fmt::Result {
        self.0.push_str(s);
        Ok(())
    }
    fn write_char(&mut self, c: char) -> core::fmt::Result {
        self.write_fmt(format_args!("<{}>", c as u32))
    }
}

mod kernels {
    pub trait Kernel<T> {
        const K: u32;
        fn helper(&self) -> u32 {
            5
        }
        fn run(&self, x: T) -> u32;
    }
}

struct Unit;
struct Wide;

#[unsafe_target_feature("sse2")]
impl kernels::Kernel<u8> for Unit {
    const K: u32 = 3;
    fn run(&self, x: u8) -> u32 {
        Self::K + self.helper() + u32::from(x)
    }
}

#[unsafe_target_feature("sse2")]
impl self::kernels::Kernel<u16> for Wide {
    const K: u32 = 30;
    fn run(&self, x: u16) -> u32 {
        Self::K + self.helper() + u32::from(x)
    }
}

fn main() {
    let mut log = Log(String::new());
    core::fmt::Write::write_char(&mut log, 'a').unwrap();
    assert_eq!(log.0, "<97>");
    assert_eq!(kernels::Kernel::run(&Unit, 1), 9);
    assert_eq!(kernels::Kernel::run(&Wide, 1), 36);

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

    assert_eq!(Between(1, 4).rev().collect::<Vec<_>>(), [3, 2, 1]);
    let mut grid = Grid(vec![1u8, 2, 3]);
    grid[1] = 7;
    grid.reverse();
    assert_eq!(grid.0, [3, 7, 1]);
}
