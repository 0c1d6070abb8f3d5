// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics page: stroke strings, lines, and text drawn into its 8 x 8 cells.
#include "console/graphics_page.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/fatal.hpp"
#include "console/glyphs.hpp"
#include "console/screen.hpp"
#include "support/fakes.hpp"

namespace {

using console::GraphicsPage;
using testing_support::CellPixels;
using testing_support::Console;
using testing_support::FatalMessageOf;
using testing_support::PixelRows;

using Point = std::pair<int, int>;

// Gathers the set pixels of the whole page as x, y pairs. Comparing such sets checks both that the
// expected pixels are there and that no others are, whatever order they were drawn in.
std::set<Point> SetPixels(const GraphicsPage& page) {
  std::set<Point> points;
  for (int y = 0; y < console::kPageHeight; ++y) {
    for (int x = 0; x < console::kPageWidth; ++x) {
      if (page.PixelAt(x, y) != 0) points.insert({x, y});
    }
  }
  return points;
}

// A drawn move sets its starting pixel as well as its target, so a count of 2 gives three pixels:
// E2 from 27,19 goes one right and one up at a time, through 28,18 to 29,17.
TEST(Strokes, EachMoveSetsItsPixelsAndLeavesThePenAtItsTarget) {
  struct Case {
    std::string strokes;
    std::set<Point> pixels;
    Point pen;
  };
  const std::vector<Case> cases = {
      {"BM23,18U1", {{23, 18}, {23, 17}}, {23, 17}},
      {"BM27,19E2", {{27, 19}, {28, 18}, {29, 17}}, {29, 17}},
      {"BM10,10D2", {{10, 10}, {10, 11}, {10, 12}}, {10, 12}},
      {"BM10,10L2", {{10, 10}, {9, 10}, {8, 10}}, {8, 10}},
      {"BM10,10R1", {{10, 10}, {11, 10}}, {11, 10}},
      {"BM10,10F2", {{10, 10}, {11, 11}, {12, 12}}, {12, 12}},
      {"BM10,10G1", {{10, 10}, {9, 11}}, {9, 11}},
      {"BM10,10H1", {{10, 10}, {9, 9}}, {9, 9}},
      // A drawn M goes straight to its absolute point.
      {"BM10,10M10,13", {{10, 10}, {10, 11}, {10, 12}, {10, 13}}, {10, 13}},
      // Lower case counts as upper case; blanks between commands are skipped.
      {"bm10,10 r2 d1", {{10, 10}, {11, 10}, {12, 10}, {12, 11}}, {12, 11}},
      // A move without its count goes one pixel.
      {"BM10,10U", {{10, 10}, {10, 9}}, {10, 9}},
      // Blank moves draw nothing, however many there are.
      {"BM5,5BR3BD1", {}, {8, 6}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.strokes);
    // A fresh page for each case, since pen, colour and pixels carry over from one string to the
    // next.
    GraphicsPage page;
    page.DrawStrokes(test.strokes);
    EXPECT_EQ(SetPixels(page), test.pixels);
    EXPECT_EQ(Point(page.PenX(), page.PenY()), test.pen);
  }
}

TEST(Strokes, BlankAffectsTheNextMoveOnly) {
  GraphicsPage page;
  // The B before each M keeps the jump from 318,9 to 313,11 from being drawn, and the R after it
  // draws again without being told to.
  page.DrawStrokes("BM312,9R6BM313,11R4BM312,13R6");
  // The window starts at 310,8, so the first # of its second line is pixel 312,9. R6 shows as
  // seven pixels because both ends count.
  EXPECT_EQ(PixelRows(page, 310, 8, 11, 7),
            "...........\n"
            "..#######..\n"
            "...........\n"
            "...#####...\n"
            "...........\n"
            "..#######..\n"
            "...........\n");
}

TEST(Strokes, ALineInColourZeroLeavesColourZeroCurrentUntilC1) {
  GraphicsPage page;
  page.DrawStrokes("BM20,20R4");
  // Clears 22,20 out of the stroke from 20 to 24, as well as 22,21 below it, which was not set.
  page.DrawLine(22, 20, 22, 21, 0);
  EXPECT_EQ(page.CurrentColour(), 0);
  EXPECT_EQ(Point(page.PenX(), page.PenY()), Point(22, 21));
  // Without C the next string draws in colour 0 and clears what it passes.
  page.DrawStrokes("BM20,20R1");
  page.DrawStrokes("C1BM20,22R2");
  EXPECT_EQ(page.CurrentColour(), 1);
  EXPECT_EQ(PixelRows(page, 19, 19, 7, 4),
            ".......\n"
            "....##.\n"
            ".......\n"
            ".###...\n");
}

TEST(Strokes, VerticalLinesIncludeBothEnds) {
  GraphicsPage page;
  // Drawn upwards, from y 5 to y 2: the pen ends at the second point given, not at the lower or
  // the larger one.
  page.DrawLine(3, 5, 3, 2, 1);
  EXPECT_EQ(SetPixels(page), (std::set<Point>{{3, 2}, {3, 3}, {3, 4}, {3, 5}}));
  EXPECT_EQ(Point(page.PenX(), page.PenY()), Point(3, 2));
}

TEST(Strokes, MovesOffThePageDrawOnlyWhatIsOnIt) {
  GraphicsPage page;
  // H3 passes 0,0 and leaves the page at -1,-1 and -2,-2; R5 then runs along y = -2. The pen is
  // not held at the edge, so it ends at -2 + 5 = 3.
  page.DrawStrokes("BM1,1H3R5");
  EXPECT_EQ(SetPixels(page), (std::set<Point>{{1, 1}, {0, 0}}));
  EXPECT_EQ(Point(page.PenX(), page.PenY()), Point(3, -2));
}

// A move may leave out its count, but C may not leave out its colour, and M needs both
// coordinates, without a sign here. A count that is too large has a message of its own.
TEST(Strokes, StringsOutsideTheSubsetAreFatal) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"X1", "Illegal function call"},      {"BM10", "Illegal function call"},
      {"M10;5", "Illegal function call"},   {"C", "Illegal function call"},
      {"C2", "Illegal function call"},      {"U1 ,", "Illegal function call"},
      {"BM+10,5", "Illegal function call"}, {"U40000", "Overflow"},
  };
  for (const auto& [strokes, message] : cases) {
    SCOPED_TRACE(strokes);
    GraphicsPage page;
    // A lambda in C++17 cannot capture a structured binding by name, hence the reference text
    // bound to strokes.
    EXPECT_EQ(FatalMessageOf([&, &text = strokes] { page.DrawStrokes(text); }), message);
  }
  GraphicsPage page;
  EXPECT_EQ(FatalMessageOf([&] { page.DrawLine(0, 0, 0, 1, 2); }), "Illegal function call");
}

