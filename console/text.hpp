// SPDX-License-Identifier: GPL-2.0-or-later
// The text operations of the screens: texts are byte strings of code page 437 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

using Text = std::string;

// The one-character text of a code 0..255; other codes are fatal.
Text CharacterOf(int code);
// The code of a text's first character; the empty text is fatal.
int CodeOf(std::string_view text);
// A text of count characters of one code; count < 0 or a code outside 0..255 is fatal.
Text Repeat(int count, int code);

// The console's text order: character by character by unsigned code, a beginning before the
// longer text. Returns <0, 0 or >0.
int CompareTexts(std::string_view a, std::string_view b);
// True when low <= text <= high in the text order.
bool TextInRange(std::string_view text, std::string_view low, std::string_view high);

}  // namespace console
