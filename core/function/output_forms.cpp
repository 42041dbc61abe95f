#include "function/output_forms.h"

#include "function/local_assoc_types.h"
#include "function/self_in_trait.h"
#include "function/test_guard.h"
#include "function/trait_in_scope.h"
#include "syntax/print.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

// Appends `entry(param)` for every parameter, comma-separated.
template <typename Entry>
void join(TokenBuffer& buffer, const ForwardedParams& params, TokenStream& out,
          Entry entry) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) out.push_back(buffer.call_site_punct(',', Spacing::alone));
    entry(params[i]);
  }
}

// The body as written. Its inner attributes moved to the attribute list, so
// a body that had some is rebuilt without them; any other goes back as the
// original group.
TokenId body_block(TokenBuffer& buffer, const FnItem& fn) {
  if (fn.inner_attrs.empty()) return fn.body;
  return buffer.regroup(fn.body, buffer.ids(fn.body_rest));
}

// What the free and method forms share: the outer function's head pieces.
struct Head {
  TokenStream vis;
  TokenStream decl_generics;
  TokenStream turbofish;
  TokenStream where;
  TokenStream ret;
  TokenStream forwarding;  // `x: TYPE`, receivers as the outer fn has them
  TokenStream declared;    // as written
  TokenStream call_args;   // `x`, `__arg_I__`, `self`
  // The forwarding parameters in the user's parentheses (`unreachable_pub`
  // reads a method's span up to them).
  TokenId forwarding_group = no_token;
  TokenStream inline_marker;
  // `#[inline(always)]`, unless the outer function is the exported symbol.
  TokenStream outer_inline;
  TokenStream abi;    // the outer function's; the inner one is a Rust fn
  TokenStream await;  // `.await` after the call, for an `async fn`
  // The inner function's `async`, which starts it and so takes the span of
  // its `unsafe` (see inner_unsafe); the local trait's, from the template.
  TokenId inner_async = no_token;
  TokenStream declared_async;
};

// The outer function is inlined into every caller, unless it is exported
// (then under the predicates that do not export it). An `async fn`'s outer
// function only builds its future, which `inline` lets callers inline;
// `inline(always)` there would say more than it does.
void print_outer_inline(TokenBuffer& buffer, const FnItem& fn,
                        const AttributeReach& exported, TokenStream& out) {
  if (fn.sig.async_token != no_token && exported.never()) {
    quote(buffer, out, "#[inline]");
    return;
  }
  if (exported.never()) {
    quote(buffer, out, "#[inline(always)]");
    return;
  }
  if (exported.always) return;
  TokenStream predicate;
  print_any(buffer, exported, predicate);
  quote(buffer, out, "#[cfg_attr(not($predicate), inline(always))]",
        {{"predicate", predicate}});
}

Head build_head(TokenBuffer& buffer, TokenId feature, const FnItem& fn,
                const RewriteParts& parts) {
  Head head;
  append(head.vis, buffer, fn.vis);
  print_decl_generics(buffer, fn.sig.generics, head.decl_generics);
  print_turbofish(buffer, fn.sig.generics, head.turbofish);
  print_where(buffer, fn.sig.generics, head.where);
  append(head.ret, buffer, fn.sig.ret);
  join(buffer, parts.params, head.forwarding, [&](const ForwardedParam& p) {
    append_ids(head.forwarding, p.attrs);
    if (p.is_receiver()) {
      append_ids(head.forwarding, p.receiver);
      return;
    }
    head.forwarding.push_back(p.name);
    head.forwarding.push_back(p.colon);
    append(head.forwarding, buffer, p.type);
  });
  head.forwarding_group = buffer.regroup(fn.sig.params_group, head.forwarding);
  join(buffer, parts.params, head.declared,
       [&](const ForwardedParam& p) { append_ids(head.declared, p.declared); });
  join(buffer, parts.params, head.call_args, [&](const ForwardedParam& p) {
    append_ids(head.call_args, p.attrs);
    head.call_args.push_back(p.name);
  });
  if (parts.attrs.inline_marker) quote(buffer, head.inline_marker, "#[inline]");
  print_outer_inline(buffer, fn, parts.attrs.exported, head.outer_inline);
  append(head.abi, buffer, fn.sig.abi);
  if (fn.sig.async_token != no_token) {
    quote(buffer, head.await, ". await");
    head.inner_async = buffer.add_ident("async", false, buffer[feature].span);
    quote(buffer, head.declared_async, "async");
  }
  return head;
}

