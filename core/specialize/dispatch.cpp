#include "specialize/dispatch.h"

#include "base/diagnostics.h"
#include "base/feature_table.h"
#include "base/messages.h"
#include "function/feature_checks.h"
#include "function/passes.h"
#include "function/process_function.h"
#include "specialize/copy_names.h"
#include "specialize/dispatch_impl.h"
#include "specialize/dispatch_uses.h"
#include "specialize/marker_selection.h"
#include "syntax/path_match.h"
#include "syntax/print.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

TokenId string_lit(TokenBuffer& buffer, Text value,
                   SpanId span = call_site_span) {
  return make_string_literal(buffer, value, span);
}

TokenId number(TokenBuffer& buffer, std::size_t value) {
  return buffer.add_literal(LiteralKind::integer, to_string(value).view(),
                            call_site_span);
}

// The value that stands for entry `k` in the cached choice: the last entry
// is 1, the first is the number of entries, 0 is "not detected yet". With
// no weights to go by, the compiler tests a match's values in ascending
// order, so the best copy's compare is the first after the load, as in a
// dispatch written by hand that tests for its best copy first.
TokenId entry_value(TokenBuffer& buffer, const Vec<DispatchEntry>& entries,
                    std::size_t k) {
  return number(buffer, entries.size() - k);
}

// `names` as string literals separated by commas.
TokenStream literal_list(TokenBuffer& buffer, const Vec<String>& names,
                         SpanId span) {
  TokenStream list;
  for (const String& name : names) {
    if (!list.empty()) {
      list.push_back(buffer.call_site_punct(',', Spacing::alone));
    }
    list.push_back(string_lit(buffer, name.view(), span));
  }
  return list;
}

bool contains(const Vec<String>& names, Text name) {
  for (const String& n : names) {
    if (n == name) return true;
  }
  return false;
}

// Statements that set `off` when the override removes one of the entry's
// features or one the compiler enables with them on the architecture built
// for.
void override_check(TokenBuffer& buffer, const ArchForms& arches,
                    const DispatchEntry& entry, TokenStream& out) {
  SpanId span = buffer[entry.lit].span;
  quote(buffer, out,
        "let mut off = self::__dispatch_disables__(disabled, &[$own]);",
        {{"own", literal_list(buffer, entry.features, span)}});
  for (const ArchForm& form : arches) {
    Vec<String> implied;
    for (const String& feature : entry.features) {
      Text names = feature_implies(form.arch, feature.view());
      std::size_t start = 0;
      while (start < names.size()) {
        std::size_t end = start;
        while (end < names.size() && names[end] != ' ') ++end;
        Text name = names.substr(start, end - start);
        if (!contains(entry.features, name) && !contains(implied, name)) {
          implied.push_back(String(name));
        }
        start = end + 1;
      }
    }
    if (implied.empty()) continue;
    quote(buffer, out,
          "#[cfg($arch)] {"
          "  off = off || self::__dispatch_disables__(disabled, &[$implied]);"
          "}",
          {{"arch", form.predicate},
           {"implied", literal_list(buffer, implied, span)}});
  }
}

// `#[cfg(PREDICATE)]` for a conditional entry, nothing for a plain one.
TokenStream entry_cfg(TokenBuffer& buffer, const DispatchEntry& entry) {
  TokenStream cfg;
  if (entry.condition != nullptr) {
    TokenStream predicate;
    append(predicate, buffer, *entry.condition);
    quote(buffer, cfg, "#[cfg($predicate)]", {{"predicate", predicate}});
  }
  return cfg;
}

// Each entry's features as string literals on the entry's span.
Vec<TokenStream> feature_literals(TokenBuffer& buffer,
                                  const Vec<DispatchEntry>& entries) {
  Vec<TokenStream> literals;
  for (const DispatchEntry& entry : entries) {
    TokenStream features;
    for (const String& feature : entry.features) {
      features.push_back(
          string_lit(buffer, feature.view(), buffer[entry.lit].span));
    }
    literals.push_back(std::move(features));
  }
  return literals;
}

