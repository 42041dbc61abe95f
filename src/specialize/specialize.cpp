/*
 * Turns one module into several, one for each argument entry, each named after its entry's
 * features. Arguments and module are parsed first, and a failure in either is rendered into `out`
 * and ends the work there. Otherwise each entry gets a freshly parsed module, which is renamed,
 * given a `cfg` attribute if the entry has a condition, and handed to process_mod with its
 * selection.
 */
#include "specialize/specialize.h"

#include "container/process_mod.h"
#include "entry/diagnostics.h"
#include "specialize/specialize_args.h"
#include "syntax/parse.h"
#include "tokens/quote.h"
#include "tokens/string_value.h"

namespace lunvek {
namespace {

// The feature string cut at every comma, every space removed from each
// piece (and no other character).
SelectionList selection_of(std::string_view features) {
  // One piece exists from the start, so `back()` is valid at the first character: "avx2, fma"
  // gives `avx2` and `fma`, and an empty string gives one empty piece.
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

// Module `simd` with `avx2` and `fma` becomes `simd_avx2_fma`. The text is not checked here:
// `sse4.1` keeps its dot, and make_ident then aborts the call.
std::string specialised_name(const TokenBuffer& buffer, TokenId name,
                             const SelectionList& selection) {
  std::string text = buffer[name].raw ? "r#" : "";
  text += buffer.text(name);
  text += '_';
  for (std::size_t i = 0; i < selection.size(); ++i) {
    if (i > 0) text += '_';
    text += selection[i];
  }
  return text;
}

// `#[cfg(condition)]`, with `cfg` on the feature literal's span.
Attribute cfg_attribute(TokenBuffer& buffer, TokenId lit,
                        TokenRange condition) {
  // A copy of its own, so that adding tokens to the buffer below cannot disturb the ids still to
  // be read.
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
  // The path covers `cfg` alone; the condition is reached through `list_group`.
  attr.path.range = buffer.add_list({&cfg, 1});
  attr.path.segments.push_back(cfg);
  attr.form = AttrForm::list;
  attr.list_group = parens;
  return attr;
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
  Result<ModItem> module =
      parse_whole_module(Cursor(buffer, item, call_site_span));
  if (!module) {
    render_error(buffer, module.error(), out);
    return;
  }
  // Gathered apart and appended after the last entry, so a call aborted midway adds no copies to
  // `out`.
  TokenStream copies;
  bool first = true;
  // The parsed module can be taken just once, hence `first`. Later parses go unchecked because the
  // same tokens have already parsed.
  for (const SpecializeArg& entry : parsed_args->entries) {
    // Every copy starts from the same tokens; parsing them again is the
    // cheapest clone of a tree of unique items.
    ModItem copy = first ? module.take()
                         : parse_whole_module(Cursor(buffer, item, 0)).take();
    first = false;
    std::string value = string_value(buffer.text(entry.lit()),
                                     buffer[entry.lit()].literal_kind());
    SelectionList selection = selection_of(value);
    copy.name =
        make_ident(buffer, specialised_name(buffer, copy.name, selection),
                   buffer[copy.name].span);
    if (const TokenRange* condition = entry.condition()) {
      copy.attrs.push_back(cfg_attribute(buffer, entry.lit(), *condition));
    }
    // The selection is moved away here, so the name has to be built from it before.
    process_mod(buffer, entry.lit(), std::move(copy), std::move(selection),
                copies);
  }
  out.append(copies.begin(), copies.end());
}

}  // namespace lunvek
