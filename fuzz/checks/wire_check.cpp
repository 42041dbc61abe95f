// The C ABI on arbitrary bytes.
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/token_spelling.h"
#include "fuzz_checks.h"
#include "host/c_abi.h"
#include "host/wire.h"
#include "token_text.h"
#include "tokens/token.h"
#include "wire_input.h"

namespace lunvek::fuzz {
namespace {

using wire::Record;
using wire::RecordKind;

// What the host handed the core in the messages it delivered: the handles
// of its trees and of its kept runs, and its span ids.
struct Given {
  // Trees and runs are kept in separate sets, so a run's handle does not pass as a tree in the
  // output, or the reverse, unless it was given as both.
  std::unordered_set<std::uint32_t> trees;
  std::unordered_set<std::uint32_t> runs;
  // Span id 0 counts as given from the start, so the output may use it even if no message carried
  // it.
  std::unordered_set<std::uint32_t> spans{0};

  // A message the reader refuses adds nothing, so handles that appear only in it stay unknown to
  // check_output.
  void add(std::span<const std::uint8_t> message) {
    Result<wire::WireReader> reader = wire::WireReader::open(message);
    if (!reader) return;
    for (std::uint32_t i = 0; i < reader->size(); ++i) {
      Record record = reader->record(i);
      if (record.kind == RecordKind::opaque) {
        runs.insert(record.handle);
        continue;
      }
      trees.insert(record.handle);
      spans.insert(record.span);
      // For a group these two fields hold span ids, so they count as given too.
      if (record.kind == RecordKind::group) {
        spans.insert(record.text_or_open);
        spans.insert(record.size_or_close);
      }
    }
  }
};

// The loader's context. Both pointers refer to locals of check_wire, which outlive the call.
struct Answers {
  const WireInput* input;
  Given* given;
  std::size_t next = 0;
};

// Gives the answers in input order whatever handle or mode is asked for, so an answer need not fit
// its question. With two answers, the third request returns 1 and leaves `data` and `len`
// untouched. The bytes stay in the fuzz input and are not copied.
int load(void* context, std::uint32_t /*handle*/, std::uint32_t /*mode*/,
         const std::uint8_t** data, std::size_t* len) {
  auto& answers = *static_cast<Answers*>(context);
  if (answers.next == answers.input->answers.size()) return 1;
  auto answer = answers.input->answers[answers.next++];
  // Recorded at delivery, so an answer the core never asked for does not make its handles known.
  answers.given->add(answer);
  *data = answer.data();
  *len = answer.size();
  return 0;
}

// Walks the records once, in order, and returns the first broken rule, or an empty string if there
// is none. Order matters: a repeat must come after the record that gave its slot, and a handle
// must not appear after its last use.
std::string check_output(std::span<const std::uint8_t> bytes,
                         const Given& given) {
  Result<wire::WireReader> reader = wire::WireReader::open(bytes);
  if (!reader) return "output message: " + reader.error().message;
  std::size_t depth = 0;
  // Slots the output gave its trees: each at most once, none past the
  // record count.
  std::unordered_set<std::uint32_t> slots;
  // Handles past their last use.
  std::unordered_set<std::uint32_t> moved;
  for (std::uint32_t i = 0; i < reader->size(); ++i) {
    Record r = reader->record(i);
    std::string at = "output record " + std::to_string(i) + ": ";
    if (r.pad != 0) return at + "padding set";
    bool made_leaf = r.kind == RecordKind::ident ||
                     r.kind == RecordKind::punct ||
                     r.kind == RecordKind::literal;
    if (made_leaf || r.kind == RecordKind::group_begin) {
      // A span marked to resolve at the macro site stands at the one given.
      if (given.spans.count(host_span(r.span)) == 0) {
        return at + "a span never given";
      }
      // Handle 0 is exempt from the once-only rule. In a message of 5 records, slots 1 to 5 are
      // accepted, and a second record with slot 3 fails at the insert.
      if (r.handle > reader->size() ||
          (r.handle != 0 && !slots.insert(r.handle).second)) {
        return at + "bad slot";
      }
    }
    // A `sub` of 1 marks the last use. Trees and runs share `moved`, so a handle 7 used up as a
    // tree cannot be named later as a run.
    if (r.kind == RecordKind::original || r.kind == RecordKind::opaque) {
      if (moved.count(r.handle) != 0) return at + "named after its last use";
      if (r.sub == 1) moved.insert(r.handle);
    }
    switch (r.kind) {
      case RecordKind::repeat:
        // Only a finished tree can be repeated; this check does not follow
        // which slots are finished, the mock host does.
        if (slots.count(r.handle) == 0) return at + "unknown slot";
        if (r.sub || r.ch || r.span || r.text_or_open || r.size_or_close)
          return at + "stray fields";
        break;
      case RecordKind::original:
        if (given.trees.count(r.handle) == 0) return at + "unknown tree";
        if (r.sub > 1 || r.ch || r.span || r.text_or_open || r.size_or_close) {
          return at + "stray fields";
        }
        break;
      case RecordKind::opaque:
        if (given.runs.count(r.handle) == 0) return at + "unknown run";
        if (r.sub > 1 || r.ch || r.span || r.text_or_open || r.size_or_close) {
          return at + "stray fields";
        }
        break;
      case RecordKind::ident: {
        auto text = reader->text(r);
        if (!text || text->empty() || r.sub > 1 || r.ch != 0) {
          return at + "bad identifier";
        }
        break;
      }
      case RecordKind::punct:
        if (!is_punct_char(r.ch) || r.sub > 1 || r.text_or_open ||
            r.size_or_close) {
          return at + "bad punctuation";
        }
        break;
      case RecordKind::literal: {
        auto text = reader->text(r);
        // The core makes literals of the kinds it reads only.
        if (!text || text->empty() ||
            r.sub >= static_cast<std::uint8_t>(LiteralKind::unrecognised) ||
            r.ch != 0) {
          return at + "bad literal";
        }
        break;
      }
      case RecordKind::group_begin:
        if (r.sub > 3 || r.ch || r.text_or_open || r.size_or_close)
          return at + "bad group";
        ++depth;
        break;
      case RecordKind::group_end:
        // Tested before the decrement, because `depth` is unsigned and would wrap around below
        // zero.
        if (depth == 0) return at + "unmatched group end";
        if (r.sub || r.ch || r.span || r.text_or_open || r.size_or_close ||
            r.handle) {
          return at + "stray fields";
        }
        --depth;
        break;
      default:
        return at + "a kind the host never reads";
    }
  }
  // The loop catches an end without a begin; this catches the opposite, such as two begins and one
  // end, which leave a depth of 1.
  if (depth != 0) return "output leaves a group open";
  return {};
}

}  // namespace

std::string check_wire(Input data) {
  WireInput input = read_wire_input(data);
  Given given;
  // Both messages are recorded before the call, since the core can name their trees without asking
  // the loader for anything.
  given.add(input.args);
  given.add(input.item);
  Answers answers{&input, &given};
  lunvek_buffer out{nullptr, 0};
  int status =
      lunvek_call(input.macro, input.args.data(), input.args.size(),
                  input.item.data(), input.item.size(), &answers, load, &out);
  std::string broken;
  // Arbitrary bytes may well be refused, so LUNVEK_FAILED passes without a look at the buffer. Any
  // third status is a failure.
  if (status == LUNVEK_OK) {
    broken = check_output({out.data, out.len}, given);
  } else if (status != LUNVEK_FAILED) {
    broken = "unknown status " + std::to_string(status);
  }
  // Freed after the check, which reads the bytes in place, and on every status.
  lunvek_free(&out);
  return broken;
}

}  // namespace lunvek::fuzz
