// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/numbers.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "console/fatal.hpp"

namespace console {

namespace {

// Significant digits of the print form: 7 for single precision, 16 for double precision.
constexpr int kSinglePrintDigits = 7;
constexpr int kDoublePrintDigits = 16;
// The reader keeps this many significant digits; later ones only move the decimal point.
constexpr std::size_t kReadDigits = 18;
// Far beyond any exponent a double can reach; keeps a long run of exponent digits from overflowing.
constexpr int kExponentLimit = 100000;

// Reads a number in scientific notation, correctly rounded; false when the value lies beyond a
// double's range (too large, or too small to be anything but zero).
bool ReadScientific(const std::string& text, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(text.data(), text.data() + text.size(), value).ec !=
         std::errc::result_out_of_range;
#else
  // A standard library without the floating-point conversions (the WebAssembly build's): the C
  // library's reader rounds as correctly, in the "C" locale the program never leaves.
  errno = 0;
  value = std::strtod(text.c_str(), nullptr);
  return !(errno == ERANGE && (value == 0 || std::isinf(value)));
#endif
}

// The magnitude as one digit, the point and 15 digits, an "e" and the exponent: correctly rounded.
std::string_view ScientificText(double magnitude, char (&buffer)[32]) {
#if defined(__cpp_lib_to_chars)
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 15);
  return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
#else
  const int length = std::snprintf(buffer, sizeof buffer, "%.15e", magnitude);
  return {buffer, static_cast<std::size_t>(length)};
#endif
}

void AppendInteger(Text& out, long long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Two digits at least, three once the exponent reaches 100.
void AppendExponent(Text& out, char letter, int exponent) {
  out += letter;
  out += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) out += '0';
  AppendInteger(out, magnitude);
}

Text PrintForm(double value, int precision, char exponent_letter) {
  if (!std::isfinite(value)) FatalError(message::Overflow, "NumberToText");
  Text out(1, value < 0 ? '-' : ' ');
  DecimalDigits number = DecimalExpansion(std::fabs(value));
  RoundDigits(number, precision);
  const std::string& digits = number.digits;
  const int n = static_cast<int>(digits.size());
  const int e = number.exponent - (n - 1);  // the power of ten of the last digit
  if (std::abs(e) <= precision && e + n <= precision) {
    const int integer_digits = e + n;
    if (integer_digits > 0) {
      out.append(digits, 0, static_cast<std::size_t>(std::min(integer_digits, n)));
      if (e > 0) out.append(static_cast<std::size_t>(e), '0');
    }
    if (integer_digits < n) {
      // A number below 1 shows no "0" before the point.
      out += '.';
      if (integer_digits < 0) out.append(static_cast<std::size_t>(-integer_digits), '0');
      out.append(digits, static_cast<std::size_t>(std::max(integer_digits, 0)));
    }
  } else {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out.append(digits, 1);
    }
    AppendExponent(out, exponent_letter, number.exponent);
  }
  return out;
}

// To the nearest whole number, halves to the even neighbour, whatever the rounding mode.
double RoundHalfEven(double value) {
  const double down = std::floor(value);
  const double fraction = value - down;  // exact for every finite double
  if (fraction > 0.5) return down + 1;
  if (fraction < 0.5) return down;
  return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

std::uint32_t ToWord(double value, std::string_view place) {
  if (!std::isfinite(value)) FatalError(message::Overflow, place);
  const double rounded = RoundHalfEven(value);
  if (rounded < -2147483648.0 || rounded > 2147483647.0) FatalError(message::Overflow, place);
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(rounded));
}

Text DigitsInBase(std::uint32_t word, unsigned base) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  Text reversed;
  do {
    reversed += kDigits[word % base];
    word /= base;
  } while (word != 0);
  return Text(reversed.rbegin(), reversed.rend());
}

// What the reader found at the start of a text.
enum class Found { Nothing, Number, TooLarge };
struct Reading {
  Found found = Found::Nothing;
  double value = 0;
  std::size_t end = 0;  // the index behind the number, its type character included
};

