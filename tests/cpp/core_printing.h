// How GoogleTest prints the core's own text and optional types in a
// failure message.
#pragma once

#include <ostream>

#include "tokens/option.h"
#include "tokens/string.h"
#include "tokens/text.h"

namespace lunvek {

inline std::ostream& operator<<(std::ostream& out, Text text) {
  return out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
inline std::ostream& operator<<(std::ostream& out, const String& text) {
  return out << text.view();
}
template <typename T>
std::ostream& operator<<(std::ostream& out, const Option<T>& option) {
  if (!option) return out << "(nothing)";
  if constexpr (requires { out << *option; }) {
    return out << *option;
  } else {
    return out << "(a value)";
  }
}

}  // namespace lunvek
