//! The target-feature rewrite written the usual way, on syn's syntax tree
//! and quote's templates: what a user would otherwise add to a crate that
//! already builds syn, and the anchor the benchmark compares lunvek with.
//!
//! `#[unsafe_target_feature("avx2")]` on a function replaces it by a safe
//! function of the same signature that holds an `unsafe` inner function
//! carrying `#[target_feature(enable = "avx2")]` and the body, and calls it
//! in an `unsafe` block. On an impl block every method is rewritten, the
//! inner function becoming the method of a local trait implemented for the
//! self type, so that it can take the receiver and use the impl's generic
//! parameters. On an inline module every function, impl block and module in
//! it is rewritten, other items are left as they are.
//!
//! `#[unsafe_target_feature_specialize("sse2", conditional("avx2", cond))]`
//! on a module emits one copy of it per entry (`simd_sse2`, `simd_avx2`),
//! the conditional ones under `#[cfg(cond)]`, each rewritten for its
//! features; an item marked `#[for_target_feature("avx2")]` stays only in
//! the copies whose features include `avx2`.
//!
//! Covered: generic functions and impls (lifetimes, bounds, const
//! parameters, where clauses), parameters bound to a name (`mut` and `ref`
//! included) or written as `_`, the receivers `self`, `mut self`, `&self`
//! and `&mut self` (with a lifetime too), and on the function the
//! attributes `#[inline]`, `#[inline(always)]`, `#[test]` (the test exists
//! only where the feature is enabled), `#[cfg]`, `#[allow]`, `#[deny]`,
//! `#[rustfmt::skip]` and doc comments. An `unsafe fn` only gets the
//! attribute. Refused with a compile error: `const`, `async` and `extern`
//! functions, variadics, other parameter patterns, typed receivers
//! (`self: Box<Self>`), attributes on parameters, any other attribute on a
//! function or inner attributes in its body, `default` and `unsafe` impl
//! blocks, and the attribute on any other kind of item.

use proc_macro::TokenStream;
use syn::parse::Parser;
use syn::punctuated::Punctuated;
use syn::{parse_macro_input, Item, ItemMod, LitStr, Token};

mod container;
mod function;
mod specialize;

const UNSUPPORTED: &str = "unsupported by #[unsafe_target_feature(...)]";

#[proc_macro_attribute]
pub fn unsafe_target_feature(args: TokenStream, item: TokenStream) -> TokenStream {
    let feature = parse_macro_input!(args as LitStr);
    let item = parse_macro_input!(item as Item);
    container::process_item(&feature, item, true).into()
}

#[proc_macro_attribute]
pub fn unsafe_target_feature_specialize(args: TokenStream, item: TokenStream) -> TokenStream {
    let entries = match Punctuated::<specialize::Entry, Token![,]>::parse_terminated.parse(args) {
        Ok(entries) => entries,
        Err(error) => return error.to_compile_error().into(),
    };
    let module = parse_macro_input!(item as ItemMod);
    specialize::specialize(entries, module)
        .unwrap_or_else(|error| error.to_compile_error())
        .into()
}
