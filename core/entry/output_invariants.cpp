/*
 * Checks that a macro's output is something the host can take back, and turns an output into text
 * so that two runs can be compared. The check first gathers the spans of the host's tokens, then
 * walks the output, testing each token it reaches before using its children. Both walks go into
 * the groups made during the run and stop at the host's own, which are handed back whole. Both use
 * explicit stacks, so deep nesting cannot exhaust the call stack.
 */
#include "entry/output_invariants.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/token_spelling.h"
#include "tokens/quote.h"
#include "tokens/text.h"
#include "tokens/vec.h"

namespace lunvek {
namespace {

// The count is taken before the run, so lower ids were there when it started; a later token is the
// host's if it carries an origin. With a count of 10, token 9 is the host's by its id and token 12
// only by its origin.
bool is_host_token(const TokenBuffer& buffer, std::uint32_t host_token_count,
                   TokenId id) {
  return id < host_token_count || buffer[id].origin != no_origin;
}

// The first character each literal kind must start with; the host parses
// the full text, so this only catches text that is plainly of another kind.
bool literal_starts_right(LiteralKind kind, Text text) {
  // Needs a non-empty text, which the caller tests first.
  char c = text[0];
  switch (kind) {
    case LiteralKind::string:
      return c == '"';
    case LiteralKind::raw_string:
      return c == 'r';
    case LiteralKind::byte_string:
    case LiteralKind::raw_byte_string:
    case LiteralKind::byte:
      return c == 'b';
    case LiteralKind::c_string:
    case LiteralKind::raw_c_string:
      return c == 'c';
    case LiteralKind::character:
      return c == '\'';
    case LiteralKind::integer:
    case LiteralKind::floating:
      // A number may carry its sign, so `-1` passes; `.5` does not.
      return (c >= '0' && c <= '9') || c == '-';
    case LiteralKind::unrecognised:
      break;
  }
  return false;
}

// Holds one check's state. The first failure stops the walk and leaves its reason in `why_`, so a
// checker serves a single run.
class Checker {
 public:
  Checker(const TokenBuffer& buffer, std::uint32_t host_token_count)
      : buffer_(buffer), host_count_(host_token_count) {}

  bool run(Slice<const TokenId> output);
  // What broke, once run has failed.
  String take_why() { return std::move(why_); }

 private:
  bool fail(TokenId id, const String& what) {
    why_ = "token " + to_string(id) + ": " + what;
    return false;
  }
  // A span is first reduced to the host's span behind it, so one derived from a host span passes
  // too. The call site is allowed even when no host token carries it.
  bool span_allowed(SpanId span) const {
    SpanId host = host_span(span);
    return host == call_site_span || host_spans_.count(host) != 0;
  }
  void collect_host_spans();
  bool check_token(TokenId id);

