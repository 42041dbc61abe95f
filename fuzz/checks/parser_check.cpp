// The item parser and printer on lexed text.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "entry/output_invariants.h"
#include "fuzz_checks.h"
#include "syntax/parse.h"
#include "syntax/print.h"
#include "token_text.h"

namespace lunvek::fuzz {
namespace {

// Checks the parser over one lexed buffer. Each method returns an empty string for a pass, and
// parse errors count as a pass when they carry a message and known spans.
class ParserCheck {
 public:
  ParserCheck(TokenBuffer& buffer, std::uint32_t host_tokens)
      : buffer_(buffer), host_tokens_(host_tokens) {
    // Collected before any parsing or printing, so the set holds only spans of the input's own
    // tokens.
    for (TokenId id = 0; id < host_tokens; ++id) {
      spans_.insert(buffer[id].span);
      spans_.insert(buffer[id].open_span);
      spans_.insert(buffer[id].close_span);
    }
  }

  std::string error_spans(const ErrorValue& error) const {
    if (error.message.empty()) return "a parse error without message";
    for (SpanId span : {error.start, error.end}) {
      if (span != call_site_span && spans_.count(span) == 0) {
        return "parse error `" + error.message + "` names span " +
               std::to_string(span) + " the input does not have";
      }
    }
    return {};
  }

  // Parses the range as a file: inner attributes first, then items to the end. The first parse
  // error stops the walk, so items after it are not looked at.
  std::string items(TokenRange range) {
    Cursor cursor(buffer_, range, call_site_span);
    Result<Attributes> inner = parse_inner_attributes(cursor);
    if (!inner) return error_spans(inner.error());
    while (!cursor.at_end()) {
      std::uint32_t before = cursor.position();
      Result<Item> item = parse_item(cursor);
      if (!item) return error_spans(item.error());
      // Without this test a parse that succeeds without moving the cursor would loop forever.
      if (cursor.position() == before) return "parse_item consumed nothing";
      TokenStream printed;
      print_item(buffer_, *item, printed);
      auto original = buffer_.ids(item->range);
      // Compares token ids and not text, so a printer that replaced an input token with an equal
      // new one would fail. The form with both ends also catches a difference in length.
      if (!std::equal(printed.begin(), printed.end(), original.begin(),
                      original.end())) {
        return "item does not print back to its tokens";
      }
      std::string broken = forms_of(*item);
      if (!broken.empty()) return broken;
    }
    return {};
  }

  // The whole stream as one item and as one module, where it is one.
  std::string whole(TokenRange range) {
    // A failure here is not final: once its spans are checked, the same range is still tried as a
    // module. An item that parses is not printed here.
    Result<Item> item = parse_whole_item(Cursor(buffer_, range, 0));
    if (!item) {
      std::string broken = error_spans(item.error());
      if (!broken.empty()) return broken;
    }
    Result<Item> mod = parse_whole_module(Cursor(buffer_, range, 0));
    if (!mod) return error_spans(mod.error());
    TokenStream printed;
    print_item(buffer_, *mod, printed);
    // The comparison takes the whole range and not the item's own, because a whole module has to
    // account for every token of the stream.
    auto original = buffer_.ids(range);
    if (!std::equal(printed.begin(), printed.end(), original.begin(),
                    original.end())) {
      return "module does not print back to its tokens";
    }
    return {};
  }

 private:
  // Every function in `item`, at any depth: its generic forms print tokens
  // a host could take.
  std::string forms_of(const Item& root) {
    // Modules may nest deeply, so they wait on an explicit stack. The pointers stay valid because
    // the item tree is not changed during the walk.
    std::vector<const Item*> pending{&root};
    while (!pending.empty()) {
      const Item* item = pending.back();
      pending.pop_back();
      if (item->kind == ItemKind::function && item->fn) {
        std::string broken = forms(item->fn->sig.generics);
        if (!broken.empty()) return broken;
      } else if (item->kind == ItemKind::impl && item->impl) {
        std::string broken = forms(item->impl->generics);
        if (!broken.empty()) return broken;
        // Impl members are handled on the spot and not pushed; those that are not functions are
        // skipped. Function bodies are not searched for further items.
        for (const Item& member : item->impl->items) {
          if (!member.fn) continue;
          broken = forms(member.fn->sig.generics);
          if (!broken.empty()) return broken;
        }
      } else if (item->kind == ItemKind::module && item->mod) {
        for (const Item& inner : item->mod->items) pending.push_back(&inner);
      }
    }
    return {};
  }

  // The four forms are printed into one stream and checked together, so a failure does not tell
  // which form caused it.
  std::string forms(const Generics& generics) {
    TokenStream out;
    print_decl_generics(buffer_, generics, out);
    print_use_generics(buffer_, generics, out);
    print_turbofish(buffer_, generics, out);
    print_where(buffer_, generics, out);
    if (Option<String> broken =
            check_output_invariants(buffer_, host_tokens_, out)) {
      return "generic forms: " + *broken;
    }
    return {};
  }

  TokenBuffer& buffer_;
  std::uint32_t host_tokens_;
  std::unordered_set<SpanId> spans_;
};

}  // namespace

std::string check_parser(Input data) {
  TokenBuffer buffer;
  Lexed lexed = lex_text(
      {reinterpret_cast<const char*>(data.data()), data.size()}, buffer);
  if (!lexed.result.ok) return {};
  // The token count is taken after lexing and before parsing, so ids the printers add later are
  // not mistaken for input.
  ParserCheck check(buffer, static_cast<std::uint32_t>(buffer.token_count()));
  std::string broken = check.items(lexed.result.tokens);
  if (!broken.empty()) return broken;
  return check.whole(lexed.result.tokens);
}

}  // namespace lunvek::fuzz
