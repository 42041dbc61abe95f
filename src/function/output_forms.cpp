/*
 * Prints the two shapes a rewritten function can take. `build_head` gathers the pieces both share
 * from the parsed function and from the sorted parameters and attributes. `emit_free_form` then
 * nests the inner unsafe function directly in the outer body, while `emit_method_form` puts it in
 * a local trait and an impl of that trait. In both shapes the user's body goes into the inner
 * function, and the outer one ends in an unsafe call that forwards its arguments.
 */
#include "function/output_forms.h"

#include "function/self_in_trait.h"
#include "syntax/print.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

// Appends `entry(param)` for every parameter, comma-separated.
template <typename Entry>
void join(TokenBuffer& buffer, const ForwardedParams& params, TokenStream& out,
          Entry entry) {
  // The comma goes to `out` directly, so `entry` has to append to that same stream. Three
  // parameters give `a, b, c` without a trailing comma, and an empty list gives nothing.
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
  TokenStream inline_marker;
};

// The three parameter streams are joined from the same list in the same order, which keeps the
// call arguments lined up with the inner function's parameters.
Head build_head(TokenBuffer& buffer, const FnItem& fn,
                const RewriteParts& parts) {
  Head head;
  append(head.vis, buffer, fn.vis);
  print_decl_generics(buffer, fn.sig.generics, head.decl_generics);
  print_turbofish(buffer, fn.sig.generics, head.turbofish);
  print_where(buffer, fn.sig.generics, head.where);
  append(head.ret, buffer, fn.sig.ret);
  join(buffer, parts.params, head.forwarding, [&](const ForwardedParam& p) {
    // A receiver such as `&mut self` has no separate name and type to print, so its tokens are
    // copied as a unit.
    if (p.is_receiver()) {
      append_ids(head.forwarding, p.receiver);
      return;
    }
    // The name stands in for the written pattern: a `_: u8` in second place is forwarded as
    // `__arg_1__: u8`, which gives the call something to pass on.
    head.forwarding.push_back(p.name);
    head.forwarding.push_back(p.colon);
    append(head.forwarding, buffer, p.type);
  });
  join(buffer, parts.params, head.declared,
       [&](const ForwardedParam& p) { append_ids(head.declared, p.declared); });
  join(buffer, parts.params, head.call_args,
       [&](const ForwardedParam& p) { head.call_args.push_back(p.name); });
  // This marker goes on the inner function; the outer one gets `#[inline(always)]` whether or not
  // the user asked for inlining.
  if (parts.attrs.inline_marker) quote(buffer, head.inline_marker, "#[inline]");
  return head;
}

}  // namespace

// A nested function cannot use the generics of the function around it, so the inner one declares
// them again and the call hands them over through the turbofish.
void emit_free_form(TokenBuffer& buffer, TokenId feature, const FnItem& fn,
                    const RewriteParts& parts, TokenStream& out) {
  Head head = build_head(buffer, fn, parts);
  TokenStream test_guard;
  // A test is called by the test harness, which does not check CPU features. With the literal
  // `"avx2"` the guard becomes `#[cfg(target_feature = "avx2")]`, so the test exists only in
  // builds that enable avx2 for the whole target.
  if (parts.attrs.test_guard) {
    quote(buffer, test_guard, "#[cfg(target_feature = $feature)]",
          {{"feature", feature}});
  }
  // For `fn f(_: u8, x: u32)` the outer function takes `__arg_0__: u8, x: u32`, the inner
  // `_impl_f` keeps `_: u8, x: u32`, and the body ends in `unsafe { _impl_f(__arg_0__, x) }`. The
  // kept inner attributes must stay first in the braces, since Rust accepts them only ahead of the
  // statements.
  quote(buffer, out,
        "#[inline(always)] $test_guard $attrs $vis fn $name $generics"
        "    ( $forwarding ) $ret $where {"
        "  $inner_attrs"
        "  #[target_feature(enable = $feature)] $inline"
        "  unsafe fn $inner $generics ( $declared ) $ret $where $body"
        "  unsafe { $inner $turbofish ( $call_args ) }"
        "}",
        {{"test_guard", test_guard},
         {"attrs", parts.attrs.kept_outer},
         {"vis", head.vis},
         {"name", fn.sig.name},
         {"generics", head.decl_generics},
         {"forwarding", head.forwarding},
         {"ret", head.ret},
         {"where", head.where},
         {"inner_attrs", parts.attrs.kept_inner},
         {"feature", feature},
         {"inline", head.inline_marker},
         {"inner", parts.inner_name},
         {"declared", head.declared},
         {"body", body_block(buffer, fn)},
         {"turbofish", head.turbofish},
         {"call_args", head.call_args}});
}

