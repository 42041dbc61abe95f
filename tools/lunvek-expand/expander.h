// Expands the lunvek attributes in lexed source as the compiler would:
// wherever an item stands (modules, impl and trait bodies, function bodies,
// any block), by the names the file binds to them, outermost first, then
// again over each expansion until none is left.
#pragma once

#include <string>
#include <vector>

#include "lex/lexer.h"
#include "tokens/token_buffer.h"

namespace lunvek {

// A problem the expansion met, at a byte offset of the source.
struct ExpandDiagnostic {
  std::string message;
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::string help;  // a failed call's message goes here
};

struct Expansion {
  TokenStream output;
  std::vector<ExpandDiagnostic> diagnostics;
};

Expansion expand_source(TokenBuffer& buffer, SourceMap& map, TokenRange tokens);

// Every `::core::compile_error! { "..." }` in `stream`, at any depth, as a
// diagnostic at the span of its path.
void collect_compile_errors(TokenBuffer& buffer, const SourceMap& map,
                            const TokenStream& stream,
                            std::vector<ExpandDiagnostic>& out);

}  // namespace lunvek
