// The wire format between the Rust adapter and the core. Token streams cross
// the C ABI (c_abi.h) as flat messages of fixed-width little-endian records;
// the side that reads a message validates every record before using it, so a
// malformed message is an error, never undefined behaviour.
//
// Message layout:
//
//   u32 record_count
//   u32 text_size
//   record_count records of 20 bytes each
//   text_size bytes of text (UTF-8), addressed by the records
//
// The message is exactly 8 + 20 * record_count + text_size bytes long.
//
// Record layout (byte offsets):
//
//   0  u8  kind     a RecordKind
//   1  u8  sub      raw flag, Spacing, Delimiter or LiteralKind, by kind
//   2  u8  ch       a punctuation character
//   3  u8  pad      zero
//   4  u32 handle   the adapter's index of a token tree or run it kept
//   8  u32 span     a span id; from the core, one with the top bit set
//                   stands at the id without it, resolved at the macro's
//                   site (tokens/token.h)
//   12 u32 text_or_open    text offset, or a host group's open span
//   16 u32 size_or_close   text length, or a host group's close span
//
// Fields a kind does not use must be zero.
//
// Host to core: one level of token trees, never nested. Every group arrives
// unopened, as a handle; the core asks for its contents through the loader
// (c_abi.h), which answers with another host-to-core message.
//
//   kind     sub          ch     handle  span   text_or_open size_or_close
//   ident    raw (0/1)    -      origin  span   text offset  text length
//   punct    Spacing      char   origin  span   -            -
//   literal  -            -      origin  span   text offset  text length
//   group    Delimiter    -      origin  span   open span    close span
//   opaque   -            -      origin  -      -            -
//
// A literal's kind is not sent: the core reads it off the text. A text of a
// form the core does not read (the compiler keeps `#"x"#` as a literal after
// refusing it) is an `unrecognised` literal, only ever handed back by its
// handle. `opaque` is only allowed as the last record of a prefix answer:
// the leading inner attributes of a block, then one handle standing for the
// rest of it.
//
// Core to host: a nested stream. Tokens the core took from its input go back
// by handle, so the adapter returns its own token (spans, raw-ness, suffixes
// and a group's distinct delimiter spans intact, a group's contents untouched
// and unconverted). Only tokens the core made are spelled out.
//
//   kind         sub          ch     handle  span   text_or_open size_or_close
//   original     last (0/1)   -      origin  -      -            -
//   opaque       last (0/1)   -      origin  -      -            -
//   ident        raw (0/1)    -      slot    span   text offset  text length
//   punct        Spacing      char   slot    span   -            -
//   literal      LiteralKind  -      slot    span   text offset  text length
//   group_begin  Delimiter    -      slot    span   -            -
//   group_end    -            -      -       -      -            -
//   repeat       -            -      slot    -      -            -
//
// A made literal is never `unrecognised`.
//
// `last` is 1 on the last record that names a handle: the host may move its
// tree out there rather than copy it, and the handle is not named again.
// The core may leave it 0 (the host then copies).
//
// `group_begin` is followed by the group's children and a matching
// `group_end`. A made group has one span (the adapter sets it as the group's
// whole span).
//
// The rewrites emit the same made trees over and over (`inline`, `fn`,
// `#[inline(always)]`, ... for every function), so a made tree that occurs
// more than once is spelled out only the first time: that record carries a
// slot number of its own (1 or more, at most the record count) and the
// adapter keeps the tree it built; each later occurrence is a `repeat`
// record naming the slot, which the adapter answers with a copy. A made
// tree that is never repeated mostly has slot 0, but may have one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/error_value.h"
#include "host/wire_bytes.h"
#include "tokens/option.h"
#include "tokens/slice.h"
#include "tokens/string.h"
#include "tokens/text.h"
#include "tokens/token_buffer.h"