// A plain function nested in a method can take no `self` and cannot use the `Self` or the generics
// of the surrounding impl. The inner function is therefore a method of a local trait, implemented
// for the same self type and with the impl's generics repeated.
void emit_method_form(TokenBuffer& buffer, TokenId feature, const FnItem& fn,
                      const ImplContext& impl_context,
                      const RewriteParts& parts, TokenStream& out) {
  Head head = build_head(buffer, fn, parts);
  TokenStream impl_decl_generics;
  TokenStream impl_use_generics;
  TokenStream impl_where;
  // The impl's generics are needed in two spellings. For `impl<T: Copy> Foo<T>`, the trait and its
  // impl declare `<T: Copy>`, while a reference to the trait passes just `<T>`.
  print_decl_generics(buffer, impl_context.generics, impl_decl_generics);
  print_use_generics(buffer, impl_context.generics, impl_use_generics);
  print_where(buffer, impl_context.generics, impl_where);
  TokenStream self_type;
  append(self_type, buffer, impl_context.self_type);

  // The trait's declaration, with nested `Self` spelled as the self type.
  TokenStream trait_generics;
  // Only the trait's declaration uses these converted pieces. The local impl keeps the method's
  // own spelling, because `Self` there is the self type already.
  replace_self(buffer, head.decl_generics, impl_context.self_type,
               trait_generics);
  TokenStream trait_where;
  replace_self(buffer, head.where, impl_context.self_type, trait_where);
  TokenStream trait_params;
  // A trait method without a body may not have patterns such as `mut x`, so the declaration uses
  // the forwarded names. In an impl for `Foo`, a parameter type `Option<Self>` is declared as
  // `Option<Foo>`, while `&Self` stays.
  join(buffer, parts.params, trait_params, [&](const ForwardedParam& p) {
    if (p.is_receiver()) {
      append_ids(trait_params, p.receiver);
      return;
    }
    trait_params.push_back(p.name);
    trait_params.push_back(p.colon);
    declaration_type(buffer, p.type, impl_context.self_type, trait_params);
  });
  TokenStream trait_ret;
  if (!fn.sig.ret.empty()) {
    // The range up to the start of the type holds the arrow, which is copied unchanged; the type
    // behind it is converted. Without a return type the stream stays empty.
    append(trait_ret, buffer, {fn.sig.ret.begin, fn.sig.ret_type.begin});
    declaration_type(buffer, fn.sig.ret_type, impl_context.self_type,
                     trait_ret);
  }

  // The final call names the trait explicitly, so it cannot resolve to an inherent method of the
  // same name. For a method `dot` the trait is `__Impl_dot__` and the inner function `_impl_dot`;
  // the `allow` keeps the trait's underscores from raising a naming warning in the user's crate.
  quote(buffer, out,
        "#[inline(always)] $attrs $vis fn $name $generics"
        "    ( $forwarding ) $ret $where {"
        "  $inner_attrs"
        "  #[allow(non_camel_case_types)]"
        "  trait $trait $impl_generics $impl_where {"
        "    unsafe fn $inner $trait_generics ( $trait_params ) $trait_ret"
        "        $trait_where ;"
        "  }"
        "  impl $impl_generics $trait $impl_args for $self_type $impl_where {"
        "    #[target_feature(enable = $feature)] $inline"
        "    unsafe fn $inner $generics ( $declared ) $ret $where $body"
        "  }"
        "  unsafe {"
        "    < Self as $trait $impl_args > :: $inner $turbofish ( $call_args )"
        "  }"
        "}",
        {{"attrs", parts.attrs.kept_outer},
         {"vis", head.vis},
         {"name", fn.sig.name},
         {"generics", head.decl_generics},
         {"forwarding", head.forwarding},
         {"ret", head.ret},
         {"where", head.where},
         {"inner_attrs", parts.attrs.kept_inner},
         {"trait", parts.trait_name},
         {"impl_generics", impl_decl_generics},
         {"impl_where", impl_where},
         {"inner", parts.inner_name},
         {"trait_generics", trait_generics},
         {"trait_params", trait_params},
         {"trait_ret", trait_ret},
         {"trait_where", trait_where},
         {"impl_args", impl_use_generics},
         {"self_type", self_type},
         {"feature", feature},
         {"inline", head.inline_marker},
         {"declared", head.declared},
         {"body", body_block(buffer, fn)},
         {"turbofish", head.turbofish},
         {"call_args", head.call_args}});
}

}  // namespace lunvek
