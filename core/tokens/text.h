// Text: a view of characters that someone else owns, the core's string
// view. Every user of the crate compiles the core, and the standard string
// headers of C++20 (with their ranges and iterator machinery) took more of
// that time than the core's own code; this type and String have only what
// the core uses.
//
// Reading past the end is never undefined: substr and remove_prefix clamp
// their counts, as the core's callers expect of a view of user text.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace lunvek {

// Whether T is one of the core's text types, Text or String: the generic
// conversions below leave those to their own constructors.
template <typename T>
inline constexpr bool core_text_type = requires {
  T::is_core_text;
};

// A contiguous run of characters that knows its size.
template <typename T>
concept char_run = requires(const T& chars) {
  static_cast<const char*>(chars.data());
  static_cast<std::size_t>(chars.size());
};

// A type that is made from a pointer and a size, as strings are.
template <typename T>
concept made_from_chars = requires(const char* data, std::size_t size) {
  T(data, size);
};

class Text {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  constexpr Text() = default;
  constexpr Text(const char* data, std::size_t size)
      : data_(data != nullptr ? data : ""), size_(data != nullptr ? size : 0) {}
  // A NUL-terminated string, as string literals are.
  constexpr Text(const char* c_string) {
    if (c_string == nullptr) return;
    data_ = c_string;
    if (std::is_constant_evaluated()) {
      while (c_string[size_] != '\0') ++size_;
    } else {
      // The C library's, which is fast however the core is optimised.
      size_ = std::strlen(c_string);
    }
  }
  // The standard library's strings, of the code that calls the core from
  // outside the macro.
  template <char_run Chars>
  requires(!core_text_type<Chars>) constexpr Text(const Chars& chars)
      : Text(chars.data(), static_cast<std::size_t>(chars.size())) {}
  // A String, only when asked for (or by String::view()): a view of a string
  // that is about to die dangles, and an explicit conversion shows where one
  // is taken.
  template <char_run Chars>
  requires core_text_type<Chars>
  explicit constexpr Text(const Chars& chars)
      : Text(chars.data(), static_cast<std::size_t>(chars.size())) {}
  // So that a caller outside the core can keep the text in a string of its
  // own.
  template <made_from_chars Chars>
  requires(!core_text_type<Chars>) operator Chars() const {
    return Chars(data_, size_);
  }

  static constexpr bool is_core_text = true;

  [[nodiscard]] constexpr std::size_t size() const { return size_; }
  [[nodiscard]] constexpr bool empty() const { return size_ == 0; }
  constexpr const char* data() const { return data_; }
  constexpr const char* begin() const { return data_; }
  constexpr const char* end() const { return data_ + size_; }
  constexpr char operator[](std::size_t index) const { return data_[index]; }
  constexpr char front() const { return data_[0]; }
  constexpr char back() const { return data_[size_ - 1]; }

  constexpr Text substr(std::size_t position, std::size_t count = npos) const {
    if (position > size_) position = size_;
    std::size_t rest = size_ - position;
    return Text(data_ + position, count < rest ? count : rest);
  }
  constexpr void remove_prefix(std::size_t count) { *this = substr(count); }

  constexpr bool starts_with(Text prefix) const {
    return prefix.size_ <= size_ && substr(0, prefix.size_).equals(prefix);
  }
  constexpr bool starts_with(char c) const { return size_ > 0 && front() == c; }

  constexpr std::size_t find(char c, std::size_t from = 0) const {
    for (std::size_t i = from; i < size_; ++i) {
      if (data_[i] == c) return i;
    }
    return npos;
  }
  constexpr std::size_t find(Text needle, std::size_t from = 0) const {
    if (needle.size_ > size_) return npos;
    for (std::size_t i = from; i + needle.size_ <= size_; ++i) {
      if (substr(i, needle.size_).equals(needle)) return i;
    }
    return npos;
  }
  constexpr std::size_t rfind(char c, std::size_t before = npos) const {
    std::size_t i = before < size_ ? before + 1 : size_;
    while (i > 0) {
      --i;
      if (data_[i] == c) return i;
    }
    return npos;
  }

  constexpr bool equals(Text other) const {
    if (size_ != other.size_) return false;
    for (std::size_t i = 0; i < size_; ++i) {
      if (data_[i] != other.data_[i]) return false;
    }
    return true;
  }
  // Byte order, a shorter prefix first.
  constexpr int compare(Text other) const {
    std::size_t common = size_ < other.size_ ? size_ : other.size_;
    for (std::size_t i = 0; i < common; ++i) {
      auto a = static_cast<unsigned char>(data_[i]);
      auto b = static_cast<unsigned char>(other.data_[i]);
      if (a != b) return a < b ? -1 : 1;
    }
    return size_ == other.size_ ? 0 : (size_ < other.size_ ? -1 : 1);
  }

 private:
  // Never null, as the C library's functions want even for no characters.
  const char* data_ = "";
  std::size_t size_ = 0;
};

// Comparisons of any two texts of which one is the core's: exact matches,
// so that they win over the standard library's for a Text and a standard
// string.
template <typename T>
concept text_like = requires(const T& value) {
  Text(value);
};

// Whether `A op B` takes the core's comparison: two texts, one of them the
// core's.
template <typename A, typename B>
concept core_text_pair = text_like<A> && text_like<B> &&
    (core_text_type<A> || core_text_type<B>);

template <typename A, typename B>
requires core_text_pair<A, B>
constexpr bool operator==(const A& a, const B& b) {
  return Text(a).equals(Text(b));
}
template <typename A, typename B>
requires core_text_pair<A, B>
constexpr bool operator<(const A& a, const B& b) {
  return Text(a).compare(Text(b)) < 0;
}
template <typename A, typename B>
requires core_text_pair<A, B>
constexpr bool operator>(const A& a, const B& b) {
  return Text(a).compare(Text(b)) > 0;
}

}  // namespace lunvek
