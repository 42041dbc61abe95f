// Without `dispatch`, an impl that every copy would hold for a type from
// outside the module gets one error at its header, and no copy holds it.
// Impls that compile as they are keep their output: one naming an item of
// the module, a marked one, and any in a module of one entry. With
// `dispatch`, one entry's impl is the dispatcher's all the same.
#[unsafe_target_feature_specialize("sse2", "avx2")]
pub mod simd {
    pub struct Acc(pub u32);

    impl super::Samples {
    //~^ ERROR 5: this impl would be repeated in every copy of the module, which the compiler rejects as duplicate definitions; add `dispatch` to the entries, or move the impl out of the module
        pub fn sum(&self) -> f32 { self.0.iter().sum() }
    }

    impl<T> core::ops::Add<T> for super::Samples where T: Copy {
    //~^ ERROR 5: this impl would be repeated in every copy of the module, which the compiler rejects as duplicate definitions; add `dispatch` to the entries, or move the impl out of the module
        type Output = Self;
        fn add(self, _: T) -> Self { self }
    }

    impl From<Acc> for super::Samples {
        fn from(acc: Acc) -> Self { super::Samples(vec![acc.0 as f32]) }
    }

    #[for_target_feature("avx2")]
    impl super::Samples {
        pub fn wide(&self) {}
    }
}

#[unsafe_target_feature_specialize("avx2")]
pub mod lone {
    impl super::Samples {
        pub fn lone(&self) {}
    }
}

#[unsafe_target_feature_specialize("avx2", dispatch)]
pub mod single {
    impl super::Samples {
        pub fn single(&self) {}
    }
}

pub struct Samples(pub Vec<f32>);

use lunvek::unsafe_target_feature_specialize;
