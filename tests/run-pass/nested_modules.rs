//! Annotated modules inside annotated modules, under the attribute's own
//! name and a renamed import: each function is wrapped once, its inner
//! function carrying every list; a specialised module inside an annotated
//! one still dispatches.
#![deny(warnings)]

#[lunvek::unsafe_target_feature("sse2")]
pub mod outer {
    use lunvek::unsafe_target_feature as tf;

    pub fn plain(x: u32) -> u32 {
        x + 1
    }

    #[tf("sse3")]
    pub mod inner {
        pub struct S(pub u8);

        impl S {
            pub fn method(&self) -> u8 {
                self.0
            }
            /// # Safety
            /// None needed.
            pub unsafe fn raw(&self) -> u8 {
                self.0 + 1
            }
        }

        pub fn twice(x: u32) -> u32 {
            2 * x
        }

        #[lunvek::unsafe_target_feature("ssse3")]
        pub mod innermost {
            pub fn deepest() -> u32 {
                7
            }
        }
    }

    #[tf("sse3")]
    impl super::T {
        pub fn on_impl(&self) -> u8 {
            9
        }
    }

    #[lunvek::unsafe_target_feature_specialize("sse2", "sse3", dispatch)]
    pub mod simd {
        pub fn dot(a: &[f32], b: &[f32]) -> f32 {
            a.iter().zip(b).map(|(x, y)| x * y).sum()
        }
    }
}

pub struct T;

fn main() {
    assert_eq!(outer::plain(1), 2);
    if std::is_x86_feature_detected!("sse3") {
        assert_eq!(outer::inner::S(3).method(), 3);
        assert_eq!(unsafe { outer::inner::S(3).raw() }, 4);
        assert_eq!(outer::inner::twice(4), 8);
        assert_eq!(T.on_impl(), 9);
        if std::is_x86_feature_detected!("ssse3") {
            assert_eq!(outer::inner::innermost::deepest(), 7);
        }
    }
    assert_eq!(outer::simd::dot(&[1.0, 2.0], &[3.0, 4.0]), 11.0);
}
