// A constant read through `Self` in a signature's array length: through
// the self type in a non-generic impl; a generic impl keeps the compiler's
// rule that a generic `Self` cannot stand there.
pub struct Arr;

#[unsafe_target_feature("avx2")]
impl Arr {
    const N: usize = 4;
    pub fn zeros(&self) -> [u8; Self::N] {
        [0; Self::N]
    }
}

pub struct Wide<T>(T);

#[unsafe_target_feature("avx2")]
impl<T> Wide<T> {
    const N: usize = 4;
    pub fn zeros(&self) -> [u8; Self::N] {
    //~^ ERROR(rustc) 33: generic `Self` types are currently not permitted in anonymous constants
    //~| ERROR(rustc) 33: generic parameters may not be used in const operations
        [0; Self::N]
    }
}

use lunvek::unsafe_target_feature;
