// lunvek-expand: expands the lunvek attributes in Rust source files and
// prints the result, with diagnostics in the compiler's style.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expander.h"
#include "lex/print_text.h"
#include "platform.h"
#include "reparse.h"
#include "rustfmt.h"
#include "snippet.h"

namespace {

// Kept in step with the crate's version in Cargo.toml.
const char* const version = "0.1.0";

// The options listed here are matched by hand in main, so a new option needs a branch there and a
// line here. The same text goes to stdout for --help and to stderr when no file is named.
const char* const usage =
    "usage: lunvek-expand [OPTIONS] FILE...\n"
    "\n"
    "Expands #[unsafe_target_feature(...)] and\n"
    "#[unsafe_target_feature_specialize(...)] in each Rust source FILE as the\n"
    "compiler would and prints the expanded source; FILE `-` is standard\n"
    "input. The output is laid out by rustfmt when rustfmt is on PATH (or\n"
    "named by RUSTFMT). Diagnostics go to stderr as\n"
    "FILE:LINE:COLUMN: error: MESSAGE, followed by the source line and\n"
    "carets under the span; the exit status is 1 when there is any.\n"
    "\n"
    "  --no-format     print the expansion as tokens, without rustfmt\n"
    "  --edition YEAR  lex as that edition does and format for it: 2015,\n"
    "                  2018, 2021 (default) or 2024\n"
    "  --color WHEN    colour diagnostics: auto (default: only on a terminal,\n"
    "                  and not when NO_COLOR is set), always or never\n"
    "  --reparse       parse every item of each FILE (recursing into modules\n"
    "                  and impl blocks), print it back and report each item\n"
    "                  that fails to parse or does not print back to the same\n"
    "                  tokens\n"
    "  --version       print the version\n"
    "  --help          show this text\n";

enum class ColourChoice { automatic, always, never };

// The defaults hold for options not given. The edition stays one of the four years main accepts,
// which expand_file relies on when it compares it as text. The file names point into argv and so
// last as long as the program.
struct Options {
  bool reparse = false;
  bool format = true;
  std::string edition = "2021";
  ColourChoice colour = ColourChoice::automatic;
  std::vector<const char*> files;
};

// Appends the bytes unchanged to `out` and returns false when the file does not open or a read
// fails midway; `out` may then hold the part read before the failure.
bool read_file(const char* path, std::string& out) {
  std::FILE* file =
      std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
  if (file == nullptr) return false;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    out.append(chunk, got);
  }
  // fread returns 0 both at the end and on an error, so only ferror tells them apart, and it must
  // be asked before fclose ends the stream.
  bool ok = !std::ferror(file);
  if (file != stdin) std::fclose(file);
  return ok;
}

// An explicit choice wins over NO_COLOR, which counts only for the automatic one. The terminal
// asked about is stderr, where diagnostics go, so redirecting stdout does not change the colours.
bool colour_diagnostics(ColourChoice choice) {
  if (choice == ColourChoice::never) return false;
  if (choice == ColourChoice::always) {
    lunvek::colour_terminal(stderr);  // so that a Windows console reads them
    return true;
  }
  if (lunvek::environment_variable("NO_COLOR")) return false;
  return lunvek::colour_terminal(stderr);
}

