// Rendering error values as compile_error! invocations, and the two refusal
// messages the library itself raises.
#pragma once

#include "syntax/error_value.h"
#include "tokens/token_buffer.h"

namespace lunvek {

inline constexpr const char* unsupported_message =
    "unsupported by #[unsafe_target_feature(...)]";
inline constexpr const char* receiver_unsupported_message =
    "unsupported by #[unsafe_target_feature(...)]; put the attribute on the "
    "outer `impl`";

// Appends `::core::compile_error! { "message" }`: the path and `!` on the
// error's start span, the braces and the literal on its end span.
void render_error(TokenBuffer& buffer, const ErrorValue& error,
                  TokenStream& out);

// The rendered refusal "unsupported by #[unsafe_target_feature(...)]" at
// `span`.
void render_unsupported(TokenBuffer& buffer, SpanId span, TokenStream& out);

}  // namespace lunvek
