// A half-typed signature, as an editor shows it while the user types: its
// error stands in its place, and the module's other functions are rewritten,
// so their uses elsewhere resolve (scripts/check-editor-types shows
// rust-analyzer keeping their types). The compiler reports its own parse
// errors in place of these, so this is no compile-fail case.
use lunvek::unsafe_target_feature;

#[unsafe_target_feature("avx2")]
mod kernels {
    pub fn sum(xs: &[u32]) -> u32 {
        xs.iter().sum()
    }

    pub fn half(a: u32, b: ) -> u32 {
    //~^ ERROR 28: unexpected end of input, expected type
        a
    }

    pub fn count(xs: &[u32]) -> usize {
        xs.len()
    }

    pub fn unfinished(xs: &[u32]) ->
    pub fn last(xs: &[u32]) -> Option<&u32> {
    //~^ ERROR 5: expected type
        xs.last()
    }
}

pub fn uses() -> usize {
    kernels::sum(&[1]) as usize + kernels::count(&[]) + kernels::last(&[]).map_or(0, |_| 1)
}
