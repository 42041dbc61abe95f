//! The floor of a macro that reads all of its input: every token tree of the
//! item is fetched from the compiler, its text read, and a new token built
//! from that text and the original span; every group is rebuilt around its
//! rebuilt contents. Nothing else is done with the tokens.

use proc_macro::{Group, Ident, Literal, Punct, TokenStream, TokenTree};
use std::str::FromStr;

#[proc_macro_attribute]
pub fn unsafe_target_feature(_args: TokenStream, item: TokenStream) -> TokenStream {
    rebuild(item)
}

#[proc_macro_attribute]
pub fn unsafe_target_feature_specialize(_args: TokenStream, item: TokenStream) -> TokenStream {
    rebuild(item)
}

/// Recursion follows the nesting of the input, which the compiler's own
/// parser has already bounded.
fn rebuild(stream: TokenStream) -> TokenStream {
    stream.into_iter().map(rebuild_tree).collect()
}

fn rebuild_tree(tree: TokenTree) -> TokenTree {
    match tree {
        TokenTree::Group(group) => {
            let mut copy = Group::new(group.delimiter(), rebuild(group.stream()));
            copy.set_span(group.span());
            TokenTree::Group(copy)
        }
        TokenTree::Ident(ident) => {
            let text = ident.to_string();
            let copy = match text.strip_prefix("r#") {
                Some(raw) => Ident::new_raw(raw, ident.span()),
                None => Ident::new(&text, ident.span()),
            };
            TokenTree::Ident(copy)
        }
        TokenTree::Punct(punct) => {
            let mut copy = Punct::new(punct.as_char(), punct.spacing());
            copy.set_span(punct.span());
            TokenTree::Punct(copy)
        }
        TokenTree::Literal(literal) => {
            let mut copy =
                Literal::from_str(&literal.to_string()).expect("a literal prints as a literal");
            copy.set_span(literal.span());
            TokenTree::Literal(copy)
        }
    }
}
