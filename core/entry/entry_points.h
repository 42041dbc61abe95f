// The two attribute macros as the hosts call them: argument stream and item
// stream in, one stream out, or a failed call with its message.
#pragma once

#include "tokens/string.h"
#include "tokens/token_buffer.h"

namespace lunvek {

// In registration order.
enum class MacroId : std::uint8_t {
  unsafe_target_feature = 0,
  unsafe_target_feature_specialize = 1,
};

struct MacroResult {
  bool ok = false;
  TokenStream output;  // ok: the tokens that replace the item
  String message;      // !ok: why the call failed
};

// Runs one macro call over streams that live in `buffer`. Never throws: an
// abnormal end of the call (an invalid identifier text, a host that fails to
// deliver, an internal error, exhausted memory) comes back as !ok.
MacroResult run_macro(MacroId macro, TokenBuffer& buffer, TokenRange args,
                      TokenRange item);

}  // namespace lunvek
