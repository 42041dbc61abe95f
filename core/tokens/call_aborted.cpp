/*
 * Throws internal errors and, inside a handler, turns the current exception into text without
 * building a string.
 */
#include "tokens/call_aborted.h"

#include <new>

#include "tokens/slice.h"

namespace lunvek {
namespace {

constexpr Text unexpected_exception = "unexpected exception";

// Built at compile time: the handler that returns it must not allocate.
struct FixedMessage {
  char text[internal_error_prefix.size() + unexpected_exception.size()];
};
constexpr FixedMessage unexpected_exception_message = [] {
  FixedMessage message{};
  std::size_t at = 0;
  for (char c : internal_error_prefix) message.text[at++] = c;
  for (char c : unexpected_exception) message.text[at++] = c;
  return message;
}();

}  // namespace

String internal_error_message(Text what) {
  String message(internal_error_prefix);
  message += what;
  return message;
}

void internal_error_empty_option() {
  internal_error("an empty option was read");
}

void internal_error(Text what) {
  throw CallAborted(internal_error_message(what));
}

Text failed_call_message() noexcept {
  try {
    // Rethrows the exception being handled so the clauses below can sort it by type; with none in
    // flight this terminates the program.
    throw;
  } catch (const CallAborted& aborted) {
    // Caught by reference, so the view points into the exception and outlives this function.
    return aborted.message.view();
  } catch (const std::bad_alloc&) {
    return out_of_memory_message;
  } catch (...) {
    return {unexpected_exception_message.text,
            count_of(unexpected_exception_message.text)};
  }
}

}  // namespace lunvek