namespace lunvek::wire {

inline constexpr std::size_t header_size = 8;
inline constexpr std::size_t record_size = 20;

// The adapter mirrors these numbers, the `sub` codes and the punctuation
// characters in wire.rs; its tests (core_tables.rs) compare the two.
enum class RecordKind : std::uint8_t {
  ident = 1,
  punct = 2,
  literal = 3,
  group = 4,
  opaque = 5,
  original = 6,
  group_begin = 7,
  group_end = 8,
  repeat = 9,
};

// One record, unpacked. Which fields mean something depends on `kind`.
struct Record {
  RecordKind kind = RecordKind::ident;
  std::uint8_t sub = 0;
  std::uint8_t ch = 0;
  std::uint8_t pad = 0;
  std::uint32_t handle = 0;
  std::uint32_t span = 0;
  // A text's offset and size (ident, literal), or a host group's open and
  // close spans.
  std::uint32_t text_or_open = 0;
  std::uint32_t size_or_close = 0;
};

// Whether a Record's bytes are already its wire form: on a little-endian
// host, where the fields lie at their wire offsets.
inline constexpr bool record_is_wire_layout =
    std::endian::native == std::endian::little &&
    sizeof(Record) == record_size && offsetof(Record, sub) == 1 &&
    offsetof(Record, ch) == 2 && offsetof(Record, pad) == 3 &&
    offsetof(Record, handle) == 4 && offsetof(Record, span) == 8 &&
    offsetof(Record, text_or_open) == 12 &&
    offsetof(Record, size_or_close) == 16;

// A finished message in memory from malloc, so that the C ABI can hand it
// to the adapter as it is (lunvek_free releases it).
class Message {
 public:
  Message() = default;
  Message(unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  Message(Message&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)) {}
  Message& operator=(Message&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~Message() { std::free(data_); }

  [[nodiscard]] unsigned char* data() { return data_; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] String str() const {
    return {reinterpret_cast<const char*>(data_), size_};
  }
  // Gives up the bytes, which the caller then frees.
  [[nodiscard]] unsigned char* release() {
    size_ = 0;
    return std::exchange(data_, nullptr);
  }

 private:
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Builds a message record by record, straight into the message's bytes: the
// output of a large module runs to millions of records, so the bytes grow by
// realloc and are never zero-filled first. `add` with text stores the text
// and points text_or_open/size_or_close at it.
class WireWriter {
 public:
  WireWriter() = default;
  WireWriter(const WireWriter&) = delete;
  WireWriter& operator=(const WireWriter&) = delete;
  ~WireWriter() { std::free(bytes_); }
  // Room for `records` more records, so that a large message is not copied
  // as it grows.
  void reserve(std::size_t records);
  // Inline: the encoder writes every output record through it.
  void add(Record record) {
    std::size_t at = header_size + std::size_t{count_} * record_size;
    if (at + record_size > capacity_) grow();
    unsigned char* out = bytes_ + at;
    if constexpr (record_is_wire_layout) {
      // One copy instead of eight stores: the core is compiled with little
      // inlining, and this runs for every output record.
      std::memcpy(out, &record, record_size);
    } else {
      out[0] = static_cast<unsigned char>(record.kind);
      out[1] = record.sub;
      out[2] = record.ch;
      out[3] = record.pad;
      put_u32(out + 4, record.handle);
      put_u32(out + 8, record.span);
      put_u32(out + 12, record.text_or_open);
      put_u32(out + 16, record.size_or_close);
    }
    ++count_;
  }
  void add(Record record, Text text);
  [[nodiscard]] std::uint32_t count() const { return count_; }
  [[nodiscard]] std::size_t text_size() const { return text_.size(); }
  // Drops the records and text written since `count()` and `text_size()`
  // were `records` and `text`.
  void truncate(std::uint32_t records, std::size_t text);
  // Sets the handle field of a record already written.
  void set_handle(std::uint32_t record, std::uint32_t handle) {
    put_u32(bytes_ + header_size + std::size_t{record} * record_size + 4,
            handle);
  }
  // The finished message; the writer is left empty.
  [[nodiscard]] Message finish();

 private:
  // Makes room for more records; fails at the record limit.
  void grow();
  // Resizes the bytes to `size`; throws std::bad_alloc when it cannot.
  void reallocate(std::size_t size);

  // Room for the header, then records (the first count_ written).
  unsigned char* bytes_ = nullptr;
  std::size_t capacity_ = 0;
  String text_;
  std::uint32_t count_ = 0;
};

// A message whose layout has been checked: its record count agrees with its
// length. Records themselves are checked as they are read.
class WireReader {
 public:
  static Result<WireReader> open(Slice<const std::uint8_t> bytes);

  [[nodiscard]] std::uint32_t size() const { return count_; }
  [[nodiscard]] Record record(std::uint32_t index) const {
    const std::uint8_t* at = records_ + std::size_t{index} * record_size;
    return {.kind = static_cast<RecordKind>(at[0]),
            .sub = at[1],
            .ch = at[2],
            .pad = at[3],
            .handle = get_u32(at + 4),
            .span = get_u32(at + 8),
            .text_or_open = get_u32(at + 12),
            .size_or_close = get_u32(at + 16)};
  }
  // The text a record points at, or nothing when its offset and size run
  // past the text.
  [[nodiscard]] Option<Text> text(const Record& record) const;

 private:
  WireReader(const std::uint8_t* records, Text text, std::uint32_t count)
      : records_(records), text_(text), count_(count) {}

  const std::uint8_t* records_;
  Text text_;
  std::uint32_t count_;
};

// Reads a host-to-core message into new tokens of `buffer` and returns their
// ids in order. `allow_opaque_tail` admits the trailing opaque record of a
// prefix answer.
Result<TokenStream> decode_input(TokenBuffer& buffer,
                                 Slice<const std::uint8_t> bytes,
                                 bool allow_opaque_tail);

// Writes `stream` as a core-to-host message. A broken token (an opaque token
// or unopened group the host never gave us) ends the call as an internal
// error.
Message encode_output(const TokenBuffer& buffer, Slice<const TokenId> stream);

}  // namespace lunvek::wire
