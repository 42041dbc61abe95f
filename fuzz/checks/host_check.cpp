// The C ABI through a wire-speaking host against the direct call.
#include <string>
#include <vector>

#include "entry/entry_points.h"
#include "fuzz_checks.h"
#include "mock_host.h"
#include "split_input.h"
#include "token_text.h"

namespace lunvek::fuzz {
namespace {

// Whether some token list holds `#` `!` not followed by a bracket group.
// The compiler never hands a macro such tokens (it parses the item first),
// and the two hosts see them differently by design: the direct call reads a
// body whole and refuses them, while a host answering a prefix keeps them in
// the opaque rest the core never reads.
bool has_stray_inner_mark(TokenBuffer& buffer, TokenRange top) {
  // Nested groups wait on a heap vector, so input with very deep nesting cannot exhaust the call
  // stack. The order of the lists does not matter, since one hit anywhere decides the answer.
  std::vector<TokenRange> lists{top};
  while (!lists.empty()) {
    auto ids = buffer.ids(lists.back());
    lists.pop_back();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (buffer[ids[i]].kind == TokenKind::group) {
        lists.push_back(buffer.contents(ids[i]));
      }
      // The first size test keeps `ids[i + 1]` in range. A `#` `!` pair that ends its list counts
      // as stray too: `#![x]` passes, while `#!x` and a trailing `#!` return true.
      if (i + 1 < ids.size() && is_punct_char(buffer, ids[i], '#') &&
          is_punct_char(buffer, ids[i + 1], '!') &&
          (i + 2 == ids.size() || buffer[ids[i + 2]].kind != TokenKind::group ||
           buffer[ids[i + 2]].delimiter() != Delimiter::bracket)) {
        return true;
      }
    }
  }
  return false;
}

// Runs one macro twice on the same text, once through run_macro and once through lunvek_call with
// a MockHost, then compares success, error message and output in that order.
std::string check_one(SplitInput input, MacroId macro) {
  TokenBuffer direct_buffer;
  Lexed direct_args = lex_text(input.args, direct_buffer);
  Lexed direct_item = lex_text(input.item, direct_buffer);
  // Text that does not lex is no finding here. Since both texts lexed once, the second lexing
  // below does not test its results again.
  if (!direct_args.result.ok || !direct_item.result.ok) return {};
  bool comparable =
      !has_stray_inner_mark(direct_buffer, direct_item.result.tokens);
  MacroResult direct =
      run_macro(macro, direct_buffer, direct_args.result.tokens,
                direct_item.result.tokens);

  // The same two texts are lexed in the same order into a second buffer, so its span ids match
  // those of the first. The comparison at the end prints raw span ids and relies on that.
  TokenBuffer host_buffer;
  Lexed args = lex_text(input.args, host_buffer);
  Lexed item = lex_text(input.item, host_buffer);
  MockHost host(host_buffer);
  // Both messages draw on the host's one handle table, so the item's handles continue where the
  // arguments' stop, and load can tell them apart.
  std::string args_message = host.encode(host_buffer.ids(args.result.tokens));
  std::string item_message = host.encode(host_buffer.ids(item.result.tokens));
  lunvek_buffer out{nullptr, 0};
  int status =
      lunvek_call(static_cast<std::uint32_t>(macro),
                  reinterpret_cast<const std::uint8_t*>(args_message.data()),
                  args_message.size(),
                  reinterpret_cast<const std::uint8_t*>(item_message.data()),
                  item_message.size(), &host, MockHost::load, &out);
  // The bytes are copied out before lunvek_free releases them. On failure they hold the error
  // message, on success the output message.
  std::string answer(reinterpret_cast<const char*>(out.data), out.len);
  lunvek_free(&out);

  std::string name = macro == MacroId::unsafe_target_feature
                         ? "unsafe_target_feature: "
                         : "unsafe_target_feature_specialize: ";
  // With a stray mark the two calls may rightly end differently, so only the form of a successful
  // message is tested.
  if (!comparable) {
    TokenStream decoded;
    std::string why;
    if (status == LUNVEK_OK &&
        !host.decode({reinterpret_cast<const std::uint8_t*>(answer.data()),
                      answer.size()},
                     decoded, why)) {
      return name + "malformed output message: " + why;
    }
    return {};
  }
  if ((status == LUNVEK_OK) != direct.ok) {
    return name + "the C ABI " + (direct.ok ? "fails" : "succeeds") +
           " where the direct call does not: " + answer + direct.message;
  }
  if (!direct.ok) {
    return answer == direct.message
               ? std::string()
               : name + "the C ABI fails with `" + answer +
                     "`, the direct call with `" + direct.message + "`";
  }
  TokenStream decoded;
  std::string why;
  if (!host.decode(
          {reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()},
          decoded, why)) {
    return name + "malformed output message: " + why;
  }
  // None-delimited groups are not flattened here, so a group missing on one side shows up as a
  // difference.
  DescribeOptions options;
  options.spans = true;
  std::string through_wire = describe(host_buffer, decoded, options);
  std::string through_call = describe(direct_buffer, direct.output, options);
  if (through_wire != through_call) {
    return name + "the C ABI's output differs from the direct call's:\n" +
           through_wire + "---\n" + through_call;
  }
  return {};
}

}  // namespace

std::string check_host(Input data) { return check_each_macro(data, check_one); }

}  // namespace lunvek::fuzz