  const TokenBuffer& buffer_;
  std::uint32_t host_count_;
  String why_;
  std::unordered_set<SpanId> host_spans_;
};

void Checker::collect_host_spans() {
  // Goes over the whole buffer rather than up to the host count, because tokens with an origin may
  // stand beyond it.
  for (TokenId id = 0; id < buffer_.token_count(); ++id) {
    if (!is_host_token(buffer_, host_count_, id)) continue;
    const Token& token = buffer_[id];
    host_spans_.insert(token.span);
    if (token.kind == TokenKind::group) {
      host_spans_.insert(token.open_span);
      host_spans_.insert(token.close_span);
    }
  }
}

// One token on its own, children aside.
bool Checker::check_token(TokenId id) {
  // Comes before the token is read, and also protects the walk, which indexes the buffer and its
  // state table with the same id.
  if (id >= buffer_.token_count()) return fail(id, "no such token");
  const Token& token = buffer_[id];
  bool host = is_host_token(buffer_, host_count_, id);
  // Asked before the host test: an opaque token needs an origin even when its id lies below the
  // host count.
  if (token.kind == TokenKind::opaque) {
    return token.origin != no_origin
               ? true
               : fail(id, "an opaque token the host never gave");
  }
  if (static_cast<std::uint8_t>(token.kind) >
      static_cast<std::uint8_t>(TokenKind::opaque)) {
    return fail(id, "unknown token kind");
  }
  if (host) {
    // The host gets its own token back; an unopened one only by its origin.
    if (token.kind == TokenKind::group &&
        token.load_state() != GroupLoad::full && token.origin == no_origin) {
      return fail(id, "a host group without contents or origin");
    }
    return true;
  }
  if (!span_allowed(token.span)) {
    return fail(
        id, "span " + to_string(token.span) + " was never given by the host");
  }
  Text text = buffer_.text(id);
  switch (token.kind) {
    case TokenKind::ident:
      if (text.empty()) return fail(id, "an empty identifier");
      if (!is_valid_ident_text(text)) {
        return fail(
            id, "identifier text `" + String(text) + "` is not an identifier");
      }
      if (token.raw && !may_be_raw(text)) {
        return fail(id, "`" + String(text) + "` cannot be raw");
      }
      return true;
    case TokenKind::punct:
      // A byte outside ASCII fails as well: widened to char32_t it is at least 128, and a negative
      // char becomes a very large value.
      if (text.size() != 1 || !is_punct_char(text[0])) {
        return fail(id, "not a punctuation character");
      }
      if (token.sub > static_cast<std::uint8_t>(Spacing::joint)) {
        return fail(id, "unknown spacing");
      }
      return true;
    case TokenKind::literal:
      // An unrecognised literal is only ever the host's own, handed back.
      if (token.sub >= static_cast<std::uint8_t>(LiteralKind::unrecognised)) {
        return fail(id, "a literal kind the core never makes");
      }
      if (text.empty() || !literal_starts_right(token.literal_kind(), text)) {
        return fail(
            id, "literal text `" + String(text) + "` does not match its kind");
      }
      return true;
    case TokenKind::group:
      if (token.sub > static_cast<std::uint8_t>(Delimiter::none)) {
        return fail(id, "unknown delimiter");
      }
      if (token.load_state() != GroupLoad::full) {
        return fail(id, "a made group whose contents were never set");
      }
      if (!span_allowed(token.open_span) || !span_allowed(token.close_span)) {
        return fail(id, "a delimiter span was never given by the host");
      }
      // Must hold before the walk takes the children as a slice. Children starting at 8 with a
      // count of 3 need a list of at least 11 entries. The sum is taken as size_t because a
      // narrower one could wrap round and pass.
      if (std::size_t{token.first_child} + token.child_count >
          buffer_.child_list_size()) {
        return fail(id, "children run past the children list");
      }
      return true;
    case TokenKind::opaque:
      break;
  }
  return true;
}

bool Checker::run(Slice<const TokenId> output) {
  collect_host_spans();
  // Made groups are walked with an explicit stack; a group met again while
  // it is open contains itself, which no host could ever print.
  enum : std::uint8_t { unseen, open, done };
  // One entry for each token. The buffer is const here, so the table cannot fall behind it.
  Vec<std::uint8_t> state(buffer_.token_count(), unseen);
  struct Frame {
    TokenId group;  // no_token for the output itself
    Slice<const TokenId> ids;
    std::size_t next = 0;
  };
  Vec<Frame> stack;
  stack.push_back({no_token, output});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.ids.size()) {
      // The output's own frame has no token and so no entry to close.
      if (top.group != no_token) state[top.group] = done;
      stack.pop_back();
      continue;
    }
    // Advanced before any push, which may move the frames and leave `top` dangling.
    TokenId id = top.ids[top.next++];
    if (!check_token(id)) return false;
    const Token& token = buffer_[id];
    if (token.kind != TokenKind::group ||
        is_host_token(buffer_, host_count_, id)) {
      continue;
    }
    if (state[id] == open) return fail(id, "a group that contains itself");
    // A group may stand in several places; its contents passed the first time and are not walked
    // again, so shared groups do not multiply the work.
    if (state[id] == done) continue;
    state[id] = open;
    stack.push_back({id, buffer_.ids({token.first_child,
                                      token.first_child + token.child_count})});
  }
  return true;
}

}  // namespace

Option<String> check_output_invariants(const TokenBuffer& buffer,
                                       std::uint32_t host_token_count,
                                       Slice<const TokenId> output) {
  Checker checker(buffer, host_token_count);
  if (checker.run(output)) return nothing;
  return checker.take_why();
}

String output_fingerprint(const TokenBuffer& buffer,
                          std::uint32_t host_token_count,
                          Slice<const TokenId> output) {
  // Made groups are numbered as first met, so a group the output holds twice
  // reads the same in two runs whatever ids the runs gave it.
  std::unordered_map<TokenId, std::size_t> made_groups;
  String out;
  struct Frame {
    Slice<const TokenId> ids;
    std::size_t next = 0;
  };
  Vec<Frame> stack;
  stack.push_back({output});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.ids.size()) {
      stack.pop_back();
      // The output's own frame opened no parenthesis, so the last pop writes none.
      if (!stack.empty()) out += ")\n";
      continue;
    }
    TokenId id = top.ids[top.next++];
    const Token& token = buffer[id];
    if (is_host_token(buffer, host_token_count, id)) {
      out += "host " + to_string(id) + "\n";
      continue;
    }
    // A made token is described by its fields and not by its id, which differs between two runs in
    // the same buffer.
    out += to_string(static_cast<int>(token.kind)) + " " +
           to_string(token.sub) + " " + to_string(token.raw) + " " +
           to_string(token.span) + " ";
    if (token.kind != TokenKind::group) {
      out += buffer.text(id);
      out += "\n";
      continue;
    }
    // The size is read before the insertion, so the first made group is number 0. Met again, the
    // emplace changes nothing and yields the old number: a group held twice reads "#0 (" and later
    // "#0 again".
    auto [seen, inserted] = made_groups.emplace(id, made_groups.size());
    out += to_string(token.open_span) + " " + to_string(token.close_span) +
           " #" + to_string(seen->second);
    // Not entering a group twice also ends the walk on one that contains itself, which matters
    // because the second run's output comes here without the invariant check.
    if (!inserted) {
      out += " again\n";
      continue;
    }
    out += " (\n";
    stack.push_back({buffer.ids(
        {token.first_child, token.first_child + token.child_count})});
  }
  return out;
}

}  // namespace lunvek
