/*
 * Runs one macro call across the C boundary. The argument and item messages are decoded into a
 * token buffer that lives for this call, the macro runs on the two ranges, and its output is
 * encoded and handed over in `out`. Failures, whether returned or thrown, end as a failed status
 * with a message in the same struct. The host gives the memory back through lunvek_free.
 */
#include "host/c_abi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "entry/entry_points.h"
#include "host/host_loader.h"
#include "host/wire.h"
#include "tokens/call_aborted.h"
#include "tokens/slice.h"
#include "tokens/string.h"
#include "tokens/text.h"

namespace lunvek {
namespace {

// Hands `bytes` to the adapter in memory it frees through lunvek_free.
// Never throws: out of memory leaves the buffer empty.
void fill(lunvek_buffer* out, Text bytes) noexcept {
  // Cleared first, so that both early returns leave a valid empty buffer.
  out->data = nullptr;
  out->len = 0;
  if (bytes.empty() || bytes.size() > PTRDIFF_MAX) return;
  auto* data = static_cast<std::uint8_t*>(std::malloc(bytes.size()));
  if (data == nullptr) return;
  std::memcpy(data, bytes.data(), bytes.size());
  out->data = data;
  out->len = bytes.size();
}

// The status is failed even when no memory is left for the message; the host then sees an empty
// one.
int fail(lunvek_buffer* out, Text message) noexcept {
  fill(out, message);
  return LUNVEK_FAILED;
}

Slice<const std::uint8_t> bytes_of(const std::uint8_t* data, std::size_t len) {
  // A null pointer counts as an empty stream, whatever length came with it.
  return {data, data == nullptr ? 0 : len};
}

int call(std::uint32_t macro_id, Slice<const std::uint8_t> args,
         Slice<const std::uint8_t> item, HostLoader& loader,
         lunvek_buffer* out) {
  // The cast to `MacroId` further down relies on this bound: a larger id stops here, before
  // anything is decoded.
  if (macro_id >
      static_cast<std::uint32_t>(MacroId::unsafe_target_feature_specialize)) {
    return fail(out, internal_error_message("unknown macro").view());
  }
  // Keeps a pointer to the loader, which must outlive it; the loader stands in lunvek_call's
  // frame.
  TokenBuffer buffer(&loader);
  auto arg_ids = wire::decode_input(buffer, args, false);
  if (!arg_ids) {
    return fail(out, internal_error_message(
                         ("arguments: " + arg_ids.error().message).view())
                         .view());
  }
  auto item_ids = wire::decode_input(buffer, item, false);
  if (!item_ids) {
    return fail(out, internal_error_message(
                         ("item: " + item_ids.error().message).view())
                         .view());
  }
  TokenRange arg_range = buffer.add_list(*arg_ids);
  TokenRange item_range = buffer.add_list(*item_ids);
  MacroResult result =
      run_macro(static_cast<MacroId>(macro_id), buffer, arg_range, item_range);
  if (!result.ok) return fail(out, result.message.view());
  wire::Message message = wire::encode_output(buffer, result.output);
  // Handed over as it is: the message is already in memory lunvek_free
  // releases.
  out->len = message.size();
  // Ownership passes to the host here. The length was read before the message gave up its memory.
  out->data = message.release();
  return LUNVEK_OK;
}

}  // namespace
}  // namespace lunvek

extern "C" int lunvek_call(uint32_t macro_id, const uint8_t* args,
                           size_t args_len, const uint8_t* item,
                           size_t item_len, void* context,
                           lunvek_load_fn loader, lunvek_buffer* out) {
  using namespace lunvek;
  // With no `out` there is nowhere to put a message, so the status alone reports the failure.
  if (out == nullptr) return LUNVEK_FAILED;
  out->data = nullptr;
  out->len = 0;
  // An exception must not unwind into the foreign caller's frames, so the loader's construction
  // and the whole call stand inside the `try`.
  try {
    HostLoader host_loader(context, loader);
    return call(macro_id, bytes_of(args, args_len), bytes_of(item, item_len),
                host_loader, out);
  } catch (...) {
    return fail(out, failed_call_message());
  }
}

extern "C" void lunvek_free(lunvek_buffer* buffer) {
  if (buffer == nullptr) return;
  // Pairs with the `malloc` in `fill`. Clearing the fields makes a second call on the same struct
  // free a null pointer, which does nothing.
  std::free(buffer->data);
  buffer->data = nullptr;
  buffer->len = 0;
}
