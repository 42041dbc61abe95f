#include "function/output_forms.h"

#include "function/self_in_trait.h"
#include "syntax/print.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

void join(TokenBuffer& buffer, const Vec<TokenStream>& entries,
          TokenStream& out) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out.push_back(buffer.call_site_punct(',', Spacing::alone));
    append_ids(out, entries[i]);
  }
}

void join(TokenBuffer& buffer, const Vec<TokenId>& entries, TokenStream& out) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out.push_back(buffer.call_site_punct(',', Spacing::alone));
    out.push_back(entries[i]);
  }
}

// The body as written. Its inner attributes moved to the attribute list, so
// a body that had some is rebuilt without them; any other goes back as the
// original group.
TokenId body_block(TokenBuffer& buffer, const FnItem& fn) {
  bool has_inner = false;
  for (const Attribute& attr : fn.attrs) {
    has_inner = has_inner || attr.style == AttrStyle::inner;
  }
  if (!has_inner) return fn.body;
  const Token original = buffer[fn.body];
  TokenId group = buffer.add_group(Delimiter::brace, original.span,
                                   original.open_span, original.close_span);
  Vec<TokenId> rest(buffer.ids(fn.body_rest).begin(),
                    buffer.ids(fn.body_rest).end());
  buffer.set_children(group, rest);
  return group;
}

// What the free and method forms share: the outer function's head pieces.
struct Head {
  TokenStream vis;
  TokenStream decl_generics;
  TokenStream turbofish;
  TokenStream where;
  TokenStream ret;
  TokenStream forwarding;
  TokenStream declared;
  TokenStream call_args;
  TokenStream inline_marker;
};

Head build_head(TokenBuffer& buffer, const FnItem& fn, RewriteParts& parts) {
  Head head;
  append(head.vis, buffer, fn.vis);
  print_decl_generics(buffer, fn.sig.generics, head.decl_generics);
  print_turbofish(buffer, fn.sig.generics, head.turbofish);
  print_where(buffer, fn.sig.generics, head.where);
  append(head.ret, buffer, fn.sig.ret);
  join(buffer, parts.params.forwarding, head.forwarding);
  join(buffer, parts.params.declared, head.declared);
  join(buffer, parts.params.call_args, head.call_args);
  if (parts.attrs.inline_marker) quote(buffer, head.inline_marker, "#[inline]");
  return head;
}

}  // namespace

void emit_free_form(TokenBuffer& buffer, TokenId feature, const FnItem& fn,
                    RewriteParts& parts, TokenStream& out) {
  Head head = build_head(buffer, fn, parts);
  TokenStream test_guard;
  if (parts.attrs.test_guard) {
    quote(buffer, test_guard, "#[cfg(target_feature = $0)]", {feature});
  }
  TokenId body = body_block(buffer, fn);
  quote(buffer, out,
        "#[inline(always)] $0 $1 $2 fn $3 $4 ( $5 ) $6 $7 {"
        "  $8"
        "  #[target_feature(enable = $9)] $10"
        "  unsafe fn $11 $4 ( $12 ) $6 $7 $13"
        "  unsafe { $11 $14 ( $15 ) }"
        "}",
        {test_guard, parts.attrs.kept_outer, head.vis, fn.sig.name,
         head.decl_generics, head.forwarding, head.ret, head.where,
         parts.attrs.kept_inner, feature, head.inline_marker, parts.inner_name,
         head.declared, body, head.turbofish, head.call_args});
}

void emit_method_form(TokenBuffer& buffer, TokenId feature, const FnItem& fn,
                      const ImplContext& impl_context, RewriteParts& parts,
                      TokenStream& out) {
  Head head = build_head(buffer, fn, parts);
  TokenStream impl_decl_generics;
  TokenStream impl_use_generics;
  TokenStream impl_where;
  print_decl_generics(buffer, impl_context.generics, impl_decl_generics);
  print_use_generics(buffer, impl_context.generics, impl_use_generics);
  print_where(buffer, impl_context.generics, impl_where);
  TokenStream self_type;
  append(self_type, buffer, impl_context.self_type);

  // The trait's declaration, with nested `Self` spelled as the self type.
  TokenStream trait_generics;
  replace_self(buffer, head.decl_generics, impl_context.self_type,
               trait_generics);
  TokenStream trait_where;
  replace_self(buffer, head.where, impl_context.self_type, trait_where);
  Vec<TokenStream> trait_params;
  for (std::size_t i = 0; i < fn.sig.params.size(); ++i) {
    const FnParam& param = fn.sig.params[i];
    if (param.is_receiver) {
      trait_params.push_back(parts.params.forwarding[i]);
      continue;
    }
    TokenStream entry(parts.params.forwarding[i].begin(),
                      parts.params.forwarding[i].begin() + 2);
    declaration_type(buffer, param.type, impl_context.self_type, entry);
    trait_params.push_back(std::move(entry));
  }
  TokenStream trait_forwarding;
  join(buffer, trait_params, trait_forwarding);
  TokenStream trait_ret;
  if (!fn.sig.ret.empty()) {
    trait_ret.push_back(buffer.child(fn.sig.ret.begin));
    trait_ret.push_back(buffer.child(fn.sig.ret.begin + 1));
    declaration_type(buffer, {fn.sig.ret.begin + 2, fn.sig.ret.end},
                     impl_context.self_type, trait_ret);
  }

  TokenId body = body_block(buffer, fn);
  quote(buffer, out,
        "#[inline(always)] $0 $1 fn $2 $3 ( $4 ) $5 $6 {"
        "  $7"
        "  #[allow(non_camel_case_types)]"
        "  trait $8 $9 $10 { unsafe fn $11 $12 ( $13 ) $14 $15 ; }"
        "  impl $9 $8 $16 for $17 $10 {"
        "    #[target_feature(enable = $18)] $19"
        "    unsafe fn $11 $3 ( $20 ) $5 $6 $21"
        "  }"
        "  unsafe { < Self as $8 $16 > :: $11 $22 ( $23 ) }"
        "}",
        {parts.attrs.kept_outer,
         head.vis,
         fn.sig.name,
         head.decl_generics,
         head.forwarding,
         head.ret,
         head.where,
         parts.attrs.kept_inner,
         parts.trait_name,
         impl_decl_generics,
         impl_where,
         parts.inner_name,
         trait_generics,
         trait_forwarding,
         trait_ret,
         trait_where,
         impl_use_generics,
         self_type,
         feature,
         head.inline_marker,
         head.declared,
         body,
         head.turbofish,
         head.call_args});
}

}  // namespace lunvek
