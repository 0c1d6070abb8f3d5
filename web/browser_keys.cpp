// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/browser_keys.hpp"

#include "console/cp437.hpp"

namespace web {

std::optional<console::KeyText> KeyOfPageKey(char32_t character, int scan) {
  if (scan > 0 && scan < 256) return console::KeyText{'\0', static_cast<char>(scan)};
  if (scan != 0) return std::nullopt;
  if (character == 8 || character == 13 || character == 27) {
    return console::KeyText(1, static_cast<char>(character));
  }
  // Other control characters come from no key of the page's; code 0 would read as an extended
  // key.
  if (character < 0x20 || character == 0x7F) return std::nullopt;
  const int code = console::CodeOfGlyph(character);
  if (code <= 0) return std::nullopt;
  return console::KeyText(1, static_cast<char>(code));
}

}  // namespace web
