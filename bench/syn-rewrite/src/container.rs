//! Items by kind, impl blocks and modules: each function found goes to the
//! function rewrite, and the container is printed back around the results.

use proc_macro2::TokenStream;
use quote::ToTokens;
use syn::{AttrStyle, Attribute, Error, ImplItem, Item, ItemFn, ItemImpl, ItemMod, LitStr, Result};

use crate::function::{process_function, ImplContext};
use crate::UNSUPPORTED;

/// `top_level`: the item carries the attribute itself, so a kind that has
/// no rewrite is an error rather than a neighbour left alone.
pub fn process_item(feature: &LitStr, item: Item, top_level: bool) -> TokenStream {
    match item {
        Item::Fn(function) => process_function(feature, &function, None),
        Item::Impl(block) => process_impl(feature, block),
        Item::Mod(module) => process_mod(feature, module, None),
        other if top_level => Error::new_spanned(&other, UNSUPPORTED).to_compile_error(),
        other => other.into_token_stream(),
    }
}

pub fn process_impl(feature: &LitStr, block: ItemImpl) -> TokenStream {
    rewrite_impl(feature, block).unwrap_or_else(|error| error.to_compile_error())
}

fn rewrite_impl(feature: &LitStr, mut block: ItemImpl) -> Result<TokenStream> {
    if let Some(token) = &block.defaultness {
        return Err(Error::new(token.span, UNSUPPORTED));
    }
    if let Some(token) = &block.unsafety {
        return Err(Error::new(token.span, UNSUPPORTED));
    }
    let items = std::mem::take(&mut block.items);
    let context = ImplContext {
        generics: &block.generics,
        self_ty: &block.self_ty,
    };
    let mut rewritten = Vec::with_capacity(items.len());
    for item in items {
        rewritten.push(match item {
            ImplItem::Method(method) => {
                if let Some(token) = &method.defaultness {
                    return Err(Error::new(token.span, UNSUPPORTED));
                }
                let function = ItemFn {
                    attrs: method.attrs,
                    vis: method.vis,
                    sig: method.sig,
                    block: Box::new(method.block),
                };
                ImplItem::Verbatim(process_function(feature, &function, Some(context)))
            }
            other => other,
        });
    }
    block.items = rewritten;
    Ok(block.into_token_stream())
}

/// With a `selection` (the features of one copy made by the specialising
/// attribute), the items marked for other features are left out first.
pub fn process_mod(feature: &LitStr, module: ItemMod, selection: Option<&[String]>) -> TokenStream {
    rewrite_mod(feature, module, selection).unwrap_or_else(|error| error.to_compile_error())
}

fn rewrite_mod(
    feature: &LitStr,
    mut module: ItemMod,
    selection: Option<&[String]>,
) -> Result<TokenStream> {
    let Some((brace, items)) = module.content.take() else {
        return Ok(module.into_token_stream());
    };
    let mut rewritten = Vec::with_capacity(items.len());
    for mut item in items {
        if let Some(selection) = selection {
            if let Item::Verbatim(_) = item {
                // Tokens syn does not model: their markers cannot be read.
                return Err(Error::new_spanned(&module, UNSUPPORTED));
            }
            if !select(&mut item, selection)? {
                continue;
            }
        }
        rewritten.push(Item::Verbatim(process_item(feature, item, false)));
    }
    module.content = Some((brace, rewritten));
    Ok(module.into_token_stream())
}

/// Whether the item stays: every `#[for_target_feature("...")]` on it must
/// name one of the selected features. The markers of an item that stays are
/// removed.
fn select(item: &mut Item, selection: &[String]) -> Result<bool> {
    let Some(attrs) = attrs_mut(item) else {
        return Ok(true);
    };
    let mut index = 0;
    while index < attrs.len() {
        if !is_marker(&attrs[index]) {
            index += 1;
            continue;
        }
        let wanted: LitStr = attrs[index].parse_args()?;
        if !selection.iter().any(|feature| *feature == wanted.value()) {
            return Ok(false);
        }
        attrs.remove(index);
    }
    Ok(true)
}

fn is_marker(attr: &Attribute) -> bool {
    matches!(attr.style, AttrStyle::Outer)
        && attr.path.is_ident("for_target_feature")
        && matches!(
            attr.tokens.clone().into_iter().next(),
            Some(proc_macro2::TokenTree::Group(_))
        )
}

fn attrs_mut(item: &mut Item) -> Option<&mut Vec<Attribute>> {
    Some(match item {
        Item::Const(item) => &mut item.attrs,
        Item::Enum(item) => &mut item.attrs,
        Item::ExternCrate(item) => &mut item.attrs,
        Item::Fn(item) => &mut item.attrs,
        Item::ForeignMod(item) => &mut item.attrs,
        Item::Impl(item) => &mut item.attrs,
        Item::Macro(item) => &mut item.attrs,
        Item::Macro2(item) => &mut item.attrs,
        Item::Mod(item) => &mut item.attrs,
        Item::Static(item) => &mut item.attrs,
        Item::Struct(item) => &mut item.attrs,
        Item::Trait(item) => &mut item.attrs,
        Item::TraitAlias(item) => &mut item.attrs,
        Item::Type(item) => &mut item.attrs,
        Item::Union(item) => &mut item.attrs,
        Item::Use(item) => &mut item.attrs,
        _ => return None,
    })
}
