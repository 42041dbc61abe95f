/*
 * Exercises the byte format that carries tokens between the host and the core, the on-demand
 * loading of group contents, and the C entry point. Wire tests build messages with WireWriter or
 * encode_output, then decode them into a TokenBuffer or flatten them with describe_all into one
 * string per record. Loader tests chain a scripted FakeAdapter, a HostLoader and a TokenBuffer,
 * then check both the tokens read and the requests made. Expected strings spell record kinds as
 * numbers in a fixed field order, so renumbering a kind or reordering describe changes them.
 */
#include "host/wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core_printing.h"
#include "host/c_abi.h"
#include "host/host_loader.h"
#include "host/literal_kind.h"
#include "tokens/call_aborted.h"
#include "tokens/quote.h"

namespace lunvek {
namespace {

using wire::Record;
using wire::RecordKind;

// The slice only points into the string, so the message has to stay alive and unchanged for as
// long as the slice is read.
Slice<const std::uint8_t> bytes_of(const std::string& message) {
  return {reinterpret_cast<const std::uint8_t*>(message.data()),
          message.size()};
}

Record host_token(RecordKind kind, std::uint32_t handle, std::uint8_t sub = 0,
                  std::uint32_t span = 0) {
  return {.kind = kind, .sub = sub, .handle = handle, .span = span};
}

// The span is set apart from the handle so that a mix-up of the two shows: handle 2 must decode to
// origin 2 and span 102.
Record host_punct(char c, Spacing spacing, std::uint32_t handle) {
  return {.kind = RecordKind::punct,
          .sub = static_cast<std::uint8_t>(spacing),
          .ch = static_cast<std::uint8_t>(c),
          .handle = handle,
          .span = handle + 100};
}

// For a group the last two fields hold the opening and closing spans. The values 10, 11 and 12
// differ so that swapping any two of the spans fails a test.
Record host_group(Delimiter delimiter, std::uint32_t handle) {
  return {.kind = RecordKind::group,
          .sub = static_cast<std::uint8_t>(delimiter),
          .handle = handle,
          .span = 10,
          .text_or_open = 11,
          .size_or_close = 12};
}

// What a reader sees of one record: kind, fields and text.
std::string describe(const wire::WireReader& reader, std::uint32_t index) {
  Record r = reader.record(index);
  // The order is kind, sub, ch, handle, span. The one-byte fields print as numbers, so a `-`
  // appears as 45.
  std::string out = std::to_string(static_cast<int>(r.kind)) + " " +
                    std::to_string(r.sub) + " " + std::to_string(r.ch) + " " +
                    std::to_string(r.handle) + " " + std::to_string(r.span);
  // Idents and literals print their text instead of its position, which keeps expected strings
  // free of offsets. Other kinds print the two raw fields.
  if (r.kind == RecordKind::ident || r.kind == RecordKind::literal) {
    out += " " + std::string(reader.text(r).value_or("<bad text>"));
  } else {
    out += " " + std::to_string(r.text_or_open) + " " +
           std::to_string(r.size_or_close);
  }
  return out;
}

// A message that does not open is recorded as a failure here and gives an empty list, so the
// caller's comparison fails as well and no record is read.
std::vector<std::string> describe_all(const std::string& message) {
  auto reader = wire::WireReader::open(bytes_of(message));
  EXPECT_TRUE(reader.ok()) << reader.error().message;
  std::vector<std::string> out;
  if (!reader.ok()) return out;
  for (std::uint32_t i = 0; i < reader->size(); ++i) {
    out.push_back(describe(*reader, i));
  }
  return out;
}

TEST(Wire, WriterAndReaderAgreeOnEveryField) {
  wire::WireWriter writer;
  // This handle is one below the all-ones value that a decoded host token may not carry, and the
  // accented letter makes the byte count differ from the character count.
  writer.add(
      {.kind = RecordKind::ident, .sub = 1, .handle = 0xfffffffe, .span = 7},
      "caf\xc3\xa9");
  // Four different bytes in each number expose a wrong byte order, and the set top bit of
  // 0xa0b0c0d0 exposes a signed read.
  writer.add({.kind = RecordKind::group,
              .sub = 3,
              .handle = 5,
              .span = 1,
              .text_or_open = 0x01020304,
              .size_or_close = 0xa0b0c0d0});
  writer.add({.kind = RecordKind::literal, .sub = 0, .handle = 6, .span = 2},
             "r#\"x\"#");
  // The wire itself can carry an empty text. Refusing an empty identifier is left to decode_input,
  // as the malformed cases below check.
  writer.add({.kind = RecordKind::ident, .handle = 8}, "");
  std::string message = writer.finish().str();
  // Texts follow the records without padding: 5 bytes for the accented word, 6 for the raw string
  // and 0 for the empty one make 11.
  ASSERT_EQ(message.size(), wire::header_size + 4 * wire::record_size + 11);
  EXPECT_EQ(describe_all(message),
            (std::vector<std::string>{"1 1 0 4294967294 7 caf\xc3\xa9",
                                      "4 3 0 5 1 16909060 2695938256",
                                      "3 0 0 6 2 r#\"x\"#", "1 0 0 8 0 "}));
}

TEST(Wire, DecodesHostTokensWithTheirOriginsAndSpans) {
  wire::WireWriter writer;
  // For an ident, sub is the raw flag, so the 1 here comes back as `raw` while the text stays free
  // of any `r#`.
  writer.add(host_token(RecordKind::ident, 0, 1, 3), "match");
  writer.add(host_punct(':', Spacing::joint, 1));
  writer.add(host_punct(':', Spacing::alone, 2));
  writer.add(host_token(RecordKind::literal, 3, 0, 4), "1.5e3f64");
  writer.add(host_group(Delimiter::brace, 4));
  // A form the core does not read, kept as a literal by the compiler.
  writer.add(host_token(RecordKind::literal, 5, 0, 6), "#\"avx2\"#");
  std::string message = writer.finish().str();

  TokenBuffer buffer;
  auto ids = wire::decode_input(buffer, bytes_of(message), false);
  ASSERT_TRUE(ids.ok()) << ids.error().message;
  // This has to be an ASSERT, since the lines below index up to element 5.
  ASSERT_EQ(ids->size(), 6u);
  const Token& ident = buffer[(*ids)[0]];
  EXPECT_EQ(ident.kind, TokenKind::ident);
  EXPECT_TRUE(ident.raw);
  EXPECT_EQ(buffer.text((*ids)[0]), "match");
  EXPECT_EQ(ident.span, 3u);
  // The host's handle becomes the token's origin, and 0 is an ordinary handle, not a sign of a
  // missing one.
  EXPECT_EQ(ident.origin, 0u);
  EXPECT_EQ(buffer[(*ids)[1]].spacing(), Spacing::joint);
  EXPECT_EQ(buffer.text((*ids)[2]), ":");
  EXPECT_EQ(buffer[(*ids)[2]].span, 102u);
  // The kind is worked out from the text `1.5e3f64`; the record's sub stays 0, and a literal with
  // a nonzero sub is refused below.
  EXPECT_EQ(buffer[(*ids)[3]].literal_kind(), LiteralKind::floating);
  const Token& group = buffer[(*ids)[4]];
  EXPECT_EQ(group.delimiter(), Delimiter::brace);
  // A group arrives as its delimiter and spans alone. Its contents stay unloaded until something
  // asks the buffer for them.
  EXPECT_EQ(group.load_state(), GroupLoad::none);
  EXPECT_EQ(group.span, 10u);
  EXPECT_EQ(group.open_span, 11u);
  EXPECT_EQ(group.close_span, 12u);
  EXPECT_EQ(group.origin, 4u);
  const Token& guarded = buffer[(*ids)[5]];
  EXPECT_EQ(guarded.literal_kind(), LiteralKind::unrecognised);
  EXPECT_EQ(buffer.text((*ids)[5]), "#\"avx2\"#");
  EXPECT_EQ(guarded.span, 6u);
  EXPECT_EQ(guarded.origin, 5u);
}

// An opaque record stands for tokens the host has not spelled out. The last argument of
// decode_input says whether the message answers a prefix request; only then is such a record
// accepted, and only in last place.
TEST(Wire, OpaqueRunOnlyEndsAPrefixAnswer) {
  wire::WireWriter tail;
  tail.add(host_punct('#', Spacing::alone, 0));
  tail.add(host_token(RecordKind::opaque, 1));
  std::string at_end = tail.finish().str();
  wire::WireWriter middle;
  middle.add(host_token(RecordKind::opaque, 1));
  middle.add(host_punct('#', Spacing::alone, 0));
  std::string in_middle = middle.finish().str();

  TokenBuffer buffer;
  auto prefix = wire::decode_input(buffer, bytes_of(at_end), true);
  ASSERT_TRUE(prefix.ok()) << prefix.error().message;
  EXPECT_EQ(buffer[prefix->back()].kind, TokenKind::opaque);
  EXPECT_EQ(buffer[prefix->back()].origin, 1u);
  EXPECT_FALSE(wire::decode_input(buffer, bytes_of(at_end), false).ok());
  EXPECT_FALSE(wire::decode_input(buffer, bytes_of(in_middle), true).ok());
}

// Bytes of a message holding `record` and `text`, then `edit` applied.
std::string edited(Record record, std::string_view text,
                   void (*edit)(std::string&)) {
  wire::WireWriter writer;
  writer.add(record, text);
  std::string message = writer.finish().str();
  // Editing the finished bytes reaches what no Record holds, such as the record count in the
  // header or a stray byte after the texts.
  edit(message);
  return message;
}

TEST(Wire, RejectsMalformedHostMessages) {
  auto keep = [](std::string&) {};
  Record ident = host_token(RecordKind::ident, 0);
  Record punct = host_punct('+', Spacing::alone, 0);
  Record literal = host_token(RecordKind::literal, 0);
  struct Case {
    const char* what;
    std::string message;
  };
  // The edits address bytes of the first record: +0 is kind, +1 sub, +2 ch, +3 padding, +4 to +7
  // the handle and +12 the low byte of text_or_open. Bytes 0 to 3 of the message are the record
  // count, low byte first. In "text past the end" a one-byte text is moved to offset 1, so it
  // would end at 2 where only 1 byte exists. Kind 6 is what encode_output writes for a kept token,
  // so it is refused as input.
  const Case cases[] = {
      {"empty", ""},
      {"truncated header", std::string("\x01\x00\x00", 3)},
      {"record count past the end",
       edited(ident, "x", [](std::string& m) { m[0] = 2; })},
      {"huge record count",
       edited(ident, "x",
              [](std::string& m) { m[0] = m[1] = m[2] = m[3] = '\xff'; })},
      {"trailing byte", edited(ident, "x", [](std::string& m) { m += 'x'; })},
      {"text past the end",
       edited(ident, "x",
              [](std::string& m) { m[wire::header_size + 12] = 1; })},
      {"kind zero",
       edited(ident, "x", [](std::string& m) { m[wire::header_size] = 0; })},
      {"output kind",
       edited(ident, "x", [](std::string& m) { m[wire::header_size] = 6; })},
      {"unknown kind",
       edited(ident, "x", [](std::string& m) { m[wire::header_size] = 99; })},
      {"raw flag 2",
       edited(ident, "x",
              [](std::string& m) { m[wire::header_size + 1] = 2; })},
      {"pad set", edited(ident, "x",
                         [](std::string& m) { m[wire::header_size + 3] = 1; })},
      {"empty identifier", edited(ident, "", keep)},
      {"no handle", edited(ident, "x",
                           [](std::string& m) {
                             // All four bytes are needed: 0xffffffff means no handle, while a
                             // smaller value such as 0xfffffffe is a valid one.
                             std::memset(&m[wire::header_size + 4], 0xff, 4);
                           })},
      {"letter as punctuation",
       edited(punct, "",
              [](std::string& m) { m[wire::header_size + 2] = 'a'; })},
      {"spacing 2",
       edited(punct, "", [](std::string& m) { m[wire::header_size + 1] = 2; })},
      {"punctuation with text",
       edited(punct, "",
              [](std::string& m) { m[wire::header_size + 12] = 1; })},
      {"empty literal", edited(literal, "", keep)},
      {"minus before a string", edited(literal, "-\"x\"", keep)},
      {"literal with a kind",
       edited(literal, "1",
              [](std::string& m) { m[wire::header_size + 1] = 8; })},
      {"delimiter 4",
       edited(host_group(Delimiter::none, 0), "",
              [](std::string& m) { m[wire::header_size + 1] = 4; })},
  };
  for (const Case& c : cases) {
    // A fresh buffer for each case keeps tokens added before a refusal from reaching the next one.
    TokenBuffer buffer;
    auto ids = wire::decode_input(buffer, bytes_of(c.message), true);
    EXPECT_FALSE(ids.ok()) << c.what;
    if (!ids.ok()) {
      // The loader and the C entry point put their own context in front of this prefix, and their
      // tests below match the joined text.
      EXPECT_TRUE(ids.error().message.starts_with("malformed host message: "))
          << ids.error().message;
    }
  }
}

TEST(Wire, EncodesKeptTokensByHandleAndSpellsOutMadeOnes) {
  TokenBuffer buffer;
  // The arguments after the delimiter are the whole, opening and closing spans and then the
  // origin, here handle 40.
  TokenId kept_group = buffer.add_unloaded_group(Delimiter::brace, 1, 2, 3, 40);
  TokenId kept_run = buffer.add_opaque(41);
  TokenId name = buffer.add_ident("x", false, 5);
  TokenId raw = buffer.add_ident("fn", true, 6);
  TokenId arrow = buffer.add_punct('-', Spacing::joint, 0);
  TokenId text = buffer.add_literal(LiteralKind::string, "\"a\\\"b\"", 7);
  TokenId inner = buffer.add_group(Delimiter::parenthesis, 8, 8, 8);
  // A kept run may sit inside a made group: the group is spelled out and the run within it is
  // still named by its handle.
  buffer.set_children(inner, std::vector<TokenId>{kept_run, text});
  TokenId outer = buffer.add_group(Delimiter::none, 9, 9, 9);
  buffer.set_children(outer, std::vector<TokenId>{inner, arrow});
  std::vector<TokenId> stream{kept_group, name, raw, outer};

  std::string message = wire::encode_output(buffer, stream).str();
  // Kind 6 names a kept token by handle. A made group becomes a begin record (7), its children in
  // order and an end record (8), so the lines from the fourth on read: outer begin, inner begin,
  // run 41, the string, inner end, `-` as 45, outer end.
  EXPECT_EQ(describe_all(message), (std::vector<std::string>{
                                       "6 0 0 40 0 0 0",
                                       "1 0 0 0 5 x",
                                       "1 1 0 0 6 fn",
                                       "7 3 0 0 9 0 0",
                                       "7 0 0 0 8 0 0",
                                       "5 0 0 41 0 0 0",
                                       "3 0 0 0 7 \"a\\\"b\"",
                                       "8 0 0 0 0 0 0",
                                       "2 1 45 0 0 0 0",
                                       "8 0 0 0 0 0 0",
                                   }));
}

TEST(Wire, SpellsOutARepeatedMadeTreeOnceAndSlotsItAtItsFirstRepeat) {
  TokenBuffer buffer;
  // Each call adds new tokens, so two attributes share their text and spans but no token ids. The
  // encoder must therefore compare trees by content.
  auto attribute = [&] {
    TokenId always = buffer.add_ident("always", false, 0);
    TokenId args =
        make_group(buffer, Delimiter::parenthesis, std::vector{always});
    return make_group(buffer, Delimiter::bracket,
                      std::vector{buffer.add_ident("inline", false, 0), args});
  };
  TokenId kept = buffer.add_unloaded_group(Delimiter::brace, 1, 2, 3, 40);
  // The same text under another span is another tree.
  std::vector<TokenId> stream{attribute(), buffer.add_ident("fn", false, 0),
                              kept,        buffer.add_ident("fn", false, 5),
                              attribute(), buffer.add_ident("fn", false, 0),
                              kept};

  // A token standing twice is repeated without being walked again.
  stream.push_back(stream[0]);

  // The second attribute is walked (each of its parts turns out to be a
  // repeat, which slots the first's parts) and then taken back as one
  // repeat.
  std::string message = wire::encode_output(buffer, stream).str();
  // In a spelled-out record the handle field holds its slot, or 0 if it is never repeated, and
  // kind 9 refers back to a slot. Slots are numbered by first repeat: walking the second attribute
  // gives `inline` 1, `always` 2, the parentheses 3 and the brackets 4, then the second `fn` gets
  // 5. The `fn` on span 5 has no twin and keeps 0.
  EXPECT_EQ(describe_all(message), (std::vector<std::string>{
                                       "7 1 0 4 0 0 0",
                                       "1 0 0 1 0 inline",
                                       "7 0 0 3 0 0 0",
                                       "1 0 0 2 0 always",
                                       "8 0 0 0 0 0 0",
                                       "8 0 0 0 0 0 0",
                                       "1 0 0 5 0 fn",
                                       "6 0 0 40 0 0 0",
                                       "1 0 0 0 5 fn",
                                       "9 0 0 4 0 0 0",
                                       "9 0 0 5 0 0 0",
                                       "6 0 0 40 0 0 0",
                                       "9 0 0 4 0 0 0",
                                   }));
}

// For these idents sub 1 marks the last record that names a handle. `a` is named three times, once
// inside the made group, and only the third record has the mark; `b` is named once and has it at
// once. The unloaded groups in the tests above are written with sub 0.
TEST(Wire, MarksTheLastRecordNamingEachHostTree) {
  TokenBuffer buffer;
  TokenId a = buffer.add_ident("a", false, 1, 0);
  TokenId b = buffer.add_ident("b", false, 2, 1);
  TokenId group = make_group(buffer, Delimiter::parenthesis, std::vector{a});
  std::vector<TokenId> stream{a, b, group, a};
  EXPECT_EQ(describe_all(wire::encode_output(buffer, stream).str()),
            (std::vector<std::string>{
                "6 0 0 0 0 0 0",
                "6 1 0 1 0 0 0",
                "7 0 0 0 0 0 0",
                "6 0 0 0 0 0 0",
                "8 0 0 0 0 0 0",
                "6 1 0 0 0 0 0",
            }));
}

TEST(Wire, EncodesDeeplyNestedMadeGroupsWithoutRecursion) {
  TokenBuffer buffer;
  // One call frame per level would be likely to exhaust the stack at this depth, so the encoder
  // must keep its own list of open groups.
  constexpr int depth = 200000;
  TokenId group = buffer.add_ident("x", false, 0);
  for (int i = 0; i < depth; ++i) {
    group = make_group(buffer, Delimiter::parenthesis, std::vector{group});
  }
  std::string message = wire::encode_output(buffer, std::vector{group}).str();
  auto reader = wire::WireReader::open(bytes_of(message));
  ASSERT_TRUE(reader.ok());
  // Each level gives a begin and an end record around the single ident: 400001 records, with the
  // ident at index 200000 and the last end at 400000.
  EXPECT_EQ(reader->size(), 2u * depth + 1);
  EXPECT_EQ(reader->record(0).kind, RecordKind::group_begin);
  EXPECT_EQ(reader->record(depth).kind, RecordKind::ident);
  EXPECT_EQ(reader->record(2 * depth).kind, RecordKind::group_end);
}

TEST(Wire, RefusesToEncodeTokensTheHostNeverGave) {
  TokenBuffer buffer;
  // A run without an origin has neither a handle to name nor a text to spell out, so there is no
  // record for it.
  TokenId stray_run = buffer.add_opaque(no_origin);
  EXPECT_THROW(wire::encode_output(buffer, std::vector{stray_run}),
               CallAborted);
  // The id lies far beyond the single token in the buffer and must be refused, not used as an
  // index.
  EXPECT_THROW(wire::encode_output(buffer, std::vector<TokenId>{12345}),
               CallAborted);
}

TEST(LiteralKind, ReadsTheKindOffTheText) {
  struct Case {
    std::string_view text;
    Option<LiteralKind> kind;
  };
  // Close pairs settle the rules. `1f32` is floating by its suffix, but in `0x1f32` the same
  // letters are hex digits, and after `0b` an `e` is no exponent. A minus is accepted only before
  // a number. `unrecognised` is still a literal of some unknown form, whereas `nothing` means the
  // text is no literal at all.
  const Case cases[] = {
      {"\"avx2\"", LiteralKind::string},
      {"\"a\"suffix", LiteralKind::string},
      {"r\"avx2\"", LiteralKind::raw_string},
      {"r##\"a\"##", LiteralKind::raw_string},
      {"b\"x\"", LiteralKind::byte_string},
      {"br#\"x\"#", LiteralKind::raw_byte_string},
      {"c\"x\"", LiteralKind::c_string},
      {"cr\"x\"", LiteralKind::raw_c_string},
      {"'a'", LiteralKind::character},
      {"b'a'", LiteralKind::byte},
      {"0", LiteralKind::integer},
      {"1_000u64", LiteralKind::integer},
      {"0x1f32", LiteralKind::integer},
      {"0b1e1", LiteralKind::integer},
      {"-7i8", LiteralKind::integer},
      {"1.", LiteralKind::floating},
      {"1.5", LiteralKind::floating},
      {"1e10", LiteralKind::floating},
      {"2E-3", LiteralKind::floating},
      {"1f32", LiteralKind::floating},
      {"-0.5f64", LiteralKind::floating},
      {"#\"avx2\"#", LiteralKind::unrecognised},
      {"##\"a\"##", LiteralKind::unrecognised},
      {"##", LiteralKind::unrecognised},
      {"r#abc", LiteralKind::unrecognised},
      {"", nothing},
      {"-", nothing},
      {"-x", nothing},
      {"-#\"x\"#", nothing},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(literal_kind_of(c.text), c.kind) << c.text;
  }
}

// A scripted adapter: answers each load with the next message and records
// what it was asked.
struct FakeAdapter {
  explicit FakeAdapter(std::vector<std::string> scripted = {})
      : answers(std::move(scripted)) {}

