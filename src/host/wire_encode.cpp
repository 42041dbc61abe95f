// Writing messages: the record writer, and the core's output stream.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/key_table.h"
#include "host/wire.h"
#include "tokens/call_aborted.h"

namespace lunvek::wire {
namespace {

void put_u32(unsigned char* out, std::uint32_t value) {
  // Little-endian whatever the host's order.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &value, 4);
  } else {
    out[0] = static_cast<unsigned char>(value & 0xff);
    out[1] = static_cast<unsigned char>((value >> 8) & 0xff);
    out[2] = static_cast<unsigned char>((value >> 16) & 0xff);
    out[3] = static_cast<unsigned char>((value >> 24) & 0xff);
  }
}

// Appends a tag and a number to a key.
void append_code(std::string& key, char tag, std::uint32_t value) {
  unsigned char bytes[5] = {static_cast<unsigned char>(tag)};
  put_u32(bytes + 1, value);
  key.append(reinterpret_cast<const char*>(bytes), 5);
}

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

// A stream or a made group's children, and how far the walk has got.
struct Level {
  std::span<const TokenId> ids;
  std::size_t next = 0;
  // The group's entry, and where its key starts in the key stack.
  std::uint32_t entry = 0;
  std::size_t key_start = 0;
};

class OutputPlan {
 public:
  explicit OutputPlan(const TokenBuffer& buffer) : buffer_(buffer) {}

  // Lists the trees of `stream` with their codes, checking every id. A made
  // group's key is its own fields followed by its children's tags and
  // codes; the keys of the open groups are stacked in `keys`.
  void walk(std::span<const TokenId> stream) {
    std::string keys;
    std::string leaf;
    std::vector<Level> open;
    open.push_back({stream, 0, 0, 0});
    while (true) {
      Level& level = open.back();
      if (level.next == level.ids.size()) {
        if (open.size() == 1) return;
        std::uint32_t code =
            codes_.code_of(std::string_view(keys).substr(level.key_start));
        keys.resize(level.key_start);
        entries_[level.entry].code = code;
        entries_[level.entry].end = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back({});
        open.pop_back();
        append_code(keys, 'm', code);
        continue;
      }
      TokenId id = level.ids[level.next++];
      if (id >= buffer_.token_count()) {
        internal_error("output names a token that does not exist");
      }
      const Token& token = buffer_[id];
      if (token.origin != no_origin) {
        entries_.push_back({id, not_made, 0});
        append_code(keys, token.kind == TokenKind::opaque ? 'q' : 'o',
                    token.origin);
        continue;
      }
      if (token.kind == TokenKind::opaque) {
        internal_error("an opaque token the host never gave");
      }
      std::string& key = token.kind == TokenKind::group ? keys : leaf;
      if (token.kind != TokenKind::group) leaf.clear();
      std::size_t key_start = key.size();
      append_code(key, static_cast<char>(token.kind), token.span);
      key.push_back(static_cast<char>(token.sub));
      key.push_back(static_cast<char>(token.raw ? 1 : 0));
      if (token.kind == TokenKind::group) {
        if (token.load_state() != GroupLoad::full) {
          internal_error("a made group has no contents");
        }
        std::uint32_t entry = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back({id, 0, 0});
        TokenRange children{token.first_child,
                            token.first_child + token.child_count};
        // `level` dangles once `open` grows.
        open.push_back({buffer_.ids(children), 0, entry, key_start});
        continue;
      }
      leaf.append(buffer_.text(id));
      std::uint32_t code = codes_.code_of(leaf);
      entries_.push_back({id, code, 0});
      append_code(keys, 'm', code);
    }
  }

  // Marks the made trees that would be written more than once: the first of
  // them is written out and kept by the host under a slot, the others name
  // the slot.
  void find_repeats() {
    std::vector<bool> seen(codes_.size(), false);
    repeated_.assign(codes_.size(), false);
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
    std::vector<std::uint32_t> slot_of(codes_.size(), 0);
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
  std::vector<Entry> entries_;
  KeyTable codes_;
  std::vector<bool> repeated_;
};

}  // namespace

void WireWriter::add(Record record) {
  if (records_.size() == UINT32_MAX) {
    internal_error("message has too many records");
  }
  records_.push_back(record);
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

std::string WireWriter::finish() const {
  std::string out(header_size + records_.size() * record_size + text_.size(),
                  '\0');
  auto* at = reinterpret_cast<unsigned char*>(out.data());
  put_u32(at, static_cast<std::uint32_t>(records_.size()));
  put_u32(at + 4, static_cast<std::uint32_t>(text_.size()));
  at += header_size;
  for (const Record& record : records_) {
    at[0] = static_cast<unsigned char>(record.kind);
    at[1] = record.sub;
    at[2] = record.ch;
    at[3] = record.pad;
    put_u32(at + 4, record.handle);
    put_u32(at + 8, record.span);
    put_u32(at + 12, record.x);
    put_u32(at + 16, record.y);
    at += record_size;
  }
  std::memcpy(at, text_.data(), text_.size());
  return out;
}

std::string encode_output(const TokenBuffer& buffer,
                          std::span<const TokenId> stream) {
  OutputPlan plan(buffer);
  plan.walk(stream);
  plan.find_repeats();
  return plan.write();
}

}  // namespace lunvek::wire
