// Which names resolve to the attributes, module by module.
use lunvek::{self as lv, unsafe_target_feature_specialize as copies};

#[lv::unsafe_target_feature("avx2")]
fn through_crate_alias() {}

#[copies("sse2")]
mod renamed {}

pub mod exports {
    pub use lunvek::unsafe_target_feature as public;
    use lunvek::unsafe_target_feature as private;

    #[private("avx2")]
    fn here() {}

    pub mod child {
        use super::*;
        #[private("avx2")]
        fn private_is_visible_below() {}
        #[public("avx2")]
        fn public_too() {}
    }
}

mod sibling {
    use crate::exports::public;
    use super::exports::*;

    #[public("avx2")]
    fn by_path() {}

    #[crate::exports::public("avx2")]
    fn by_full_path() {}

    // Not imported into this module: a name of the parent is not in scope.
    #[unsafe_target_feature("avx2")]
    //~^ ERROR 7: cannot find attribute `unsafe_target_feature` in this scope
    fn unbound() {}

    #[self::public("avx2")]
    fn through_self() {}
}

mod shadowed {
    // Another attribute of the same name hides lunvek's.
    use core::prelude::v1::test as unsafe_target_feature;

    #[unsafe_target_feature]
    fn a_test() {}
}

mod markers {
    // Outside a specialised module a marker is an unknown attribute.
    #[for_target_feature("avx2")]
    //~^ ERROR 7: cannot find attribute `for_target_feature` in this scope
    pub const LANES: usize = 8;
}
