// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal front end's pure decisions: colours per terminal depth, and the rows a 24-row
// terminal shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/glyphs.hpp"
#include "terminal/layout.hpp"

namespace {

using console::DisplayMode;
using terminal::CellStyle;
using terminal::ColourDepth;
using terminal::FirstVisibleRow;
using terminal::StyleOf;

// Each case names PC colour numbers, a terminal depth and the style that must come out. The last
// two fields of the expected style are bold and reverse video, in that order, as the cases for
// eight colours and for no colour show.
TEST(StyleOf, NormalAndHighlightAtEveryDepth) {
  struct Case {
    const char* name;
    int foreground, background;
    ColourDepth depth;
    CellStyle expected;
  };
  // PC numbers keep blue in bit 0 and red in bit 2, ANSI the other way round, so PC 4 on 1 must
  // become ANSI 1 on 4, and 14 (8 + 6) becomes 11 (8 + 3). With eight colours the bright bit turns
  // into bold instead: 10 is 8 + 2, hence colour 2 in bold. The highlight, 15 on 7, becomes black
  // on grey at the depths where white on grey would be hard to read, and -1 stands where no colour
  // is set.
  const std::vector<Case> cases = {
      {"256: grey on black", 7, 0, ColourDepth::TwoFiftySix, {248, 16, false, false}},
      {"256: highlight on a darker grey",
       15,
       7,
       ColourDepth::TwoFiftySix,
       {231, 244, false, false}},
      {"256: PC blue is not ANSI red", 1, 0, ColourDepth::TwoFiftySix, {19, 16, false, false}},
      {"direct: the VGA's brown on blue",
       6,
       1,
       ColourDepth::Direct,
       {0xAA5500, 0x0000AA, false, false}},
      {"direct: highlight black on the grey",
       15,
       7,
       ColourDepth::Direct,
       {0x000000, 0xAAAAAA, false, false}},
      {"16: ANSI order", 4, 1, ColourDepth::Sixteen, {1, 4, false, false}},
      {"16: bright yellow", 14, 0, ColourDepth::Sixteen, {11, 0, false, false}},
      {"16: highlight stays readable", 15, 7, ColourDepth::Sixteen, {0, 7, false, false}},
      {"8: bright from bold", 10, 0, ColourDepth::Eight, {2, 0, true, false}},
      {"8: highlight black, not bold", 15, 7, ColourDepth::Eight, {0, 7, false, false}},
      {"8: grey on grey stays readable", 7, 7, ColourDepth::Eight, {0, 7, false, false}},
      {"no colour: normal", 7, 0, ColourDepth::None, {-1, -1, false, false}},
      {"no colour: highlight in reverse video", 15, 7, ColourDepth::None, {-1, -1, true, true}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(StyleOf(test.foreground, test.background, test.depth, DisplayMode::TextScreen),
              test.expected);
  }
}

// Foreground 1 would be blue on the text screen; on the page it must come out white, as 231 with
// 256 colours and as plain 7, without bold, with eight.
TEST(StyleOf, TheGraphicsPageIsWhiteOnBlack) {
  EXPECT_EQ(StyleOf(1, 0, ColourDepth::TwoFiftySix, DisplayMode::GraphicsPage),
            (CellStyle{231, 16, false, false}));
  EXPECT_EQ(StyleOf(1, 0, ColourDepth::Eight, DisplayMode::GraphicsPage),
            (CellStyle{7, 0, false, false}));
}

// A cell of the graphics page is its character only while its pixels are that glyph's: a stroke
// on it, or a letter drawn into a blank cell, makes it a drawing.
TEST(PageCellIsItsCharacter, ADrawingMakesTheCellAPicture) {
  console::Frame page;
  page.mode = DisplayMode::GraphicsPage;
  page.pixels.assign(static_cast<std::size_t>(console::kPageRowBytes * console::kPageHeight), 0);
  page.cells[console::CellIndex(3, 10)].code = 'A';
  const console::GlyphRows& glyph = console::Glyph8x8('A');
  for (int line = 0; line < console::kCellPixels; ++line) {
    // Row 3 begins at scan line (3 - 1) * 8 = 16, and column 10 is byte 9 counted from 0. One byte
    // holds the eight pixels of a cell's line, so a glyph row is copied whole.
    page.pixels[static_cast<std::size_t>((16 + line) * console::kPageRowBytes + 9)] =
        glyph[static_cast<std::size_t>(line)];
  }
  EXPECT_TRUE(terminal::PageCellIsItsCharacter(page, 3, 10));
  EXPECT_TRUE(terminal::PageCellIsItsCharacter(page, 3, 11));  // blank, and blank on the page
  page.pixels[static_cast<std::size_t>(23 * console::kPageRowBytes + 9)] ^= 0x01;  // its corner
  EXPECT_FALSE(terminal::PageCellIsItsCharacter(page, 3, 10));
  // Byte 10 belongs to column 11, whose cell still holds no letter, so a single pixel is enough to
  // make it a picture.
  page.pixels[static_cast<std::size_t>(16 * console::kPageRowBytes + 10)] = 0x80;
  EXPECT_FALSE(terminal::PageCellIsItsCharacter(page, 3, 11));
  EXPECT_TRUE(terminal::PageCellIsItsCharacter(console::Frame{}, 3, 10));  // the text screen
}

// Puts one 'x' in column 5 of each listed row, rows counting from 1; all other cells keep their
// defaults, so an empty list gives a blank screen.
console::Frame FrameWith(std::vector<int> rows_with_text, int cursor_row) {
  console::Frame frame;
  for (int row : rows_with_text) frame.cells[console::CellIndex(row, 5)].code = 'x';
  frame.cursor_row = cursor_row;
  return frame;
}

// A window of 24 rows over 25 can start only at row 1 or 2. It moves to 2 when row 25 is needed
// and row 1 is blank; when both hold text the cursor decides, so {1, 25} gives 1 with the cursor
// on row 12 and 2 with it on row 25.
TEST(FirstVisibleRow, TwentyFourRowsKeepTheCursorAndTextInView) {
  struct Case {
    const char* name;
    std::vector<int> rows_with_text;
    int cursor_row;
    int expected_first_row;
  };
  const std::vector<Case> cases = {
      {"row 25 blank: rows 1 to 24", {1, 4, 17}, 17, 1},
      {"row 25 in use, row 1 blank: rows 2 to 25", {3, 25}, 10, 2},
      {"cursor on row 25, row 1 blank", {5}, 25, 2},
      {"rows 1 and 25 both in use: the cursor's side", {1, 25}, 12, 1},
      {"rows 1 and 25 both in use, cursor on 25", {1, 25}, 25, 2},
      {"empty screen", {}, 1, 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(FirstVisibleRow(FrameWith(test.rows_with_text, test.cursor_row), 24),
              test.expected_first_row);
  }
  // With 25 rows everything fits, so even a cursor on the last row must not move the start.
  EXPECT_EQ(FirstVisibleRow(FrameWith({1, 25}, 25), 25), 1);
}

TEST(FirstVisibleRow, AColouredBlankRowCountsAsInUse) {
  console::Frame frame;
  // No character is written and the cursor is on row 10, so the background alone must bring row 25
  // into view.
  frame.cells[24 * console::kColumns].background = 7;  // row 25, column 1
  frame.cursor_row = 10;
  EXPECT_EQ(FirstVisibleRow(frame, 24), 2);
}

TEST(DrawnLetterStandIn, EveryDrawnGreekLetterReadsAsALatinOne) {
  const std::u32string letters = U"γΔζηκΛλΞξτΨψ";
  std::string stand_ins;
  for (char32_t letter : letters) stand_ins += terminal::DrawnLetterStandIn(letter);
  EXPECT_EQ(stand_ins, "gDznkLlXxtYy");
  EXPECT_EQ(terminal::DrawnLetterStandIn(U'ω'), '?');
}

}  // namespace
