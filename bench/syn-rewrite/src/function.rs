//! One function: the safe outer function around the `unsafe` inner one.

use proc_macro2::TokenStream;
use quote::{format_ident, quote};
use syn::ext::IdentExt;
use syn::punctuated::Punctuated;
use syn::{
    AttrStyle, Attribute, Error, FnArg, GenericParam, Generics, Ident, ItemFn, LitStr, Meta,
    NestedMeta, Pat, Result, Token, Type,
};

use crate::UNSUPPORTED;

const RECEIVER_OUTSIDE_IMPL: &str =
    "unsupported by #[unsafe_target_feature(...)]; put the attribute on the outer `impl`";

/// The inner function's documentation, for the lints that ask an `unsafe fn`
/// (and a function that may panic or fail) for its sections; the user's own
/// documentation stays on the outer function.
const INNER_DOC: &str = "# Safety\n\nThe CPU has the features the caller promised.\n\n\
                         # Panics\n\n# Errors\n\nAs the outer function.";

/// The impl block around a method: the local trait that holds its inner
/// function is generic over the impl's parameters and implemented for the
/// impl's self type.
#[derive(Clone, Copy)]
pub struct ImplContext<'a> {
    pub generics: &'a Generics,
    pub self_ty: &'a Type,
}

/// The rewrite of `function` (a method when `context` is given), or the
/// compile error that refuses it.
pub fn process_function(
    feature: &LitStr,
    function: &ItemFn,
    context: Option<ImplContext>,
) -> TokenStream {
    rewrite(feature, function, context).unwrap_or_else(|error| error.to_compile_error())
}

fn rewrite(
    feature: &LitStr,
    function: &ItemFn,
    context: Option<ImplContext>,
) -> Result<TokenStream> {
    let sig = &function.sig;
    if sig.unsafety.is_some() {
        // Already unsafe to call: the attribute can go on as it is.
        return Ok(quote! {
            #[target_feature(enable = #feature)]
            #function
        });
    }
    if let Some(token) = &sig.constness {
        return Err(Error::new(token.span, UNSUPPORTED));
    }
    if let Some(token) = &sig.asyncness {
        return Err(Error::new(token.span, UNSUPPORTED));
    }
    if let Some(abi) = &sig.abi {
        return Err(Error::new_spanned(abi, UNSUPPORTED));
    }
    if let Some(variadic) = &sig.variadic {
        return Err(Error::new_spanned(variadic, UNSUPPORTED));
    }

    let Params {
        declared,
        forwarded,
        args,
    } = Params::of(function, context.is_some())?;
    let SortedAttrs {
        kept,
        inline,
        test_guard,
    } = SortedAttrs::of(&function.attrs, feature)?;

    let (vis, block) = (&function.vis, &function.block);
    let name = &sig.ident;
    let (decl, _, where_clause) = sig.generics.split_for_impl();
    let turbofish = turbofish(&sig.generics);
    let ret = &sig.output;

    // `r#` is not needed behind a prefix.
    let inner = format_ident!("_impl_{}", name.unraw(), span = name.span());
    let local = format_ident!("__LunvekInner__", span = name.span());
    let doc = LitStr::new(INNER_DOC, feature.span());
    let Some(context) = context else {
        // An associated function of a local type: no path in the body
        // reaches it unqualified.
        return Ok(quote! {
            #[inline(always)]
            #test_guard
            #(#kept)*
            #vis fn #name #decl (#(#forwarded),*) #ret #where_clause {
                struct #local;
                impl #local {
                    #[doc = #doc]
                    #[target_feature(enable = #feature)]
                    #inline
                    #[forbid(unsafe_op_in_unsafe_fn)]
                    unsafe fn #inner #decl (#(#declared),*) #ret #where_clause #block
                }
                return unsafe { #local::#inner #turbofish (#(#args),*) };
            }
        });
    };

    // A nested item cannot use the impl's generic parameters, nor `self`
    // unless it is a method: the inner function becomes the one method of a
    // local trait, generic over the impl's parameters.
    let local_trait = local;
    let (impl_decl, impl_use, impl_where) = context.generics.split_for_impl();
    let self_ty = context.self_ty;
    Ok(quote! {
        #[inline(always)]
        #(#kept)*
        #vis fn #name #decl (#(#forwarded),*) #ret #where_clause {
            trait #local_trait #impl_decl #impl_where {
                unsafe fn #inner #decl (#(#forwarded),*) #ret #where_clause;
            }
            impl #impl_decl #local_trait #impl_use for #self_ty #impl_where {
                #[doc = #doc]
                #[target_feature(enable = #feature)]
                #inline
                #[forbid(unsafe_op_in_unsafe_fn)]
                unsafe fn #inner #decl (#(#declared),*) #ret #where_clause #block
            }
            return unsafe { <Self as #local_trait #impl_use>::#inner #turbofish (#(#args),*) };
        }
    })
}

/// The parameters three ways: as written, for the inner function; as plain
/// `name: Type`, for the outer one; and the names the call passes on.
struct Params<'a> {
    declared: Vec<&'a FnArg>,
    forwarded: Vec<TokenStream>,
    args: Vec<Ident>,
}

