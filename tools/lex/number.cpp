#include "lex/number.h"

#include <optional>
#include <string>
#include <string_view>

#include "lex/char_class.h"

namespace lunvek::lexing {
namespace {

enum class Base { binary = 2, octal = 8, decimal = 10, hexadecimal = 16 };

class NumberScanner {
 public:
  NumberScanner(std::string_view source, std::uint32_t begin)
      : src_(source),
        size_(static_cast<std::uint32_t>(source.size())),
        begin_(begin) {}

  ScannedNumber scan() {
    std::uint32_t pos = begin_ + 1;
    if (src_[begin_] == '0') {
      int after = byte_at(pos);
      if (after == 'b' || after == 'o' || after == 'x') {
        base_ = after == 'b'   ? Base::binary
                : after == 'o' ? Base::octal
                               : Base::hexadecimal;
        // Binary and octal take any decimal digit here; check() refuses
        // the wrong ones, as the compiler does.
        bool any = false;
        pos = skip_digits(pos + 1, base_ == Base::hexadecimal, any);
        if (!any) return finish(pos, "no valid digits found for number");
      } else if ((after >= '0' && after <= '9') || after == '_') {
        pos = skip_digits(pos, false);
      } else if (after != '.' && after != 'e' && after != 'E') {
        return finish(pos, nullptr);
      }
    } else {
      pos = skip_digits(pos, false);
    }
    int c = byte_at(pos);
    CodePoint second = decode_at(src_, pos + 1);
    if (c == '.' && second.value != '.' &&
        !(second.size != 0 && is_ident_start(second.value))) {
      is_float_ = true;
      ++pos;
      if (byte_at(pos) >= '0' && byte_at(pos) <= '9') {
        pos = skip_digits(pos, false);
        if (byte_at(pos) == 'e' || byte_at(pos) == 'E') {
          pos = skip_exponent(pos + 1);
        }
      }
    } else if (c == 'e' || c == 'E') {
      is_float_ = true;
      pos = skip_exponent(pos + 1);
    }
    return finish(pos, nullptr);
  }

 private:
  [[nodiscard]] int byte_at(std::uint32_t pos) const {
    return pos < size_ ? static_cast<unsigned char>(src_[pos]) : -1;
  }

  std::uint32_t skip_digits(std::uint32_t pos, bool hex) {
    bool any = false;
    return skip_digits(pos, hex, any);
  }

  std::uint32_t skip_digits(std::uint32_t pos, bool hex, bool& any) const {
    any = false;
    for (int c = byte_at(pos); c >= 0; c = byte_at(pos)) {
      auto digit = static_cast<char32_t>(c);
      if (c != '_' && !(hex ? is_hex_digit(digit) : is_ascii_digit(digit))) {
        break;
      }
      any = any || c != '_';
      ++pos;
    }
    return pos;
  }

  std::uint32_t skip_exponent(std::uint32_t pos) {
    if (byte_at(pos) == '+' || byte_at(pos) == '-') ++pos;
    bool any = false;
    pos = skip_digits(pos, false, any);
    empty_exponent_ = !any;
    return pos;
  }

  // `pos` is where the suffix, if any, starts.
  ScannedNumber finish(std::uint32_t pos, const char* fault) {
    ScannedNumber number;
    number.is_float = is_float_;
    number.end = pos;
    CodePoint c = decode_at(src_, pos);
    if (c.size != 0 && is_ident_start(c.value)) {
      number.end += c.size;
      for (c = decode_at(src_, number.end);
           c.size != 0 && is_ident_continue(c.value);
           c = decode_at(src_, number.end)) {
        number.end += c.size;
      }
    }
    if (fault != nullptr) {
      number.error = LexError{fault, begin_};
    } else {
      number.error = check(pos);
    }
    return number;
  }

  [[nodiscard]] std::optional<LexError> check(std::uint32_t suffix) const {
    if (is_float_) {
      if (empty_exponent_) {
        return LexError{"expected at least one digit in exponent", begin_};
      }
      switch (base_) {
        case Base::binary:
          return LexError{"binary float literal is not supported", begin_};
        case Base::octal:
          return LexError{"octal float literal is not supported", begin_};
        case Base::hexadecimal:
          return LexError{"hexadecimal float literal is not supported", begin_};
        case Base::decimal:
          return std::nullopt;
      }
    }
    if (base_ == Base::binary || base_ == Base::octal) {
      char limit = base_ == Base::binary ? '1' : '7';
      for (std::uint32_t pos = begin_ + 2; pos < suffix; ++pos) {
        if (src_[pos] != '_' && src_[pos] > limit) {
          return LexError{"invalid digit for a base " +
                              std::to_string(static_cast<int>(base_)) +
                              " literal",
                          pos};
        }
      }
    }
    return std::nullopt;
  }

  std::string_view src_;
  std::uint32_t size_;
  std::uint32_t begin_;
  Base base_ = Base::decimal;
  bool is_float_ = false;
  bool empty_exponent_ = false;
};

}  // namespace

ScannedNumber scan_number(std::string_view source, std::uint32_t begin) {
  return NumberScanner(source, begin).scan();
}

}  // namespace lunvek::lexing
