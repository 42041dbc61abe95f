// Writing messages: the record writer, and the core's output stream.
#include <cstdint>
#include <vector>

#include "host/wire.h"
#include "tokens/call_aborted.h"

namespace lunvek::wire {
namespace {

void put_u32(std::string& out, std::uint32_t value) {
  // Little-endian whatever the host's order; appended in one step, since
  // the output of a large module runs to millions of records.
  char bytes[4] = {static_cast<char>(value & 0xff),
                   static_cast<char>((value >> 8) & 0xff),
                   static_cast<char>((value >> 16) & 0xff),
                   static_cast<char>((value >> 24) & 0xff)};
  out.append(bytes, 4);
}

// A stream or a made group's children, and how far the encoder has got.
struct Level {
  std::span<const TokenId> ids;
  std::size_t next = 0;
};

}  // namespace

void WireWriter::add(Record record) {
  if (count_ == UINT32_MAX) internal_error("message has too many records");
  records_.push_back(static_cast<char>(record.kind));
  records_.push_back(static_cast<char>(record.sub));
  records_.push_back(static_cast<char>(record.ch));
  records_.push_back(static_cast<char>(record.pad));
  put_u32(records_, record.handle);
  put_u32(records_, record.span);
  put_u32(records_, record.x);
  put_u32(records_, record.y);
  ++count_;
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
  std::string out;
  out.reserve(header_size + records_.size() + text_.size());
  put_u32(out, count_);
  put_u32(out, static_cast<std::uint32_t>(text_.size()));
  out += records_;
  out += text_;
  return out;
}

std::string encode_output(const TokenBuffer& buffer,
                          std::span<const TokenId> stream) {
  WireWriter writer;
  // Made groups nest as deep as the core built them: an explicit stack keeps
  // that off the call stack.
  std::vector<Level> open{{stream, 0}};
  while (!open.empty()) {
    if (open.back().next == open.back().ids.size()) {
      open.pop_back();
      if (!open.empty()) writer.add({.kind = RecordKind::group_end});
      continue;
    }
    TokenId id = open.back().ids[open.back().next++];
    if (id >= buffer.token_count()) {
      internal_error("output names a token that does not exist");
    }
    const Token& token = buffer[id];
    if (token.origin != no_origin) {
      writer.add({.kind = token.kind == TokenKind::opaque
                              ? RecordKind::opaque
                              : RecordKind::original,
                  .handle = token.origin});
      continue;
    }
    switch (token.kind) {
      case TokenKind::ident:
        writer.add({.kind = RecordKind::ident,
                    .sub = static_cast<std::uint8_t>(token.raw ? 1 : 0),
                    .span = token.span},
                   buffer.text(id));
        break;
      case TokenKind::punct:
        writer.add({.kind = RecordKind::punct,
                    .sub = token.sub,
                    .ch = static_cast<std::uint8_t>(buffer.text(id)[0]),
                    .span = token.span});
        break;
      case TokenKind::literal:
        writer.add(
            {.kind = RecordKind::literal, .sub = token.sub, .span = token.span},
            buffer.text(id));
        break;
      case TokenKind::group: {
        if (token.load_state() != GroupLoad::full) {
          internal_error("a made group has no contents");
        }
        writer.add({.kind = RecordKind::group_begin,
                    .sub = token.sub,
                    .span = token.span});
        TokenRange children{token.first_child,
                            token.first_child + token.child_count};
        open.push_back({buffer.ids(children), 0});
        break;
      }
      case TokenKind::opaque:
        internal_error("an opaque token the host never gave");
    }
  }
  return writer.finish();
}

}  // namespace lunvek::wire
