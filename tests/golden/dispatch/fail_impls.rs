// What a dispatched impl refuses, each at its construct, once: the copies
// leave it out and the dispatcher holds the refusal in its place.
#[unsafe_target_feature_specialize("sse2", "avx2", dispatch)]
pub mod simd {
    pub struct Acc(pub u32);

    impl super::Samples {
        pub const ZERO: Acc = Acc(0);
        //~^ ERROR 31: cannot dispatch: this item is emitted once, outside the copies, and names `Acc`, which each copy defines for itself
        pub fn iter(&self) -> impl Iterator<Item = &f32> + '_ { self.0.iter() }
        //~^ ERROR 31: cannot dispatch: the method returns `impl Trait`, which is an opaque type of its own in each copy; return a concrete type or a `Box<dyn Trait>`
        #[for_target_feature("avx2")]
        //~^ ERROR 9: cannot dispatch: a marked method of an impl that every copy holds, which no copy can leave out; put the method in a marked impl of its own
        pub fn wide(&self) {}
        pub fn acc(&self) -> Acc { Acc(0) }
        //~^ ERROR 16: cannot dispatch: the signature names `Acc`, which each copy defines for itself
        pub const fn len(&self) -> usize { 0 }
        //~^ ERROR 13: unsupported by #[unsafe_target_feature(...)]: `const fn` cannot carry target features; leave it outside the annotated item
        pub fn sum(&self) -> f32 { self.0.iter().sum() }
    }

    unsafe impl Send for super::Raw {}
    //~^ ERROR 5: cannot dispatch: the rewrite does not take an `unsafe impl` or a `default impl`; move it out of the module

    impl super::Raw {
        generated_methods!();
        //~^ ERROR 9: cannot dispatch: the methods a macro defines in this impl cannot be named in the copies; write them out, or move the impl out of the module
    }
}

pub struct Samples(pub Vec<f32>);
pub struct Raw;

use lunvek::unsafe_target_feature_specialize;
