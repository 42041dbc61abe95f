/*
 * Appends the item's tokens to a result and turns an exception thrown on the way into a failed
 * result with a message.
 */
#include "entry/entry_points.h"

#include <new>

#include "tokens/call_aborted.h"

namespace lunvek {

MacroResult run_macro(MacroId macro, TokenBuffer& buffer, TokenRange args,
                      TokenRange item) {
  MacroResult result;
  try {
    (void)macro;
    (void)args;
    append(result.output, buffer, item);
    result.ok = true;
  } catch (const CallAborted& aborted) {
    // The result is replaced as a whole, which also drops output appended before the throw.
    result = MacroResult{false, {}, aborted.message};
  } catch (const std::bad_alloc&) {
    result = MacroResult{false, {}, "lunvek: out of memory"};
  } catch (...) {
    result = MacroResult{false, {}, "lunvek internal error: unexpected exception"};
  }
  return result;
}

}  // namespace lunvek
