#include "entry/entry_points.h"

#include "base/diagnostics.h"
#include "base/messages.h"
#include "container/process_item.h"
#include "entry/argument_hint.h"
#include "entry/output_invariants.h"
#include "specialize/specialize.h"
#include "syntax/parse.h"
#include "tokens/call_aborted.h"
#include "tokens/option.h"
#include "tokens/string.h"

namespace lunvek {
namespace {

// A mistaken argument's error, and the item as written beside it, so that
// its uses resolve; an item that does not parse stays out.
void refuse_argument(TokenBuffer& buffer, TokenRange item, ErrorValue error,
                     TokenStream& out) {
  Result<Item> parsed = parse_whole_item(Cursor(buffer, item, call_site_span));
  if (parsed && parsed->kind != ItemKind::raw) {
    Slice<const TokenId> ids = buffer.ids(item);
    error.fallback.append(ids.begin(), ids.end());
  }
  render_error(buffer, error, out);
}

// The attribute on a function, an impl block or a module.
void unsafe_target_feature(TokenBuffer& buffer, TokenRange args,
                           TokenRange item, TokenStream& out) {
  Result<TokenId> literal =
      parse_whole_string_literal(Cursor(buffer, args, call_site_span));
  if (!literal) {
    // The message writes the argument as it should be.
    ErrorValue error = literal.take_error();
    error.message = argument_message(error.message.view(),
                                     corrected_argument(buffer, args).view());
    refuse_argument(buffer, item, std::move(error), out);
    return;
  }
  Result<FeatureList> features = parse_feature_list(buffer, *literal);
  if (!features) {
    refuse_argument(buffer, item, features.take_error(), out);
    return;
  }
  Result<Item> parsed = parse_whole_item(Cursor(buffer, item, call_site_span));
  if (!parsed) {
    render_error(buffer, parsed.error(), out);
    return;
  }
  process_item(buffer, *features, parsed.take(), true, out);
}

void run_once(MacroId macro, TokenBuffer& buffer, TokenRange args,
              TokenRange item, TokenStream& out) {
  if (macro == MacroId::unsafe_target_feature) {
    unsafe_target_feature(buffer, args, item, out);
  } else {
    unsafe_target_feature_specialize(buffer, args, item, out);
  }
}

}  // namespace

MacroResult run_macro(MacroId macro, TokenBuffer& buffer, TokenRange args,
                      TokenRange item) {
  MacroResult result;
  try {
    auto host_tokens = static_cast<std::uint32_t>(buffer.token_count());
    run_once(macro, buffer, args, item, result.output);
    result.ok = true;
#ifndef NDEBUG
    // Debug builds check what release builds trust: a broken output would
    // mislead the host rather than the core.
    if (Option<String> broken =
            check_output_invariants(buffer, host_tokens, result.output)) {
      internal_error(broken->view());
    }
    // The input never changes, so a second run must give the same output.
    TokenStream again;
    run_once(macro, buffer, args, item, again);
    if (output_fingerprint(buffer, host_tokens, again) !=
        output_fingerprint(buffer, host_tokens, result.output)) {
      internal_error("a second run over the same input gave other output");
    }
#else
    (void)host_tokens;
#endif
  } catch (...) {
    result = MacroResult{false, {}, String(failed_call_message())};
  }
  return result;
}

}  // namespace lunvek
