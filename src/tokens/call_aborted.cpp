/*
 * Raises internal errors as CallAborted and turns whichever exception ended a call into its
 * message. If building an error's message runs out of memory, bad_alloc is what leaves instead.
 */
#include "tokens/call_aborted.h"

#include <array>
#include <new>

namespace lunvek {
namespace {

constexpr std::string_view unexpected_exception = "unexpected exception";

// Built at compile time: the handler that returns it must not allocate.
constexpr auto unexpected_exception_message = [] {
  std::array<char, internal_error_prefix.size() + unexpected_exception.size()>
      text{};
  std::size_t at = 0;
  for (char c : internal_error_prefix) text[at++] = c;
  for (char c : unexpected_exception) text[at++] = c;
  return text;
}();

}  // namespace

std::string internal_error_message(std::string_view what) {
  std::string message(internal_error_prefix);
  message += what;
  return message;
}

void internal_error(std::string_view what) {
  throw CallAborted(internal_error_message(what));
}

// Call it only inside a catch handler, since `throw;` with no current exception terminates the
// program. The view may point into the exception itself, so copy the text before that handler
// ends.
std::string_view failed_call_message() noexcept {
  try {
    throw;
  } catch (const CallAborted& aborted) {
    return aborted.message;
  } catch (const std::bad_alloc&) {
    return out_of_memory_message;
  } catch (...) {
    return {unexpected_exception_message.data(),
            unexpected_exception_message.size()};
  }
}

}  // namespace lunvek
