// A number written the way an answer may be typed, built from fuzz bytes,
// with its exact value kept beside the text: the readers' targets compare
// what the programs read with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace polvane::fuzz {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  int below(int n) { return next() % n; }
  bool chance() { return (next() & 1) != 0; }
  char one_of(std::string_view choices) { return choices[next() % choices.size()]; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Written {
  std::string text;
  bool radix = false;
  std::uint64_t radix_value = 0;
  // Decimal: the value is ±digits · 10^-scale.
  bool negative = false;
  std::uint64_t digits = 0;
  int scale = 0;
};

struct Form {
  std::string_view radix_letters;  // what may follow the ampersand, "" for none
  std::string_view inner_blanks;   // what may stand between a decimal number's characters
};

inline constexpr std::string_view kLeadingBlanks = " \t\n";
// Any exponent of five digits is far beyond what a 16-bit answer can hold,
// whichever limit a program sets on exponents.
inline constexpr int kHugeExponent = 20'000;

inline void add_blanks(Bytes& bytes, std::string& text, std::string_view blanks) {
  if (blanks.empty()) return;
  for (int n = bytes.below(4) - 1; n > 0; --n) text += bytes.one_of(blanks);
}

inline int base_of(char letter) {
  switch (letter) {
    case 'H':
    case 'h': return 16;
    case 'B':
    case 'b': return 2;
    default: return 8;
  }
}

inline void write_radix(Bytes& bytes, Written& w, std::string_view letters) {
  w.radix = true;
  w.text += '&';
  const std::size_t pick = bytes.next() % (letters.size() + 1);
  const char letter = pick < letters.size() ? letters[pick] : '\0';
  if (letter != '\0') w.text += letter;
  const int base = base_of(letter);
  const int most = base == 16 ? 5 : base == 8 ? 7 : 17;
  constexpr std::string_view kDigits = "0123456789abcdefABCDEF";
  for (int n = bytes.below(most + 1); n > 0; --n) {
    int digit = bytes.below(base);
    w.radix_value = w.radix_value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    w.text += digit >= 10 && bytes.chance() ? kDigits[static_cast<std::size_t>(digit + 6)]
                                            : kDigits[static_cast<std::size_t>(digit)];
  }
}

inline void write_decimal(Bytes& bytes, Written& w, std::string_view blanks) {
  const auto put = [&](char c) {
    w.text += c;
    add_blanks(bytes, w.text, blanks);
  };
  const int sign = bytes.below(3);
  if (sign > 0) {
    w.negative = sign == 2;
    put(w.negative ? '-' : '+');
  }
  // At most 12 digits: well inside the 18 that count.
  const int whole = bytes.below(8), fraction = bytes.below(6);
  const bool point = fraction > 0 || bytes.chance();
  for (int n = whole; n > 0; --n) {
    const int digit = bytes.below(10);
    w.digits = w.digits * 10 + static_cast<std::uint64_t>(digit);
    put(static_cast<char>('0' + digit));
  }
  if (whole == 0 && fraction == 0) return;  // a sign alone, or nothing
  if (point) put('.');
  for (int n = fraction; n > 0; --n) {
    const int digit = bytes.below(10);
    w.digits = w.digits * 10 + static_cast<std::uint64_t>(digit);
    put(static_cast<char>('0' + digit));
  }
  w.scale = fraction;
  if (!bytes.chance()) return;
  put(bytes.one_of("EeDd"));
  const int exponent_sign = bytes.below(3);
  if (exponent_sign > 0) put(exponent_sign == 2 ? '-' : '+');
  int exponent = 0;
  if (bytes.below(8) == 0) {
    put(static_cast<char>('1' + bytes.below(9)));
    for (int n = 0; n < 4; ++n) put(static_cast<char>('0' + bytes.below(10)));
    exponent = kHugeExponent;
  } else {
    for (int n = bytes.below(4); n > 0; --n) {
      const int digit = bytes.below(10);
      exponent = exponent * 10 + digit;
      put(static_cast<char>('0' + digit));
    }
  }
  w.scale -= exponent_sign == 2 ? -exponent : exponent;
}

// Leading blanks, then a number in one of the forms, and nothing after it.
inline Written write_number(Bytes& bytes, const Form& form) {
  Written w;
  add_blanks(bytes, w.text, kLeadingBlanks);
  if (bytes.below(4) == 0)
    write_radix(bytes, w, form.radix_letters);
  else
    write_decimal(bytes, w, form.inner_blanks);
  return w;
}

inline unsigned __int128 power_of_ten(int n) {
  unsigned __int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Whether a decimal's value is a whole number.
inline bool integral(const Written& w) {
  if (w.digits == 0 || w.scale <= 0) return true;
  return w.scale <= 30 && w.digits % power_of_ten(w.scale) == 0;
}

// A decimal's value rounded to an integer, halves to the even neighbour;
// nothing when it lies beyond ±2^40, where no answer fits.
inline std::optional<std::int64_t> rounded(const Written& w) {
  constexpr unsigned __int128 kFar = std::uint64_t{1} << 40;
  unsigned __int128 magnitude = 0;
  if (w.digits == 0 || w.scale > 30) {
    magnitude = 0;  // digits below 10^12 over more than 10^30
  } else if (w.scale <= 0) {
    if (-w.scale > 20) return std::nullopt;
    magnitude = w.digits * power_of_ten(-w.scale);
  } else {
    const unsigned __int128 p = power_of_ten(w.scale);
    magnitude = w.digits / p;
    const unsigned __int128 twice_rest = 2 * (w.digits % p);
    if (twice_rest > p || (twice_rest == p && magnitude % 2 == 1)) ++magnitude;
  }
  if (magnitude > kFar) return std::nullopt;
  const auto value = static_cast<std::int64_t>(magnitude);
  return w.negative ? -value : value;
}

inline bool in_range(std::optional<std::int64_t> value, std::int64_t low, std::int64_t high) {
  return value && *value >= low && *value <= high;
}

}  // namespace polvane::fuzz
