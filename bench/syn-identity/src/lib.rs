//! The least any macro built on the usual parsing stack pays: the item is
//! parsed into a full syntax tree and printed straight back.

use proc_macro::TokenStream;
use quote::ToTokens;

#[proc_macro_attribute]
pub fn unsafe_target_feature(_args: TokenStream, item: TokenStream) -> TokenStream {
    round_trip(item)
}

#[proc_macro_attribute]
pub fn unsafe_target_feature_specialize(_args: TokenStream, item: TokenStream) -> TokenStream {
    round_trip(item)
}

fn round_trip(item: TokenStream) -> TokenStream {
    let item = syn::parse_macro_input!(item as syn::Item);
    let mut out = proc_macro2::TokenStream::new();
    item.to_tokens(&mut out);
    out.into()
}
