pub struct S;

impl S {
    #[lunvek::unsafe_target_feature("avx2")]
    pub fn method(&self) {}
    //~^ ERROR 19: unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`: a `self` parameter makes this a method, which the rewrite wraps only from its impl block
}