// The last entry whose features the build enables (0 for none): a constant
// expression.
void fixed_choice(TokenBuffer& buffer, const Vec<DispatchEntry>& entries,
                  const Vec<TokenStream>& literals, TokenStream& out) {
  if (entries.empty()) {
    out.push_back(number(buffer, 0));
    return;
  }
  ArchForms arches = arch_forms(buffer);
  TokenStream steps;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    TokenStream test;
    auto and_then = [&] {
      if (!test.empty()) quote(buffer, test, "&&");
    };
    bool unknown = false;
    for (const String& feature : entries[k].features) {
      unknown = unknown || !feature_in_table(arches, feature.view());
    }
    if (entries[k].condition != nullptr) {
      TokenStream predicate;
      append(predicate, buffer, *entries[k].condition);
      quote(buffer, test, "::core::cfg!($predicate)",
            {{"predicate", predicate}});
    }
    for (const TokenId feature : literals[k]) {
      and_then();
      quote(buffer, test, "::core::cfg!(target_feature = $feature)",
            {{"feature", feature}});
    }
    // The fallback needs nothing.
    if (test.empty()) quote(buffer, test, "true");
    if (unknown) {
      quote(buffer, steps,
            "{"
            "  #[allow(unexpected_cfgs)]"
            "  let enabled = $test;"
            "  if enabled { choice = $k; }"
            "}",
            {{"test", test}, {"k", entry_value(buffer, entries, k)}});
      continue;
    }
    quote(buffer, steps, "if $test { choice = $k; }",
          {{"test", test}, {"k", entry_value(buffer, entries, k)}});
  }
  quote(buffer, out, "{ let mut choice = $zero; $steps choice }",
        {{"zero", number(buffer, 0)}, {"steps", steps}});
}

// The last entry whose copy exists in this build (0 for none).
void best_choice(TokenBuffer& buffer, const Vec<DispatchEntry>& entries,
                 TokenStream& out) {
  // One past the last plain entry.
  std::size_t after_plain = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (entries[k].condition == nullptr) after_plain = k + 1;
  }
  TokenId plain = after_plain == 0
                      ? number(buffer, 0)
                      : entry_value(buffer, entries, after_plain - 1);
  if (after_plain == entries.size()) {
    out.push_back(plain);
    return;
  }
  TokenStream steps;
  for (std::size_t k = after_plain; k < entries.size(); ++k) {
    TokenStream predicate;
    append(predicate, buffer, *entries[k].condition);
    quote(buffer, steps, "if ::core::cfg!($predicate) { choice = $k; }",
          {{"predicate", predicate}, {"k", entry_value(buffer, entries, k)}});
  }
  quote(buffer, out, "{ let mut choice = $plain; $steps choice }",
        {{"plain", plain}, {"steps", steps}});
}

// The predicate of a build whose features include entry `k`'s, which makes
// its copy one the compiler may inline into the dispatcher, unless `k` is
// the best entry of the build, whose choice is then fixed and whose copy
// inlines into the caller as a direct call's would. False for the last
// entry, the best wherever it exists.
bool inlinable_predicate(TokenBuffer& buffer, const Vec<DispatchEntry>& entries,
                         std::size_t k, TokenStream& out) {
  if (k + 1 >= entries.size()) return false;
  TokenStream parts;
  auto comma = [&] {
    if (!parts.empty()) {
      parts.push_back(buffer.call_site_punct(',', Spacing::alone));
    }
  };
  SpanId span = buffer[entries[k].lit].span;
  for (const String& feature : entries[k].features) {
    comma();
    quote(buffer, parts, "target_feature = $feature",
          {{"feature", string_lit(buffer, feature.view(), span)}});
  }
  TokenStream later;
  for (std::size_t j = k + 1; j < entries.size(); ++j) {
    // A later plain entry is in every build, so `k` is never the best.
    if (entries[j].condition == nullptr) {
      later.clear();
      break;
    }
    if (!later.empty()) {
      later.push_back(buffer.call_site_punct(',', Spacing::alone));
    }
    append(later, buffer, *entries[j].condition);
  }
  if (!later.empty()) {
    comma();
    quote(buffer, parts, "any($later)", {{"later", later}});
  }
  quote(buffer, out, "all($parts)", {{"parts", parts}});
  return true;
}

