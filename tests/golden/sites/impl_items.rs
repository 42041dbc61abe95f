// The attribute on the items of impl blocks and traits, through an alias.
use lunvek::unsafe_target_feature as tf;

pub struct Rgb(pub u8, pub u8, pub u8);

impl Rgb {
    // No receiver: rewritten as a free function.
    #[tf("avx2")]
    pub fn grey(level: u8) -> u8 {
        level
    }
    // A receiver: only the impl block knows `Self`.
    #[tf("avx2")]
    pub fn red(&self) -> u8 {
    //~^ ERROR 16: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`: a `self` parameter makes this a method, which the rewrite wraps only from its impl block
        self.0
    }
    const BLACK: u8 = 0;
}

impl core::ops::Not for Rgb {
    type Output = Rgb;
    #[lunvek::unsafe_target_feature("avx2")]
    fn not(self) -> Rgb {
    //~^ ERROR 12: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`: a `self` parameter makes this a method, which the rewrite wraps only from its impl block
        Rgb(!self.0, !self.1, !self.2)
    }
}

impl Default for Rgb {
    #[::lunvek::unsafe_target_feature("avx2")]
    fn default() -> Rgb {
        Rgb(0, 0, 0)
    }
}

pub trait Channels {
    #[tf("avx2")]
    fn count() -> usize {
        3
    }
    #[tf("avx2")]
    fn first(&self) -> u8 {
    //~^ ERROR 14: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`: a `self` parameter makes this a method, which the rewrite wraps only from its impl block
        0
    }
    #[tf("avx2")]
    fn declared();
    //~^ ERROR 5: unsupported by #[unsafe_target_feature(...)]: the rewrite reads only functions with a body, impl blocks and modules; put the attribute on those that need the features
}
