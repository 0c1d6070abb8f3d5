// SPDX-License-Identifier: GPL-2.0-or-later
// What the Linux console can show of the characters the program draws. Its font has at most 512
// glyphs, and a character the font's Unicode map lacks shows as the font's replacement glyph:
// such a character is drawn as the nearest one the font has, a look-alike where there is one,
// else the readable ASCII stand-in that terminals without Unicode get.
//
// Pure: the font's Unicode map in, the characters to draw out.
#pragma once

#include <set>

namespace terminal {

// The characters a console font's Unicode map gives a glyph.
using FontCharacters = std::set<char32_t>;

// The characters of the kernel's own font, which the console uses until another is loaded: the
// 256 of code page 437.
FontCharacters KernelFontCharacters();

// What to draw for a character (a glyph of code page 437, or a letter the graphics page draws) on
// a console whose font has the characters given.
char32_t ShownInFont(char32_t character, const FontCharacters& font);

}  // namespace terminal