// From the last entry to the first: the first whose features the CPU has
// and the override leaves; `overridden` tells that the override ruled out
// one the CPU could run.
void ladder(TokenBuffer& buffer, const Vec<DispatchEntry>& entries,
            const Vec<TokenStream>& literals, TokenStream& out) {
  ArchForms arches = arch_forms(buffer);
  TokenStream std;
  quote(buffer, std, "::std");
  for (std::size_t k = entries.size(); k-- > 0;) {
    TokenStream checks;
    for (std::size_t f = 0; f < literals[k].size(); ++f) {
      feature_check(buffer, arches, entries[k].features[f].view(),
                    literals[k][f], std, checks);
    }
    TokenStream off;
    override_check(buffer, arches, entries[k], off);
    quote(buffer, out,
          "$cfg {"
          "  let mut has = true;"
          "  $checks"
          "  if has {"
          "    $off"
          "    if !off { return $k; }"
          "    *overridden = true;"
          "  }"
          "}",
          {{"cfg", entry_cfg(buffer, entries[k])},
           {"checks", checks},
           {"off", off},
           {"k", entry_value(buffer, entries, k)}});
  }
}

String entry_list(const TokenBuffer& buffer,
                  const Vec<DispatchEntry>& entries) {
  String list;
  for (const DispatchEntry& entry : entries) {
    if (!list.empty()) list += ", ";
    Text text = buffer.text(entry.lit);
    list += text;
  }
  return list.empty() ? "(none)" : list;
}

// The helpers that detect at run time: the cached choice, the detection
// with the override, the ladder. The override's value is read once, with
// the first detection; bytes that are not UTF-8 become U+FFFD there, which
// no feature name holds. An override that rules out every copy the CPU
// could run makes no choice: the panic names the variable and its value,
// and a later call detects (and panics) again. Before the first
// detection the choice is 0, which no copy has: the dispatched function
// then detects and reads it again. The panic when no copy fits is the
// detection's too, so that a stored choice is always one of the build's
// copies.
void emit_run_time_choice(TokenBuffer& buffer, const Item& module,
                          const Vec<DispatchEntry>& entries,
                          const Vec<TokenStream>& literals,
                          const TokenStream& fixed, const TokenStream& cfg,
                          TokenStream& out) {
  TokenStream best;
  best_choice(buffer, entries, best);
  TokenStream steps;
  ladder(buffer, entries, literals, steps);
  DisabledMessage message = dispatch_disabled_message(
      buffer.text(module.mod->name), entry_list(buffer, entries).view());
  quote(
      buffer, out,
      "$cfg #[allow(dead_code)]"
      "static __DISPATCH_CHOICE__: ::core::sync::atomic::AtomicUsize ="
      "    ::core::sync::atomic::AtomicUsize::new($zero);"
      "$cfg #[allow(dead_code)] #[inline(always)]"
      "fn __dispatch_choice__() -> usize {"
      "  const FIXED: usize = $fixed;"
      "  const BEST: usize = $best;"
      "  if FIXED == BEST && FIXED != $zero { return FIXED; }"
      "  __DISPATCH_CHOICE__.load(::core::sync::atomic::Ordering::Relaxed)"
      "}"
      "$cfg #[allow(dead_code)] #[cold] #[inline(never)]"
      "fn __dispatch_detect__() -> usize {"
      "  let disabled = ::std::env::var_os($variable).unwrap_or_default();"
      "  let disabled = disabled.to_string_lossy();"
      "  let mut overridden = false;"
      "  let choice = self::__dispatch_ladder__(&disabled, &mut overridden);"
      "  if choice == ::core::primitive::usize::MAX && overridden {"
      "    ::core::panic!($format, $before, &*disabled, $after);"
      "  }"
      "  if choice == ::core::primitive::usize::MAX {"
      "    self::__dispatch_none__();"
      "  }"
      "  __DISPATCH_CHOICE__.store(choice,"
      "      ::core::sync::atomic::Ordering::Relaxed);"
      "  choice"
      "}"
      "$cfg #[allow(dead_code, unreachable_code, unused_mut, unused_variables)]"
      "#[inline(always)]"
      "fn __dispatch_ladder__(disabled: &str, overridden: &mut bool)"
      "    -> usize {"
      "  $steps"
      "  ::core::primitive::usize::MAX"
      "}"
      "$cfg #[allow(dead_code)]"
      "fn __dispatch_disables__(disabled: &str, needs: &[&str]) -> bool {"
      "  disabled.split($comma).any(|item| "
      "needs.contains(&item.trim_matches($space)))"
      "}",
      {{"cfg", cfg},
       {"zero", number(buffer, 0)},
       {"fixed", fixed},
       {"best", best},
       {"steps", steps},
       {"variable", string_lit(buffer, disable_features_variable)},
       {"format", string_lit(buffer, "{}{:?}{}")},
       {"before", string_lit(buffer, message.before.view())},
       {"after", string_lit(buffer, message.after.view())},
       {"comma",
        buffer.add_literal(LiteralKind::character, "','", call_site_span)},
       {"space",
        buffer.add_literal(LiteralKind::character, "' '", call_site_span)}});
}

