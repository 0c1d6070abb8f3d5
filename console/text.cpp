// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/text.hpp"

#include "console/fatal.hpp"

namespace console {
namespace {

// Builds and compares texts whose characters are read as unsigned codes 0..255. Arguments are
// checked before any conversion, because a negative count cast to size_t would ask for an enormous
// text. TextInRange rests on CompareTexts, so both share one order.
void CheckCount(int count, std::string_view place) {
  if (count < 0) FatalError(message::IllegalFunctionCall, place);
}

}  // namespace

Text CharacterOf(int code) {
  if (code < 0 || code > 255) FatalError(message::IllegalFunctionCall, "CharacterOf");
  return Text(1, static_cast<char>(code));
}

int CodeOf(std::string_view text) {
  if (text.empty()) FatalError(message::IllegalFunctionCall, "CodeOf");
  // Plain char may be signed; without the cast, code 200 could come back as -56.
  return static_cast<unsigned char>(text.front());
}

Text Repeat(int count, int code) {
  CheckCount(count, "Repeat");
  if (code < 0 || code > 255) FatalError(message::IllegalFunctionCall, "Repeat");
  return Text(static_cast<std::size_t>(count), static_cast<char>(code));
}

int CompareTexts(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // Here the shared part is equal, so length decides: "AB" comes before "ABC", and "ABC" lies
  // outside the range "A" to "AB".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool TextInRange(std::string_view text, std::string_view low, std::string_view high) {
  return CompareTexts(text, low) >= 0 && CompareTexts(text, high) <= 0;
}

}  // namespace console