impl<'a> Params<'a> {
    fn of(function: &'a ItemFn, in_impl: bool) -> Result<Self> {
        let inputs = &function.sig.inputs;
        let mut params = Params {
            declared: Vec::with_capacity(inputs.len()),
            forwarded: Vec::with_capacity(inputs.len()),
            args: Vec::with_capacity(inputs.len()),
        };
        for (position, input) in inputs.iter().enumerate() {
            match input {
                FnArg::Receiver(receiver) => {
                    if let Some(attr) = receiver.attrs.first() {
                        return Err(Error::new_spanned(attr, UNSUPPORTED));
                    }
                    if !in_impl {
                        return Err(Error::new_spanned(receiver, RECEIVER_OUTSIDE_IMPL));
                    }
                    let self_token = &receiver.self_token;
                    params.forwarded.push(match &receiver.reference {
                        Some((and, lifetime)) => {
                            let mutability = &receiver.mutability;
                            quote!(#and #lifetime #mutability #self_token)
                        }
                        // A declaration without body may not bind `mut self`.
                        None => quote!(#self_token),
                    });
                    params.args.push(Ident::new("self", self_token.span));
                }
                FnArg::Typed(typed) => {
                    if let Some(attr) = typed.attrs.first() {
                        return Err(Error::new_spanned(attr, UNSUPPORTED));
                    }
                    let ident = match &*typed.pat {
                        Pat::Ident(pat) if pat.ident == "self" => {
                            return Err(Error::new_spanned(typed.colon_token, UNSUPPORTED));
                        }
                        Pat::Ident(pat) if pat.attrs.is_empty() => pat.ident.clone(),
                        Pat::Wild(pat) if pat.attrs.is_empty() => {
                            format_ident!("__arg_{}__", position, span = pat.underscore_token.span)
                        }
                        other => return Err(Error::new_spanned(other, UNSUPPORTED)),
                    };
                    let (colon, ty) = (&typed.colon_token, &typed.ty);
                    params.forwarded.push(quote!(#ident #colon #ty));
                    params.args.push(ident);
                }
            }
            params.declared.push(input);
        }
        Ok(params)
    }
}

/// The function's attributes: those the outer function keeps, and the
/// `#[inline]` and test guard that the rewrite places itself.
struct SortedAttrs<'a> {
    kept: Vec<&'a Attribute>,
    inline: Option<TokenStream>,
    test_guard: Option<TokenStream>,
}

impl<'a> SortedAttrs<'a> {
    fn of(attrs: &'a [Attribute], feature: &LitStr) -> Result<Self> {
        let mut sorted = SortedAttrs {
            kept: Vec::new(),
            inline: None,
            test_guard: None,
        };
        for attr in attrs {
            match sort(attr) {
                Some(Sort::Inline) => sorted.inline = Some(quote!(#[inline])),
                Some(Sort::Test) => {
                    // A test of code that needs the feature runs only
                    // where the whole build enables it.
                    sorted.test_guard = Some(quote!(#[cfg(target_feature = #feature)]));
                    sorted.kept.push(attr);
                }
                Some(Sort::Kept) => sorted.kept.push(attr),
                None => return Err(Error::new_spanned(attr, UNSUPPORTED)),
            }
        }
        Ok(sorted)
    }
}

enum Sort {
    Inline,
    Test,
    Kept,
}

fn sort(attr: &Attribute) -> Option<Sort> {
    // Inner attributes would have no place on the outer function.
    if let AttrStyle::Inner(_) = attr.style {
        return None;
    }
    let meta = attr.parse_meta().ok()?;
    let segments: Vec<String> = meta
        .path()
        .segments
        .iter()
        .map(|s| s.ident.to_string())
        .collect();
    let path = segments.join("::");
    match (&meta, path.as_str()) {
        (Meta::Path(_), "inline") => Some(Sort::Inline),
        (Meta::List(list), "inline") if is_always(&list.nested) => Some(Sort::Inline),
        (Meta::Path(_), "test") => Some(Sort::Test),
        (Meta::Path(_), "rustfmt::skip")
        | (Meta::List(_), "cfg" | "allow" | "deny")
        | (Meta::NameValue(_), "doc") => Some(Sort::Kept),
        _ => None,
    }
}

fn is_always(nested: &Punctuated<NestedMeta, Token![,]>) -> bool {
    nested.len() == 1
        && matches!(nested.first(), Some(NestedMeta::Meta(Meta::Path(path))) if path.is_ident("always"))
}

/// `::<T, N>` for the type and const parameters; lifetimes of a function
/// are late-bound and cannot be named in a call.
fn turbofish(generics: &Generics) -> TokenStream {
    let names: Vec<&Ident> = generics
        .params
        .iter()
        .filter_map(|param| match param {
            GenericParam::Type(param) => Some(&param.ident),
            GenericParam::Const(param) => Some(&param.ident),
            GenericParam::Lifetime(_) => None,
        })
        .collect();
    if names.is_empty() {
        TokenStream::new()
    } else {
        quote!(::<#(#names),*>)
    }
}