// The choice, cached after the first call, the detection, the ladder and
// the panic when no copy fits; without the standard library, the choice the
// build's features make.
void emit_helpers(TokenBuffer& buffer, const Item& module,
                  const Vec<DispatchEntry>& entries,
                  const DispatchOptions& options, TokenStream& out) {
  Vec<TokenStream> literals = feature_literals(buffer, entries);
  TokenStream fixed;
  fixed_choice(buffer, entries, literals, fixed);
  TokenStream with_std;
  TokenStream without_std;
  if (options.std == DispatchStd::where_cfg) {
    TokenStream predicate;
    append(predicate, buffer, options.std_if);
    quote(buffer, with_std, "#[cfg($p)]", {{"p", predicate}});
    quote(buffer, without_std, "#[cfg(not($p))]", {{"p", predicate}});
  }
  if (options.std != DispatchStd::never) {
    emit_run_time_choice(buffer, module, entries, literals, fixed, with_std,
                         out);
  }
  if (options.std != DispatchStd::always) {
    quote(buffer, out,
          "$cfg #[allow(dead_code)] #[inline(always)]"
          "fn __dispatch_choice__() -> usize {"
          "  const FIXED: usize = $fixed;"
          "  FIXED"
          "}"
          // Reached only when the build enables no entry's features.
          "$cfg #[allow(dead_code)] #[cold] #[inline(never)]"
          "fn __dispatch_detect__() -> usize {"
          "  self::__dispatch_none__()"
          "}",
          {{"cfg", without_std}, {"fixed", fixed}});
  }
  String message = dispatch_no_copy_message(buffer.text(module.mod->name),
                                            entry_list(buffer, entries).view());
  quote(buffer, out,
        "#[allow(dead_code)] #[cold] #[inline(never)]"
        "fn __dispatch_none__() -> ! {"
        "  ::core::panic!($format, $message)"
        "}",
        {{"format", string_lit(buffer, "{}")},
         {"message", string_lit(buffer, message.view())}});
}

// A function the dispatcher forwards to: visible outside its module, and
// one the copies rewrite rather than refuse.
bool is_visible(TokenBuffer& buffer, const FnItem& fn) {
  if (fn.vis.empty()) return false;
  // `pub(self)` is private.
  if (fn.vis.size() == 2) {
    TokenId group = buffer.child(fn.vis.begin + 1);
    if (buffer[group].kind != TokenKind::group) return true;
    TokenRange inside = buffer.contents(group);
    if (inside.size() == 1) {
      TokenId only = buffer.child(inside.begin);
      return buffer[only].kind != TokenKind::ident ||
             buffer.text(only) != "self";
    }
  }
  return true;
}

