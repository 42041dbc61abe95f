#include "specialize/specialize.h"

#include "base/diagnostics.h"
#include "base/feature_table.h"
#include "base/messages.h"
#include "container/process_mod.h"
#include "specialize/dispatch.h"
#include "specialize/dispatch_impl.h"
#include "specialize/feature_set.h"
#include "specialize/levels.h"
#include "specialize/marker_selection.h"
#include "specialize/specialize_args.h"
#include "syntax/feature_list.h"
#include "syntax/parse.h"
#include "syntax/print.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

// A feature name as a piece of an identifier: `.`, `-` and any other ASCII
// character an identifier cannot hold become `_` (`sse4.1` gives `sse4_1`);
// non-ASCII text is the host's to judge.
void append_name_piece(String& name, Text feature) {
  for (char c : feature) {
    bool ascii = static_cast<unsigned char>(c) < 0x80;
    bool kept = !ascii || c == '_' || (c >= 'a' && c <= 'z') ||
                (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name += kept ? c : '_';
  }
}

// The module's name without `r#`, which no name with a suffix needs.
String specialised_name(const TokenBuffer& buffer, TokenId name,
                        const FeatureList& features) {
  String text(buffer.text(name));
  text += '_';
  for (std::size_t i = 0; i < features.names.size(); ++i) {
    if (i > 0) text += '_';
    append_name_piece(text, features.names[i].view());
  }
  return text;
}

// The copy of an entry that lists no feature: `simd_fallback`, also without
// the module's `r#`.
String fallback_name(const TokenBuffer& buffer, TokenId name) {
  String text(buffer.text(name));
  text += "_fallback";
  return text;
}

// Whether `name`, the module's name `module` and a suffix from the feature
// literal, is an identifier. The module's name is one; the suffix must keep
// it one in ASCII, since the text of a literal may hold any character.
bool is_copy_name(Text module, Text name) {
  for (char c : name.substr(module.size())) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return is_valid_ident_text(name);
}

// One entry read: its features, levels replaced by their lists, and the
// name of its copy.
struct EntryPlan {
  FeatureList features;
  String copy_name;
  // `any()`, for a level this compiler cannot build; else empty.
  TokenRange never;
};

// The entry's levels replaced by their features, in the list and in the
// literal the copy's attributes carry.
void expand_entry_levels(TokenBuffer& buffer, TokenId lit, EntryPlan& plan) {
  LevelExpansion expansion =
      expand_levels(plan.features.names, compiler_minor());
  if (expansion.unavailable) {
    SpanId span = buffer[lit].span;
    TokenId any[] = {buffer.add_ident("any", false, span),
                     make_group(buffer, Delimiter::parenthesis, {}, span)};
    plan.never = buffer.add_list(any);
  }
  if (expansion.names == plan.features.names) return;
  String joined;
  for (const String& name : expansion.names) {
    if (!joined.empty()) joined += ',';
    joined += name;
  }
  plan.features.names = std::move(expansion.names);
  plan.features.literal =
      make_string_literal(buffer, joined.view(), buffer[lit].span);
}

// Every entry's features, each entry's copy named apart from the others'.
Result<Vec<EntryPlan>> plan_entries(TokenBuffer& buffer,
                                    const SpecializeArgs& args,
                                    TokenId module_name) {
  Vec<EntryPlan> plans;
  for (const SpecializeArg& entry : args.entries) {
    Result<FeatureList> features = parse_feature_list(buffer, entry.lit());
    if (!features) return features.take_error();
    String name = features->names.empty()
                      ? fallback_name(buffer, module_name)
                      : specialised_name(buffer, module_name, *features);
    for (const EntryPlan& earlier : plans) {
      if (earlier.copy_name == name) {
        return ErrorValue::at(buffer[entry.lit()].span,
                              duplicate_copy_message(name.view()));
      }
    }
    features->plain = features->names.empty();
    plans.push_back(EntryPlan{features.take(), std::move(name), {}});
    expand_entry_levels(buffer, entry.lit(), plans.back());
  }
  return plans;
}

// `#[PATH(ARGS)]` for a one-segment path, `#` and the delimiters on the
// call site.
Attribute list_attribute(TokenBuffer& buffer, TokenId cfg,
                         Slice<const TokenId> args) {
  TokenId pound = buffer.add_punct('#', Spacing::alone, call_site_span);
  TokenId parens = make_group(buffer, Delimiter::parenthesis, args);
  TokenId path_and_args[] = {cfg, parens};
  TokenId bracket = make_group(buffer, Delimiter::bracket, path_and_args);
  TokenId attr_tokens[] = {pound, bracket};
  Attribute attr;
  attr.range = buffer.add_list(attr_tokens);
  attr.pound = pound;
  attr.bracket = bracket;
  attr.path.range = buffer.add_list({&cfg, 1});
  attr.path.segments.push_back(cfg);
  attr.form = AttrForm::list;
  attr.list_group = parens;
  return attr;
}

// `#[cfg(condition)]`, with `cfg` on the feature literal's span.
Attribute cfg_attribute(TokenBuffer& buffer, TokenId lit,
                        TokenRange condition) {
  Vec<TokenId> condition_ids(buffer.ids(condition).begin(),
                             buffer.ids(condition).end());
  TokenId cfg = buffer.add_ident("cfg", false, buffer[lit].span);
  return list_attribute(buffer, cfg, condition_ids);
}

// Behind a dispatcher a copy is no public API: its safe functions are
// sound only on a CPU that has its features, which the dispatcher checks.
// `pub` becomes `pub(crate)`, on the span of the `pub` (a narrower
// visibility stays), and the items that were public API before draw no
// `dead_code` or `unreachable_pub` warning.
void hide_copy(TokenBuffer& buffer, Item& copy) {
  ModItem& mod = *copy.mod;
  if (mod.vis.size() == 1) {
    TokenId pub = buffer.child(mod.vis.begin);
    SpanId span = buffer[pub].span;
    TokenId krate = buffer.add_ident("crate", false, span);
    TokenId scope =
        make_group(buffer, Delimiter::parenthesis, {&krate, 1}, span);
    TokenId vis[] = {pub, scope};
    mod.vis = buffer.add_list(vis);
  }
  // The crate itself may not use what was public API, and `unreachable_pub`
  // would ask to narrow the user's `pub fn`, which the dispatcher exports.
  TokenId allow = buffer.add_ident("allow", false, call_site_span);
  TokenId comma = buffer.call_site_punct(',', Spacing::alone);
  TokenId lints[] = {
      buffer.add_ident("dead_code", false, call_site_span), comma,
      buffer.add_ident("unreachable_pub", false, call_site_span)};
  copy.attrs.push_back(list_attribute(buffer, allow, lints));
}

// What a copy keeps, by the markers, and how it writes the impls that every
// copy would hold (`shared`, absent with fewer than two entries).
class CopyFilter final : public ItemFilter {
 public:
  CopyFilter(const FeatureSet& features, const SharedImpls* shared)
      : markers_(features), nested_markers_(features, true), shared_(shared) {}

  [[nodiscard]] Result<ItemVerdict> classify(TokenBuffer& buffer,
                                             Item& item) const override {
    return markers_.classify(buffer, item);
  }
  [[nodiscard]] bool write_own(TokenBuffer& buffer, const FeatureList& features,
                               Item& item, TokenStream& out) const override {
    return shared_ != nullptr && shared_->write(buffer, features, item, out);
  }
  // A nested module's impls are copied as they stand: only the markers are
  // read there.
  [[nodiscard]] const ItemFilter* nested() const override {
    return &nested_markers_;
  }

 private:
  MarkerSelection markers_;
  MarkerSelection nested_markers_;
  const SharedImpls* shared_;
};

// One copy, rewritten with the features of `entry`; a refusal of the copy
// is rendered in its place. Gives what a dispatcher needs of the entry.
DispatchEntry emit_copy(TokenBuffer& buffer, const SpecializeArg& entry,
                        const EntryPlan& plan, bool dispatched, Item copy,
                        const SharedImpls* shared, TokenStream& out) {
  ModItem& mod = *copy.mod;
  const TokenRange* condition =
      plan.never.empty() ? entry.condition() : &plan.never;
  DispatchEntry dispatch{entry.lit(), condition, mod.name, plan.features.names};
  if (!is_copy_name(buffer.text(mod.name), plan.copy_name.view())) {
    String message =
        invalid_copy_name_message(quoted_string(plan.copy_name.view()).view());
    render_error(buffer, ErrorValue::at(buffer[entry.lit()].span, message),
                 out);
    dispatch.refused = true;
    return dispatch;
  }
  mod.name = make_ident(buffer, plan.copy_name.view(), buffer[mod.name].span);
  dispatch.copy_name = mod.name;
  if (condition != nullptr) {
    copy.attrs.push_back(cfg_attribute(buffer, entry.lit(), *condition));
  }
  if (dispatched) hide_copy(buffer, copy);
  FeatureSet features;
  for (const String& name : plan.features.names) features.insert(name.view());
  CopyFilter filter(features, shared);
  // The fallback's functions stay as written (see process_function).
  if (Status refused =
          process_mod(buffer, plan.features, std::move(copy), &filter, out)) {
    render_error(buffer, *refused, out);
    dispatch.refused = true;
  }
  return dispatch;
}

}  // namespace

