//! Methods whose receivers name their type: boxed, reference-counted,
//! pinned and spelled-out references, by value and by `mut` binding.
#![deny(warnings)]

use lunvek::unsafe_target_feature;
use std::pin::Pin;
use std::rc::Rc;
use std::sync::Arc;

pub struct Counter {
    pub count: u32,
}

#[unsafe_target_feature("sse2")]
impl Counter {
    pub fn boxed(self: Box<Self>) -> u32 {
        self.count
    }

    pub fn boxed_mut(mut self: Box<Self>) -> Box<Self> {
        self.count += 1;
        self
    }

    pub fn shared(self: Rc<Self>) -> u32 {
        self.count + 10
    }

    pub fn atomic(self: Arc<Self>) -> u32 {
        self.count + 20
    }

    pub fn pinned(mut self: Pin<&mut Self>) -> u32 {
        self.count += 2;
        self.count
    }

    pub fn spelled(self: &Self) -> u32 {
        self.count + 30
    }

    pub fn spelled_mut(self: &mut Self, by: u32) {
        self.count += by;
    }
}

pub trait Describe {
    fn describe(self: Box<Self>) -> u32;
}

#[unsafe_target_feature("sse2")]
impl Describe for Counter {
    fn describe(self: Box<Self>) -> u32 {
        self.count * 100
    }
}

fn main() {
    assert_eq!(Box::new(Counter { count: 1 }).boxed(), 1);
    assert_eq!(Box::new(Counter { count: 1 }).boxed_mut().count, 2);
    assert_eq!(Rc::new(Counter { count: 1 }).shared(), 11);
    assert_eq!(Arc::new(Counter { count: 1 }).atomic(), 21);
    let mut counter = Counter { count: 1 };
    assert_eq!(Pin::new(&mut counter).pinned(), 3);
    assert_eq!(counter.spelled(), 33);
    counter.spelled_mut(4);
    assert_eq!(counter.count, 7);
    let boxed: Box<dyn Describe> = Box::new(Counter { count: 2 });
    assert_eq!(boxed.describe(), 200);
}
