#include "specialize/specialize.h"

#include "base/diagnostics.h"
#include "container/process_mod.h"
#include "specialize/dispatch.h"
#include "specialize/dispatch_impl.h"
#include "specialize/feature_set.h"
#include "specialize/marker_selection.h"
#include "specialize/specialize_args.h"
#include "syntax/parse.h"
#include "tokens/quote.h"
#include "tokens/string_value.h"

namespace lunvek {
namespace {

// The feature names one module copy is specialised for.
using SelectionList = Vec<String>;

// The feature string cut at every comma, every space removed from each
// piece (and no other character).
SelectionList selection_of(Text features) {
  SelectionList pieces(1);
  for (char c : features) {
    if (c == ',') {
      pieces.emplace_back();
    } else if (c != ' ') {
      pieces.back() += c;
    }
  }
  return pieces;
}

// The module's name without `r#`, which no name with a suffix needs.
String specialised_name(const TokenBuffer& buffer, TokenId name,
                        const SelectionList& selection) {
  String text(buffer.text(name));
  text += '_';
  for (std::size_t i = 0; i < selection.size(); ++i) {
    if (i > 0) text += '_';
    text += selection[i];
  }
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

// `#[cfg(condition)]`, with `cfg` on the feature literal's span.
Attribute cfg_attribute(TokenBuffer& buffer, TokenId lit,
                        TokenRange condition) {
  Vec<TokenId> condition_ids(buffer.ids(condition).begin(),
                             buffer.ids(condition).end());
  TokenId pound = buffer.add_punct('#', Spacing::alone, call_site_span);
  TokenId cfg = buffer.add_ident("cfg", false, buffer[lit].span);
  TokenId parens = make_group(buffer, Delimiter::parenthesis, condition_ids);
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

// The module's first token as printed: its first outer attribute's `#`, else
// its visibility, else `unsafe` or `mod`.
SpanId module_span(const TokenBuffer& buffer, const Item& module) {
  const ModItem& mod = *module.mod;
  if (!module.attrs.empty()) return buffer[module.attrs[0].pound].span;
  if (!mod.vis.empty()) return buffer[buffer.child(mod.vis.begin)].span;
  TokenId first =
      mod.unsafe_token != no_token ? mod.unsafe_token : mod.mod_token;
  return buffer[first].span;
}

// What a copy keeps, by the markers, and how it writes the impls that every
// copy would hold (`shared`, absent with fewer than two entries).
class CopyFilter final : public ItemFilter {
 public:
  CopyFilter(const MarkerSelection& markers, const SharedImpls* shared)
      : markers_(markers), shared_(shared) {}

  [[nodiscard]] Result<ItemVerdict> classify(TokenBuffer& buffer,
                                             Item& item) const override {
    return markers_.classify(buffer, item);
  }
  [[nodiscard]] bool write_own(TokenBuffer& buffer, TokenId feature, Item& item,
                               TokenStream& out) const override {
    return shared_ != nullptr && shared_->write(buffer, feature, item, out);
  }

 private:
  const MarkerSelection& markers_;
  const SharedImpls* shared_;
};

// One copy, rewritten with the features of `entry`; a refusal of the copy
// is rendered in its place. Gives what a dispatcher needs of the entry.
DispatchEntry emit_copy(TokenBuffer& buffer, const SpecializeArg& entry,
                        Item copy, const SharedImpls* shared,
                        TokenStream& out) {
  String value = string_value(buffer.text(entry.lit()),
                              buffer[entry.lit()].literal_kind());
  SelectionList selection = selection_of(value.view());
  ModItem& mod = *copy.mod;
  String copy_name = specialised_name(buffer, mod.name, selection);
  DispatchEntry dispatch{entry.lit(), entry.condition(), mod.name, selection};
  if (!is_copy_name(buffer.text(mod.name), copy_name.view())) {
    String message =
        invalid_copy_name_message(quoted_string(copy_name.view()).view());
    render_error(buffer, ErrorValue::at(buffer[entry.lit()].span, message),
                 out);
    dispatch.refused = true;
    return dispatch;
  }
  mod.name = make_ident(buffer, copy_name.view(), buffer[mod.name].span);
  dispatch.copy_name = mod.name;
  if (const TokenRange* condition = entry.condition()) {
    copy.attrs.push_back(cfg_attribute(buffer, entry.lit(), *condition));
  }
  FeatureSet features;
  for (const String& name : selection) features.insert(name.view());
  MarkerSelection markers(features, module_span(buffer, copy));
  CopyFilter filter(markers, shared);
  if (Status refused =
          process_mod(buffer, entry.lit(), std::move(copy), &filter, out)) {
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
  TokenStream copies;
  Vec<DispatchEntry> dispatched;
  Option<SharedImpls> shared;
  if (parsed_args->entries.size() > 1) {
    shared =
        SharedImpls(buffer, *module->mod, parsed_args->dispatch != no_token);
  }
  bool first = true;
  for (const SpecializeArg& entry : parsed_args->entries) {
    // Every copy starts from the same tokens; parsing them again is the
    // cheapest clone of a tree of unique items.
    Item copy = first ? module.take()
                      : parse_whole_module(Cursor(buffer, item, 0)).take();
    first = false;
    dispatched.push_back(emit_copy(buffer, entry, std::move(copy),
                                   shared ? &*shared : nullptr, copies));
  }
  if (parsed_args->dispatch != no_token) {
    Item original = first ? module.take()
                          : parse_whole_module(Cursor(buffer, item, 0)).take();
    emit_dispatcher(buffer, std::move(original), dispatched, copies);
  }
  out.append(copies.begin(), copies.end());
}

}  // namespace lunvek
