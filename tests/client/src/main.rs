use lunvek::unsafe_target_feature;

#[unsafe_target_feature("sse2")]
fn sum(values: &[u32]) -> u32 {
    values.iter().sum()
}

fn main() {
    assert_eq!(sum(&[1, 2, 3]), 6);
}