  // load hands out pointers into these strings, so the list must not change while a loader is
  // using an answer.
  std::vector<std::string> answers;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> asked;
  std::size_t next = 0;

  static int load(void* context, std::uint32_t handle, std::uint32_t mode,
                  const std::uint8_t** data, std::size_t* len) {
    auto* self = static_cast<FakeAdapter*>(context);
    // The request is noted before the check for a remaining answer, so refused requests appear in
    // `asked` too.
    self->asked.emplace_back(handle, mode);
    // A nonzero result reports failure and leaves the output pointers untouched.
    if (self->next == self->answers.size()) return 1;
    const std::string& answer = self->answers[self->next++];
    *data = reinterpret_cast<const std::uint8_t*>(answer.data());
    *len = answer.size();
    return 0;
  }
};

// Models a body that opens with `#![...]`: three tokens, then a run standing for everything after
// them.
std::string inner_attribute_then_rest() {
  wire::WireWriter writer;
  writer.add(host_punct('#', Spacing::alone, 10));
  writer.add(host_punct('!', Spacing::alone, 11));
  writer.add(host_group(Delimiter::bracket, 12));
  writer.add(host_token(RecordKind::opaque, 13));
  return writer.finish().str();
}

std::string two_idents() {
  wire::WireWriter writer;
  writer.add(host_token(RecordKind::ident, 20), "a");
  writer.add(host_token(RecordKind::ident, 21), "b");
  return writer.finish().str();
}

TEST(HostLoader, LoadsAPrefixThenTheWholeGroup) {
  FakeAdapter adapter({inner_attribute_then_rest(), two_idents()});
  // The loader points at the adapter and the buffer at the loader, so they are declared in this
  // order and destroyed in reverse.
  HostLoader loader(&adapter, &FakeAdapter::load);
  TokenBuffer buffer(&loader);
  TokenId body = buffer.add_unloaded_group(Delimiter::brace, 1, 2, 3, 7);

  TokenRange prefix = buffer.leading_contents(body);
  EXPECT_EQ(prefix.size(), 4u);
  // The end of a range is exclusive, so the last child is at end - 1.
  EXPECT_EQ(buffer[buffer.child(prefix.end - 1)].kind, TokenKind::opaque);
  EXPECT_EQ(buffer[body].load_state(), GroupLoad::prefix);
  TokenRange all = buffer.contents(body);
  // The full answer deliberately differs from the prefix, which shows that these two tokens come
  // from the second message and are not added to the first four.
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(buffer.text(buffer.child(all.begin + 1)), "b");
  buffer.contents(body);  // loaded: the adapter is not asked again
  // What was read of the prefix reads the same afterwards.
  TokenRange again = buffer.leading_contents(body);
  // The full load must not move or overwrite the prefix's children, because a caller may still
  // hold the earlier range.
  EXPECT_EQ(again.begin, prefix.begin);
  EXPECT_EQ(again.end, prefix.end);
  EXPECT_EQ(adapter.asked,
            (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                {7, LUNVEK_LOAD_PREFIX}, {7, LUNVEK_LOAD_FULL}}));
}

TEST(HostLoader, APrefixAnswerWithoutOpaqueTailIsTheWholeGroup) {
  FakeAdapter adapter({two_idents()});
  HostLoader loader(&adapter, &FakeAdapter::load);
  TokenBuffer buffer(&loader);
  TokenId body = buffer.add_unloaded_group(Delimiter::brace, 1, 2, 3, 7);
  buffer.leading_contents(body);
  // With no run at its end the prefix answer is complete, so this call is served from the buffer
  // and the adapter is asked once in all.
  EXPECT_EQ(buffer.contents(body).size(), 2u);
  EXPECT_EQ(adapter.asked.size(), 1u);
}

TEST(HostLoader, FailuresEndTheCall) {
  // With no scripted answers the very first load fails, which has to surface as CallAborted and
  // not as an empty group.
  FakeAdapter silent;
  HostLoader loader(&silent, &FakeAdapter::load);
  TokenBuffer buffer(&loader);
  TokenId group = buffer.add_unloaded_group(Delimiter::brace, 1, 2, 3, 7);
  EXPECT_THROW(buffer.contents(group), CallAborted);

  FakeAdapter garbled({"not a message"});
  HostLoader garbled_loader(&garbled, &FakeAdapter::load);
  TokenBuffer garbled_buffer(&garbled_loader);
  group = garbled_buffer.add_unloaded_group(Delimiter::brace, 1, 2, 3, 7);
  // EXPECT_THROW would hide the message, and the message must show that the loader put its context
  // in front of the decoder's error.
  try {
    garbled_buffer.contents(group);
    FAIL();
  } catch (const CallAborted& aborted) {
    EXPECT_TRUE(aborted.message.starts_with(
        "lunvek internal error: group contents: malformed host message"))
        << aborted.message;
  }
}

TEST(HostLoader, SearchesAGroupThroughTheAdapter) {
  FakeAdapter adapter({two_idents()});
  HostLoader loader(&adapter, &FakeAdapter::load);
  TokenBuffer buffer(&loader);
  TokenId body = buffer.add_unloaded_group(Delimiter::brace, 1, 2, 3, 7);
  Vec<TokenId> names;
  EXPECT_TRUE(buffer.host_self_paths(body, names));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(buffer.text(names[1]), "b");
  // The search loads nothing, and a group the core made has no handle.
  EXPECT_EQ(buffer[body].load_state(), GroupLoad::none);
  // This group never came from the host, so the search returns false without a request; `asked`
  // below holds two entries for three searches.
  TokenId made = buffer.add_group(Delimiter::brace, 1, 2, 3);
  EXPECT_FALSE(buffer.host_self_paths(made, names));
  // An adapter that cannot search leaves the core to read the group.
  EXPECT_FALSE(buffer.host_self_paths(body, names));
  EXPECT_EQ(adapter.asked,
            (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                {7, LUNVEK_FIND_SELF_PATHS}, {7, LUNVEK_FIND_SELF_PATHS}}));
}