// Lints skip a construct whose first or last token carries the macro's call
// site, so the tokens that stand for the user's function carry the user's
// spans: the outer function's `fn` and body braces (item lints: `dead_code`,
// `missing_docs`, `must_use_candidate`, ...), and the inner function's
// `unsafe`, the feature literal's span, from which its span reaches to the
// user's body braces (lints on the function as a whole: `needless_return`,
// and `use_self` in a method's body). That `unsafe` also makes the rewrite's
// unsafe code visible once per function: `unsafe_code` reports the inner
// function from the attribute on, where it can be allowed. The call block
// keeps the call site, so that it is not reported a second time.
// A brace group around `children` with the spans of the user's body. A body
// that came from a macro's `$body:block` is an invisible group with the
// braces inside it, so the group is braced whatever the body's delimiter.
TokenId in_body_braces(TokenBuffer& buffer, TokenId body,
                       Slice<const TokenId> children) {
  const Token model = buffer[body];
  TokenId group = buffer.add_group(Delimiter::brace, model.span,
                                   model.open_span, model.close_span);
  buffer.set_children(group, children);
  return group;
}

TokenId inner_unsafe(TokenBuffer& buffer, TokenId feature) {
  return buffer.add_ident("unsafe", false, buffer[feature].span);
}

// The inner function's documentation, which no one reads but the lints that
// ask an `unsafe fn` (and a function whose body may panic or fail) for its
// sections: those of the user's function are the outer function's.
constexpr Text inner_docs =
    "# Safety\n\nThe CPU has the features the caller promised.\n\n# "
    "Panics\n\n# Errors\n\nAs the outer function.";

// `#[doc = "..."]` with the inner docs, on `span`: the lints read only the
// docs that do not come from a macro.
void inner_doc_attribute(TokenBuffer& buffer, SpanId span, TokenStream& out) {
  TokenId contents[] = {
      buffer.add_ident("doc", false, span),
      buffer.add_punct('=', Spacing::alone, span),
      make_string_literal(buffer, inner_docs, span),
  };
  TokenId bracket = buffer.add_group(Delimiter::bracket, span, span, span);
  buffer.set_children(bracket, contents);
  out.push_back(buffer.add_punct('#', Spacing::alone, span));
  out.push_back(bracket);
}

// `#[target_feature(enable = ..)] unsafe fn _impl_NAME(..) BODY`, the same
// in both forms. The body is a safe function's, so its unsafe operations
// need `unsafe` blocks as in one. The lint that asks for them is forbidden
// rather than denied: Rust 1.63 refuses `deny` under a crate's `forbid`
// (E0453), and only a level the body cannot lower keeps it safe code. Under
// that level every compiler counts such a block as used.
void emit_inner_function(TokenBuffer& buffer, const FeatureList& features,
                         const FnItem& fn, const RewriteParts& parts,
                         const Head& head, TokenStream& out) {
  if (features.inner_attributes.empty()) {
    inner_doc_attribute(buffer, buffer[features.literal].span,
                        features.inner_attributes);
    emit_target_feature(buffer, features, features.inner_attributes);
  }
  append_ids(out, features.inner_attributes);
  quote(buffer, out,
        "$inline"
        " #[forbid(unsafe_op_in_unsafe_fn)] $attrs"
        " $async $unsafe fn $inner $generics ( $declared ) $ret $where $body",
        {{"async", head.inner_async},
         {"inline", head.inline_marker},
         {"attrs", parts.attrs.inner_fn},
         {"inner", parts.inner_name},
         {"generics", head.decl_generics},
         {"declared", head.declared},
         {"ret", head.ret},
         {"where", head.where},
         {"body", body_block(buffer, fn)},
         {"unsafe", inner_unsafe(buffer, features.literal)}});
}

