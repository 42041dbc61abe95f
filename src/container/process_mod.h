// Module rewriting: every item of an inline module through item dispatch,
// keeping or dropping marked items when a selection list is given.
#pragma once

#include <optional>
#include <string>

#include "syntax/items.h"
#include "tokens/vec.h"

namespace lunvek {

// The feature names one module copy is specialised for.
using SelectionList = Vec<std::string>;

void process_mod(TokenBuffer& buffer, TokenId feature, ModItem mod,
                 std::optional<SelectionList> selection, TokenStream& out);

}  // namespace lunvek
