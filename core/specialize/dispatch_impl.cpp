#include "specialize/dispatch_impl.h"

#include "base/diagnostics.h"
#include "function/passes.h"
#include "function/process_function.h"
#include "specialize/marker_selection.h"
#include "syntax/parse.h"
#include "syntax/print.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

TokenId copy_trait_name(TokenBuffer& buffer, const ImplBlock& impl,
                        std::size_t index) {
  return make_ident(buffer, ("__CopyMethods" + to_string(index) + "__").view(),
                    buffer[impl.impl_token].span);
}

// `copyN_NAME__` for the method NAME of the module's Nth shared impl: two
// impls of one type may both have a NAME, and the copy calls its own
// methods by their names alone. A raw name loses its `r#`: `copy0_type__`
// is a plain identifier. No leading underscores: the rewrite's inner name
// `_impl_copy0_NAME__` stays snake case.
TokenId copy_method_name(TokenBuffer& buffer, TokenId name, std::size_t index) {
  String text = "copy";
  text += to_string(index);
  text += '_';
  text += buffer.text(name);
  text += "__";
  return make_ident(buffer, text.view(), buffer[name].span);
}

}  // namespace

// Groups are read with an explicit stack.
TokenId impl_trait_in(TokenBuffer& buffer, TokenRange range) {
  Vec<Vec<TokenId>> pending;
  pending.push_back(ids_of(buffer, range));
  while (!pending.empty()) {
    Vec<TokenId> level = std::move(pending.back());
    pending.pop_back();
    for (TokenId id : level) {
      if (is_plain_ident(buffer, id, "impl")) return id;
      if (buffer[id].kind == TokenKind::group) {
        pending.push_back(ids_of(buffer, buffer.contents(id)));
      }
    }
  }
  return no_token;
}

