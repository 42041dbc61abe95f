//! The cheapest attribute possible: the item goes back as the handle the
//! compiler gave us, without a single token being read.

use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn unsafe_target_feature(_args: TokenStream, item: TokenStream) -> TokenStream {
    item
}

#[proc_macro_attribute]
pub fn unsafe_target_feature_specialize(_args: TokenStream, item: TokenStream) -> TokenStream {
    item
}
