// The one abnormal end of a macro call: raised where an identifier would be
// built from invalid text, or where the host or the core itself breaks down.
// It never leaves the core: the host boundary turns it into a failed call.
#pragma once

#include <string>
#include <utility>

namespace lunvek {

struct CallAborted {
  std::string message;
  explicit CallAborted(std::string text) : message(std::move(text)) {}
};

// Ends the call with an internal-error message naming what broke.
[[noreturn]] void internal_error(const char* what);

}  // namespace lunvek
