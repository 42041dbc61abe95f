/*
 * Plays the host's side of the wire format inside the process. encode turns trees of the host's
 * buffer into records, filing trees under handles and spans under numbers; load answers a request
 * for a group's contents with another such message; decode turns the core's output back into
 * trees. Handles and span numbers are indexes into kept_ and spans_, which grow from message to
 * message, so decode can only resolve what earlier encode and load calls on the same object gave
 * out.
 */
#include "mock_host.h"

#include <span>
#include <string>
#include <vector>

#include "host/wire.h"

namespace lunvek::fuzz {

using wire::Record;
using wire::RecordKind;

// Gives a new number at every call, even for a span seen before; decode maps the number back
// through spans_.
std::uint32_t MockHost::span_id(SpanId span) {
  spans_.push_back(span);
  return static_cast<std::uint32_t>(spans_.size() - 1);
}

std::string MockHost::encode(std::span<const TokenId> trees) {
  return encode(trees, false);
}

std::string MockHost::encode(std::span<const TokenId> trees, bool prefix) {
  std::size_t count = trees.size();
  if (prefix) {
    // Leading `#` `!` `[...]` triples, as the adapter counts them.
    std::size_t lead = 0;
    // The bound lets all three trees be read. `#![a] #![b] fn f` is 8 trees, so lead goes 0, 3, 6
    // and stops there, leaving `fn f` for the opaque record at the end.
    while (lead + 3 <= trees.size()) {
      const Token& hash = buffer_[trees[lead]];
      const Token& bang = buffer_[trees[lead + 1]];
      const Token& body = buffer_[trees[lead + 2]];
      if (hash.kind != TokenKind::punct || buffer_.text(trees[lead]) != "#" ||
          bang.kind != TokenKind::punct ||
          buffer_.text(trees[lead + 1]) != "!" ||
          body.kind != TokenKind::group ||
          body.delimiter() != Delimiter::bracket) {
        break;
      }
      lead += 3;
    }
    count = lead;
  }
  wire::WireWriter writer;
  for (std::size_t i = 0; i < count; ++i) {
    TokenId id = trees[i];
    const Token token = buffer_[id];
    Record record;
    record.handle = static_cast<std::uint32_t>(kept_.size());
    kept_.push_back({id, {}});
    switch (token.kind) {
      case TokenKind::ident:
        record.kind = RecordKind::ident;
        record.sub = token.raw ? 1 : 0;
        record.span = span_id(token.span);
        writer.add(record, buffer_.text(id));
        break;
      case TokenKind::punct:
        record.kind = RecordKind::punct;
        record.sub = token.sub;
        record.ch = static_cast<std::uint8_t>(buffer_.text(id)[0]);
        record.span = span_id(token.span);
        writer.add(record);
        break;
      case TokenKind::literal:
        record.kind = RecordKind::literal;
        record.span = span_id(token.span);
        writer.add(record, buffer_.text(id));
        break;
      case TokenKind::group:
        // The children are not written, only the delimiter and the three spans; the core asks for
        // them through load, by this record's handle.
        record.kind = RecordKind::group;
        record.sub = token.sub;
        record.span = span_id(token.span);
        record.text_or_open = span_id(token.open_span);
        record.size_or_close = span_id(token.close_span);
        writer.add(record);
        break;
      case TokenKind::opaque:
        break;
    }
  }
  if (count < trees.size()) {
    Record record;
    record.kind = RecordKind::opaque;
    record.handle = static_cast<std::uint32_t>(kept_.size());
    // no_token marks the entry as a run instead of one tree: load refuses such a handle, and
    // decode accepts it only from an opaque record.
    kept_.push_back({no_token, {trees.begin() + count, trees.end()}});
    writer.add(record);
  }
  return writer.finish().str();
}

int MockHost::load(void* context, std::uint32_t handle, std::uint32_t mode,
                   const std::uint8_t** data, std::size_t* len) {
  auto& host = *static_cast<MockHost*>(context);
  if (handle >= host.kept_.size() || host.kept_[handle].tree == no_token) {
    return 1;
  }
  TokenId group = host.kept_[handle].tree;
  if (host.buffer_[group].kind != TokenKind::group) return 1;
  if (mode != LUNVEK_LOAD_PREFIX && mode != LUNVEK_LOAD_FULL) return 1;
  auto children = host.buffer_.ids(host.buffer_.contents(group));
  std::vector<TokenId> trees(children.begin(), children.end());
  // Stored in the host because *data points into the string after the return. Asking for the same
  // group again files its children anew, under other handles.
  host.answers_.push_back(host.encode(trees, mode == LUNVEK_LOAD_PREFIX));
  const std::string& answer = host.answers_.back();
  *data = reinterpret_cast<const std::uint8_t*>(answer.data());
  *len = answer.size();
  return 0;
}

bool MockHost::decode(std::span<const std::uint8_t> bytes, TokenStream& out,
                      std::string& why) {
  Result<wire::WireReader> reader = wire::WireReader::open(bytes);
  if (!reader) {
    why = reader.error().message;
    return false;
  }
  struct Open {
    Delimiter delimiter;
    SpanId span;
    std::uint32_t slot;
    TokenStream trees;
  };
  std::vector<Open> open;
  // Made trees the core repeats, by slot - 1 (no_token until filled).
  std::vector<TokenId> slots;
  // Slot 0 asks for nothing to be kept. A slot may be filled once, and bounding it by the record
  // count stops a stray number from sizing the vector; slot 3 lands at index 2.
  auto keep = [&](std::uint32_t slot, TokenId tree) {
    if (slot == 0) return true;
    if (slot > reader->size()) return false;
    if (slots.size() < slot) slots.resize(slot, no_token);
    if (slots[slot - 1] != no_token) return false;
    slots[slot - 1] = tree;
    return true;
  };
  // Handles whose last use has passed: the adapter moved those trees out.
  std::vector<bool> moved(kept_.size(), false);
  for (std::uint32_t i = 0; i < reader->size(); ++i) {
    Record r = reader->record(i);
    // Bound anew for each record, since opening or closing a group changes which list is innermost
    // and may move the stack.
    TokenStream& trees = open.empty() ? out : open.back().trees;
    // Set before the checks, so that each failure below need only add its reason.
    why = "record " + std::to_string(i) + ": ";
    bool spanned = r.kind == RecordKind::ident || r.kind == RecordKind::punct ||
                   r.kind == RecordKind::literal ||
                   r.kind == RecordKind::group_begin;
    if (spanned && host_span(r.span) >= spans_.size()) {
      why += "bad span";
      return false;
    }
    // A span the core resolved at the macro's site keeps that mark, as the
    // adapter's does.
    SpanId span = spanned
                      ? spans_[host_span(r.span)] | (r.span & macro_site_bit)
                      : call_site_span;
    switch (r.kind) {
      case RecordKind::original:
      case RecordKind::opaque: {
        if (r.handle >= kept_.size()) {
          why += "unknown handle";
          return false;
        }
        // A sub of 1 marks the last use: the same handle may come with 0, 0 and then 1, but a
        // fourth record naming it fails.
        if (r.sub > 1 || moved[r.handle]) {
          why += r.sub > 1 ? "bad last-use flag"
                           : "handle named after its last use";
          return false;
        }
        moved[r.handle] = r.sub == 1;
        const Kept& kept = kept_[r.handle];
        bool is_run = kept.tree == no_token;
        if (is_run != (r.kind == RecordKind::opaque)) {
          why += "handle of the other kind";
          return false;
        }
        if (is_run) {
          // One record can add many trees here, under the ids they already have, so no tokens are
          // made.
          trees.append(kept.run.begin(), kept.run.end());
        } else {
          trees.push_back(kept.tree);
        }
        break;
      }
      case RecordKind::ident:
      case RecordKind::literal: {
        auto text = reader->text(r);
        if (!text) {
          why += "text out of range";
          return false;
        }
        trees.push_back(
            r.kind == RecordKind::ident
                ? buffer_.add_ident(*text, r.sub == 1, span)
                : buffer_.add_literal(static_cast<LiteralKind>(r.sub), *text,
                                      span));
        if (!keep(r.handle, trees.back())) {
          why += "bad slot";
          return false;
        }
        break;
      }
      case RecordKind::punct:
        trees.push_back(buffer_.add_punct(static_cast<char>(r.ch),
                                          static_cast<Spacing>(r.sub), span));
        if (!keep(r.handle, trees.back())) {
          why += "bad slot";
          return false;
        }
        break;
      case RecordKind::group_begin:
        // The group is built at its end record, when its children are known. Its slot is filled
        // only then, so a repeat of it from inside itself fails.
        open.push_back({static_cast<Delimiter>(r.sub), span, r.handle, {}});
        break;
      case RecordKind::repeat:
        if (r.handle == 0 || r.handle > slots.size() ||
            slots[r.handle - 1] == no_token) {
          why += "repeat of a slot not filled";
          return false;
        }
        trees.push_back(slots[r.handle - 1]);
        break;
      case RecordKind::group_end: {
        if (open.empty()) {
          why += "unmatched group end";
          return false;
        }
        // Taken off the stack first, so that the finished group lands in its parent's list, or in
        // out when none is open. trees still refers to the popped entry and must not be used from
        // here.
        Open done = std::move(open.back());
        open.pop_back();
        // Only one span is read from the begin record, so it serves as the whole, opening and
        // closing span.
        TokenId group =
            buffer_.add_group(done.delimiter, done.span, done.span, done.span);
        buffer_.set_children(group, done.trees);
        if (!keep(done.slot, group)) {
          why += "bad slot";
          return false;
        }
        (open.empty() ? out : open.back().trees).push_back(group);
        break;
      }
      default:
        // RecordKind::group lands here too: encode writes it, but groups in the output come as
        // begin and end records.
        why += "a kind the host never reads";
        return false;
    }
  }
  if (!open.empty()) {
    why = "a group left open";
    return false;
  }
  why.clear();
  return true;
}

}  // namespace lunvek::fuzz
