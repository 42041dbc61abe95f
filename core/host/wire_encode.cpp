// Writing messages: the record writer, and the core's output stream.
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "host/shape_table.h"
#include "host/wire.h"
#include "tokens/call_aborted.h"
#include "tokens/string.h"
#include "tokens/vec.h"

namespace lunvek::wire {
namespace {

// Sets the last-use flag on the last record naming each of the host's
// trees, so that the host can move its token out there instead of copying
// it. Handles at or past `handle_bound` are left unmarked (always correct,
// only slower); the hosts number theirs from 0, one per token given.
void mark_last_uses(Message& message, std::size_t handle_bound) {
  unsigned char* at = message.data();
  std::uint32_t count = get_u32(at);
  Vec<bool> seen(handle_bound, false);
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

constexpr std::uint32_t unset = UINT32_MAX;

// A stream or a made group's children, and how far the walk has got.
struct Level {
  Slice<const TokenId> ids;
  std::size_t next = 0;
  TokenId group = no_token;
  // Where the group's records and text start, so that a group found to be
  // a repeat can be taken back; where its children's tags start in
  // `pending`.
  std::uint32_t first_record = 0;
  std::size_t text_mark = 0;
  std::size_t children_start = 0;
};

// Writes the output in one walk. Equal made trees get equal codes (kind,
// text, span, delimiter, children); the first tree of a code is written out,
// each later one becomes a `repeat` of it, and the first gets its slot
// when the first repeat is met. A group's code is known only at its end, so
// a group that turns out to be a repeat is written and then taken back; a
// group token met again is known by its id and never walked twice.
class Encoder {
 public:
  explicit Encoder(const TokenBuffer& buffer)
      : buffer_(buffer), shapes_(buffer), code_of_(buffer.token_count(), 0) {}

  Message encode(Slice<const TokenId> stream) {
    // The tags of the open groups' children, one group's after another's,
    // written through a pointer: this runs for every child of every made
    // group, and the core is compiled with little inlining.
    Vec<std::uint32_t> pending(256);
    std::uint32_t* tags = pending.data();
    std::size_t tag_room = pending.size();
    std::size_t tag_count = 0;
    Vec<Level> open;
    open.push_back({stream});
    // Asked once: the walk checks every id against it.
    const std::size_t token_count = buffer_.token_count();
    writer_.reserve(stream.size() + token_count / 2);
    // Groups open below the stream itself.
    std::size_t depth = 0;
    auto add_child = [&](ChildTag tag, std::uint32_t value) {
      if (depth == 0) return;
      if (tag_count + 2 > tag_room) {
        tag_room *= 2;
        pending.resize(tag_room);
        tags = pending.data();
      }
      tags[tag_count] = tag;
      tags[tag_count + 1] = value;
      tag_count += 2;
    };
    while (true) {
      Level& level = open.back();
      if (level.next == level.ids.size()) {
        if (depth == 0) break;
        std::uint32_t code = shapes_.group(
            level.group,
            Slice<const std::uint32_t>(tags + level.children_start,
                                       tag_count - level.children_start));
        code_of_[level.group] = code + 1;
        tag_count = level.children_start;
        if (known(code)) {
          writer_.truncate(level.first_record, level.text_mark);
          repeat(code);
        } else {
          first_of_[code] = level.first_record;
          writer_.add({.kind = RecordKind::group_end});
        }
        open.pop_back();
        --depth;
        add_child(made_child, code);
        continue;
      }
      TokenId id = level.ids[level.next++];
      if (id >= token_count) {
        internal_error("output names a token that does not exist");
      }
      const Token& token = buffer_[id];
      if (token.origin != no_origin) {
        bool opaque = token.kind == TokenKind::opaque;
        writer_.add({.kind = opaque ? RecordKind::opaque : RecordKind::original,
                     .handle = token.origin});
        add_child(opaque ? opaque_child : original_child, token.origin);
        continue;
      }
      if (token.kind == TokenKind::opaque) {
        internal_error("an opaque token the host never gave");
      }
      if (code_of_[id] != 0) {
        // A token already written once, shared by the rewrite.
        std::uint32_t code = code_of_[id] - 1;
        repeat(code);
        add_child(made_child, code);
        continue;
      }
      if (token.kind == TokenKind::group) {
        if (token.load_state() != GroupLoad::full) {
          internal_error("a made group has no contents");
        }
        TokenRange children{token.first_child,
                            token.first_child + token.child_count};
        std::uint32_t first = writer_.count();
        std::size_t text_mark = writer_.text_size();
        writer_.add({.kind = RecordKind::group_begin,
                     .sub = token.sub,
                     .span = token.span});
        // `level` dangles once `open` grows.
        open.push_back(
            {buffer_.ids(children), 0, id, first, text_mark, tag_count});
        ++depth;
        continue;
      }
      std::uint32_t code = shapes_.leaf(id);
      code_of_[id] = code + 1;
      if (known(code)) {
        repeat(code);
      } else {
        first_of_[code] = writer_.count();
        write_leaf(id, token);
      }
      add_child(made_child, code);
    }
    Message message = writer_.finish();
    mark_last_uses(message, buffer_.token_count());
    return message;
  }

 private:
  // Whether a tree of `code` was written before; makes room for the code.
  bool known(std::uint32_t code) {
    if (code >= first_of_.size()) {
      first_of_.resize(std::size_t{code} * 2 + 64, unset);
      slot_of_.resize(first_of_.size(), 0);
    }
    return first_of_[code] != unset;
  }

  void repeat(std::uint32_t code) {
    std::uint32_t& slot = slot_of_[code];
    if (slot == 0) {
      slot = ++slots_;
      writer_.set_handle(first_of_[code], slot);
    }
    writer_.add({.kind = RecordKind::repeat, .handle = slot});
  }

  void write_leaf(TokenId id, const Token& token) {
    switch (token.kind) {
      case TokenKind::ident:
        writer_.add({.kind = RecordKind::ident,
                     .sub = static_cast<std::uint8_t>(token.raw ? 1 : 0),
                     .span = token.span},
                    buffer_.text(id));
        break;
      case TokenKind::punct:
        writer_.add({.kind = RecordKind::punct,
                     .sub = token.sub,
                     .ch = static_cast<std::uint8_t>(buffer_.text(id)[0]),
                     .span = token.span});
        break;
      case TokenKind::literal:
        writer_.add(
            {.kind = RecordKind::literal, .sub = token.sub, .span = token.span},
            buffer_.text(id));
        break;
      case TokenKind::group:
      case TokenKind::opaque:
        break;
    }
  }

  const TokenBuffer& buffer_;
  WireWriter writer_;
  ShapeTable shapes_;
  // Code + 1 of every made token written so far, by id (0: not yet).
  Vec<std::uint32_t> code_of_;
  // By code: the record of the first tree written, and its slot once a
  // repeat named it.
  Vec<std::uint32_t> first_of_;
  Vec<std::uint32_t> slot_of_;
  std::uint32_t slots_ = 0;
};

}  // namespace

void WireWriter::reallocate(std::size_t size) {
  void* bytes = std::realloc(bytes_, size);
  if (bytes == nullptr) throw std::bad_alloc();
  bytes_ = static_cast<unsigned char*>(bytes);
  capacity_ = size;
}

void WireWriter::reserve(std::size_t records) {
  // Never room for more records than a message can count, so that `grow`
  // sees the limit.
  std::size_t room = UINT32_MAX - count_;
  if (records > room) records = room;
  std::size_t wanted =
      header_size + (std::size_t{count_} + records) * record_size;
  if (wanted > capacity_) reallocate(wanted);
}

void WireWriter::truncate(std::uint32_t records, std::size_t text) {
  count_ = records;
  text_.resize(text);
}

void WireWriter::grow() {
  if (count_ == UINT32_MAX) internal_error("message has too many records");
  reallocate(header_size + (std::size_t{count_} * 2 + 16) * record_size);
}

void WireWriter::add(Record record, Text text) {
  if (text.size() > UINT32_MAX - text_.size()) {
    internal_error("message text is too long");
  }
  record.text_or_open = static_cast<std::uint32_t>(text_.size());
  record.size_or_close = static_cast<std::uint32_t>(text.size());
  text_.append(text);
  add(record);
}

Message WireWriter::finish() {
  std::size_t records = header_size + std::size_t{count_} * record_size;
  if (records + text_.size() > capacity_) reallocate(records + text_.size());
  put_u32(bytes_, count_);
  put_u32(bytes_ + 4, static_cast<std::uint32_t>(text_.size()));
  std::memcpy(bytes_ + records, text_.data(), text_.size());
  Message out(std::exchange(bytes_, nullptr), records + text_.size());
  capacity_ = 0;
  text_.clear();
  count_ = 0;
  return out;
}

Message encode_output(const TokenBuffer& buffer, Slice<const TokenId> stream) {
  return Encoder(buffer).encode(stream);
}

}  // namespace lunvek::wire
