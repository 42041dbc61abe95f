/*
 * Splits the value of a string literal at its commas into trimmed feature names. The names are
 * also joined again with bare commas, and that text decides whether the original literal can be
 * kept or a normalised one is needed.
 */
#include "syntax/feature_list.h"

#include "base/messages.h"
#include "tokens/quote.h"
#include "tokens/string_value.h"

namespace lunvek {
namespace {

// Spaces, tabs and line breaks: a list written over several lines or with
// spaces after its commas reads as the same names.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

Text trimmed(Text text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_blank(text[begin])) ++begin;
  while (end > begin && is_blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

Result<FeatureList> parse_feature_list(TokenBuffer& buffer, TokenId literal) {
  String value =
      string_value(buffer.text(literal), buffer[literal].literal_kind());
  FeatureList list;
  list.literal = literal;
  // A blank literal is a valid empty list and keeps its token; the loop below would refuse it as
  // an empty name.
  if (trimmed(value.view()).empty()) return list;
  String joined;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = value.find(',', start);
    std::size_t end = comma == Text::npos ? value.size() : comma;
    Text name = trimmed(value.substr(start, end - start));
    // Catches `a,,b` and also a trailing comma: after `a,` the next start equals the size, which
    // leaves an empty last name.
    if (name.empty()) {
      return ErrorValue::at(buffer[literal].span, empty_feature_name_message);
    }
    if (!joined.empty()) joined += ',';
    joined += name;
    list.names.emplace_back(name);
    if (comma == Text::npos) break;
    start = comma + 1;
  }
  // `"a, b"` joins to `a,b` and gets a new literal carrying the old span, so errors still point at
  // the source. `"a,b"` is unchanged and keeps its token.
  if (joined.view() != value.view()) {
    list.literal =
        make_string_literal(buffer, joined.view(), buffer[literal].span);
  }
  return list;
}

}  // namespace lunvek
