/*
 * Joins words into one quoted command line and splits a PATH value into folders, in two
 * independent functions that share no state.
 */
#include "windows_conventions.h"

namespace lunvek {

std::string windows_command_line(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    // An empty word is quoted too, or it would vanish from the line.
    if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos) {
      line += word;
      continue;
    }
    // Backslashes are literal except before a quote: those before a quote
    // of the word, or before the closing one, are doubled.
    line += '"';
    std::size_t backslashes = 0;
    for (char c : word) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      // One backslash before a quote becomes three: two for itself, one to escape the quote.
      line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
      backslashes = 0;
      line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
  }
  return line;
}

std::vector<std::string> windows_path_folders(std::string_view path) {
  std::vector<std::string> folders;
  std::string folder;
  bool quoted = false;
  for (char c : path) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      if (!folder.empty()) folders.push_back(std::move(folder));
      // A moved-from string has an unspecified value, so clear it before reuse.
      folder.clear();
    } else {
      folder += c;
    }
  }
  // The last entry has no `;` after it.
  if (!folder.empty()) folders.push_back(std::move(folder));
  return folders;
}

}  // namespace lunvek
