// A constant read through `Self` in a signature's array length reaches the
// local trait's declaration through the self type in a non-generic impl. (A
// generic impl keeps the compiler's rule that a generic `Self` cannot stand
// there, and its errors.)
pub struct Arr;

#[unsafe_target_feature("avx2")]
impl Arr {
    const N: usize = 4;
    pub fn zeros(&self) -> [u8; Self::N] {
        [0; Self::N]
    }
}

use lunvek::unsafe_target_feature;
