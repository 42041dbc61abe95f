// `lunvek-expand --reparse`: checks that the item parser reads every item of
// a file and prints it back to the very same tokens.
#pragma once

#include "lex/lexer.h"

namespace lunvek {

// Returns 0 when every item round-trips; reports the others on stderr and
// prints "FILE: N items" on stdout.
int reparse_file(const char* path, TokenBuffer& buffer, const SourceMap& map,
                 TokenRange tokens);

}  // namespace lunvek
