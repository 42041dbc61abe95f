// The string literal a doc comment turns into: `/// text` reaches a macro as
// `#[doc = " text"]`, its text written with `char::escape_debug` escapes.
#pragma once

#include <string>
#include <string_view>

namespace lunvek::lexing {

// `content` is the comment's text between its markers, verbatim.
std::string doc_string_literal(std::string_view content);

}  // namespace lunvek::lexing
