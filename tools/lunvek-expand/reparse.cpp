/*
 * Parses a file's tokens item by item, prints each item back and compares the result with the
 * tokens it came from. `Checker` carries the item and failure counts through the run, and
 * `reparse_file` turns them into the printed total and the exit code.
 */
#include "reparse.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "syntax/parse.h"
#include "syntax/print.h"

namespace lunvek {
namespace {

struct Checker {
  const char* path;
  TokenBuffer& buffer;
  const SourceMap& map;
  std::size_t items = 0;
  std::size_t failures = 0;

  void fail(SpanId span, const char* what, const std::string& detail) {
    SourceMap::Location at = map.location(map.begin(span));
    std::fprintf(stderr, "%s:%u:%u: error: %s%s%s\n", path, at.line, at.column,
                 what, detail.empty() ? "" : ": ", detail.c_str());
    ++failures;
  }

  // Counts nested items too: `mod a { struct B; impl B { fn f() {} fn g() {} } }` adds 1 for the
  // module, 1 for the struct, 1 for the impl and 2 for its functions, so 5. A `mod m;` without a
  // body adds 1.
  void count(const Item& item) {
    ++items;
    if (item.kind == ItemKind::module && item.mod->body != no_token) {
      for (const Item& inner : item.mod->items) count(inner);
    }
    if (item.kind == ItemKind::impl) items += item.impl->items.size();
  }

  void check(TokenRange range, SpanId scope_end) {
    Cursor cursor(buffer, range, scope_end);
    Result<Attributes> inner = parse_inner_attributes(cursor);
    if (!inner) {
      fail(inner.error().start, "inner attributes do not parse",
           inner.error().message);
      return;
    }
    while (!cursor.at_end()) {
      Result<Item> item = parse_item(cursor);
      if (!item) {
        fail(item.error().start, "item does not parse", item.error().message);
        // After a parse error there is no known start for the next item, so checking stops; a
        // printing mismatch below lets it go on.
        return;
      }
      count(*item);
      TokenStream printed;
      print_item(buffer, *item, printed);
      auto original = buffer.ids(item->range);
      // Passing both ends makes a missing or extra token at the end count as a difference.
      if (!std::equal(printed.begin(), printed.end(), original.begin(),
                      original.end())) {
        SpanId span = original.empty() ? 0 : buffer[original[0]].span;
        fail(span, "item does not print back to its tokens", "");
      }
    }
  }
};

}  // namespace

int reparse_file(const char* path, TokenBuffer& buffer, const SourceMap& map,
                 TokenRange tokens) {
  Checker checker{path, buffer, map};
  checker.check(tokens, call_site_span);
  std::printf("%s: %zu items\n", path, checker.items);
  return checker.failures == 0 ? 0 : 1;
}

}  // namespace lunvek