// What a forwarder to an `unsafe fn` the copies pass through binds: each
// parameter's identifier, or `__arg_I__` where its pattern has none to
// forward. False where no call can forward: a receiver, a parameter
// attribute or a variadic parameter.
bool pass_through_params(TokenBuffer& buffer, const Signature& sig,
                         ForwardedParams& params) {
  if (!sig.variadic.range.empty()) return false;
  for (std::size_t position = 0; position < sig.params.size(); ++position) {
    const FnParam& param = sig.params[position];
    if (param.is_receiver || !param.attrs.empty()) return false;
    ForwardedParam forwarded;
    if (param.pattern_kind == PatternKind::ident) {
      forwarded.name = param.ident;
    } else {
      SpanId span = param.pattern.empty()
                        ? call_site_span
                        : buffer[buffer.child(param.pattern.begin)].span;
      forwarded.name = generated_param_name(buffer, position, span);
    }
    forwarded.colon = param.colon;
    forwarded.type = param.type;
    params.push_back(std::move(forwarded));
  }
  return true;
}

// A name without the `r#` of a raw one.
Text unraw(const TokenBuffer& buffer, TokenId name) {
  Text text = buffer.text(name);
  if (text.size() > 2 && text[0] == 'r' && text[1] == '#') {
    return text.substr(2);
  }
  return text;
}

// The parts of a dispatched function's signature that the functions the
// dispatcher writes for it repeat.
struct SignatureParts {
  TokenStream generics;   // as declared
  TokenStream turbofish;  // as passed on
  TokenStream where;
  TokenStream vis;
  TokenStream ret;
  TokenStream abi;
};

SignatureParts signature_parts(TokenBuffer& buffer, const FnItem& fn) {
  SignatureParts parts;
  print_decl_generics(buffer, fn.sig.generics, parts.generics);
  print_turbofish(buffer, fn.sig.generics, parts.turbofish);
  print_where(buffer, fn.sig.generics, parts.where);
  append(parts.vis, buffer, fn.vis);
  append(parts.ret, buffer, fn.sig.ret);
  append(parts.abi, buffer, fn.sig.abi);
  return parts;
}

// `NAME_chosen` for the function NAME: `type_chosen` for `r#type`.
String chosen_name(const TokenBuffer& buffer, TokenId name) {
  String chosen(unraw(buffer, name));
  chosen += "_chosen";
  return chosen;
}

bool names_function(const TokenBuffer& buffer, const Vec<Item>& items,
                    Text name) {
  for (const Item& item : items) {
    if (item.kind == ItemKind::function &&
        unraw(buffer, item.fn->sig.name) == name) {
      return true;
    }
  }
  return false;
}

