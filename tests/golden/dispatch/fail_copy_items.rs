// A signature naming an item that each copy defines for itself is refused
// at the function's name; the other functions are still dispatched. Paths
// through another module, associated types and generic parameters of the
// same name are not the module's items.
#[unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
pub mod simd {
    pub struct Acc(pub u32);
    #[for_target_feature("avx2")]
    pub type Wide = u64;
    #[for_target_feature("avx2")]
    use std::collections::HashMap as Map;
    const N: usize = 4;
    pub trait Kernel {}
    pub mod inner {
        pub struct Deep;
    }

    pub fn new() -> Acc { Acc(0) }
    pub fn push(acc: &mut self::Acc, x: u32) { acc.0 += x; }
    pub fn widen(x: u32) -> Wide { x as Wide }
    pub fn table() -> Map<u32, u32> { Map::new() }
    pub fn block(x: [u8; N]) -> u8 { x[0] }
    pub fn bounded<K: Kernel>(k: K) -> K { k }
    pub fn boxed(k: Box<dyn Kernel>) -> Box<dyn Kernel> { k }
    pub fn deep(d: inner::Deep) -> inner::Deep { d }
    pub fn where_clause<T>(t: T) -> T where Acc: Into<T> { t }

    pub fn other_module(x: super::Acc) -> std::fmt::Result { let _ = x; Ok(()) }
    pub fn associated<I: Iterator<Item = u32>>(i: I) -> u32 { i.sum() }
    pub fn shadowed<Acc: Copy>(x: Acc) -> Acc { x }
}

use lunvek::unsafe_target_feature_specialize;