namespace {

// Why a method of a shared impl cannot be dispatched, before the rewrite
// is asked: the copies leave such a method out and the dispatcher holds
// the refusal in its place.
Status own_refusal(TokenBuffer& buffer, const Item& method,
                   const CopyNames& names) {
  for (const Attribute& attr : method.attrs) {
    if (is_marker(buffer, attr)) {
      return ErrorValue::at(buffer[attr.pound].span,
                            dispatch_marked_method_message);
    }
  }
  const Signature& sig = method.fn->sig;
  if (impl_trait_in(buffer, sig.ret_type) != no_token) {
    return error_over(buffer, sig.ret_type, dispatch_impl_trait_message);
  }
  if (TokenId named = names.named_in(buffer, sig); named != no_token) {
    return ErrorValue::at(buffer[sig.name].span,
                          dispatch_copy_item_message(buffer.text(named)));
  }
  return nothing;
}

bool is_one_of(const TokenBuffer& buffer, TokenId id,
               const Vec<TokenId>& names) {
  if (buffer[id].kind != TokenKind::ident) return false;
  for (TokenId name : names) {
    if (buffer[name].raw == buffer[id].raw &&
        buffer.text(name) == buffer.text(id)) {
      return true;
    }
  }
  return false;
}

bool is_joint_colons(const TokenBuffer& buffer, TokenId first, TokenId second) {
  return is_punct_char(buffer, first, ':') &&
         buffer[first].spacing() == Spacing::joint &&
         is_punct_char(buffer, second, ':');
}

// Whether `ids[i]` is the method name of a call `self.NAME(..)`,
// `self.NAME::<..>(..)` or of a path `Self::NAME`.
bool is_own_call(const TokenBuffer& buffer, const Vec<TokenId>& ids,
                 std::size_t i) {
  if (i >= 2 && is_punct_char(buffer, ids[i - 1], '.') &&
      is_plain_ident(buffer, ids[i - 2], "self") && i + 1 < ids.size()) {
    TokenId next = ids[i + 1];
    bool args = buffer[next].kind == TokenKind::group &&
                buffer[next].delimiter() == Delimiter::parenthesis;
    bool turbofish =
        i + 2 < ids.size() && is_joint_colons(buffer, next, ids[i + 2]);
    return args || turbofish;
  }
  return i >= 3 && is_joint_colons(buffer, ids[i - 2], ids[i - 1]) &&
         is_plain_ident(buffer, ids[i - 3], "Self") &&
         !(i >= 4 && is_punct_char(buffer, ids[i - 4], ':'));
}

// `body` with the impl's own methods (`names`) renamed to the copy's names
// where a body calls them as `self.NAME(..)` or `Self::NAME`; groups that
// do not change are kept. Groups are walked with an explicit stack: their
// depth is the input's.
TokenId rename_own_calls(TokenBuffer& buffer, TokenId body,
                         const Vec<TokenId>& names, std::size_t index) {
  struct Level {
    TokenId group;
    Vec<TokenId> ids;
    std::size_t next = 0;
    Vec<TokenId> out;
    bool changed = false;
  };
  Vec<Level> stack;
  stack.push_back(
      Level{body, ids_of(buffer, buffer.contents(body)), 0, {}, false});
  for (;;) {
    Level& level = stack.back();
    if (level.next == level.ids.size()) {
      TokenId done =
          level.changed ? buffer.regroup(level.group, level.out) : level.group;
      bool changed = level.changed;
      stack.pop_back();
      if (stack.empty()) return done;
      stack.back().out.push_back(done);
      stack.back().changed = stack.back().changed || changed;
      continue;
    }
    std::size_t i = level.next++;
    TokenId id = level.ids[i];
    if (buffer[id].kind == TokenKind::group) {
      Level inner{id, ids_of(buffer, buffer.contents(id)), 0, {}, false};
      stack.push_back(std::move(inner));  // `level` is stale from here
      continue;
    }
    if (is_one_of(buffer, id, names) && is_own_call(buffer, level.ids, i)) {
      level.out.push_back(copy_method_name(buffer, id, index));
      level.changed = true;
      continue;
    }
    level.out.push_back(id);
  }
}

// The method as each copy holds it: no visibility, the copy's name, its
// body's own calls renamed.
Result<Item> copy_method(TokenBuffer& buffer, const Item& method,
                         const Vec<TokenId>& names, std::size_t index) {
  const FnItem& fn = *method.fn;
  TokenStream tokens;
  print_attributes(buffer, method.attrs, tokens);
  for (std::uint32_t at = method.after_attrs.begin; at < method.after_attrs.end;
       ++at) {
    if (at >= fn.vis.begin && at < fn.vis.end) continue;
    TokenId id = buffer.child(at);
    if (id == fn.sig.name) {
      id = copy_method_name(buffer, id, index);
    } else if (id == fn.body) {
      id = rename_own_calls(buffer, id, names, index);
    }
    tokens.push_back(id);
  }
  return parse_whole_item(
      Cursor(buffer, buffer.add_list(tokens), call_site_span));
}

// The parameters as a bodiless trait method or a forwarding method declares
// them (`&self`, `x: T`), and the names that forward them.
void forwarding_params(TokenBuffer& buffer, const ForwardedParams& params,
                       TokenStream& declared, TokenStream& args) {
  for (const ForwardedParam& param : params) {
    if (!args.empty()) {
      declared.push_back(buffer.call_site_punct(',', Spacing::alone));
      args.push_back(buffer.call_site_punct(',', Spacing::alone));
    }
    if (param.is_receiver()) {
      append_ids(declared, param.receiver);
    } else {
      declared.push_back(param.name);
      declared.push_back(param.colon);
      append(declared, buffer, param.type);
    }
    args.push_back(param.name);
  }
}

// The `#[cfg(..)]` attributes, which the trait's declaration of a method
// needs as much as its implementation.
void cfg_attributes(TokenBuffer& buffer, const Attributes& attrs,
                    TokenStream& out) {
  for (const Attribute& attr : attrs) {
    if (attr.path.segments.size() == 1 &&
        is_plain_ident(buffer, attr.path.segments[0], "cfg")) {
      append(out, buffer, attr.range);
    }
  }
}

// The copy trait's declaration of the copy's method `method`.
void method_declaration(TokenBuffer& buffer, const Item& method,
                        const ForwardedParams& params, TokenStream& out) {
  const Signature& sig = method.fn->sig;
  TokenStream cfgs;
  cfg_attributes(buffer, method.attrs, cfgs);
  TokenStream declared;
  TokenStream args;
  forwarding_params(buffer, params, declared, args);
  TokenStream generics;
  TokenStream where;
  TokenStream ret;
  print_decl_generics(buffer, sig.generics, generics);
  print_where(buffer, sig.generics, where);
  append(ret, buffer, sig.ret);
  quote(buffer, out,
        "$cfgs $unsafe fn $name $generics ($declared) $ret $where;",
        {{"cfgs", cfgs},
         {"unsafe", sig.unsafe_token},
         {"name", sig.name},
         {"generics", generics},
         {"declared", declared},
         {"ret", ret},
         {"where", where}});
}

// The impl's refused `unsafe` or `default`; no_token for neither.
TokenId refused_qualifier(const ImplBlock& impl) {
  return impl.unsafe_token != no_token ? impl.unsafe_token : impl.default_token;
}

void emit_header_refusal(TokenBuffer& buffer, const ImplBlock& impl,
                         TokenStream& out) {
  TokenId first = refused_qualifier(impl);
  if (first == no_token) first = impl.impl_token;
  SpanId end = buffer[impl.impl_token].span;
  if (!impl.header.empty())
    end = buffer[buffer.child(impl.header.end - 1)].span;
  render_error(
      buffer,
      ErrorValue::spanning(buffer[first].span, end, shared_impl_message), out);
}

// `str`, `[T]`, `dyn Trait`.
bool is_written_unsized(TokenBuffer& buffer, TokenRange type) {
  if (type.empty()) return false;
  TokenId first = buffer.child(type.begin);
  return is_plain_ident(buffer, first, "str") ||
         is_plain_ident(buffer, first, "dyn") ||
         (buffer[first].kind == TokenKind::group &&
          buffer[first].delimiter() == Delimiter::bracket);
}

void emit_copy_impl(TokenBuffer& buffer, const FeatureList& features,
                    const Item& item, std::size_t index, const CopyNames& names,
                    TokenStream& out) {
  const ImplBlock& impl = *item.impl;
  Vec<TokenId> held_names;
  for (const Item& member : impl.items) {
    if (member.kind == ItemKind::function &&
        !own_refusal(buffer, member, names)) {
      held_names.push_back(member.fn->sig.name);
    }
  }
  TokenId trait_name = copy_trait_name(buffer, impl, index);
  TokenStream trait_ref;
  trait_ref.push_back(trait_name);
  print_use_generics(buffer, impl.generics, trait_ref);
  ImplContext context{impl.generics,
                      impl.self_type,
                      impl.impl_token,
                      {},
                      buffer.add_list(trait_ref)};
  TokenStream declarations;
  TokenStream contents;
  append(contents, buffer, impl.inner_attr_range);
  for (const Item& member : impl.items) {
    if (member.kind != ItemKind::function ||
        own_refusal(buffer, member, names)) {
      continue;
    }
    Result<Item> method = copy_method(buffer, member, held_names, index);
    if (!method) continue;
    ForwardedParams params;
    if (parameter_pass(buffer, method->fn->sig, FnContext::in_impl, params)) {
      continue;
    }
    TokenStream declaration;
    method_declaration(buffer, *method, params, declaration);
    // A method the rewrite refuses is left out; the dispatcher reports it.
    if (process_function(buffer, features, method.take(), &context, contents)) {
      continue;
    }
    append_ids(declarations, declaration);
  }
  if (declarations.empty()) return;
  TokenStream attrs;
  print_attributes(buffer, item.attrs, attrs);
  TokenStream supertrait;
  if (!impl.trait_path.empty() && impl.negative == no_token) {
    // The trait's own items (`Self::Output`) stay reachable through `Self`;
    // a default parameter `Rhs = Self` asks for the size, which a type
    // written unsized lacks.
    TokenStream sized;
    if (!is_written_unsized(buffer, impl.self_type))
      quote(buffer, sized, "Sized +");
    quote(buffer, supertrait, ": $sized $path",
          {{"sized", sized}, {"path", ids_of(buffer, impl.trait_path)}});
  }
  TokenStream generics;
  TokenStream where;
  print_decl_generics(buffer, impl.generics, generics);
  print_where(buffer, impl.generics, where);
  quote(buffer, out,
        "$attrs pub(super) trait $name $generics $supertrait $where { "
        "$declarations } "
        "$attrs $impl $generics $trait_ref for $self_type $where $body",
        {{"attrs", attrs},
         {"name", trait_name},
         {"generics", generics},
         {"supertrait", supertrait},
         {"where", where},
         {"declarations", declarations},
         {"impl", impl.impl_token},
         {"trait_ref", trait_ref},
         {"self_type", ids_of(buffer, impl.self_type)},
         {"body", buffer.regroup(impl.body, contents)}});
}

// The dispatcher's method for `method`, or the refusal in its place.
void emit_dispatched_method(TokenBuffer& buffer, const ImplBlock& impl,
                            std::size_t index, const Item& method,
                            const TokenStream& trait_ref,
                            const CopyNames& names,
                            const Vec<DispatchEntry>& entries,
                            TokenStream& out) {
  const FnItem& fn = *method.fn;
  ForwardedParams params;
  Status refused = own_refusal(buffer, method, names);
  if (!refused) {
    refused = parameter_pass(buffer, fn.sig, FnContext::in_impl, params);
  }
  if (!refused) {
    // The copies' rewrite refuses what it refuses in every copy alike; its
    // refusal stands here, once.
    Result<Item> again =
        parse_whole_item(Cursor(buffer, method.range, call_site_span));
    if (again) {
      TokenStream discarded;
      ImplContext context{
          impl.generics, impl.self_type, impl.impl_token, {}, {}};
      FeatureList first{entries[0].lit, entries[0].features};
      refused =
          process_function(buffer, first, again.take(), &context, discarded);
    }
  }
  if (refused) {
    render_error(buffer, *refused, out);
    return;
  }
  ClassifiedAttributes attrs;
  if (attribute_pass(buffer, method.attrs, fn.inner_attrs, attrs)) {
    // Only an `unsafe fn`, which the copies take with any attribute, gets
    // here; its dispatcher keeps none.
    attrs = ClassifiedAttributes{};
  }
  TokenStream declared;
  TokenStream args;
  forwarding_params(buffer, params, declared, args);
  TokenStream turbofish;
  print_turbofish(buffer, fn.sig.generics, turbofish);
  TokenId copy_name = copy_method_name(buffer, fn.sig.name, index);
  Vec<TokenStream> calls;
  for (const DispatchEntry& entry : entries) {
    TokenStream call;
    quote(buffer, call,
          "<Self as super::$copy::$trait_ref>::$name $turbofish ($args)",
          {{"copy", entry.copy_name},
           {"trait_ref", trait_ref},
           {"name", copy_name},
           {"turbofish", turbofish},
           {"args", args}});
    calls.push_back(std::move(call));
  }
  TokenStream body;
  // The copy's method is reached through `Self`, which no function of
  // its own could name, so every call stays direct.
  emit_dispatch_body(buffer, entries, calls, {}, {}, fn.sig.unsafe_token, body);
  TokenStream vis;
  TokenStream generics;
  TokenStream where;
  TokenStream ret;
  append(vis, buffer, fn.vis);
  print_decl_generics(buffer, fn.sig.generics, generics);
  print_where(buffer, fn.sig.generics, where);
  append(ret, buffer, fn.sig.ret);
  // A private method that only the impl's own methods call is called
  // within the copies alone.
  quote(buffer, out,
        "#[allow(dead_code, unused_variables, unused_unsafe)] #[inline] "
        "$attrs $vis $unsafe fn $name $generics ($declared) $ret $where {"
        "  $inner_attrs"
        "  $body"
        "}",
        {{"attrs", attrs.kept_outer},
         {"vis", vis},
         {"unsafe", fn.sig.unsafe_token},
         {"name", fn.sig.name},
         {"generics", generics},
         {"declared", declared},
         {"ret", ret},
         {"where", where},
         {"inner_attrs", attrs.kept_inner},
         {"body", body}});
}

}  // namespace

