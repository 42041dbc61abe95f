// Writing messages: the record writer, and the core's output stream.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/shape_table.h"
#include "host/wire.h"
#include "tokens/call_aborted.h"

namespace lunvek::wire {
namespace {

// One tree of the output in writing order: a made group is followed by its
// children's entries and then by an entry for its end (`id` no_token).
struct Entry {
  TokenId id = no_token;
  // Equal codes, equal made trees (kind, text, span, delimiter, children).
  std::uint32_t code = 0;
  // For a made group, the index of its end entry.
  std::uint32_t end = 0;
};

constexpr std::uint32_t not_made = UINT32_MAX;

// Sets the last-use flag on the last record naming each of the host's
// trees, so that the host can move its token out there instead of copying
// it. Handles at or past `handle_bound` are left unmarked (always correct,
// only slower); the hosts number theirs from 0, one per token given.
void mark_last_uses(std::string& message, std::size_t handle_bound) {
  auto* at = reinterpret_cast<unsigned char*>(message.data());
  std::uint32_t count = get_u32(at);
  std::vector<bool> seen(handle_bound, false);
  for (std::size_t i = count; i-- > 0;) {
    unsigned char* record = at + header_size + i * record_size;
    auto kind = static_cast<RecordKind>(record[0]);
    if (kind != RecordKind::original && kind != RecordKind::opaque) continue;
    std::uint32_t handle = get_u32(record + 4);
    if (handle >= handle_bound || seen[handle]) continue;
    seen[handle] = true;
    record[1] = 1;
  }
}

// What a group's key says of one child: a made tree by code, or a host
// tree by handle.
enum ChildTag : std::uint32_t { made_child, original_child, opaque_child };

// A stream or a made group's children, and how far the walk has got.
struct Level {
  std::span<const TokenId> ids;
  std::size_t next = 0;
  // The group's entry, and where its children's tags start in `pending`.
  std::uint32_t entry = 0;
  std::size_t children_start = 0;
};

class OutputPlan {
 public:
  explicit OutputPlan(const TokenBuffer& buffer)
      : buffer_(buffer), shapes_(buffer) {}

  // Lists the trees of `stream` with their codes, checking every id. The
  // children's tags of the open groups are stacked in `pending`.
  void walk(std::span<const TokenId> stream) {
    std::vector<std::uint32_t> pending;
    std::vector<Level> open;
    open.push_back({stream, 0, 0, 0});
    // Usually about the size of the output: its made tokens plus the input
    // tokens it keeps.
    entries_.resize(buffer_.token_count() + stream.size());
    leaf_codes_.assign(buffer_.token_count(), 0);
    auto add_child = [&](ChildTag tag, std::uint32_t value) {
      if (open.size() > 1) {
        pending.push_back(tag);
        pending.push_back(value);
      }
    };
    while (true) {
      Level& level = open.back();
      if (level.next == level.ids.size()) {
        if (open.size() == 1) {
          entries_.resize(entry_count_);
          return;
        }
        Entry& entry = entries_[level.entry];
        entry.code = shapes_.group(
            entry.id, std::span(pending).subspan(level.children_start));
        entry.end = entry_count_;
        std::uint32_t code = entry.code;
        pending.resize(level.children_start);
        add_entry({});
        open.pop_back();
        add_child(made_child, code);
        continue;
      }
      TokenId id = level.ids[level.next++];
      if (id >= buffer_.token_count()) {
        internal_error("output names a token that does not exist");
      }
      const Token& token = buffer_[id];
      if (token.origin != no_origin) {
        add_entry({id, not_made, 0});
        add_child(
            token.kind == TokenKind::opaque ? opaque_child : original_child,
            token.origin);
        continue;
      }
      if (token.kind == TokenKind::opaque) {
        internal_error("an opaque token the host never gave");
      }
      if (token.kind == TokenKind::group) {
        if (token.load_state() != GroupLoad::full) {
          internal_error("a made group has no contents");
        }
        std::uint32_t entry = entry_count_;
        add_entry({id, 0, 0});
        TokenRange children{token.first_child,
                            token.first_child + token.child_count};
        // `level` dangles once `open` grows.
        open.push_back({buffer_.ids(children), 0, entry, pending.size()});
        continue;
      }
      // Shared tokens (TokenBuffer::call_site_punct) are numbered once.
      std::uint32_t& known = leaf_codes_[id];
      if (known == 0) known = shapes_.leaf(id) + 1;
      std::uint32_t code = known - 1;
      add_entry({id, code, 0});
      add_child(made_child, code);
    }
  }

  // Marks the made trees that would be written more than once: the first of
  // them is written out and kept by the host under a slot, the others name
  // the slot.
  void find_repeats() {
    std::vector<bool> seen(shapes_.size(), false);
    repeated_.assign(shapes_.size(), false);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& entry = entries_[i];
      if (entry.id == no_token || entry.code == not_made) continue;
      if (!seen[entry.code]) {
        seen[entry.code] = true;
        continue;
      }
      repeated_[entry.code] = true;
      if (entry.end != 0) i = entry.end;
    }
  }

