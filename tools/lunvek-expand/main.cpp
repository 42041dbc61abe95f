// lunvek-expand: expands the lunvek attributes in Rust source files and
// prints the result, with diagnostics in the compiler's style.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "expander.h"
#include "lex/print_text.h"
#include "reparse.h"

namespace {

const char* const usage =
    "usage: lunvek-expand [--reparse] [--edition YEAR] FILE...\n"
    "\n"
    "Expands #[unsafe_target_feature(...)] and\n"
    "#[unsafe_target_feature_specialize(...)] in each Rust source FILE as the\n"
    "compiler would and prints the expanded source. Diagnostics go to stderr\n"
    "as FILE:LINE:COLUMN: error: MESSAGE; the exit status is 1 when there is\n"
    "any.\n"
    "\n"
    "  --reparse  parse every item of each FILE (recursing into modules and\n"
    "             impl blocks), print it back and report each item that fails\n"
    "             to parse or does not print back to the same tokens\n"
    "  --edition YEAR\n"
    "             lex as that edition does (default 2021)\n"
    "  --help     show this text\n";

bool read_file(const char* path, std::string& out) {
  std::FILE* file =
      std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
  if (file == nullptr) return false;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    out.append(chunk, got);
  }
  bool ok = !std::ferror(file);
  if (file != stdin) std::fclose(file);
  return ok;
}

}  // namespace

namespace lunvek {

void print_diagnostic(const char* path, const SourceMap& map,
                      const ExpandDiagnostic& diagnostic) {
  SourceMap::Location at = map.location(diagnostic.begin);
  std::fprintf(stderr, "%s:%u:%u: error: %s\n", path, at.line, at.column,
               diagnostic.message.c_str());
  std::string_view line = map.line_text(at.line);
  std::string number = std::to_string(at.line);
  std::string gutter(number.size(), ' ');
  std::fprintf(stderr, "%s |\n%s | %.*s\n", gutter.c_str(), number.c_str(),
               static_cast<int>(line.size()), line.data());
  SourceMap::Location last =
      map.location(diagnostic.end > diagnostic.begin ? diagnostic.end - 1
                                                     : diagnostic.begin);
  std::uint32_t width = last.line == at.line && last.column >= at.column
                            ? last.column - at.column + 1
                            : 1;
  std::fprintf(stderr, "%s | %s%s\n", gutter.c_str(),
               std::string(at.column - 1, ' ').c_str(),
               std::string(width, '^').c_str());
  if (!diagnostic.help.empty()) {
    std::fprintf(stderr, "%s = help: %s\n", gutter.c_str(),
                 diagnostic.help.c_str());
  }
}

int expand_file(const char* path, bool reparse, LexOptions options) {
  std::string source;
  if (!read_file(path, source)) {
    std::fprintf(stderr, "lunvek-expand: cannot read %s\n", path);
    return 1;
  }
  TokenBuffer buffer;
  SourceMap map(source);
  LexResult lexed = lex(source, buffer, map, options);
  if (!lexed.ok) {
    print_diagnostic(
        path, map,
        {lexed.error.message, lexed.error.offset, lexed.error.offset + 1, {}});
    return 1;
  }
  if (reparse) return reparse_file(path, buffer, map, lexed.tokens);
  Expansion expansion = expand_source(buffer, map, lexed.tokens);
  std::string text = print_tokens(buffer, expansion.output);
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (!text.empty() && text.back() != '\n') std::fputc('\n', stdout);
  for (const ExpandDiagnostic& diagnostic : expansion.diagnostics) {
    print_diagnostic(path, map, diagnostic);
  }
  return expansion.diagnostics.empty() ? 0 : 1;
}

}  // namespace lunvek

int main(int argc, char** argv) {
  bool reparse = false;
  lunvek::LexOptions options;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 ||
        std::strcmp(argv[i], "-h") == 0) {
      std::fputs(usage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--reparse") == 0) {
      reparse = true;
    } else if (std::strcmp(argv[i], "--edition") == 0 && i + 1 < argc) {
      options.reserved_prefixes = std::atoi(argv[++i]) >= 2021;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "lunvek-expand: unknown option %s\n%s", argv[i],
                   usage);
      return 2;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  int status = 0;
  for (const char* file : files) {
    if (lunvek::expand_file(file, reparse, options) != 0) status = 1;
  }
  return status;
}
