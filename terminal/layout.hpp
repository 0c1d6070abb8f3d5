// SPDX-License-Identifier: GPL-2.0-or-later
// Pure decisions of the terminal front end: which colours a cell takes on a terminal of a given
// colour depth, and which 25 rows of the PC screen a shorter terminal shows.
#pragma once

#include <cstdint>

#include "console/screen.hpp"

namespace terminal {

enum class ColourDepth {
  None,         // no colour, or NO_COLOR set: attributes only
  Eight,        // 8 colours: bright foregrounds come from bold
  Sixteen,      // the 16 ANSI colours
  TwoFiftySix,  // the 256-colour palette: indices close to the PC's own colours
  Direct        // direct colour: the PC's own colours as RGB values, 0xRRGGBB
};

struct CellStyle {
  int foreground = -1;  // terminal colour index, -1 when the depth has none
  int background = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};

// The terminal colours of a PC colour pair (foreground 0..15, background 0..7). On the graphics
// page every set cell is white on black.
CellStyle StyleOf(int foreground, int background, ColourDepth depth, console::DisplayMode mode);

// The first PC row that a terminal of terminal_rows rows shows at its top (1 when all 25 fit).
// On 24 rows: the cursor and every row that is not blank stay in view whenever they fit.
int FirstVisibleRow(const console::Frame& frame, int terminal_rows);

// A printable ASCII character that reads as a letter the graphics page draws (the Greek letters
// code page 437 lacks), for terminals that cannot show it; '?' for any other.
char DrawnLetterStandIn(char32_t letter);

// True when the graphics page's pixels of a cell (row and column from 1) are exactly its
// character's glyph, so that a terminal showing the character shows the cell; false where a
// drawing covers or changes it.
bool PageCellIsItsCharacter(const console::Frame& frame, int row, int column);

// True when a row shows nothing: only blank glyphs on a black background.
bool RowIsBlank(const console::Frame& frame, int row);

}  // namespace terminal
