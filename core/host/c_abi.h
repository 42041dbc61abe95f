/* The C ABI the Rust adapter calls. Token streams cross it as wire messages
   (wire.h). No C++ exception ever leaves these functions: every abnormal end
   of a call becomes a failed status with a message. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes the core allocated; released with lunvek_free. */
typedef struct lunvek_buffer {
  uint8_t* data;
  size_t len;
} lunvek_buffer;

enum {
  LUNVEK_OK = 0,     /* out holds the output stream, a wire message */
  LUNVEK_FAILED = 1, /* out holds the failure message (UTF-8, maybe empty) */
};

/* How much of a group the core asks for. */
enum {
  LUNVEK_LOAD_PREFIX = 1, /* leading inner attributes, then one opaque run */
  LUNVEK_LOAD_FULL = 2,   /* every child */
  /* not a load: the identifier NAME of every `Self :: NAME` inside the
     group, at any depth, as one message of identifiers */
  LUNVEK_FIND_SELF_PATHS = 3,
};

/* Answers with a wire message of the children of the group the host handed
   over as `handle`. Returns 0 on success and nonzero when it cannot deliver.
   The bytes must stay valid until the loader is called again or lunvek_call
   returns, whichever comes first: the core reads an answer at once. */
typedef int (*lunvek_load_fn)(void* context, uint32_t handle, uint32_t mode,
                              const uint8_t** data, size_t* len);

/* Runs one macro call: `macro_id` in registration order, then the argument
   and item streams as wire messages. `loader` is called back, on this thread
   and only during the call, with `context`. */
int lunvek_call(uint32_t macro_id, const uint8_t* args, size_t args_len,
                const uint8_t* item, size_t item_len, void* context,
                lunvek_load_fn loader, lunvek_buffer* out);

void lunvek_free(lunvek_buffer* buffer);

#ifdef __cplusplus
}
#endif
