// Both macros end to end on lexed text.
#include <span>
#include <string>
#include <vector>

#include "entry/entry_points.h"
#include "entry/output_invariants.h"
#include "fuzz_checks.h"
#include "lex/print_text.h"
#include "split_input.h"
#include "token_text.h"

namespace lunvek::fuzz {
namespace {

// One call's input, lexed into a buffer of its own.
struct Call {
  // Members are initialized in the order they are declared. The buffer has to come before both
  // Lexed members, since their initializers lex into it.
  TokenBuffer buffer;
  Lexed args;
  Lexed item;
  std::uint32_t host_tokens = 0;

  explicit Call(SplitInput input)
      : args(lex_text(input.args, buffer)), item(lex_text(input.item, buffer)) {
    // Counted after both texts are lexed and before the macro runs: lower ids are input tokens,
    // and ids from here on belong to tokens the core made.
    host_tokens = static_cast<std::uint32_t>(buffer.token_count());
  }
  [[nodiscard]] bool lexed() const { return args.result.ok && item.result.ok; }
  MacroResult run(MacroId macro) {
    return run_macro(macro, buffer, args.result.tokens, item.result.tokens);
  }
};

// Whether any identifier the core made has non-ASCII text: its validity is
// the host's to judge, so such output need not lex here.
bool makes_non_ascii_ident(const TokenBuffer& buffer, std::uint32_t host_tokens,
                           std::span<const TokenId> output) {
  // Children are pushed on an explicit stack; the order of the visit does not matter for a yes or
  // no answer.
  std::vector<TokenId> pending(output.begin(), output.end());
  while (!pending.empty()) {
    TokenId id = pending.back();
    pending.pop_back();
    const Token& token = buffer[id];
    // An input token is skipped together with its children. Only groups the core made are opened,
    // and these may hold input tokens and made ones side by side.
    if (id < host_tokens) continue;
    if (token.kind == TokenKind::ident && !is_ascii(buffer.text(id))) {
      return true;
    }
    if (token.kind == TokenKind::group) {
      auto children = buffer.ids(
          {token.first_child, token.first_child + token.child_count});
      pending.insert(pending.end(), children.begin(), children.end());
    }
  }
  return false;
}

// An input that does not lex passes. Otherwise the macro runs on it twice, each time in a Call of
// its own, and the first result is checked before the two are compared.
std::string check_one(SplitInput input, MacroId macro) {
  const std::string name = macro == MacroId::unsafe_target_feature
                               ? "unsafe_target_feature: "
                               : "unsafe_target_feature_specialize: ";
  Call first(input);
  if (!first.lexed()) return {};
  MacroResult result = first.run(macro);
  if (!result.ok) {
    if (result.message.empty()) return name + "a failed call without message";
  } else {
    if (Option<String> broken = check_output_invariants(
            first.buffer, first.host_tokens, result.output)) {
      return name + *broken;
    }
    // A made non-ASCII identifier skips only the round trip through text. The invariants above and
    // the repeat run below still apply.
    if (!makes_non_ascii_ident(first.buffer, first.host_tokens,
                               result.output)) {
      std::string printed = print_tokens(first.buffer, result.output);
      TokenBuffer again;
      Lexed relexed = lex_text(printed, again);
      if (!relexed.result.ok) {
        return name + "output does not lex: " + relexed.result.error.message +
               "\n" + printed;
      }
      DescribeOptions options;
      // Text has no delimiters for a none-delimited group: one holding `a b` prints as two
      // identifiers and lexes back without the group. Flattening both sides makes them comparable.
      options.flatten_none_groups = true;
      if (describe(first.buffer, result.output, options) !=
          describe(again, again.ids(relexed.result.tokens), options)) {
        return name + "output text lexes back differently:\n" + printed;
      }
    }
  }

  // The input is lexed again because the first run may have added tokens to its buffer, and the
  // second must start from the same state.
  Call second(input);
  MacroResult repeat = second.run(macro);
  if (repeat.ok != result.ok || repeat.message != result.message) {
    return name + "a second run over the same input ends differently";
  }
  // Both runs ended alike by this point, so `repeat.output` is valid whenever `result.output` is.
  // Each fingerprint is taken with its own buffer and token count.
  if (result.ok &&
      output_fingerprint(first.buffer, first.host_tokens, result.output) !=
          output_fingerprint(second.buffer, second.host_tokens,
                             repeat.output)) {
    return name + "a second run over the same input gives other output";
  }
  return {};
}

}  // namespace

std::string check_macros(Input data) {
  return check_each_macro(data, check_one);
}

}  // namespace lunvek::fuzz
