#include "specialize/dispatch.h"

#include "base/diagnostics.h"
#include "function/passes.h"
#include "function/process_function.h"
#include "specialize/copy_names.h"
#include "specialize/dispatch_impl.h"
#include "specialize/dispatch_uses.h"
#include "specialize/feature_table.h"
#include "specialize/marker_selection.h"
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

// The `target_arch` predicates of the architectures with stable detection,
// and the macro that detects a feature on each.
struct ArchForms {
  TokenStream x86;      // any(target_arch = "x86", target_arch = "x86_64")
  TokenStream aarch64;  // target_arch = "aarch64"
};

ArchForms arch_forms(TokenBuffer& buffer) {
  ArchForms forms;
  quote(buffer, forms.x86, "any(target_arch = $x86, target_arch = $x86_64)",
        {{"x86", string_lit(buffer, "x86")},
         {"x86_64", string_lit(buffer, "x86_64")}});
  quote(buffer, forms.aarch64, "target_arch = $aarch64",
        {{"aarch64", string_lit(buffer, "aarch64")}});
  return forms;
}

// Statements that leave `has` true only if the CPU has `feature`: enabled
// at compile time, or detected at run time under each architecture whose
// stable macro knows it; anywhere else only the first counts.
void feature_check(TokenBuffer& buffer, const ArchForms& arches, Text name,
                   TokenId feature, TokenStream& out) {
  TokenStream detected_on;
  auto on = [&](FeatureArch arch, const TokenStream& predicate,
                Template macro) {
    if (feature_known(arch, name) != FeatureKnown::detected) return;
    if (!detected_on.empty()) {
      detected_on.push_back(buffer.call_site_punct(',', Spacing::alone));
    }
    append_ids(detected_on, predicate);
    TokenStream detect;
    quote(buffer, detect, macro);
    quote(buffer, out,
          "#[cfg($arch)] {"
          "  has = has && (::core::cfg!(target_feature = $feature)"
          "      || $detect!($feature));"
          "}",
          {{"arch", predicate}, {"feature", feature}, {"detect", detect}});
  };
  on(FeatureArch::x86, arches.x86, "::std::is_x86_feature_detected");
  on(FeatureArch::aarch64, arches.aarch64,
     "::std::arch::is_aarch64_feature_detected");
  if (detected_on.empty()) {
    quote(buffer, out, "has = has && ::core::cfg!(target_feature = $feature);",
          {{"feature", feature}});
    return;
  }
  quote(buffer, out,
        "#[cfg(not(any($arches)))] {"
        "  has = has && ::core::cfg!(target_feature = $feature);"
        "}",
        {{"arches", detected_on}, {"feature", feature}});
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
  TokenStream steps;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    TokenStream test;
    if (entries[k].condition != nullptr) {
      TokenStream predicate;
      append(predicate, buffer, *entries[k].condition);
      quote(buffer, test, "::core::cfg!($predicate) &&",
            {{"predicate", predicate}});
    }
    for (std::size_t f = 0; f < literals[k].size(); ++f) {
      if (f > 0) quote(buffer, test, "&&");
      quote(buffer, test, "::core::cfg!(target_feature = $feature)",
            {{"feature", literals[k][f]}});
    }
    quote(buffer, steps, "if $test { choice = $k; }",
          {{"test", test}, {"k", number(buffer, k + 1)}});
  }
  quote(buffer, out, "{ let mut choice = $zero; $steps choice }",
        {{"zero", number(buffer, 0)}, {"steps", steps}});
}

// The last entry whose copy exists in this build (0 for none).
void best_choice(TokenBuffer& buffer, const Vec<DispatchEntry>& entries,
                 TokenStream& out) {
  std::size_t last_plain = 0;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (entries[k].condition == nullptr) last_plain = k + 1;
  }
  if (last_plain == entries.size()) {
    out.push_back(number(buffer, last_plain));
    return;
  }
  TokenStream steps;
  for (std::size_t k = last_plain; k < entries.size(); ++k) {
    TokenStream predicate;
    append(predicate, buffer, *entries[k].condition);
    quote(buffer, steps, "if ::core::cfg!($predicate) { choice = $k; }",
          {{"predicate", predicate}, {"k", number(buffer, k + 1)}});
  }
  quote(buffer, out, "{ let mut choice = $plain; $steps choice }",
        {{"plain", number(buffer, last_plain)}, {"steps", steps}});
}

