// Rendering error values as compile_error! invocations: the one place an
// error becomes output.
#pragma once

#include "base/error_value.h"
#include "base/messages.h"
#include "tokens/token_buffer.h"

namespace lunvek {

// Appends `::core::compile_error! { "message" }`: the path and `!` on the
// error's start span (the leading `::` at the macro's site, so every edition
// reads the path alike), the braces and the literal on its end span; then the
// error's fallback, the refused element's tokens that still compile.
void render_error(TokenBuffer& buffer, const ErrorValue& error,
                  TokenStream& out);

// An error over the tokens of `range`, its first to its last, so the
// compiler underlines the whole construct; at the call site when empty.
ErrorValue error_over(const TokenBuffer& buffer, TokenRange range,
                      String message);

// The rendered refusal "unsupported by #[unsafe_target_feature(...)]" at
// `span`.
void render_unsupported(TokenBuffer& buffer, SpanId span, TokenStream& out);

}  // namespace lunvek
