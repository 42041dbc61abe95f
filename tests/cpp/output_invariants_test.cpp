/*
 * Checks which token streams are accepted as output for a host, and how such a stream is
 * fingerprinted. Each test starts from a buffer that holds a small host input, adds more tokens to
 * it, and hands over the buffer, the number of tokens it held at the start and the output. An
 * accepted output is seen as an empty string and a refused one as a message. The fingerprint test
 * builds the same output in two buffers whose token ids differ.
 */
#include "entry/output_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core_printing.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

// A buffer whose first tokens stand for a host's input: an identifier with
// span 5 and a group with spans 6, 7 and 8.
struct HostInput {
  TokenBuffer buffer;
  TokenId ident;
  TokenId group;
  std::uint32_t host_tokens;

  HostInput() {
    ident = buffer.add_ident("x", false, 5);
    group = buffer.add_group(Delimiter::brace, 6, 7, 8);
    buffer.set_children(group, std::vector<TokenId>{ident});
    // Taken once the group is filled and before a test adds anything, so tokens made later are not
    // counted as the host's.
    host_tokens = static_cast<std::uint32_t>(buffer.token_count());
  }

  std::string why(const TokenStream& output) {
    return check_output_invariants(buffer, host_tokens, output)
        .value_or(String());
  }
};

TEST(OutputInvariants, AcceptHostTokensAndMadeTokensOnHostSpans) {
  HostInput input;
  // The made tokens carry spans 5 to 8, which came in with the host's tokens, or 0, which no host
  // token has and which is accepted all the same.
  TokenStream inner{input.ident, input.buffer.add_punct(':', Spacing::joint, 7),
                    input.buffer.add_punct(':', Spacing::alone, 0),
                    input.buffer.add_literal(LiteralKind::string, "\"a\"", 8)};
  TokenStream output{
      input.group, input.buffer.add_ident("r", true, 5),
      make_group(input.buffer, Delimiter::parenthesis, inner, 6)};
  EXPECT_EQ(input.why(output), "");
  // An opaque token or unopened group the host handed over goes back by
  // its origin.
  TokenId opaque = input.buffer.add_opaque(3);
  // Both tokens are added after `host_tokens` was taken, so only their origins, 3 and 4, mark them
  // as the host's. The table in the next test has the same two kinds with `no_origin` and expects
  // a refusal.
  TokenId unopened =
      input.buffer.add_unloaded_group(Delimiter::brace, 6, 7, 8, 4);
  EXPECT_EQ(input.why({opaque, unopened}), "");
}

TEST(OutputInvariants, ReportWhatAHostCouldNotTake) {
  struct Case {
    const char* what;
    // Adds tokens after the host's and returns the output; the test looks for `reason` anywhere in
    // the message, so it need not be the whole text.
    std::function<TokenStream(TokenBuffer&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"unknown id", [](TokenBuffer&) { return TokenStream{999}; },
       "no such token"},
      {"made opaque",
       [](TokenBuffer& b) { return TokenStream{b.add_opaque(no_origin)}; },
       "opaque token the host never gave"},
      {"span never given",
       [](TokenBuffer& b) { return TokenStream{b.add_ident("y", false, 77)}; },
       "never given by the host"},
      {"delimiter span never given",
       [](TokenBuffer& b) {
         // Of the three spans only the second, 78, is unknown; 5 belongs to the host's identifier.
         // A check of the first span alone would let this group through.
         TokenId g = b.add_group(Delimiter::bracket, 5, 78, 5);
         b.set_children(g, {});
         return TokenStream{g};
       },
       "delimiter span"},
      {"bad identifier",
       [](TokenBuffer& b) { return TokenStream{b.add_ident("a-b", false, 0)}; },
       "is not an identifier"},
      {"raw self",
       [](TokenBuffer& b) { return TokenStream{b.add_ident("self", true, 0)}; },
       "cannot be raw"},
      {"bad punctuation",
       [](TokenBuffer& b) {
         return TokenStream{b.add_punct('(', Spacing::alone, 0)};
       },
       "not a punctuation character"},
      {"literal of another kind",
       [](TokenBuffer& b) {
         return TokenStream{b.add_literal(LiteralKind::string, "12", 0)};
       },
       "does not match its kind"},
      {"unrecognised literal made",
       [](TokenBuffer& b) {
         return TokenStream{
             b.add_literal(LiteralKind::unrecognised, "#\"x\"#", 0)};
       },
       "kind the core never makes"},
      {"group never filled",
       [](TokenBuffer& b) {
         return TokenStream{
             b.add_unloaded_group(Delimiter::brace, 0, 0, 0, no_origin)};
       },
       "contents were never set"},
      {"group inside itself",
       [](TokenBuffer& b) {
         TokenId g = b.add_group(Delimiter::brace, 0, 0, 0);
         // The group becomes its own child, so a walk that did not notice it was already inside
         // this group would never end.
         b.set_children(g, std::vector<TokenId>{g});
         return TokenStream{g};
       },
       "contains itself"},
      {"deep inside a made group",
       [](TokenBuffer& b) {
         // The unknown span 99 lies under 100000 nested groups. It is found only by going all the
         // way down, and a walk that recursed once per level could run out of stack here.
         TokenStream inner{b.add_ident("z", false, 99)};
         for (int i = 0; i < 100000; ++i) {
           inner = {make_group(b, Delimiter::parenthesis, inner, 0)};
         }
         return inner;
       },
       "never given by the host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh input for each case, so the tokens one case makes are not in the buffer of the next.
    HostInput input;
    std::string reason = input.why(c.make(input.buffer));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
}

TEST(OutputInvariants, FingerprintsTellOutputsApartByContentNotIds) {
  HostInput first;
  HostInput second;
  second.buffer.add_ident("unused", false, 0);  // shifts made ids
  // The same calls run on both inputs, so contents and spans agree and only the ids of the made
  // tokens differ. The made group appears twice, around the host's own group, so a repeated id is
  // part of what is compared.
  auto output = [](HostInput& input) {
    TokenStream inner{input.ident, input.buffer.add_ident("f", false, 5)};
    TokenId group = make_group(input.buffer, Delimiter::brace, inner, 0);
    return TokenStream{group, input.group, group};
  };
  std::string a =
      output_fingerprint(first.buffer, first.host_tokens, output(first));
  std::string b =
      output_fingerprint(second.buffer, second.host_tokens, output(second));
  EXPECT_EQ(a, b);
  TokenStream other{first.buffer.add_ident("g", false, 5)};
  EXPECT_NE(a, output_fingerprint(first.buffer, first.host_tokens, other));
}

}  // namespace
}  // namespace lunvek
