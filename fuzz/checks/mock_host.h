// A host that speaks the wire format over lexed tokens the way the Rust
// adapter speaks it over the compiler's: one level of trees per message,
// each under a handle, every group unopened, a block's rest past its inner
// attributes kept as one run when the core asks for a prefix. It reads the
// core's output back into tokens of its own buffer.
#pragma once

#include <deque>
#include <span>
#include <string>
#include <vector>

#include "host/c_abi.h"
#include "tokens/token_buffer.h"

namespace lunvek::fuzz {

class MockHost {
 public:
  // `buffer` holds the host's tokens; decoded output goes there too.
  explicit MockHost(TokenBuffer& buffer) : buffer_(buffer) {}

  // A message of `trees` (token ids of the host buffer), all of them.
  std::string encode(std::span<const TokenId> trees);

  // The loader for lunvek_call, with the host as context.
  static int load(void* context, std::uint32_t handle, std::uint32_t mode,
                  const std::uint8_t** data, std::size_t* len);

  // The output message as tokens of the host buffer, or false with `why`.
  bool decode(std::span<const std::uint8_t> bytes, TokenStream& out,
              std::string& why);

  // Every answer the loader gave, in order.
  [[nodiscard]] const std::deque<std::string>& answers() const {
    return answers_;
  }

 private:
  struct Kept {
    TokenId tree = no_token;  // a tree, or no_token for a run
    std::vector<TokenId> run;
  };

  std::string encode(std::span<const TokenId> trees, bool prefix);
  std::uint32_t span_id(SpanId span);

  TokenBuffer& buffer_;
  std::vector<SpanId> spans_{call_site_span};
  std::vector<Kept> kept_;
  // A deque keeps every answer where it is while more are added.
  std::deque<std::string> answers_;
};

}  // namespace lunvek::fuzz
