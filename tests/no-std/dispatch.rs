//! Built as a library without `std` (and, for `std_if`, once with the
//! `std` cfg set): nothing the dispatcher writes may name `std` then.
#![cfg_attr(not(feature = "std"), no_std)]
#![deny(warnings)]

#[lunvek::unsafe_target_feature_specialize("", "avx2", dispatch(no_std))]
pub mod bare {
    pub fn one() -> u32 {
        1
    }
}

#[lunvek::unsafe_target_feature_specialize("", "avx2", dispatch(std_if(feature = "std")))]
pub mod either {
    pub fn one() -> u32 {
        1
    }
}

pub fn both() -> u32 {
    bare::one() + either::one()
}
