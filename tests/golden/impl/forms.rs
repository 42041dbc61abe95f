#[unsafe_target_feature("avx2")]
impl core::ops::Add for S {
    type Output = S;
    fn add(self, rhs: S) -> S {
        S
    }
}

#[unsafe_target_feature("avx2")]
impl<T: Copy> W<T>
where
    T: Default,
{
    #![allow(dead_code)]
    const K: u8 = 1;
    pub fn get<U>(&self, u: U) -> T {
        self.0
    }
    fn new() -> Self {
        W(T::default())
    }
    fn f(&mut self, mut n: u32, _: u8) {}
    fn take(mut self) -> Self {
        self
    }
    fn wrap(x: T) -> Option<Self> {
        None
    }
    fn pair(&'static self, other: &Self, v: Vec<Self>) -> (Self, u8) {
        todo!()
    }
    fn bound<V: Into<Self>>(v: V) -> Result<Self, ()> where V: Clone {
        Ok(v.into())
    }
    #[test]
    fn tested() {}
    unsafe fn raw(&self) {}
    m!();
}

#[unsafe_target_feature("avx2")]
impl<'a, const N: usize> Buf<'a, N> {
    fn first(&self) -> &'a u8 {
        &self.0[0]
    }
}

// The trait, named by a path, is brought into scope without its generic
// arguments; a constant in an array length is read through the self type.
#[unsafe_target_feature("avx2")]
impl kernels::Kernel<u8> for Arr {
    const N: usize = 4;
    fn run(&self, x: [u8; Self::N]) -> [u8; Self::N] {
        x
    }
}

#[unsafe_target_feature("avx2")]
impl !Send for S {}

#[unsafe_target_feature("avx2")]
impl S {}
use lunvek::unsafe_target_feature;
