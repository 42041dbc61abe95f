// A signature naming an item each copy defines for itself: no dispatcher
// function fits every copy, so the refusal stands at the function's name,
// and the function the dispatcher can forward is still there.
#![deny(warnings)]

#[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
pub mod simd {
    pub struct Acc(pub u32);

    pub fn start() -> Acc {
    //~^ ERROR 12: cannot dispatch: the signature names `Acc`, which each copy defines for itself
        Acc(0)
    }

    pub fn add(acc: &mut Acc, x: u32) {
    //~^ ERROR 12: cannot dispatch: the signature names `Acc`, which each copy defines for itself
        acc.0 += x;
    }

    pub fn plain(x: u32) -> u32 {
        x
    }
}

pub fn uses_the_rest() -> u32 {
    simd::plain(1)
}
