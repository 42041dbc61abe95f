// Copies refused as a whole (a malformed marker): their refusals stand
// alone, without a dispatcher that would call copies that are not there.
#[unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
mod m {
    #[for_target_feature(sse2)]
    //~^ ERROR 26: expected string literal
    const C: u8 = 1;
    pub fn f() {}
}

use lunvek::unsafe_target_feature_specialize;