void unsafe_target_feature_specialize(TokenBuffer& buffer, TokenRange args,
                                      TokenRange item, TokenStream& out) {
  Result<SpecializeArgs> parsed_args =
      parse_specialize_args(Cursor(buffer, args, call_site_span));
  if (!parsed_args) {
    render_error(buffer, parsed_args.error(), out);
    return;
  }
  Result<Item> module =
      parse_whole_module(Cursor(buffer, item, call_site_span));
  if (!module) {
    render_error(buffer, module.error(), out);
    return;
  }
  Result<Vec<EntryPlan>> plans =
      plan_entries(buffer, *parsed_args, module->mod->name);
  if (!plans) {
    render_error(buffer, plans.error(), out);
    return;
  }
  TokenStream copies;
  Vec<DispatchEntry> dispatched;
  Option<SharedImpls> shared;
  // With `dispatch` even one copy's impls are shared: an impl for a type
  // from outside the module is reachable from every crate that reaches the
  // type, so only the dispatcher's check may stand in front of it.
  bool dispatch = parsed_args->dispatch != no_token;
  if (parsed_args->entries.size() > 1 || dispatch) {
    shared = SharedImpls(buffer, *module->mod, dispatch);
  }
  bool first = true;
  for (std::size_t k = 0; k < plans->size(); ++k) {
    // Every copy starts from the same tokens; parsing them again is the
    // cheapest clone of a tree of unique items.
    Item copy = first ? module.take()
                      : parse_whole_module(Cursor(buffer, item, 0)).take();
    first = false;
    dispatched.push_back(emit_copy(buffer, parsed_args->entries[k], (*plans)[k],
                                   dispatch, std::move(copy),
                                   shared ? &*shared : nullptr, copies));
  }
  if (dispatch) {
    Item original = first ? module.take()
                          : parse_whole_module(Cursor(buffer, item, 0)).take();
    DispatchOptions options{parsed_args->std, parsed_args->std_if};
    emit_dispatcher(buffer, std::move(original), dispatched, options, copies);
  }
  out.append(copies.begin(), copies.end());
}

}  // namespace lunvek
