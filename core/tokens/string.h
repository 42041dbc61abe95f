// String: characters the core owns (messages, unescaped literal values,
// generated names). It keeps no terminating NUL: nothing in the core hands
// one to C. Running out of memory throws std::bad_alloc, as Vec does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "tokens/text.h"
#include "tokens/vec.h"

namespace lunvek {

class String {
 public:
  static constexpr std::size_t npos = Text::npos;
  static constexpr bool is_core_text = true;

  String() = default;
  // A copy, so only when asked for: String(text).
  explicit String(Text text) { append(text); }
  String(const char* c_string) : String(Text(c_string)) {}
  String(const char* data, std::size_t size) : String(Text(data, size)) {}
  template <char_run Chars>
  requires(!core_text_type<Chars>) explicit String(const Chars& chars)
      : String(Text(chars)) {}
  template <made_from_chars Chars>
  requires(!core_text_type<Chars>) operator Chars() const {
    return Chars(data(), size());
  }

  [[nodiscard]] std::size_t size() const { return chars_.size(); }
  [[nodiscard]] bool empty() const { return chars_.empty(); }
  // Never null, as the C library's functions want even for no characters.
  const char* data() const {
    return chars_.data() != nullptr ? chars_.data() : "";
  }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size(); }
  char& operator[](std::size_t index) { return chars_[index]; }
  char operator[](std::size_t index) const { return chars_[index]; }
  char back() const { return chars_.back(); }
  // Valid until the string changes or dies.
  Text view() const { return Text(data(), size()); }

  void push_back(char c) { chars_.push_back(c); }
  void pop_back() { chars_.pop_back(); }
  void append(Text text) { chars_.append(text.begin(), text.end()); }
  String& operator+=(Text text) {
    append(text);
    return *this;
  }
  // A template, so that a string literal takes the Text overload above.
  template <typename Same>
  requires std::is_same_v<Same, String> String& operator+=(const Same& text) {
    return *this += text.view();
  }
  String& operator+=(char c) {
    push_back(c);
    return *this;
  }
  void reserve(std::size_t count) { chars_.reserve(count); }
  void resize(std::size_t count, char c = '\0') { chars_.resize(count, c); }
  void clear() { chars_.clear(); }

  Text substr(std::size_t position, std::size_t count = npos) const {
    return view().substr(position, count);
  }
  bool starts_with(Text prefix) const { return view().starts_with(prefix); }
  std::size_t find(char c, std::size_t from = 0) const {
    return view().find(c, from);
  }
  std::size_t find(Text needle, std::size_t from = 0) const {
    return view().find(needle, from);
  }
  std::size_t rfind(char c, std::size_t before = npos) const {
    return view().rfind(c, before);
  }

 private:
  Vec<char> chars_;
};

// Concatenation of any two texts of which one is a String; a String on the
// left that is about to die is reused.
template <typename Left, typename Right>
requires core_text_pair<Left, Right> String operator+(const Left& left,
                                                      const Right& right) {
  Text a(left);
  Text b(right);
  String out;
  out.reserve(a.size() + b.size());
  out.append(a);
  out.append(b);
  return out;
}
template <text_like Right>
String operator+(String&& left, const Right& right) {
  left.append(Text(right));
  return static_cast<String&&>(left);
}
inline String operator+(String left, char right) {
  left.push_back(right);
  return left;
}

// The decimal digits of `value`.
template <typename Number>
requires std::is_integral_v<Number> String to_string(Number value) {
  char digits[24];
  std::size_t at = sizeof digits;
  bool negative = false;
  if constexpr (std::is_signed_v<Number>) negative = value < 0;
  // Negated digit by digit, so that the most negative value needs no
  // wider type.
  do {
    int digit = static_cast<int>(value % 10);
    digits[--at] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
    value /= 10;
  } while (value != 0);
  if (negative) digits[--at] = '-';
  return String(digits + at, sizeof digits - at);
}

}  // namespace lunvek
