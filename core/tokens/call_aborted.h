// The one abnormal end of a macro call: raised where an identifier would be
// built from invalid text, or where the host or the core itself breaks down.
// It never leaves the core: the host boundary turns it into a failed call.
#pragma once

#include <utility>

#include "tokens/string.h"
#include "tokens/text.h"

namespace lunvek {

struct CallAborted {
  String message;
  explicit CallAborted(String text) : message(std::move(text)) {}
};

inline constexpr Text internal_error_prefix = "lunvek internal error: ";
inline constexpr Text out_of_memory_message = "lunvek: out of memory";

// The message of an internal error: the prefix, then what broke.
String internal_error_message(Text what);

// Ends the call with an internal-error message naming what broke.
[[noreturn]] void internal_error(Text what);

// Only inside a catch block: the message the call fails with for the
// exception being handled (a CallAborted's own, running out of memory, or
// an internal error for any other). It stays valid until the handler ends.
Text failed_call_message() noexcept;

}  // namespace lunvek
