// Reading messages: the record reader, and host streams into tokens.
#include <cstdint>

#include "base/token_spelling.h"
#include "host/literal_kind.h"
#include "host/wire.h"
#include "tokens/string.h"

namespace lunvek::wire {
namespace {

// The error stands at the macro's call site, not at a span read from the message.
ErrorValue malformed(String what) {
  return ErrorValue::at(call_site_span, "malformed host message: " + what);
}

// Which of the optional fields a record kind uses; all others must be zero.
struct Uses {
  // The handle is not listed because `decode_record` demands one of every kind, so `{}` describes
  // a record with nothing but its handle.
  bool sub = false;
  bool ch = false;
  bool span = false;
  bool text_or_spans = false;
};

bool unused_fields_zero(const Record& record, Uses uses) {
  return record.pad == 0 && (uses.sub || record.sub == 0) &&
         (uses.ch || record.ch == 0) && (uses.span || record.span == 0) &&
         (uses.text_or_spans ||
          (record.text_or_open == 0 && record.size_or_close == 0));
}

// Decodes one record into a token of `buffer`, or says what is wrong with it.
Result<TokenId> decode_record(TokenBuffer& buffer, const WireReader& reader,
                              const Record& record, bool may_be_opaque) {
  // The encoder takes a token with `no_origin` for one the core made, so a host token carrying it
  // would be spelled out instead of going back by its handle.
  if (record.handle == no_origin) return malformed("token without a handle");
  switch (record.kind) {
    case RecordKind::ident: {
      auto text = reader.text(record);
      if (!unused_fields_zero(
              record, {.sub = true, .span = true, .text_or_spans = true}) ||
          record.sub > 1 || !text || text->empty()) {
        return malformed("bad identifier");
      }
      return buffer.add_ident(*text, record.sub == 1, record.span,
                              record.handle);
    }
    case RecordKind::punct:
      // `sub` is bounded before the cast, so an out-of-range byte is refused rather than turned
      // into a Spacing.
      if (!unused_fields_zero(record,
                              {.sub = true, .ch = true, .span = true}) ||
          record.sub > static_cast<std::uint8_t>(Spacing::joint) ||
          !is_punct_char(record.ch)) {
        return malformed("bad punctuation");
      }
      return buffer.add_punct(static_cast<char>(record.ch),
                              static_cast<Spacing>(record.sub), record.span,
                              record.handle);
    case RecordKind::literal: {
      auto text = reader.text(record);
      // `kind` stays empty when the record's range runs past the text, so the one test of `kind`
      // covers both failures and `*text` is read only when it exists.
      Option<LiteralKind> kind;
      if (text) kind = literal_kind_of(*text);
      if (!unused_fields_zero(record, {.span = true, .text_or_spans = true}) ||
          !kind) {
        return malformed("bad literal");
      }
      return buffer.add_literal(*kind, *text, record.span, record.handle);
    }
    case RecordKind::group:
      if (!unused_fields_zero(
              record, {.sub = true, .span = true, .text_or_spans = true}) ||
          record.sub > static_cast<std::uint8_t>(Delimiter::none)) {
        return malformed("bad group");
      }
      // The last two fields are spans here, so they are not checked against the text's bounds.
      return buffer.add_unloaded_group(static_cast<Delimiter>(record.sub),
                                       record.span, record.text_or_open,
                                       record.size_or_close, record.handle);
    case RecordKind::opaque:
      if (!may_be_opaque || !unused_fields_zero(record, {})) {
        return malformed("misplaced opaque run");
      }
      return buffer.add_opaque(record.handle);
    // The reader casts the kind byte unchecked, so this catches core-to-host kinds such as 6
    // (`original`) as well as numbers that no RecordKind has.
    default:
      return malformed("record kind " +
                       to_string(static_cast<int>(record.kind)) +
                       " is not a host token");
  }
}

}  // namespace

Result<WireReader> WireReader::open(Slice<const std::uint8_t> bytes) {
  if (bytes.size() < header_size) return malformed("truncated header");
  std::uint32_t count = get_u32(bytes.data());
  std::uint32_t text_size = get_u32(bytes.data() + 4);
  // Summed in 64 bits because 32 could wrap: 214748365 records of 20 bytes would come out as 4.
  // With 2 records and 5 bytes of text the message must have 8 + 40 + 5 = 53 bytes.
  std::uint64_t expected =
      header_size + std::uint64_t{count} * record_size + text_size;
  if (expected != bytes.size()) {
    return malformed("length " + to_string(bytes.size()) +
                     " does not match its header");
  }
  // The reader keeps pointers into `bytes`, which must therefore outlive it.
  const std::uint8_t* records = bytes.data() + header_size;
  Text text(
      reinterpret_cast<const char*>(records + std::size_t{count} * record_size),
      text_size);
  return WireReader(records, text, count);
}

Option<Text> WireReader::text(const Record& record) const {
  // Testing the offset first keeps the subtraction from wrapping. In a text of 10 bytes, offset 8
  // with size 3 fails because only 2 bytes remain, while offset 10 with size 0 gives an empty
  // text.
  if (record.text_or_open > text_.size() ||
      record.size_or_close > text_.size() - record.text_or_open) {
    return nothing;
  }
  return text_.substr(record.text_or_open, record.size_or_close);
}

Result<TokenStream> decode_input(TokenBuffer& buffer,
                                 Slice<const std::uint8_t> bytes,
                                 bool allow_opaque_tail) {
  auto reader = WireReader::open(bytes);
  if (!reader) return reader.take_error();
  TokenStream ids;
  ids.reserve(reader->size());
  for (std::uint32_t i = 0; i < reader->size(); ++i) {
    bool last = i + 1 == reader->size();
    auto id = decode_record(buffer, *reader, reader->record(i),
                            allow_opaque_tail && last);
    // Tokens already added for earlier records stay in the buffer; the caller gets only the error.
    if (!id) {
      ErrorValue error = id.take_error();
      error.message += " (record " + to_string(i) + ")";
      return error;
    }
    ids.push_back(*id);
  }
  return ids;
}

}  // namespace lunvek::wire