bool is_shared_impl(TokenBuffer& buffer, const Item& item,
                    const CopyNames& names) {
  if (item.kind != ItemKind::impl || has_marker(buffer, item)) return false;
  const ImplBlock& impl = *item.impl;
  TokenRange header_parts[] = {impl.generics.range,
                               impl.generics.where.predicates, impl.trait_path,
                               impl.self_type};
  for (TokenRange range : header_parts) {
    if (names.named_in(buffer, range, impl.generics) != no_token) return false;
  }
  return true;
}

SharedImpls::SharedImpls(TokenBuffer& buffer, const ModItem& module,
                         bool dispatched)
    : names_(CopyNames::of(buffer, module)), dispatched_(dispatched) {
  for (const Item& item : module.items) {
    if (is_shared_impl(buffer, item, names_)) {
      impl_tokens_.push_back(item.impl->impl_token);
    }
  }
}

bool SharedImpls::write(TokenBuffer& buffer, const FeatureList& features,
                        Item& item, TokenStream& out) const {
  if (item.kind != ItemKind::impl) return false;
  std::size_t index = 0;
  while (index < impl_tokens_.size() &&
         impl_tokens_[index] != item.impl->impl_token) {
    ++index;
  }
  if (index == impl_tokens_.size()) return false;
  if (!dispatched_) {
    // Refused as ever: it conflicts with nothing.
    if (refused_qualifier(*item.impl) != no_token) return false;
    emit_header_refusal(buffer, *item.impl, out);
    return true;
  }
  // The dispatcher holds what a refused impl becomes.
  if (refused_qualifier(*item.impl) != no_token) return true;
  emit_copy_impl(buffer, features, item, index, names_, out);
  return true;
}

