//! Compile code with extra CPU target features while keeping safe
//! signatures: the rewritten code moves the `unsafe` into generated wrappers.
//!
//! The macros are implemented by a C++ core (built by `build.rs`); this crate
//! is their registration table and the adapter that carries tokens to it.

extern crate proc_macro;

mod host;

use host::MacroId;
use proc_macro::TokenStream;

/// Compiles a function, every function of an impl block, or every function
/// of a module with the target features named by the argument, as
/// `#[unsafe_target_feature("avx2")]`, behind safe signatures.
#[proc_macro_attribute]
pub fn unsafe_target_feature(args: TokenStream, item: TokenStream) -> TokenStream {
    host::call(MacroId::UnsafeTargetFeature, args, item)
}

/// Replaces a module by one copy per argument entry, each compiled with that
/// entry's target features, as
/// `#[unsafe_target_feature_specialize("avx2", "avx512ifma")]`.
#[proc_macro_attribute]
pub fn unsafe_target_feature_specialize(args: TokenStream, item: TokenStream) -> TokenStream {
    host::call(MacroId::UnsafeTargetFeatureSpecialize, args, item)
}
