// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/fatal.hpp"
#include "console/numbers.hpp"
#include "console/screen.hpp"

namespace console {

namespace {

// The console formats fields of at most 24 positions.
constexpr int kFieldWidthLimit = 25;

// The digit of a place (power of ten), "0" for a place the digits do not reach.
char DigitAt(const DecimalDigits& number, int power) {
  const int index = number.exponent - power;
  if (index < 0 || index >= static_cast<int>(number.digits.size())) return '0';
  return number.digits[static_cast<std::size_t>(index)];
}

Text GroupThousands(const Text& digits) {
  Text grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// The "%" form for a value far too wide for the field: the digits fill the field's places and an
// exponent says where the point belongs.
Text ExponentForm(const TemplateField& field, const DecimalDigits& expansion, bool negative,
                  bool is_double) {
  const int d = field.after_point;
  int m = std::max(field.before_point - 1, 0);
  if (m + d == 0) m = 1;
  DecimalDigits shown = expansion;
  RoundDigits(shown, m + d);
  Text out = "%";
  out += negative ? '-' : ' ';
  const int first_power = shown.exponent;
  for (int i = 0; i < m; ++i) out += DigitAt(shown, first_power - i);
  if (field.has_point) {
    out += '.';
    for (int i = 0; i < d; ++i) out += DigitAt(shown, first_power - m - i);
  }
  // The value is the shown digits, read with the point where it is printed, times 10 to x.
  const int x = first_power - (m - 1);
  out += is_double ? 'D' : 'E';
  out += x < 0 ? '-' : '+';
  const int magnitude = std::abs(x);
  // Only two places for the exponent: a third digit shows as "%" in the first of them.
  out += magnitude >= 100 ? '%' : static_cast<char>('0' + magnitude / 10);
  out += static_cast<char>('0' + magnitude % 10);
  return out;
}

}  // namespace

OutputTemplate::OutputTemplate(std::string_view text) : text_(text) {
  const std::size_t size = text_.size();
  std::size_t i = 0;
  while (i < size) {
    const bool starts = text_[i] == '#' || (text_[i] == '.' && i + 1 < size && text_[i + 1] == '#');
    if (!starts) {
      ++i;
      continue;
    }
    TemplateField field;
    field.start = i;
    while (i < size && (text_[i] == '#' || text_[i] == ',')) {
      if (text_[i] == ',') field.grouping = true;
      ++field.before_point;
      ++i;
    }
    if (i < size && text_[i] == '.') {
      field.has_point = true;
      ++i;
      while (i < size && text_[i] == '#') {
        ++field.after_point;
        ++i;
      }
    }
    field.length = i - field.start;
    if (field.Width() >= kFieldWidthLimit)
      FatalError(message::IllegalFunctionCall, "OutputTemplate");
    fields_.push_back(field);
  }
}

Text FormatField(const TemplateField& field, TemplateValue value) {
  if (!std::isfinite(value.value)) FatalError(message::Overflow, "FormatField");
  const int d = field.after_point;
  const DecimalDigits expansion = DecimalExpansion(std::fabs(value.value));
  DecimalDigits rounded = expansion;
  RoundDigits(rounded, rounded.exponent + 1 + d);
  const bool zero = rounded.digits == "0";
  // A value rounded away to zero shows as zero, without a sign.
  const bool negative = value.value < 0 && !zero;

  Text integer;
  if (!zero) {
    for (int power = rounded.exponent; power >= 0; --power) integer += DigitAt(rounded, power);
  }
  if (field.grouping) integer = GroupThousands(integer);
  Text fraction;
  if (field.has_point) {
    fraction.push_back('.');
    for (int power = -1; power >= -d; --power) fraction += DigitAt(rounded, power);
  }

  const int b = field.before_point;
  const int needed = static_cast<int>(integer.size()) + (negative ? 1 : 0);
  if (needed <= b) {
    int pad = b - needed;
    if (integer.empty() && pad > 0) {
      integer.assign(1, '0');
      --pad;
    }
    Text result(static_cast<std::size_t>(pad), ' ');
    if (negative) result += '-';
    return result.append(integer).append(fraction);
  }
  if (needed - b <= 4) {
    Text result(1, '%');
    if (negative) result += '-';
    return result.append(integer).append(fraction);
  }
  return ExponentForm(field, expansion, value.value < 0, value.is_double);
}

void PrintWithTemplate(Screen& screen, const OutputTemplate& output_template,
                       std::initializer_list<TemplateValue> values, bool line_end) {
  const auto& fields = output_template.Fields();
  if (fields.empty()) FatalError(message::IllegalFunctionCall, "PrintWithTemplate");
  const std::string_view text = output_template.Source();
  std::size_t position = 0;  // where scanning goes on
  std::size_t next = 0;      // the field the next value goes into
  for (const TemplateValue& value : values) {
    if (next == fields.size()) {
      // The template is used up: the next value starts it again from its first character.
      position = 0;
      next = 0;
    }
    const TemplateField& field = fields[next];
    screen.WriteText(text.substr(position, field.start - position));
    screen.WriteText(FormatField(field, value));
    position = field.start + field.length;
    ++next;
    // The literals behind the field belong to this value, up to the next field or the end.
    const std::size_t stop = next < fields.size() ? fields[next].start : text.size();
    screen.WriteText(text.substr(position, stop - position));
    position = stop;
  }
  if (line_end) screen.EndLine();
}

}  // namespace console
