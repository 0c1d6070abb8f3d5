// SPDX-License-Identifier: GPL-2.0-or-later
// The 8 x 8 pixel glyphs of code page 437 that text on the graphics page is drawn with. The table
// is generated at build time from packaged fonts by make_glyph_table.
#pragma once

#include <array>
#include <cstdint>

namespace console {

// Eight pixel rows from the top; in each, the leftmost pixel is the high bit and a set bit is
// colour 1.
using GlyphRows = std::array<std::uint8_t, 8>;

const GlyphRows& Glyph8x8(std::uint8_t code);

// The 8 x 16 glyphs of the VGA text screen, sixteen rows in the same form, from the same kind of
// fonts by the same generator.
using TallGlyphRows = std::array<std::uint8_t, 16>;

const TallGlyphRows& Glyph8x16(std::uint8_t code);

}  // namespace console
