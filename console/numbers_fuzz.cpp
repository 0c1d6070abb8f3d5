// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzes the readers of typed and stored number texts, and the number and field formatters with
// the values they read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/fatal.hpp"
#include "console/numbers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const console::TypedNumber typed = console::ReadTypedNumber(text);
  if (typed.status != console::TypedNumberStatus::Accepted && typed.value != 0) std::abort();
  try {
    const double value = console::TextToNumber(text);
    const console::Text printed = console::NumberToText(value);
    if (printed.empty() || printed.size() > 24) std::abort();
    console::NumberToText(static_cast<float>(value));
    const console::OutputTemplate field_template("#,###,###,###,###.####");
    console::FormatField(field_template.Fields().front(), value);
    if (typed.status == console::TypedNumberStatus::Accepted) {
      console::NumberToText(typed.value);
    }
  } catch (const console::Fatal&) {
    // Overflow is the one error a number text may raise.
  }
  return 0;
}
