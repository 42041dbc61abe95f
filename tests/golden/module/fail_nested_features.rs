// A function inside nested annotated modules is compiled with every list:
// the body of `reaches` calls a function that needs SSE3 as safe code, which
// only a body compiled with SSE3 may; the body of `misses`, compiled with
// SSE2 alone, may not.
#[target_feature(enable = "sse3")]
fn needs_sse3() -> u32 {
    3
}

#[unsafe_target_feature("sse2")]
mod outer {
    use lunvek::unsafe_target_feature as tf;

    #[tf("sse3")]
    pub mod inner {
        pub fn reaches() -> u32 {
            super::super::needs_sse3()
        }
    }

    pub fn misses() -> u32 {
        super::needs_sse3()
        //~^ ERROR(rustc) 9: call to function `needs_sse3` with `#[target_feature]` is unsafe and requires unsafe block
        //~| HELP in order for the call to be safe, the context requires the following additional target feature: sse3
    }
}

use lunvek::unsafe_target_feature;