bool IsLeadingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool IsInnerBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsTypeCharacter(char c) {
  return c == '!' || c == '#' || c == '%' || c == '&';
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// Reads the number syntax: once the number has begun, blanks, tabs, line feeds and carriage
// returns inside it are passed over, so "1 2" is twelve.
class NumberReader {
 public:
  explicit NumberReader(std::string_view text) : text_(text) {
    while (end_ < text_.size() && IsLeadingBlank(text_[end_])) ++end_;
  }

  Reading Read() {
    Reading reading;
    if (Accept('&')) {
      ReadWhole(reading);
    } else {
      ReadDecimal(reading);
    }
    // The type character must follow the number directly.
    if (reading.found != Found::Nothing && end_ < text_.size() && IsTypeCharacter(text_[end_])) {
      ++end_;
    }
    reading.end = end_;
    return reading;
  }

 private:
  // The index of the next character that counts, or the text's length.
  std::size_t Next() const {
    std::size_t i = end_;
    if (begun_) {
      while (i < text_.size() && IsInnerBlank(text_[i])) ++i;
    }
    return i;
  }
  char Peek() const {
    const std::size_t i = Next();
    return i < text_.size() ? text_[i] : '\0';
  }
  void Take() {
    end_ = Next() + 1;
    begun_ = true;
  }
  bool Accept(char c) {
    if (Peek() != c) return false;
    Take();
    return true;
  }
  bool AcceptEither(char upper) {
    return Accept(upper) || Accept(static_cast<char>(upper - 'A' + 'a'));
  }
  int PeekDigit(int base) const {
    const int digit = DigitValue(Peek());
    return digit < base ? digit : -1;
  }

  // "&H" hexadecimal, "&O" or "&" octal: the digits give a whole number.
  void ReadWhole(Reading& reading) {
    int base = 8;
    if (AcceptEither('H')) {
      base = 16;
    } else {
      AcceptEither('O');
    }
    double value = 0;
    bool any = false;
    for (int digit = PeekDigit(base); digit >= 0; digit = PeekDigit(base)) {
      Take();
      value = value * base + digit;
      any = true;
    }
    if (!any) return;
    reading.found = std::isfinite(value) ? Found::Number : Found::TooLarge;
    reading.value = std::isfinite(value) ? value : 0;
  }

  void ReadDecimal(Reading& reading) {
    bool negative = false;
    if (Accept('-')) {
      negative = true;
    } else {
      Accept('+');
    }
    std::string significant;
    int scale = 0;  // the value is the significant digits times 10 to (scale + exponent)
    bool any = false;
    for (int digit = PeekDigit(10); digit >= 0; digit = PeekDigit(10)) {
      Take();
      any = true;
      if (significant.empty() && digit == 0) continue;
      if (significant.size() < kReadDigits) {
        significant += static_cast<char>('0' + digit);
      } else {
        ++scale;
      }
    }
    if (Accept('.')) {
      for (int digit = PeekDigit(10); digit >= 0; digit = PeekDigit(10)) {
        Take();
        any = true;
        if (significant.empty() && digit == 0) {
          --scale;
        } else if (significant.size() < kReadDigits) {
          significant += static_cast<char>('0' + digit);
          --scale;
        }
      }
    }
    if (!any) return;
    int exponent = 0;
    if (AcceptEither('E') || AcceptEither('D')) {
      bool exponent_negative = false;
      if (Accept('-')) {
        exponent_negative = true;
      } else {
        Accept('+');
      }
      for (int digit = PeekDigit(10); digit >= 0; digit = PeekDigit(10)) {
        Take();
        exponent = std::min(exponent * 10 + digit, kExponentLimit);
      }
      if (exponent_negative) exponent = -exponent;
    }
    reading.found = Found::Number;
    if (significant.empty()) return;

    std::string scientific = significant;
    scientific += 'e';
    AppendInteger(scientific, static_cast<long long>(scale) + exponent);
    double value = 0;
    if (!ReadScientific(scientific, value)) {
      // Too small for a double reads as zero; too large cannot be read at all.
      const long long first_digit_power =
          static_cast<long long>(significant.size()) - 1 + scale + exponent;
      if (first_digit_power > 0) reading.found = Found::TooLarge;
      return;
    }
    reading.value = negative ? -value : value;
  }

  std::string_view text_;
  std::size_t end_ = 0;
  bool begun_ = false;
};

}  // namespace

