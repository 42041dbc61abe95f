/*
 * Builds the tokens of a compile_error! call from an error value and appends them to an output
 * stream; an error over a token range and a plain refusal both end in this one form.
 */
#include "base/diagnostics.h"

#include <utility>

#include "tokens/quote.h"

namespace lunvek {

void render_error(TokenBuffer& buffer, const ErrorValue& error,
                  TokenStream& out) {
  SpanId start = error.start;
  // The leading `::` decides what `::core` means, and in an edition 2015
  // crate the user's span would make it a module of the crate's root.
  SpanId root = at_macro_site(start);
  // Joint spacing makes the two colons read as one `::`; spaced alone, the first would be a
  // separate `:`.
  out.push_back(buffer.add_punct(':', Spacing::joint, root));
  out.push_back(buffer.add_punct(':', Spacing::alone, root));
  out.push_back(buffer.add_ident("core", false, start));
  out.push_back(buffer.add_punct(':', Spacing::joint, start));
  out.push_back(buffer.add_punct(':', Spacing::alone, start));
  out.push_back(buffer.add_ident("compile_error", false, start));
  out.push_back(buffer.add_punct('!', Spacing::alone, start));
  TokenId message =
      make_string_literal(buffer, error.message.view(), error.end);
  // A macro call in braces needs no semicolon as an item, so the fallback can follow directly.
  out.push_back(make_group(buffer, Delimiter::brace, {&message, 1}, error.end));
  out.append(error.fallback.begin(), error.fallback.end());
}

ErrorValue error_over(const TokenBuffer& buffer, TokenRange range,
                      String message) {
  // An empty range has no first token, and `range.end - 1` would fall outside it.
  if (range.empty()) return ErrorValue::at(call_site_span, std::move(message));
  return ErrorValue::spanning(buffer[buffer.child(range.begin)].span,
                              buffer[buffer.child(range.end - 1)].span,
                              std::move(message));
}

void render_unsupported(TokenBuffer& buffer, SpanId span, TokenStream& out) {
  render_error(buffer, ErrorValue::at(span, unsupported_message), out);
}

}  // namespace lunvek
