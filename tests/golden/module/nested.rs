// Annotated modules inside annotated modules: each function is wrapped once,
// its inner function carrying every list, whatever name the inner
// attribute is imported under.
#[unsafe_target_feature("sse2")]
pub mod outer {
    use lunvek::unsafe_target_feature as tf;

    pub fn plain() {}

    #[tf("avx2")]
    pub mod inner {
        pub struct S;

        impl S {
            pub fn method(&self) -> u8 {
                1
            }
            pub unsafe fn raw(&self) {}
        }

        pub fn twice(x: u32) -> u32 {
            2 * x
        }

        #[lunvek::unsafe_target_feature("fma")]
        pub mod innermost {
            pub fn deepest() {}
        }
    }

    #[tf("avx2")]
    impl super::T {
        pub fn on_impl(&self) {}
    }
}

pub struct T;

use lunvek::unsafe_target_feature;