// The safe outer function both forms emit, its body `body` in the user's
// braces.
void emit_outer_function(TokenBuffer& buffer, const FnItem& fn,
                         const RewriteParts& parts, const Head& head,
                         const TokenStream& body, TokenStream& out) {
  quote(buffer, out,
        "$inline $attrs $vis $async $abi $fn $name $generics"
        "    $forwarding $ret $where $body",
        {{"inline", head.outer_inline},
         {"attrs", parts.attrs.kept_outer},
         {"vis", head.vis},
         {"async", fn.sig.async_token},
         {"abi", head.abi},
         {"fn", fn.sig.fn_token},
         {"name", fn.sig.name},
         {"generics", head.decl_generics},
         {"forwarding", head.forwarding_group},
         {"ret", head.ret},
         {"where", head.where},
         {"body", in_body_braces(buffer, fn.body, body)}});
}

// A test checks the CPU before it runs its body. One that is a test, or a
// `should_panic` one, only under a `cfg_attr`'s predicate checks only under
// it, with the check of the kind of test it is there.
TokenStream test_guard(TokenBuffer& buffer, const FeatureList& features,
                       const FnItem& fn, const RewriteParts& parts) {
  TokenStream guard;
  const AttributeReach& test = parts.attrs.test;
  const AttributeReach& should_panic = parts.attrs.should_panic;
  if (test.never()) return guard;
  bool conditional =
      !test.always || !(should_panic.always || should_panic.never());
  if (!conditional) {
    emit_test_guard(buffer, features, fn, should_panic.always, guard);
    return guard;
  }
  TokenStream when_test;
  print_any(buffer, test, when_test);
  TokenStream when_should_panic;
  print_any(buffer, should_panic, when_should_panic);
  for (bool panics : {true, false}) {
    if (panics ? should_panic.never() : should_panic.always) continue;
    TokenStream block;
    emit_test_guard(buffer, features, fn, panics, block);
    if (block.empty()) return guard;
    // `all(TEST, SHOULD_PANIC)`, each part only where it is conditional.
    TokenStream parts_of_all;
    if (!test.always) append_ids(parts_of_all, when_test);
    if (!should_panic.always && !should_panic.never()) {
      if (!parts_of_all.empty()) {
        parts_of_all.push_back(buffer.call_site_punct(',', Spacing::alone));
      }
      if (panics) {
        quote(buffer, parts_of_all, "$p", {{"p", when_should_panic}});
      } else {
        quote(buffer, parts_of_all, "not ( $p )", {{"p", when_should_panic}});
      }
    }
    quote(buffer, guard, "#[cfg(all($parts))] $block",
          {{"parts", parts_of_all}, {"block", block}});
  }
  return guard;
}

}  // namespace

void emit_target_feature(TokenBuffer& buffer, const FeatureList& features,
                         TokenStream& out) {
  TokenId enable =
      buffer.add_ident("enable", false, buffer[features.literal].span);
  quote(buffer, out, "#[target_feature($enable = $feature)]",
        {{"enable", enable}, {"feature", features.literal}});
}

void emit_free_form(TokenBuffer& buffer, const FeatureList& features,
                    const FnItem& fn, const RewriteParts& parts,
                    TokenStream& out) {
  Head head = build_head(buffer, features.literal, fn, parts);
  TokenStream call;
  quote(buffer, call, "$local :: $inner $turbofish ( $call_args )",
        {{"local", parts.local_name},
         {"inner", parts.inner_name},
         {"turbofish", head.turbofish},
         {"call_args", head.call_args}});
  TokenStream inner_fn;
  emit_inner_function(buffer, features, fn, parts, head, inner_fn);
  // The inner function is an associated function of a local type, which no
  // path in the body reaches unqualified: the body's names, those its macro
  // calls expand to included, resolve as they would in the function as
  // written.
  TokenStream body;
  quote(buffer, body,
        "$inner_attrs $test_guard"
        " struct $local;"
        " impl $local { $inner_fn }"
        " return unsafe { $call } $await;",
        {{"inner_attrs", parts.attrs.kept_inner},
         {"await", head.await},
         {"test_guard", test_guard(buffer, features, fn, parts)},
         {"local", parts.local_name},
         {"inner_fn", inner_fn},
         {"call", call}});
  emit_outer_function(buffer, fn, parts, head, body, out);
}

