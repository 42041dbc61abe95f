//! `async fn`s rewritten for a target feature, free and as methods, polled
//! to their results. On a compiler that builds a future's body without the
//! features the attribute refuses them instead (`tests/compiler.rs` says
//! which compilers do).
#![deny(warnings)]

use lunvek::unsafe_target_feature;
use std::future::Future;
use std::pin::Pin;
use std::task::{Context, Poll, RawWaker, RawWakerVTable, Waker};

#[unsafe_target_feature("sse2")]
pub async fn sum(xs: &[u32]) -> u32 {
    xs.iter().sum()
}

pub struct Scaled(pub u32);

#[unsafe_target_feature("sse2")]
impl Scaled {
    pub async fn times(&self, x: u32) -> u32 {
        let base = sum(&[x, x]).await;
        base * self.0
    }
}

fn no_op(_: *const ()) {}

fn clone(data: *const ()) -> RawWaker {
    RawWaker::new(data, &VTABLE)
}

static VTABLE: RawWakerVTable = RawWakerVTable::new(clone, no_op, no_op, no_op);

/// Polls a future that never waits to its result.
fn ready<F: Future>(future: F) -> F::Output {
    let waker = unsafe { Waker::from_raw(RawWaker::new(std::ptr::null(), &VTABLE)) };
    let mut context = Context::from_waker(&waker);
    let mut future = Box::pin(future);
    match Pin::as_mut(&mut future).poll(&mut context) {
        Poll::Ready(output) => output,
        Poll::Pending => panic!("the future waited"),
    }
}

fn main() {
    assert_eq!(ready(sum(&[1, 2, 3])), 6);
    assert_eq!(ready(Scaled(3).times(2)), 12);
}
