//! One copy of a module per feature set, each rewritten for its features.

use proc_macro2::TokenStream;
use syn::parse::{Parse, ParseStream};
use syn::punctuated::Punctuated;
use syn::{parenthesized, parse_quote, Error, Ident, ItemMod, LitStr, Result, Token};

use crate::container::process_mod;

mod kw {
    syn::custom_keyword!(conditional);
}

/// `"avx2"`, or `conditional("avx2", <cfg predicate>)` for a copy that
/// exists only where the predicate holds.
pub enum Entry {
    Plain(LitStr),
    Conditional {
        feature: LitStr,
        condition: TokenStream,
    },
}

impl Parse for Entry {
    fn parse(input: ParseStream) -> Result<Self> {
        if !input.peek(kw::conditional) {
            return input.parse().map(Entry::Plain);
        }
        input.parse::<kw::conditional>()?;
        let content;
        parenthesized!(content in input);
        let feature = content.parse()?;
        content.parse::<Token![,]>()?;
        let condition = content.parse()?;
        Ok(Entry::Conditional { feature, condition })
    }
}

pub fn specialize(entries: Punctuated<Entry, Token![,]>, module: ItemMod) -> Result<TokenStream> {
    let mut out = TokenStream::new();
    for entry in entries {
        let (feature, condition) = match entry {
            Entry::Plain(feature) => (feature, None),
            Entry::Conditional { feature, condition } => (feature, Some(condition)),
        };
        let selection: Vec<String> = feature
            .value()
            .split(',')
            .map(|piece| piece.replace(' ', ""))
            .collect();
        let name = format!("{}_{}", module.ident, selection.join("_"));
        let mut ident: Ident = syn::parse_str(&name).map_err(|_| {
            Error::new(
                feature.span(),
                format!("`{}` is not a valid module name", name),
            )
        })?;
        ident.set_span(module.ident.span());

        let mut copy = module.clone();
        copy.ident = ident;
        if let Some(condition) = condition {
            copy.attrs.push(parse_quote!(#[cfg(#condition)]));
        }
        out.extend(process_mod(&feature, copy, Some(&selection)));
    }
    Ok(out)
}
