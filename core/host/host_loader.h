// The GroupLoader of the C ABI: fetches a group's contents from the adapter
// through its callback, as a host-to-core message.
#pragma once

#include "host/c_abi.h"
#include "tokens/token_buffer.h"

namespace lunvek {

class HostLoader final : public GroupLoader {
 public:
  HostLoader(void* context, lunvek_load_fn load_fn)
      : context_(context), load_(load_fn) {}

  // False when the adapter cannot deliver; a malformed answer ends the call
  // (CallAborted) with what is wrong with it.
  bool load(TokenBuffer& buffer, TokenId group, GroupLoad want) override;
  bool find_self_paths(TokenBuffer& buffer, TokenId group,
                       Vec<TokenId>& names) override;

 private:
  void* context_;
  lunvek_load_fn load_;
};

}  // namespace lunvek
