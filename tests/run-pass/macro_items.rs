//! Items that a `macro_rules!` macro hands on as `$item`, which come in an
//! invisible group: the functions, impl blocks and nested modules among
//! them are rewritten, the dispatcher forwards to their functions, and the
//! other items stay as they are.
#![deny(warnings)]

macro_rules! in_module {
    ($($item:item)*) => {
        #[lunvek::unsafe_target_feature("sse2")]
        mod kernels {
            $($item)*
        }
    };
}

in_module! {
    pub fn twice(x: u32) -> u32 {
        2 * x
    }
    pub struct Acc(pub u32);
    impl Acc {
        pub fn add(&mut self, x: u32) -> u32 {
            self.0 += x;
            self.0
        }
    }
    pub mod nested {
        pub fn four() -> u32 {
            4
        }
    }
}

// An item whose attribute the macro writes before the group.
macro_rules! documented {
    ($item:item) => {
        #[lunvek::unsafe_target_feature("sse2")]
        mod documented {
            /// Documented by the macro.
            $item
        }
    };
}

documented! {
    pub fn thrice(x: u32) -> u32 {
        3 * x
    }
}

macro_rules! dispatched {
    ($($item:item)*) => {
        #[lunvek::unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
        pub mod simd {
            $($item)*
        }
    };
}

dispatched! {
    pub fn dot(a: &[f32], b: &[f32]) -> f32 {
        a.iter().zip(b).map(|(x, y)| x * y).sum()
    }
}

fn main() {
    assert_eq!(kernels::twice(21), 42);
    assert_eq!(kernels::Acc(40).add(2), 42);
    assert_eq!(kernels::nested::four(), 4);
    assert_eq!(documented::thrice(3), 9);
    assert_eq!(simd::dot(&[1.0, 2.0], &[3.0, 4.0]), 11.0);
}