std::string call_message(std::uint32_t macro_id, const std::string& args,
                         const std::string& item, int* status) {
  lunvek_buffer out{};
  *status =
      lunvek_call(macro_id, bytes_of(args).data(), args.size(),
                  bytes_of(item).data(), item.size(), nullptr, nullptr, &out);
  // The text is copied before lunvek_free releases the buffer, which also resets the data pointer
  // to null.
  std::string text(reinterpret_cast<const char*>(out.data), out.len);
  lunvek_free(&out);
  EXPECT_EQ(out.data, nullptr);
  return text;
}

TEST(CAbi, ReportsBadCallsAsFailuresWithAMessage) {
  // A message with no records still has a header, so it is valid input, unlike the zero-length
  // string passed as an item below.
  std::string empty = wire::WireWriter().finish().str();
  int status = LUNVEK_OK;
  EXPECT_EQ(call_message(2, empty, empty, &status),
            "lunvek internal error: unknown macro");
  EXPECT_EQ(status, LUNVEK_FAILED);
  std::string text = call_message(0, "garbage", empty, &status);
  EXPECT_EQ(status, LUNVEK_FAILED);
  // Searching backwards from position 0 can only match at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(text.rfind("lunvek internal error: arguments: malformed host "
                       "message",
                       0),
            0u)
      << text;
  text = call_message(1, empty, "", &status);
  EXPECT_EQ(status, LUNVEK_FAILED);
  EXPECT_EQ(text.rfind("lunvek internal error: item: ", 0), 0u) << text;
  // With no output buffer there is nowhere to put a message, and the status alone must report the
  // failure.
  EXPECT_EQ(lunvek_call(0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr),
            LUNVEK_FAILED);
}

}  // namespace
}  // namespace lunvek
