// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in tables of the Greek alphabet screen: the 24 letters, and the drawings that show the
// letter cases code page 437 lacks.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace reference {

struct GreekLetter {
  std::uint8_t upper;  // code page 437 codes; a blank marks a case that is drawn instead
  std::uint8_t lower;
  std::string_view name;
};

// In order: alpha to mu in the left column, nu to omega in the right one.
extern const std::array<GreekLetter, 24> GreekLetterTable;

// One drawing: a stroke string, or (where the strokes are empty) a line in a given colour.
struct StrokeGlyph {
  std::string_view strokes;
  int x1, y1, x2, y2, colour;
  int row, column;  // the cell the drawing fills
  char32_t letter;  // the letter it depicts
};

// In the order they are drawn.
extern const std::array<StrokeGlyph, 12> StrokeGlyphTable;

}  // namespace reference