// `NAME_chosen`, which returns the copy of NAME the dispatcher calls as a
// `fn` pointer, for code that picks its kernel once and keeps it. None for
// a signature whose pointer type cannot be written (`async`, `impl Trait`),
// one with a parameter under `cfg`, or where the module has a function of
// that name.
void emit_chosen(TokenBuffer& buffer, const Item& function,
                 const Vec<Item>& items, const ForwardedParams& params,
                 const Vec<DispatchEntry>& entries, TokenStream& out) {
  const FnItem& fn = *function.fn;
  if (fn.sig.async_token != no_token) return;
  if (impl_trait_in(buffer, fn.sig.ret_type) != no_token) return;
  for (const ForwardedParam& param : params) {
    if (impl_trait_in(buffer, param.type) != no_token) return;
    // A pointer type's parameters take `cfg`s too, but rustfmt drops them
    // there, and lunvek-expand's formatted output would then not compile.
    if (!param.attrs.empty()) return;
  }
  String name = chosen_name(buffer, fn.sig.name);
  if (names_function(buffer, items, name.view())) return;

  TokenStream cfgs;
  for (const Attribute& attr : function.attrs) {
    if (attr.form == AttrForm::list && is_path_eq(buffer, attr.path, "cfg")) {
      append(cfgs, buffer, attr.range);
    }
  }
  TokenStream types;
  for (const ForwardedParam& param : params) {
    if (!types.empty()) {
      types.push_back(buffer.call_site_punct(',', Spacing::alone));
    }
    append(types, buffer, param.type);
  }
  SignatureParts sig = signature_parts(buffer, fn);
  TokenStream pointer;
  quote(buffer, pointer, "$unsafe $abi fn ($types) $ret",
        {{"unsafe", fn.sig.unsafe_token},
         {"abi", sig.abi},
         {"types", types},
         {"ret", sig.ret}});
  // Each copy cast on its own: the arms' common type would keep a named
  // lifetime late-bound, unlike the pointer's.
  Vec<TokenStream> copies;
  for (const DispatchEntry& entry : entries) {
    TokenStream copy;
    quote(buffer, copy, "super::$copy::$name $turbofish as $pointer",
          {{"copy", entry.copy_name},
           {"name", fn.sig.name},
           {"turbofish", sig.turbofish},
           {"pointer", pointer}});
    copies.push_back(std::move(copy));
  }
  TokenStream body;
  emit_dispatch_body(buffer, entries, copies, {}, {}, no_token, body);
  // Documented, so that a crate that denies `missing_docs` builds as it did
  // before the getter existed.
  String doc("The copy of `");
  doc += unraw(buffer, fn.sig.name);
  doc += "` that runs on this CPU, as a function pointer.";
  quote(buffer, out,
        "#[doc = $doc] #[allow(dead_code)] #[inline] $cfgs"
        "$vis fn $chosen $generics () -> $pointer $where {"
        "  $body"
        "}",
        {{"doc", make_string_literal(buffer, doc.view(), call_site_span)},
         {"cfgs", cfgs},
         {"vis", sig.vis},
         {"chosen", make_ident(buffer, name.view(), buffer[fn.sig.name].span)},
         {"generics", sig.generics},
         {"pointer", pointer},
         {"where", sig.where},
         {"body", body}});
}