void emit_method_form(TokenBuffer& buffer, const FeatureList& features,
                      const FnItem& fn, const ImplContext& impl_context,
                      const RewriteParts& parts, TokenStream& out) {
  Head head = build_head(buffer, features.literal, fn, parts);
  TokenStream impl_decl_generics;
  TokenStream impl_use_generics;
  TokenStream impl_where;
  print_decl_generics(buffer, impl_context.generics, impl_decl_generics);
  print_use_generics(buffer, impl_context.generics, impl_use_generics);
  print_where(buffer, impl_context.generics, impl_where);
  TokenStream self_type;
  append(self_type, buffer, impl_context.self_type);
  LocalAssocTypes local = local_assoc_types(buffer, fn, impl_context);

  // The trait's declaration, with nested `Self` spelled as the self type.
  SelfInTrait self{impl_context.self_type,
                   impl_context.generics.params.empty()};
  TokenStream trait_generics;
  replace_self(buffer, head.decl_generics, self, trait_generics);
  TokenStream trait_where;
  replace_self(buffer, head.where, self, trait_where);
  TokenStream trait_params;
  join(buffer, parts.params, trait_params, [&](const ForwardedParam& p) {
    append_ids(trait_params, p.attrs);
    if (p.is_receiver()) {
      append_ids(trait_params, p.receiver);
      return;
    }
    trait_params.push_back(p.name);
    trait_params.push_back(p.colon);
    declaration_type(buffer, p.type, self, trait_params);
  });
  TokenStream trait_ret;
  if (!fn.sig.ret.empty()) {
    append(trait_ret, buffer, {fn.sig.ret.begin, fn.sig.ret_type.begin});
    declaration_type(buffer, fn.sig.ret_type, self, trait_ret);
  }

  TokenStream call;
  quote(buffer, call,
        "< Self as $trait $impl_args > :: $inner $turbofish ( $call_args )",
        {{"trait", parts.local_name},
         {"impl_args", impl_use_generics},
         {"inner", parts.inner_name},
         {"turbofish", head.turbofish},
         {"call_args", head.call_args}});
  TokenStream trait_use;
  trait_import(buffer, impl_context.trait_path, trait_use);
  TokenStream impl_body(local.definitions);
  emit_inner_function(buffer, features, fn, parts, head, impl_body);
  TokenStream body;
  quote(buffer, body,
        "$inner_attrs $test_guard $trait_use"
        " trait $trait $impl_generics $supertrait $impl_where {"
        "   $assoc_declarations"
        "   $async unsafe fn $inner $trait_generics ( $trait_params )"
        "       $trait_ret $trait_where ;"
        " }"
        " $impl $impl_generics $trait $impl_args for $self_type $impl_where"
        "     $impl_body"
        " return unsafe { $call } $await;",
        {{"inner_attrs", parts.attrs.kept_inner},
         {"async", head.declared_async},
         {"await", head.await},
         {"trait_use", trait_use},
         {"test_guard", test_guard(buffer, features, fn, parts)},
         {"trait", parts.local_name},
         {"impl_generics", impl_decl_generics},
         {"impl_where", impl_where},
         {"supertrait", local.supertrait},
         {"inner", parts.inner_name},
         {"assoc_declarations", local.declarations},
         {"trait_generics", trait_generics},
         {"trait_params", trait_params},
         {"trait_ret", trait_ret},
         {"trait_where", trait_where},
         {"impl_args", impl_use_generics},
         {"self_type", self_type},
         // The local impl in the user's `impl` and body braces: `use_self`
         // reads a method's body against the innermost impl it stands in.
         {"impl", impl_context.impl_token},
         {"impl_body", in_body_braces(buffer, fn.body, impl_body)},
         {"call", call}});
  emit_outer_function(buffer, fn, parts, head, body, out);
}

}  // namespace lunvek
