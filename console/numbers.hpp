// SPDX-License-Identifier: GPL-2.0-or-later
// Number texts, the conversions between numbers and texts, the roundings, and output templates.
//
// The program computes in single precision (float) and turns factor and currency texts into
// double precision (double); every conversion here says which it is by its argument type.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/text.hpp"

namespace console {

class Screen;

// The single-precision limit: the smallest magnitude that rounds to infinity in single
// precision, FLT_MAX plus half its last unit. A number from it up overflows.
inline constexpr double kSingleOverflow = 0x1.ffffffp127;

// The digits every number text starts from: the magnitude (a float widened exactly) as 16
// significant digits rounded to nearest, trailing zeros dropped. Zero is the digit "0".
struct DecimalDigits {
  std::string digits;
  int exponent = 0;  // the power of ten of the first digit
};
DecimalDigits DecimalExpansion(double magnitude);  // an infinity or NaN is fatal ("Overflow")
// Keeps count significant digits, rounding half up (a carry out of a run of 9s gives "1" one
// place higher), and drops trailing zeros again. Count 0 keeps only the place above the first
// digit (it becomes 1 or 0 there), a negative count leaves zero.
void RoundDigits(DecimalDigits& number, int count);

// The print form of a number: a sign character (blank or "-") and 7 (float) or 16 (double)
// significant digits, in fixed form or with an E (float) or D (double) exponent.
Text NumberToText(float value);
Text NumberToText(double value);

// Prints NumberToText and one blank as one print item, then the optional line end.
void PrintNumber(Screen& screen, float value, bool line_end = false);
void PrintNumber(Screen& screen, double value, bool line_end = false);

// Upper-case hexadecimal and octal digits of the value rounded to a 32-bit whole number.
Text HexText(double value);
Text OctalText(double value);

// Reads a number from the start of a text (&H and &O forms included); never fails on bad text.
double TextToNumber(std::string_view text);

// Rounding toward minus infinity, keeping the type.
float FloorValue(float value);
double FloorValue(double value);

// The nearest 16-bit whole number, halves to even; outside -32768..32767 is fatal ("Overflow").
int RoundToInteger(double value);

// A line typed at the number prompt, read strictly.
enum class TypedNumberStatus { Accepted, NotANumber, Overflow };
struct TypedNumber {
  TypedNumberStatus status;
  float value;  // the number rounded to single precision when accepted, else 0
};
TypedNumber ReadTypedNumber(std::string_view line);

// A value printed through a template keeps its precision, which picks E or D in exponent forms.
struct TemplateValue {
  TemplateValue(float v) : value(v), is_double(false) {}  // NOLINT(google-explicit-constructor)
  TemplateValue(double v) : value(v), is_double(true) {}  // NOLINT(google-explicit-constructor)
  double value;
  bool is_double;
};

// One numeric field of a template.
struct TemplateField {
  std::size_t start = 0;   // index of the field's first character in the template
  std::size_t length = 0;  // characters of the template the field covers
  int before_point = 0;    // b: the "#" and "," positions before the point
  bool has_point = false;
  int after_point = 0;  // d
  bool grouping = false;
  int Width() const { return before_point + (has_point ? 1 + after_point : 0); }
};

// A template of numeric fields and literal characters, such as "$##,###.##".
class OutputTemplate {
 public:
  explicit OutputTemplate(std::string_view text);
  const Text& Source() const { return text_; }
  const std::vector<TemplateField>& Fields() const { return fields_; }

 private:
  Text text_;
  std::vector<TemplateField> fields_;
};

// The text of one value formatted into one field ("%" forms included when it does not fit).
Text FormatField(const TemplateField& field, TemplateValue value);

// Prints the values one after the other through the template's fields, literals included.
void PrintWithTemplate(Screen& screen, const OutputTemplate& output_template,
                       std::initializer_list<TemplateValue> values, bool line_end = false);

}  // namespace console