// The forwarding function, or a refusal in its place; nothing for a
// function that is not dispatched: one the copies refuse (their errors
// stand), and an `unsafe fn` that no call can forward or that has an
// attribute the rewrite would refuse.
void emit_forwarder(TokenBuffer& buffer, const Item& function,
                    const Vec<Item>& items, const CopyNames& names,
                    const Vec<DispatchEntry>& entries, TokenStream& out) {
  const FnItem& fn = *function.fn;
  if (!is_visible(buffer, fn)) return;
  Result<Treatment> treatment = treatment_of(buffer, fn.sig);
  if (!treatment) return;
  ForwardedParams params;
  if (*treatment == Treatment::pass_through) {
    if (!pass_through_params(buffer, fn.sig, params)) return;
  } else if (parameter_pass(buffer, fn.sig, FnContext::free, params)) {
    return;
  }
  ClassifiedAttributes attrs;
  if (attribute_pass(buffer, function.attrs, fn.inner_attrs, attrs)) return;
  if (!attrs.test.never()) return;
  if (impl_trait_in(buffer, fn.sig.ret_type) != no_token) {
    render_error(
        buffer,
        error_over(buffer, fn.sig.ret_type, dispatch_fn_impl_trait_message),
        out);
    return;
  }
  if (TokenId named = names.named_in(buffer, fn.sig); named != no_token) {
    render_error(buffer,
                 ErrorValue::at(buffer[fn.sig.name].span,
                                dispatch_copy_item_message(buffer.text(named))),
                 out);
    return;
  }

  TokenStream forwarding;
  TokenStream args;
  for (const ForwardedParam& param : params) {
    if (!args.empty()) {
      forwarding.push_back(buffer.call_site_punct(',', Spacing::alone));
      args.push_back(buffer.call_site_punct(',', Spacing::alone));
    }
    append_ids(forwarding, param.attrs);
    forwarding.push_back(param.name);
    forwarding.push_back(param.colon);
    append(forwarding, buffer, param.type);
    append_ids(args, param.attrs);
    args.push_back(param.name);
  }
  SignatureParts sig = signature_parts(buffer, fn);
  // An `async unsafe fn` forwards to the future of the copy it picks; a
  // `const unsafe fn`'s forwarder is not `const`, as it detects the CPU.
  TokenStream await;
  if (fn.sig.async_token != no_token) quote(buffer, await, ". await");
  Vec<TokenStream> calls;
  for (const DispatchEntry& entry : entries) {
    TokenStream call;
    quote(buffer, call, "super::$copy::$name $turbofish ($args) $await",
          {{"copy", entry.copy_name},
           {"name", fn.sig.name},
           {"turbofish", sig.turbofish},
           {"args", args},
           {"await", await}});
    calls.push_back(std::move(call));
  }
  // `{ ATTRS fn NAME .. { BODY } NAME(args) }`: BODY in a nested function
  // with the dispatcher's signature, called at once.
  auto nested_call = [&](TokenStream& call, const TokenStream& nested_attrs,
                         Text name, const TokenStream& body) {
    TokenId id = make_ident(buffer, name, call_site_span);
    quote(buffer, call,
          "{"
          "  $attrs"
          "  $unsafe fn $name $generics ($forwarding) $ret $where"
          "  {"
          "    $body"
          "  }"
          "  $name $turbofish ($args)"
          "}",
          {{"attrs", nested_attrs},
           {"unsafe", fn.sig.unsafe_token},
           {"name", id},
           {"generics", sig.generics},
           {"forwarding", forwarding},
           {"ret", sig.ret},
           {"where", sig.where},
           {"body", body},
           {"turbofish", sig.turbofish},
           {"args", args}});
  };
  // Where the build has an entry's features, the compiler would inline
  // that copy into the dispatcher, and so into every caller, whichever copy
  // the CPU gets: that entry's call goes through a function of its own that
  // is never inlined. A future is only made there, so `async` needs none.
  Vec<TokenStream> out_of_line;
  if (fn.sig.async_token == no_token) {
    TokenStream never;
    quote(buffer, never, "#[inline(never)]");
    for (std::size_t k = 0; k < entries.size(); ++k) {
      TokenStream call;
      if (fn.sig.unsafe_token == no_token) {
        append_ids(call, calls[k]);
      } else {
        quote(buffer, call, "unsafe { $call }", {{"call", calls[k]}});
      }
      TokenStream wrapped;
      nested_call(wrapped, never, "__dispatch_call__", call);
      out_of_line.push_back(std::move(wrapped));
    }
  }
  // The detection, then the dispatcher again, in a cold function of its
  // own: the dispatcher's callers reach it by a jump and save no registers
  // for it.
  TokenStream again;
  if (fn.sig.async_token == no_token) {
    TokenStream call;
    quote(
        buffer, call, "self::$name $turbofish ($args)",
        {{"name", fn.sig.name}, {"turbofish", sig.turbofish}, {"args", args}});
    if (fn.sig.unsafe_token != no_token) {
      TokenStream inside;
      quote(buffer, inside, "unsafe { $call }", {{"call", call}});
      call = std::move(inside);
    }
    TokenStream cold;
    quote(buffer, cold, "#[cold] #[inline(never)]");
    TokenStream body;
    quote(buffer, body, "self::__dispatch_detect__(); $call", {{"call", call}});
    nested_call(again, cold, "__dispatch_again__", body);
  }
  TokenStream body;
  emit_dispatch_body(buffer, entries, calls, out_of_line, again,
                     fn.sig.unsafe_token, body);
  quote(buffer, out,
        "#[allow(unused_variables, unused_unsafe)] #[inline]"
        "$attrs $vis $async $unsafe $abi fn $name $generics ($forwarding)"
        "    $ret $where {"
        "  $inner_attrs"
        "  $body"
        "}",
        {{"attrs", attrs.kept_outer},
         {"vis", sig.vis},
         {"async", fn.sig.async_token},
         {"unsafe", fn.sig.unsafe_token},
         {"abi", sig.abi},
         {"name", fn.sig.name},
         {"generics", sig.generics},
         {"forwarding", forwarding},
         {"ret", sig.ret},
         {"where", sig.where},
         {"inner_attrs", attrs.kept_inner},
         {"body", body}});
  emit_chosen(buffer, function, items, params, entries, out);
}

}  // namespace

