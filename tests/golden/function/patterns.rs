use lunvek::unsafe_target_feature;

// Each pattern stays in the inner function; the outer one binds a name of
// its position.
#[unsafe_target_feature("avx2")]
pub fn patterns(
    (a, b): (u8, u8),
    Point { x, y: _ }: Point,
    &c: &u8,
    [d, ..]: [u8; 4],
    Wrapper(e): Wrapper,
    mut f: u8,
    _: u8,
) -> u8 {
    a + b + x + c + d + e + f
}

// A parameter's `cfg` goes with it everywhere; its lint levels stay on the
// pattern.
#[unsafe_target_feature("avx2")]
fn parameter_attributes(
    #[cfg(feature = "wide")] wide: u64,
    #[allow(unused_mut)] mut narrow: u8,
    #[cfg_attr(test, cfg(unix), allow(unused))] x: u8,
) {
}
