// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 as the PC shows it: the Unicode character of each of the 256 codes, and readable
// ASCII stand-ins for terminals that cannot show Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The Unicode character code's glyph depicts. Codes 1..31 and 127 are the PC's pictures
// (smileys, card suits, arrows, the house); 0 and 255 show as a blank (U+0020).
char32_t GlyphOf(std::uint8_t code);
// A printable ASCII character (32..126) that reads as the glyph: box lines as + - = |,
// accented letters as their base letter, and so on.
char AsciiStandIn(std::uint8_t code);
// The code whose glyph is this Unicode character, or -1 when code page 437 has none. Also
// maps U+00A0 to 255 and U+0020 to 32.
int CodeOfGlyph(char32_t character);
// A code page 437 text as UTF-8, one glyph per byte.
std::string ToUtf8(std::string_view text);
// Appends one Unicode character to a UTF-8 string.
void AppendUtf8(std::string& out, char32_t character);

}  // namespace console