void emit_dispatch_body(TokenBuffer& buffer, const Vec<DispatchEntry>& entries,
                        const Vec<TokenStream>& calls,
                        const Vec<TokenStream>& out_of_line,
                        const TokenStream& again, TokenId unsafe_token,
                        TokenStream& out) {
  // Without `again`, each arm leaves a loop that reads the choice again.
  TokenStream leave;
  if (again.empty()) quote(buffer, leave, "break");
  TokenStream arms;
  for (std::size_t k = entries.size(); k-- > 0;) {
    TokenStream inlinable;
    if (k < out_of_line.size() &&
        inlinable_predicate(buffer, entries, k, inlinable)) {
      TokenStream with;
      TokenStream without;
      if (entries[k].condition == nullptr) {
        append_ids(with, inlinable);
        quote(buffer, without, "not($inlinable)", {{"inlinable", inlinable}});
      } else {
        TokenStream condition;
        append(condition, buffer, *entries[k].condition);
        quote(buffer, with, "all($condition, $inlinable)",
              {{"condition", condition}, {"inlinable", inlinable}});
        quote(buffer, without, "all($condition, not($inlinable))",
              {{"condition", condition}, {"inlinable", inlinable}});
      }
      quote(buffer, arms,
            "#[cfg($with)] $k => $leave $wrapped,"
            "#[cfg($without)] $k => $leave $call,",
            {{"leave", leave},
             {"with", with},
             {"without", without},
             {"k", entry_value(buffer, entries, k)},
             {"wrapped", out_of_line[k]},
             {"call", calls[k]}});
      continue;
    }
    quote(buffer, arms, "$cfg $k => $leave $call,",
          {{"leave", leave},
           {"cfg", entry_cfg(buffer, entries[k])},
           {"k", entry_value(buffer, entries, k)},
           {"call", calls[k]}});
  }
  // Any other value is 0, no choice yet: the detection stores one (or
  // panics) and the choice is read again. As the catch-all arm and a cold
  // call, it is tested after the copies' values.
  TokenStream body;
  if (!again.empty()) {
    quote(buffer, body,
          "match self::__dispatch_choice__() {"
          "  $arms"
          "  _ => $again,"
          "}",
          {{"arms", arms}, {"again", again}});
  } else {
    quote(buffer, body,
          "loop {"
          "  match self::__dispatch_choice__() {"
          "    $arms"
          "    _ => { self::__dispatch_detect__(); }"
          "  }"
          "}",
          {{"arms", arms}});
  }
  if (unsafe_token == no_token) {
    append_ids(out, body);
    return;
  }
  // One block for the calls of every copy, which share the function's
  // contract.
  quote(buffer, out, "unsafe { $body }", {{"body", body}});
}

void emit_dispatcher(TokenBuffer& buffer, Item module,
                     const Vec<DispatchEntry>& entries,
                     const DispatchOptions& options, TokenStream& out) {
  ModItem& mod = *module.mod;
  if (mod.body == no_token) return;
  for (const DispatchEntry& entry : entries) {
    if (entry.refused) return;
  }
  CopyNames names = CopyNames::of(buffer, mod);
  TokenStream contents;
  append(contents, buffer, mod.inner_attr_range);
  TokenStream functions;
  std::size_t shared_impls = 0;
  for (const Item& item : mod.items) {
    if (has_marker(buffer, item)) continue;
    if (item.kind == ItemKind::use) {
      emit_dispatcher_use(buffer, item, names, entries, contents);
    } else if (item.kind == ItemKind::function) {
      emit_forwarder(buffer, item, mod.items, names, entries, functions);
    } else if (is_shared_impl(buffer, item, names)) {
      emit_shared_impl(buffer, item, shared_impls++, names, entries, functions);
    }
  }
  if (!functions.empty()) {
    append_ids(contents, functions);
    emit_helpers(buffer, module, entries, options, contents);
  }
  print_module_with_contents(buffer, module, contents, out);
}

}  // namespace lunvek