// From the last entry to the first: the first whose features the CPU has.
void ladder(TokenBuffer& buffer, const Vec<DispatchEntry>& entries,
            const Vec<TokenStream>& literals, TokenStream& out) {
  ArchForms arches = arch_forms(buffer);
  for (std::size_t k = entries.size(); k-- > 0;) {
    TokenStream checks;
    for (std::size_t f = 0; f < literals[k].size(); ++f) {
      feature_check(buffer, arches, entries[k].features[f].view(),
                    literals[k][f], checks);
    }
    quote(buffer, out,
          "$cfg { let mut has = true; $checks if has { return $k; } }",
          {{"cfg", entry_cfg(buffer, entries[k])},
           {"checks", checks},
           {"k", number(buffer, k + 1)}});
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

// The choice, cached after the first call; the detection, the ladder and
// the panic when no copy fits.
void emit_helpers(TokenBuffer& buffer, const Item& module,
                  const Vec<DispatchEntry>& entries, TokenStream& out) {
  Vec<TokenStream> literals = feature_literals(buffer, entries);
  TokenStream fixed;
  fixed_choice(buffer, entries, literals, fixed);
  TokenStream best;
  best_choice(buffer, entries, best);
  TokenStream steps;
  ladder(buffer, entries, literals, steps);
  String message = dispatch_no_copy_message(buffer.text(module.mod->name),
                                            entry_list(buffer, entries).view());
  quote(buffer, out,
        "#[allow(dead_code)]"
        "static __DISPATCH_CHOICE__: ::core::sync::atomic::AtomicUsize ="
        "    ::core::sync::atomic::AtomicUsize::new($zero);"
        "#[allow(dead_code)] #[inline(always)]"
        "fn __dispatch_choice__() -> usize {"
        "  const FIXED: usize = $fixed;"
        "  const BEST: usize = $best;"
        "  if FIXED == BEST { return FIXED; }"
        "  match __DISPATCH_CHOICE__.load("
        "      ::core::sync::atomic::Ordering::Relaxed) {"
        "    $zero => self::__dispatch_detect__(),"
        "    choice => choice,"
        "  }"
        "}"
        "#[allow(dead_code)] #[cold] #[inline(never)]"
        "fn __dispatch_detect__() -> usize {"
        "  let choice = self::__dispatch_ladder__();"
        "  __DISPATCH_CHOICE__.store(choice,"
        "      ::core::sync::atomic::Ordering::Relaxed);"
        "  choice"
        "}"
        "#[allow(dead_code)] #[inline(always)]"
        "fn __dispatch_ladder__() -> usize {"
        "  $steps"
        "  ::core::primitive::usize::MAX"
        "}"
        "#[allow(dead_code)] #[cold] #[inline(never)]"
        "fn __dispatch_none__() -> ! {"
        "  ::core::panic!($format, $message)"
        "}",
        {{"zero", number(buffer, 0)},
         {"fixed", fixed},
         {"best", best},
         {"steps", steps},
         {"format", string_lit(buffer, "{}")},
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

// The forwarding function, or a refusal in its place; nothing for a
// function that is not dispatched: one the copies refuse (their errors
// stand), and an `unsafe fn` that no call can forward or that has an
// attribute the rewrite would refuse.
void emit_forwarder(TokenBuffer& buffer, const Item& function,
                    const CopyNames& names, const Vec<DispatchEntry>& entries,
                    TokenStream& out) {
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
  if (attrs.test_guard) return;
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
    forwarding.push_back(param.name);
    forwarding.push_back(param.colon);
    append(forwarding, buffer, param.type);
    args.push_back(param.name);
  }
  TokenStream generics;
  TokenStream turbofish;
  TokenStream where;
  print_decl_generics(buffer, fn.sig.generics, generics);
  print_turbofish(buffer, fn.sig.generics, turbofish);
  print_where(buffer, fn.sig.generics, where);
  TokenStream vis;
  append(vis, buffer, fn.vis);
  TokenStream ret;
  append(ret, buffer, fn.sig.ret);
  // An `async unsafe fn` forwards to the future of the copy it picks; a
  // `const unsafe fn`'s forwarder is not `const`, as it detects the CPU.
  TokenStream await;
  if (fn.sig.async_token != no_token) quote(buffer, await, ". await");
  TokenStream abi;
  append(abi, buffer, fn.sig.abi);
  Vec<TokenStream> calls;
  for (const DispatchEntry& entry : entries) {
    TokenStream call;
    quote(buffer, call, "super::$copy::$name $turbofish ($args) $await",
          {{"copy", entry.copy_name},
           {"name", fn.sig.name},
           {"turbofish", turbofish},
           {"args", args},
           {"await", await}});
    calls.push_back(std::move(call));
  }
  TokenStream body;
  emit_dispatch_body(buffer, entries, calls, fn.sig.unsafe_token, body);
  quote(buffer, out,
        "#[allow(unused_variables, unused_unsafe)] #[inline]"
        "$attrs $vis $async $unsafe $abi fn $name $generics ($forwarding)"
        "    $ret $where {"
        "  $inner_attrs"
        "  $body"
        "}",
        {{"attrs", attrs.kept_outer},
         {"vis", vis},
         {"async", fn.sig.async_token},
         {"unsafe", fn.sig.unsafe_token},
         {"abi", abi},
         {"name", fn.sig.name},
         {"generics", generics},
         {"forwarding", forwarding},
         {"ret", ret},
         {"where", where},
         {"inner_attrs", attrs.kept_inner},
         {"body", body}});
}

}  // namespace

void emit_dispatch_body(TokenBuffer& buffer, const Vec<DispatchEntry>& entries,
                        const Vec<TokenStream>& calls, TokenId unsafe_token,
                        TokenStream& out) {
  TokenStream arms;
  for (std::size_t k = entries.size(); k-- > 0;) {
    quote(buffer, arms, "$cfg $k => $call,",
          {{"cfg", entry_cfg(buffer, entries[k])},
           {"k", number(buffer, k + 1)},
           {"call", calls[k]}});
  }
  TokenStream body;
  quote(buffer, body,
        "match self::__dispatch_choice__() {"
        "  $arms"
        "  _ => self::__dispatch_none__(),"
        "}",
        {{"arms", arms}});
  if (unsafe_token == no_token) {
    append_ids(out, body);
    return;
  }
  // One block for the calls of every copy, which share the function's
  // contract.
  quote(buffer, out, "unsafe { $body }", {{"body", body}});
}

void emit_dispatcher(TokenBuffer& buffer, Item module,
                     const Vec<DispatchEntry>& entries, TokenStream& out) {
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
      emit_forwarder(buffer, item, names, entries, functions);
    } else if (entries.size() > 1 && is_shared_impl(buffer, item, names)) {
      emit_shared_impl(buffer, item, shared_impls++, names, entries, functions);
    }
  }
  if (!functions.empty()) {
    append_ids(contents, functions);
    emit_helpers(buffer, module, entries, contents);
  }
  print_module_with_contents(buffer, module, contents, out);
}

}  // namespace lunvek
