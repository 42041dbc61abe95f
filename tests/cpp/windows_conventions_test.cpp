/*
 * Checks the Windows command line builder by round trip: words are joined into one line, split
 * again by a small model of the C runtime's rules, and compared with the originals. Exact expected
 * strings then pin down when quotes are added, and a last test covers splitting a PATH-style list.
 */
#include "windows_conventions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lunvek {
namespace {

// Splits a command line as the C runtime does for a program's arguments.
std::vector<std::string> split_as_the_c_runtime(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Blanks are skipped first, so trailing ones add no word, while `""` still enters the loop
    // below and yields an empty one.
    if (i == line.size()) return words;
    std::string word;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        // Backslashes are halved only before a quote: `\\"` gives one backslash and toggles
        // quoting, `\\\"` gives one backslash and a literal quote.
        word.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          word += '"';
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        word.append(backslashes, '\\');
        // Checked again because a blank may follow the backslashes, and outside quotes it ends the
        // word.
        if (i < line.size() &&
            (quoted || (line[i] != ' ' && line[i] != '\t'))) {
          word += line[i++];
        }
      }
    }
    words.push_back(word);
  }
}

TEST(WindowsCommandLine, EveryWordComesBackWhole) {
  const std::vector<std::string> words = {
      "",         "plain",     "two words",   "tab\there",
      "a\"quote", "\"",        "back\\slash", "trailing\\",
      "two\\\\",  "end \\",    "\\\"",        "a\\\\\"b c",
      "é ü",      "--edition", "2021",        "line\nfeed"};
  for (const std::string& word : words) {
    std::vector<std::string> command = {"C:\\Program Files\\rustfmt.exe", word,
                                        "after"};
    std::string line = windows_command_line(command);
    EXPECT_EQ(split_as_the_c_runtime(line), command) << line;
  }
}

TEST(WindowsCommandLine, QuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(windows_command_line({"C:\\bin\\rustfmt.exe", "--edition", "2021"}),
            "C:\\bin\\rustfmt.exe --edition 2021");
  EXPECT_EQ(windows_command_line({"C:\\Program Files\\rustfmt.exe", ""}),
            "\"C:\\Program Files\\rustfmt.exe\" \"\"");
  // The backslash ending `a b\` is doubled, or it would escape the closing quote.
  EXPECT_EQ(windows_command_line({"x", "a b\\", "say \"hi\""}),
            "x \"a b\\\\\" \"say \\\"hi\\\"\"");
}

TEST(WindowsPathFolders, SplitsOnSemicolonsOutsideQuotes) {
  using Folders = std::vector<std::string>;
  EXPECT_EQ(windows_path_folders("C:\\a;C:\\b\\"),
            (Folders{"C:\\a", "C:\\b\\"}));
  EXPECT_EQ(windows_path_folders(";;C:\\a;;"), (Folders{"C:\\a"}));
  EXPECT_EQ(windows_path_folders("\"C:\\x;y\";\"C:\\Program Files\\z\""),
            (Folders{"C:\\x;y", "C:\\Program Files\\z"}));
  EXPECT_EQ(windows_path_folders(""), Folders{});
}

}  // namespace
}  // namespace lunvek
