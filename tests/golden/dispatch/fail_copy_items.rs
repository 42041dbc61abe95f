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
    //~^ ERROR 12: cannot dispatch: the signature names `Acc`, which each copy defines for itself
    pub fn push(acc: &mut self::Acc, x: u32) { acc.0 += x; }
    //~^ ERROR 12: cannot dispatch: the signature names `Acc`, which each copy defines for itself
    pub fn widen(x: u32) -> Wide { x as Wide }
    //~^ ERROR 12: cannot dispatch: the signature names `Wide`, which each copy defines for itself
    //~| ERROR(rustc) 29: cannot find type `Wide` in this scope
    //~| ERROR(rustc) 41: cannot find type `Wide` in this scope
    pub fn table() -> Map<u32, u32> { Map::new() }
    //~^ ERROR 12: cannot dispatch: the signature names `Map`, which each copy defines for itself
    //~| ERROR(rustc) 23: cannot find type `Map` in this scope
    //~| ERROR(rustc) 39: cannot find type `Map` in this scope
    pub fn block(x: [u8; N]) -> u8 { x[0] }
    //~^ ERROR 12: cannot dispatch: the signature names `N`, which each copy defines for itself
    pub fn bounded<K: Kernel>(k: K) -> K { k }
    //~^ ERROR 12: cannot dispatch: the signature names `Kernel`, which each copy defines for itself
    pub fn boxed(k: Box<dyn Kernel>) -> Box<dyn Kernel> { k }
    //~^ ERROR 12: cannot dispatch: the signature names `Kernel`, which each copy defines for itself
    pub fn deep(d: inner::Deep) -> inner::Deep { d }
    //~^ ERROR 12: cannot dispatch: the signature names `inner`, which each copy defines for itself
    pub fn where_clause<T>(t: T) -> T where Acc: Into<T> { t }
    //~^ ERROR 12: cannot dispatch: the signature names `Acc`, which each copy defines for itself

    pub fn other_module(x: super::Acc) -> std::fmt::Result { let _ = x; Ok(()) }
    //~^ ERROR(rustc) 35: cannot find type `Acc` in module `super`
    pub fn associated<I: Iterator<Item = u32>>(i: I) -> u32 { i.sum() }
    pub fn shadowed<Acc: Copy>(x: Acc) -> Acc { x }
}

use lunvek::unsafe_target_feature_specialize;
