//! A client of every form of both attributes. `twin.rs` is this crate
//! written without them, line for line alike, so that each lint the twin
//! gets has a line to be looked for here. A line ending in `// unsafe: N`
//! brings in the unsafe code of N rewritten functions; one ending in
//! `// known limit: LINT` gets that lint here only, by the rewrite's nature.

use core::ops::{Add, AddAssign};
use lunvek::{unsafe_target_feature, unsafe_target_feature_specialize};

/// A point.
#[derive(Clone, Copy, Debug, Default, PartialEq)]
pub struct Point {
    /// Across.
    pub x: i32,
    /// Down.
    pub y: i32,
}

/// Sums the elements.
#[unsafe_target_feature("avx2")] // unsafe: 1 // known limit: clippy::inline_trait_bounds
pub fn sum<T: Copy + Add<Output = T> + Default>(xs: &[T]) -> T {
    let mut total = T::default();
    for &x in xs.iter() {
        total = total + x;
    }
    return total;
}

#[unsafe_target_feature("avx2")] // unsafe: 1
pub fn undocumented(mut n: u64, _: bool) -> u32 {
    n += 1;
    n as u32
}

#[unsafe_target_feature("avx2")] // unsafe: 1
fn never_called(x: u8) -> u8 {
    x
}

/// Reads the first byte.
#[unsafe_target_feature("avx2")] // unsafe: 1
#[inline]
pub fn first(xs: &[u8]) -> u8 {
    let p = xs.as_ptr();
    unsafe { *p }
}

/// Panics on an empty slice.
#[unsafe_target_feature("avx2")] // unsafe: 1
pub fn last<'a, T>(xs: &'a [T]) -> &'a T
where
    T: Copy,
{
    xs.last().unwrap()
}

#[unsafe_target_feature("avx2")] // unsafe: 8
impl Point {
    /// A new point.
    pub fn new(x: i32, y: i32) -> Point {
        Point { x, y }
    }

    /// By value.
    pub fn swapped(self) -> Point {
        Point { x: self.y, y: self.x }
    }

    /// By mutable value.
    pub fn doubled(mut self) -> Self {
        self.x *= 2;
        self.y *= 2;
        self
    }

    /// By reference.
    pub fn len2(&self) -> i32 {
        self.x * self.x + self.y * self.y
    }

    /// By mutable reference.
    pub fn shift(&mut self, by: i32, _: u8) {
        self.x += by;
    }

    /// With a named lifetime.
    pub fn x_ref<'a>(&'a self) -> &'a i32 {
        &self.x
    }

    /// With a named lifetime, mutably.
    pub fn y_mut<'a>(&'a mut self) -> &'a mut i32 {
        &mut self.y
    }

    pub(crate) fn crate_only(&self) -> bool {
        self.x == 0
    }
}

#[unsafe_target_feature("avx2")] // unsafe: 1
impl Add for Point {
    type Output = Point;

    fn add(self, rhs: Point) -> Point {
        Point { x: self.x + rhs.x, y: self.y + rhs.y }
    }
}

#[unsafe_target_feature("avx2")] // unsafe: 1
impl AddAssign for Point {
    fn add_assign(&mut self, rhs: Point) {
        *self = *self + rhs; // known limit: clippy::assign_op_pattern
    }
}

/// Something with a size.
pub trait Sized2 {
    /// The size.
    fn size(&self) -> usize;
}

#[unsafe_target_feature("avx2")] // unsafe: 1
impl<T: Clone> Sized2 for Vec<T> {
    fn size(&self) -> usize {
        let copy: Vec<T> = self.clone();
        copy.len()
    }
}

#[unsafe_target_feature("avx2")] // unsafe: 4
mod kernels {
    pub fn triple(x: u32) -> u32 {
        x * 3
    }

    pub(crate) fn crate_helper(x: u32) -> u32 {
        x
    }

    pub struct Acc(pub u32);

    impl Acc {
        pub fn push(&mut self, x: u32) {
            self.0 += x;
        }
    }

    pub mod nested {
        pub fn unused_helper(x: u32) -> u32 {
            x + 1
        }
    }
}

/// Uses the module's functions.
pub fn use_kernels() -> u32 {
    let mut acc = kernels::Acc(0);
    acc.push(kernels::triple(2));
    acc.0 + u32::from(Point::default().crate_only())
}

/// Specialised.
#[unsafe_target_feature_specialize("avx2")] // unsafe: 2
pub mod simd {
    /// The width.
    #[for_target_feature("avx2")]
    pub const WIDTH: usize = 32;
    #[for_target_feature("sse2")]
    pub const WIDTH: usize = 16;

    /// Scales the values.
    pub fn scale(xs: &mut [f32], by: f32) {
        for x in xs.iter_mut() {
            *x = *x * by;
        }
    }

    #[for_target_feature("avx2")]
    pub fn only_avx2(v: Vec<u8>) -> usize {
        v.len() + WIDTH
    }
}

/// Already unsafe.
#[unsafe_target_feature("avx2")]
pub unsafe fn raw_len(xs: &[u8]) -> usize {
    xs.len()
}

/// Sums a pair.
#[unsafe_target_feature("avx2")] // unsafe: 1
#[must_use]
#[track_caller]
pub fn pair_sum((a, b): (u32, u32), _: u8) -> u32 {
    a + b
}

/// For C callers.
#[unsafe_target_feature("avx2")] // unsafe: 1
#[no_mangle]
pub extern "C" fn lint_parity_double(x: u32) -> u32 {
    x * 2
}

/// Rarely needed.
#[unsafe_target_feature("avx2")] // unsafe: 1
#[cold]
#[inline(never)]
pub fn rarely(x: u32, #[allow(unused_variables)] unused: u8) -> u32 {
    x + 1
}

/// A counter.
pub struct Counter(pub u32);

#[unsafe_target_feature("avx2")] // unsafe: 2
impl Counter {
    /// Takes the box.
    pub fn boxed(self: Box<Self>) -> u32 {
        self.0
    }

    /// Later.
    pub async fn later(&self) -> u32 {
        self.0
    }
}