DecimalDigits DecimalExpansion(double magnitude) {
  if (!std::isfinite(magnitude)) FatalError(message::Overflow, "DecimalExpansion");
  DecimalDigits number;
  if (magnitude == 0) {
    number.digits.assign(1, '0');
    return number;
  }
  // One digit, the point, 15 digits: 16 significant digits, correctly rounded.
  char buffer[32];
  const std::string_view text = ScientificText(magnitude, buffer);
  const std::size_t e = text.find('e');
  number.digits.assign(1, text[0]);
  number.digits.append(text.substr(2, e - 2));
  std::string_view exponent = text.substr(e + 1);
  if (!exponent.empty() && exponent[0] == '+') exponent.remove_prefix(1);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), number.exponent);
  while (number.digits.size() > 1 && number.digits.back() == '0') number.digits.pop_back();
  return number;
}

void RoundDigits(DecimalDigits& number, int count) {
  std::string& digits = number.digits;
  if (digits == "0" || count >= static_cast<int>(digits.size())) return;
  if (count < 0) {
    number = DecimalDigits{"0", 0};
    return;
  }
  if (count == 0) {
    // Only the places above the first digit are kept: it rounds to one unit of the place above.
    if (digits[0] >= '5') {
      number = DecimalDigits{"1", number.exponent + 1};
    } else {
      number = DecimalDigits{"0", 0};
    }
    return;
  }
  const bool up = digits[static_cast<std::size_t>(count)] >= '5';
  digits.resize(static_cast<std::size_t>(count));
  if (up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      ++number.exponent;
    } else {
      ++digits[i - 1];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

Text NumberToText(float value) {
  return PrintForm(value, kSinglePrintDigits, 'E');
}
Text NumberToText(double value) {
  return PrintForm(value, kDoublePrintDigits, 'D');
}

Text HexText(double value) {
  return DigitsInBase(ToWord(value, "HexText"), 16);
}
Text OctalText(double value) {
  return DigitsInBase(ToWord(value, "OctalText"), 8);
}

double TextToNumber(std::string_view text) {
  const Reading reading = NumberReader(text).Read();
  if (reading.found == Found::TooLarge) FatalError(message::Overflow, "TextToNumber");
  return reading.value == 0 ? 0.0 : reading.value;
}

float FloorValue(float value) {
  return std::floor(value);
}
double FloorValue(double value) {
  return std::floor(value);
}

int RoundToInteger(double value) {
  if (!std::isfinite(value)) FatalError(message::Overflow, "RoundToInteger");
  const double rounded = RoundHalfEven(value);
  if (rounded < -32768.0 || rounded > 32767.0) FatalError(message::Overflow, "RoundToInteger");
  return static_cast<int>(rounded);
}

TypedNumber ReadTypedNumber(std::string_view line) {
  const bool blank = std::all_of(line.begin(), line.end(), IsInnerBlank);
  if (blank) return {TypedNumberStatus::Accepted, 0.0f};
  const Reading reading = NumberReader(line).Read();
  if (reading.found == Found::Nothing) return {TypedNumberStatus::NotANumber, 0.0f};
  const std::string_view rest = line.substr(reading.end);
  if (!std::all_of(rest.begin(), rest.end(), IsInnerBlank)) {
    return {TypedNumberStatus::NotANumber, 0.0f};
  }
  if (reading.found == Found::TooLarge || std::fabs(reading.value) >= kSingleOverflow) {
    return {TypedNumberStatus::Overflow, 0.0f};
  }
  const float value = static_cast<float>(reading.value);
  return {TypedNumberStatus::Accepted, value == 0 ? 0.0f : value};
}

}  // namespace console