// Every diagnostic of one file, in source order.
void print_diagnostics(const char* path, const lunvek::SourceMap& map,
                       std::vector<lunvek::ExpandDiagnostic> diagnostics,
                       const lunvek::Palette& palette) {
  // The sort is stable so that diagnostics with the same begin keep the order expand_source gave
  // them, by end, message and help.
  std::stable_sort(
      diagnostics.begin(), diagnostics.end(),
      [](const auto& a, const auto& b) { return a.begin < b.begin; });
  for (const lunvek::ExpandDiagnostic& diagnostic : diagnostics) {
    std::string text =
        lunvek::render_diagnostic(path, map, diagnostic, palette);
    text += '\n';  // a blank line between diagnostics, as rustc leaves
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
}

// Formats when asked and possible; otherwise the text stays as printed.
std::string lay_out(std::string text, const Options& options,
                    const std::optional<std::string>& rustfmt,
                    bool had_diagnostics) {
  // `rustfmt` is empty when main did not look for it or found none.
  if (!options.format || !rustfmt) return text;
  // `text` is passed without a move because it is still needed below if formatting fails.
  lunvek::FormatResult formatted =
      lunvek::run_rustfmt(*rustfmt, options.edition, text);
  if (formatted.ok) return std::move(formatted.text);
  // Output that holds an error's tokens often does not parse; the
  // diagnostics already explain why, so only an unexplained failure is told.
  if (!had_diagnostics) {
    // Only a note: the exit status does not change, since the expansion itself succeeded.
    std::fprintf(stderr,
                 "lunvek-expand: note: %s; the output is left unformatted\n",
                 formatted.reason.c_str());
  }
  return text;
}

// Takes one file through reading, lexing, expansion, layout and printing, and returns 1 if it
// cannot be read or lexed or has any diagnostic. A file with diagnostics still has its expansion
// printed.
int expand_file(const char* path, const Options& options,
                const std::optional<std::string>& rustfmt,
                const lunvek::Palette& palette) {
  std::string source;
  // A failure need not set errno, so it is cleared first; otherwise the message could give the
  // reason of an earlier, unrelated error.
  errno = 0;
  if (!read_file(path, source)) {
    int reason = errno;
    std::fprintf(stderr, "lunvek-expand: cannot read %s%s%s\n", path,
                 reason != 0 ? ": " : "",
                 reason != 0 ? std::strerror(reason) : "");
    return 1;
  }
  lunvek::TokenBuffer buffer;
  lunvek::SourceMap map(source);
  lunvek::LexOptions lex_options;
  // Comparing as text works because every accepted edition has four digits: "2018" sorts before
  // "2021" and turns this off, \"2021\" and \"2024\" turn it on.
  lex_options.reserved_prefixes = options.edition >= "2021";
  lunvek::LexResult lexed = lunvek::lex(source, buffer, map, lex_options);
  if (!lexed.ok) {
    // The lexer gives one offset, so the span is made one byte wide: an error at 10 is shown as 10
    // to 11. Nothing is expanded or written to stdout for this file.
    print_diagnostics(
        path, map,
        {{lexed.error.message, lexed.error.offset, lexed.error.offset + 1, {}}},
        palette);
    return 1;
  }
  if (options.reparse) {
    return lunvek::reparse_file(path, buffer, map, lexed.tokens);
  }
  lunvek::Expansion expansion =
      lunvek::expand_source(buffer, map, lexed.tokens);
  std::string text = lunvek::print_tokens(buffer, expansion.output);
  // Ends the output with a newline so that the next file's starts on its own line; an empty
  // expansion stays empty.
  if (!text.empty() && text.back() != '\n') text += '\n';
  text = lay_out(std::move(text), options, rustfmt,
                 !expansion.diagnostics.empty());
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushed before stderr is written, so that on a shared terminal the source appears ahead of its
  // own diagnostics.
  std::fflush(stdout);
  // Must be read before the next line moves the diagnostics away.
  bool failed = !expansion.diagnostics.empty();
  print_diagnostics(path, map, std::move(expansion.diagnostics), palette);
  return failed ? 1 : 0;
}

// `--name VALUE` or `--name=VALUE`; advances `i` past a separate value.
std::optional<std::string_view> option_value(int argc, char** argv, int& i,
                                             std::string_view name) {
  // Returns nothing when the value is missing or the name does not match. Callers test
  // starts_option first, so for them nothing means a missing value, while `--edition=` yields an
  // empty value that they refuse.
  std::string_view arg = argv[i];
  if (arg == name) {
    if (i + 1 >= argc) return std::nullopt;
    return std::string_view(argv[++i]);
  }
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
      arg[name.size()] == '=') {
    return arg.substr(name.size() + 1);
  }
  return std::nullopt;
}

// The character after the name must be `=`, so `--edition=2018` matches but `--editions` does not
// and ends as an unknown option. The size test comes first to keep arg[name.size()] in range.
bool starts_option(std::string_view arg, std::string_view name) {
  return arg == name ||
         (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
          arg[name.size()] == '=');
}

int usage_error(const char* what, const char* arg) {
  std::fprintf(stderr, "lunvek-expand: %s %s (see --help)\n", what, arg);
  return 2;
}

}  // namespace

// Exits with 2 for a bad command line, 1 when any file failed and 0 otherwise. Arguments are read
// from left to right, so --help ends the program before later arguments are checked, but not
// before an earlier bad one is refused.
int main(int argc, char** argv) {
  lunvek::binary_standard_streams();
  Options options;
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // `-` alone is a file name, and so is everything after `--`. The test for an empty argument
    // must come before arg[0] is read.
    if (only_files || arg == "-" || arg.empty() || arg[0] != '-') {
      options.files.push_back(argv[i]);
    } else if (arg == "--") {
      only_files = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return 0;
    } else if (arg == "--version" || arg == "-V") {
      std::printf("lunvek-expand %s\n", version);
      return 0;
    } else if (arg == "--reparse") {
      options.reparse = true;
    } else if (arg == "--no-format") {
      options.format = false;
    } else if (starts_option(arg, "--edition")) {
      std::optional<std::string_view> year =
          option_value(argc, argv, i, "--edition");
      if (!year || (*year != "2015" && *year != "2018" && *year != "2021" &&
                    *year != "2024")) {
        // The temporary string lives until the end of this full expression, so its c_str() is
        // still valid inside the call.
        return usage_error("--edition needs 2015, 2018, 2021 or 2024, not",
                           year ? std::string(*year).c_str() : "nothing");
      }
      options.edition = std::string(*year);
    } else if (starts_option(arg, "--color")) {
      std::optional<std::string_view> when =
          option_value(argc, argv, i, "--color");
      // An empty optional equals none of these words, so a missing value falls through to the
      // error below.
      if (when == "auto") {
        options.colour = ColourChoice::automatic;
      } else if (when == "always") {
        options.colour = ColourChoice::always;
      } else if (when == "never") {
        options.colour = ColourChoice::never;
      } else {
        return usage_error("--color needs auto, always or never, not",
                           when ? std::string(*when).c_str() : "nothing");
      }
    } else {
      return usage_error("unknown option", argv[i]);
    }
  }
  if (options.files.empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  std::optional<std::string> rustfmt;
  // Looked up once for all files, and not at all when no output would be formatted.
  if (options.format && !options.reparse) rustfmt = lunvek::find_rustfmt();
  lunvek::Palette palette = colour_diagnostics(options.colour)
                                ? lunvek::ansi_palette()
                                : lunvek::plain_palette();
  int status = 0;
  for (const char* file : options.files) {
    // A failed file does not stop the ones after it; the status stays 1 even if they succeed.
    if (expand_file(file, options, rustfmt, palette) != 0) status = 1;
  }
  return status;
}