void emit_shared_impl(TokenBuffer& buffer, const Item& item, std::size_t index,
                      const CopyNames& names, const Vec<DispatchEntry>& entries,
                      TokenStream& out) {
  const ImplBlock& impl = *item.impl;
  if (TokenId refused = refused_qualifier(impl); refused != no_token) {
    render_error(
        buffer,
        ErrorValue::at(buffer[refused].span, dispatch_unsafe_impl_message),
        out);
    return;
  }
  TokenStream trait_ref;
  trait_ref.push_back(copy_trait_name(buffer, impl, index));
  print_use_generics(buffer, impl.generics, trait_ref);
  TokenStream contents;
  append(contents, buffer, impl.inner_attr_range);
  for (const Item& member : impl.items) {
    switch (member.kind) {
      case ItemKind::function:
        emit_dispatched_method(buffer, impl, index, member, trait_ref, names,
                               entries, contents);
        break;
      case ItemKind::constant:
      case ItemKind::type_alias:
        if (TokenId named =
                names.named_in(buffer, member.after_attrs, impl.generics);
            named != no_token) {
          render_error(
              buffer,
              ErrorValue::at(buffer[named].span,
                             dispatch_assoc_item_message(buffer.text(named))),
              contents);
        } else {
          print_item(buffer, member, contents);
        }
        break;
      case ItemKind::macro:
        render_error(buffer,
                     ErrorValue::at(first_span(buffer, member.range),
                                    dispatch_impl_macro_message),
                     contents);
        break;
      default:
        print_item(buffer, member, contents);
        break;
    }
  }
  print_attributes(buffer, item.attrs, out);
  append(out, buffer, impl.header);
  out.push_back(buffer.regroup(impl.body, contents));
}

}  // namespace lunvek