// The table is read from the fonts the right way round: rows from the top, the high bit left.
TEST(Glyphs, BlocksAndBlanksShowTheirShape) {
  // The full block looks the same either way round. The upper half block below would show rows
  // read from the bottom, and the left half block bits read from the right.
  EXPECT_EQ(console::Glyph8x8(219),
            (console::GlyphRows{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));  // █
  EXPECT_EQ(console::Glyph8x8(223), (console::GlyphRows{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));  // ▀
  EXPECT_EQ(console::Glyph8x8(221),
            (console::GlyphRows{0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}));  // ▌
  // Checked in both directions: the three blanks must be empty, and a code whose glyph is missing
  // from the table fails.
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(console::Glyph8x8(static_cast<std::uint8_t>(code)) == console::GlyphRows{}, blank)
        << code;
  }
}

std::string BlankCell() {
  std::string cell;
  for (int line = 0; line < 8; ++line) cell.append("........\n");
  return cell;
}

std::string FullCell() {
  std::string cell;
  for (int line = 0; line < 8; ++line) cell.append("########\n");
  return cell;
}

// Writes a glyph in the form that CellPixels gives, eight lines of eight characters, so that the
// two can be compared as text. The high bit comes first: 0xF0 becomes "####....".
std::string GlyphCell(std::uint8_t code) {
  std::string cell;
  for (std::uint8_t bits : console::Glyph8x8(code)) {
    for (int bit = 7; bit >= 0; --bit) cell += ((bits >> bit) & 1) != 0 ? '#' : '.';
    cell += '\n';
  }
  return cell;
}

TEST(Glyphs, DoubleBoxLinesAreDrawnApartFromSingleOnes) {
  // The boxes of the program are drawn in double lines: ═ ║ ╔ ╗ ╚ ╝ against ─ │ ┌ ┐ └ ┘.
  const std::pair<int, int> pairs[] = {{205, 196}, {186, 179}, {201, 218},
                                       {187, 191}, {200, 192}, {188, 217}};
  for (const auto& [double_line, single_line] : pairs) {
    EXPECT_NE(console::Glyph8x8(static_cast<std::uint8_t>(double_line)),
              console::Glyph8x8(static_cast<std::uint8_t>(single_line)))
        << "code " << double_line;
  }
}

TEST(PageText, PrintedTextFillsItsCellsWithGlyphs) {
  Console c;
  c.screen.SelectGraphicsPage();
  ASSERT_NE(c.screen.Page(), nullptr);
  // This refers to the live page and is no copy, so it shows what the screen writes later on.
  const GraphicsPage& page = *c.screen.Page();
  EXPECT_EQ(page.CurrentColour(), 1);
  EXPECT_TRUE(SetPixels(page).empty());
  c.screen.SetCursor(2, 78);
  // The g ends the escape before it because it is not a hexadecimal digit; a letter from a to f
  // would be taken into the code.
  c.screen.WriteText("A\xDB\xDBg");  // █ in columns 79 and 80, the g wraps to row 3
  EXPECT_EQ(CellPixels(page, 2, 78), GlyphCell('A'));
  EXPECT_EQ(CellPixels(page, 2, 79), FullCell());
  EXPECT_EQ(CellPixels(page, 2, 80), FullCell());
  EXPECT_EQ(CellPixels(page, 3, 1), GlyphCell('g'));
  EXPECT_EQ(PixelRows(page, 630, 7, 10, 2), "..........\n##########\n");
  // A blank written over a glyph clears its cell.
  c.screen.SetCursor(2, 80);
  c.screen.WriteText(" ");
  EXPECT_EQ(CellPixels(page, 2, 80), BlankCell());
}

TEST(PageText, ClearAndScrollMoveThePixelsWithTheCells) {
  Console c;
  c.screen.HideKeyLine();
  c.screen.SelectGraphicsPage();
  const GraphicsPage& page = *c.screen.Page();
  // A block in column 1 of every row makes it visible which rows a scroll or a clear has touched.
  for (int row = 1; row <= 25; ++row) {
    c.screen.SetCursor(row, 1);
    c.screen.WriteText("\xDB");
  }
  c.screen.DepictLetter(5, 1, U'λ');

  c.screen.SetPrintViewport(4, 20);
  c.screen.SetCursor(20, 1);
  c.screen.EndLine();  // scrolls rows 4 to 20 up
  EXPECT_EQ(CellPixels(page, 20, 1), BlankCell());
  EXPECT_EQ(CellPixels(page, 19, 1), FullCell());
  // The letter moves up with its cell, from row 5 to row 4, and must not stay behind in row 5.
  EXPECT_EQ(page.DepictedAt(4, 1), U'λ');
  EXPECT_EQ(page.DepictedAt(5, 1), 0U);
  for (int row : {1, 2, 3, 21, 25}) EXPECT_EQ(CellPixels(page, row, 1), FullCell()) << row;

  // Clearing keeps to the print viewport too: rows 4 to 20 lose pixels and letters, while their
  // neighbours 3 and 21 keep their blocks.
  c.screen.ClearScreen();
  for (int row = 4; row <= 20; ++row) EXPECT_EQ(CellPixels(page, row, 1), BlankCell()) << row;
  EXPECT_EQ(page.DepictedAt(4, 1), 0U);
  for (int row : {3, 21}) EXPECT_EQ(CellPixels(page, row, 1), FullCell()) << row;
}

// A depicted letter tells what a drawing in a cell stands for, so it must go when printed text
// replaces the drawing; otherwise the frame would report Ξ where an A is shown.
TEST(PageText, AGlyphWrittenOverADrawingTakesItsLetterAway) {
  Console c;
  c.screen.SelectGraphicsPage();
  c.screen.DrawStrokes("BM0,0R7");
  c.screen.DepictLetter(1, 1, U'Ξ');
  EXPECT_EQ(c.screen.CurrentFrame().DepictedAt(1, 1), U'Ξ');
  c.screen.SetCursor(1, 1);
  c.screen.WriteText("A");
  EXPECT_EQ(c.screen.CurrentFrame().DepictedAt(1, 1), 0U);
}

TEST(PageFrame, CarriesThePixelsAndLettersOnlyWhileThePageShows) {
  Console c;
  EXPECT_TRUE(c.screen.CurrentFrame().pixels.empty());
  // The text screen has no page to draw on, so strokes and lines are refused there instead of
  // being ignored.
  EXPECT_EQ(FatalMessageOf([&] { c.screen.DrawStrokes("BM0,0R1"); }), "Illegal function call");
  EXPECT_EQ(FatalMessageOf([&] { c.screen.DrawLine(0, 0, 0, 1, 1); }), "Illegal function call");

  c.screen.SelectGraphicsPage();
  const console::Frame blank = c.screen.CurrentFrame();
  // One bit for each pixel: 640 x 200 / 8 = 16000 bytes.
  EXPECT_EQ(blank.pixels.size(), 16000U);
  c.screen.DrawStrokes("BM639,199U1");
  c.screen.DepictLetter(25, 80, U'ψ');
  const console::Frame drawn = c.screen.CurrentFrame();
  EXPECT_NE(drawn, blank);
  EXPECT_EQ(drawn.PixelAt(639, 198), 1);
  EXPECT_EQ(drawn.PixelAt(638, 199), 0);
  EXPECT_EQ(drawn.pixels.back(), 0x01);
  EXPECT_EQ(drawn.DepictedAt(25, 80), U'ψ');
  // Two frames taken with no drawing in between must be equal, or a comparison would report
  // changes that never happened.
  EXPECT_EQ(drawn, c.screen.CurrentFrame());

  c.screen.SelectTextScreen();
  EXPECT_EQ(c.screen.Page(), nullptr);
  EXPECT_TRUE(c.screen.CurrentFrame().pixels.empty());
  EXPECT_EQ(c.screen.CurrentFrame().DepictedAt(25, 80), 0U);
  // Selecting the page again starts it blank, with colour 1 current.
  c.screen.SelectGraphicsPage();
  EXPECT_EQ(c.screen.CurrentFrame(), blank);
}

}  // namespace
