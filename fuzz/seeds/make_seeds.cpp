// Builds the fuzz targets' seed corpora from Rust source files:
//
//   make_seeds OUT_DIR LIMIT FIXTURE_LIST REAL_CODE_LIST
//
// writes up to LIMIT seeds per target into OUT_DIR/<target>/, from the files
// named one per line in the two lists: every item of a test fixture, a few
// items of each real-code file. The lexer and
// parser get whole files and single items; the macro targets get items with
// an argument text (a file's own lunvek attribute where it has one, else one
// of a few typical arguments); the wire target gets those same calls as the
// messages and loader answers a host would send.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "checks/mock_host.h"
#include "checks/token_text.h"
#include "checks/wire_input.h"
#include "host/c_abi.h"
#include "syntax/parse.h"

namespace lunvek::fuzz {
namespace {

constexpr std::size_t max_seed_size = 32 * 1024;
constexpr std::size_t items_per_real_file = 6;

const char* const default_args[] = {
    "\"avx2\"",
    "\"sse2,avx2\"",
    "\"avx2\", \"avx512f\"",
    "\"sse4.1\", conditional(\"avx2\", target_arch = \"x86_64\")",
    "",
};

class SeedWriter {
 public:
  SeedWriter(std::filesystem::path dir, std::size_t limit)
      : dir_(std::move(dir)), limit_(limit) {}

  bool full(const std::string& target) const {
    auto found = counts_.find(target);
    return found != counts_.end() && found->second >= limit_;
  }

  void add(const std::string& target, const std::string& bytes) {
    if (bytes.size() > max_seed_size || full(target)) return;
    if (!seen_.insert(target + '\0' + bytes).second) return;
    std::filesystem::create_directories(dir_ / target);
    char name[32];
    std::snprintf(name, sizeof name, "%016zx", std::hash<std::string>{}(bytes));
    std::ofstream(dir_ / target / name, std::ios::binary) << bytes;
    ++counts_[target];
  }

  void report() const {
    for (const auto& [target, count] : counts_) {
      std::printf("%s: %zu seeds\n", target.c_str(), count);
    }
  }

 private:
  std::filesystem::path dir_;
  std::size_t limit_;
  std::unordered_set<std::string> seen_;
  std::unordered_map<std::string, std::size_t> counts_;
};

bool is_lunvek_attribute(const TokenBuffer& buffer, const Attribute& attr) {
  if (attr.path.segments.empty() || attr.form != AttrForm::list) return false;
  std::string_view last = buffer.text(attr.path.segments.back());
  return last == "unsafe_target_feature" ||
         last == "unsafe_target_feature_specialize";
}

class FileSeeds {
 public:
  FileSeeds(TokenBuffer& buffer, const Lexed& lexed, SeedWriter& out)
      : buffer_(buffer), map_(*lexed.map), out_(out) {}

  // The source text of tokens [first, last] of one run.
  std::string slice(std::span<const TokenId> ids) const {
    if (ids.empty()) return {};
    std::uint32_t begin = map_.begin(buffer_[ids.front()].span);
    std::uint32_t end = map_.end(buffer_[ids.back()].span);
    if (end < begin) return {};
    return std::string(map_.source().substr(begin, end - begin));
  }

  void item(const Item& item) {
    std::string text = slice(buffer_.ids(item.range));
    out_.add("lexer", text);
    out_.add("parser", text);
    if (item.kind != ItemKind::function && item.kind != ItemKind::impl &&
        item.kind != ItemKind::module && calls_ % 4 != 0) {
      ++calls_;
      return;
    }
    std::string args = default_args[calls_++ % std::size(default_args)];
    for (const Attribute& attr : item.attrs) {
      if (!is_lunvek_attribute(buffer_, attr)) continue;
      args = slice(buffer_.ids(buffer_.contents(attr.list_group)));
      auto rest = buffer_.ids(item.range);
      std::uint32_t after = attr.range.end - item.range.begin;
      text = slice(rest.subspan(after));
      break;
    }
    std::string call = args + '\xff' + text;
    out_.add("macros", call);
    out_.add("host", call);
    wire_seed(args, text);
  }

 private:
  // The same call as a host would send it, with the answers its loader
  // gives, recorded by running it.
  void wire_seed(const std::string& args, const std::string& text) {
    for (std::uint32_t macro : {0u, 1u}) {
      TokenBuffer buffer;
      Lexed lexed_args = lex_text(args, buffer);
      Lexed lexed_item = lex_text(text, buffer);
      if (!lexed_args.result.ok || !lexed_item.result.ok) return;
      MockHost host(buffer);
      std::string args_message =
          host.encode(buffer.ids(lexed_args.result.tokens));
      std::string item_message =
          host.encode(buffer.ids(lexed_item.result.tokens));
      lunvek_buffer result{nullptr, 0};
      lunvek_call(macro,
                  reinterpret_cast<const std::uint8_t*>(args_message.data()),
                  args_message.size(),
                  reinterpret_cast<const std::uint8_t*>(item_message.data()),
                  item_message.size(), &host, MockHost::load, &result);
      lunvek_free(&result);
      std::vector<std::string> answers(host.answers().begin(),
                                       host.answers().end());
      out_.add("wire",
               write_wire_input(macro, args_message, item_message, answers));
    }
  }

  TokenBuffer& buffer_;
  const SourceMap& map_;
  SeedWriter& out_;
  std::size_t calls_ = 0;
};

void seed_file(const std::string& path, std::size_t item_limit,
               SeedWriter& out) {
  std::ifstream in(path, std::ios::binary);
  std::string source((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
  out.add("lexer", source);
  out.add("parser", source);
  TokenBuffer buffer;
  Lexed lexed = lex_text(source, buffer);
  if (!lexed.result.ok) return;
  FileSeeds seeds(buffer, lexed, out);
  Cursor cursor(buffer, lexed.result.tokens, call_site_span);
  if (!parse_inner_attributes(cursor)) return;
  std::vector<Item> top;
  while (!cursor.at_end()) {
    Result<Item> item = parse_item(cursor);
    if (!item) break;
    top.push_back(item.take());
  }
  // Items and the items of their modules, breadth first, a few per file.
  std::vector<const Item*> queue;
  for (const Item& item : top) queue.push_back(&item);
  for (std::size_t i = 0; i < queue.size() && i / 4 < item_limit; ++i) {
    const Item* item = queue[i];
    if (item->kind == ItemKind::module && item->mod) {
      for (const Item& inner : item->mod->items) queue.push_back(&inner);
    }
  }
  std::size_t taken = 0;
  for (const Item* item : queue) {
    if (item->kind == ItemKind::use || item->kind == ItemKind::extern_crate) {
      continue;
    }
    if (taken++ == item_limit) break;
    seeds.item(*item);
  }
}

}  // namespace
}  // namespace lunvek::fuzz

int main(int argc, char** argv) {
  using namespace lunvek::fuzz;
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: make_seeds OUT_DIR LIMIT FIXTURE_LIST "
                 "REAL_CODE_LIST\n");
    return 2;
  }
  SeedWriter out(argv[1], std::stoul(argv[2]));
  const std::size_t limits[] = {SIZE_MAX, items_per_real_file};
  for (int list = 0; list < 2; ++list) {
    std::ifstream files(argv[3 + list]);
    for (std::string path; std::getline(files, path);) {
      if (!path.empty()) seed_file(path, limits[list], out);
    }
  }
  out.report();
  return 0;
}