  std::string write() const {
    WireWriter writer;
    writer.reserve(entries_.size());
    std::vector<std::uint32_t> slot_of(shapes_.size(), 0);
    std::uint32_t slots = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& entry = entries_[i];
      if (entry.id == no_token) {
        writer.add({.kind = RecordKind::group_end});
        continue;
      }
      const Token& token = buffer_[entry.id];
      if (entry.code == not_made) {
        writer.add({.kind = token.kind == TokenKind::opaque
                                ? RecordKind::opaque
                                : RecordKind::original,
                    .handle = token.origin});
        continue;
      }
      std::uint32_t slot = 0;
      if (repeated_[entry.code]) {
        if (slot_of[entry.code] != 0) {
          writer.add(
              {.kind = RecordKind::repeat, .handle = slot_of[entry.code]});
          if (entry.end != 0) i = entry.end;
          continue;
        }
        slot = slot_of[entry.code] = ++slots;
      }
      write_made(writer, entry.id, token, slot);
    }
    return writer.finish();
  }

 private:
  // Appends without std::vector's growth check and call on every entry.
  void add_entry(Entry entry) {
    if (entry_count_ == entries_.size()) {
      if (entry_count_ == UINT32_MAX) internal_error("output too large");
      entries_.resize(entries_.size() * 2 + 64);
    }
    entries_[entry_count_++] = entry;
  }

  void write_made(WireWriter& writer, TokenId id, const Token& token,
                  std::uint32_t slot) const {
    switch (token.kind) {
      case TokenKind::ident:
        writer.add({.kind = RecordKind::ident,
                    .sub = static_cast<std::uint8_t>(token.raw ? 1 : 0),
                    .handle = slot,
                    .span = token.span},
                   buffer_.text(id));
        break;
      case TokenKind::punct:
        writer.add({.kind = RecordKind::punct,
                    .sub = token.sub,
                    .ch = static_cast<std::uint8_t>(buffer_.text(id)[0]),
                    .handle = slot,
                    .span = token.span});
        break;
      case TokenKind::literal:
        writer.add({.kind = RecordKind::literal,
                    .sub = token.sub,
                    .handle = slot,
                    .span = token.span},
                   buffer_.text(id));
        break;
      case TokenKind::group:
        writer.add({.kind = RecordKind::group_begin,
                    .sub = token.sub,
                    .handle = slot,
                    .span = token.span});
        break;
      case TokenKind::opaque:
        break;
    }
  }

  const TokenBuffer& buffer_;
  // Sized ahead during the walk; the first entry_count_ are in use.
  std::vector<Entry> entries_;
  std::uint32_t entry_count_ = 0;
  // Code + 1 of each made leaf numbered so far, by token id.
  std::vector<std::uint32_t> leaf_codes_;
  ShapeTable shapes_;
  std::vector<bool> repeated_;
};

}  // namespace

WireWriter::WireWriter() : bytes_(header_size, '\0') {}

void WireWriter::reserve(std::size_t records) {
  // Never room for more records than a message can count, so that `grow`
  // sees the limit.
  std::size_t room = UINT32_MAX - count_;
  if (records > room) records = room;
  std::size_t wanted =
      header_size + (std::size_t{count_} + records) * record_size;
  if (wanted > bytes_.size()) bytes_.resize(wanted);
}

void WireWriter::grow() {
  if (count_ == UINT32_MAX) internal_error("message has too many records");
  bytes_.resize(header_size + (std::size_t{count_} * 2 + 16) * record_size);
}

void WireWriter::add(Record record, std::string_view text) {
  if (text.size() > UINT32_MAX - text_.size()) {
    internal_error("message text is too long");
  }
  record.x = static_cast<std::uint32_t>(text_.size());
  record.y = static_cast<std::uint32_t>(text.size());
  text_.append(text);
  add(record);
}

std::string WireWriter::finish() {
  bytes_.resize(header_size + std::size_t{count_} * record_size);
  auto* header = reinterpret_cast<unsigned char*>(bytes_.data());
  put_u32(header, count_);
  put_u32(header + 4, static_cast<std::uint32_t>(text_.size()));
  bytes_ += text_;
  std::string out = std::move(bytes_);
  bytes_.assign(header_size, '\0');
  text_.clear();
  count_ = 0;
  return out;
}

std::string encode_output(const TokenBuffer& buffer,
                          std::span<const TokenId> stream) {
  OutputPlan plan(buffer);
  plan.walk(stream);
  plan.find_repeats();
  std::string message = plan.write();
  mark_last_uses(message, buffer.token_count());
  return message;
}

}  // namespace lunvek::wire
