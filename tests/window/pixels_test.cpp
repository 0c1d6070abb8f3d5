/*
 * Checks how a console frame becomes a picture, and the glyphs it is drawn from. The drawing tests
 * fill a frame by hand, pass it through window::Render and compare the result pixel by pixel. For
 * text, CellDifference works out the wanted pixels from the same glyph table and palette function
 * that the program offers, so it cannot notice a wrong font or colour by itself. The palette test
 * and the glyph tests therefore hold those two against fixed values.
 */
#include "window/pixels.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/glyphs.hpp"

namespace {

using window::PcColour;
using window::Picture;
using window::Rgb;

std::string Describe(Rgb colour) {
  std::string text = std::to_string(colour.red);
  text.append(",").append(std::to_string(colour.green));
  text.append(",").append(std::to_string(colour.blue));
  return text;
}

// The first pixel of a text cell that differs from the cell's glyph in its colours (with the
// cursor's underline on rows 13 and 14 where underlined), or the empty text.
std::string CellDifference(const Picture& picture, const console::Frame& frame, int row, int column,
                           bool underlined) {
  const console::Cell& cell = frame.at(row, column);
  const console::TallGlyphRows& glyph = console::Glyph8x16(cell.code);
  for (int y = 0; y < 16; ++y) {
    const bool underline = underlined && (y == 13 || y == 14);
    for (int x = 0; x < 8; ++x) {
      // Bit 7 of a glyph row is its leftmost pixel, so x = 0 shifts by 7. The underline counts as
      // ink across all eight pixels, whatever the glyph has there.
      const bool ink = underline || ((glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1) != 0;
      const Rgb wanted = PcColour(ink ? cell.foreground : cell.background);
      // Rows and columns count from 1, pixels from 0: the cell at row 5, column 80 starts at pixel
      // 632, 64.
      const Rgb got = picture.At((column - 1) * 8 + x, (row - 1) * 16 + y);
      if (got != wanted) {
        std::string where = "row ";
        where.append(std::to_string(row)).append(" column ").append(std::to_string(column));
        where.append(" pixel ").append(std::to_string(x)).append(",").append(std::to_string(y));
        where.append(": ").append(Describe(got)).append(" instead of ").append(Describe(wanted));
        return where;
      }
    }
  }
  return {};
}

// Colour 6 is the exception to the pattern, brown with green at 85 and not 170. The page's lit
// pixels are the bright white of colour 15, not the grey of 7.
TEST(RenderTest, PcColoursAreTheVgaPalette) {
  const Rgb expected[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                            {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                            {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                            {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  for (int number = 0; number < 16; ++number) {
    EXPECT_EQ(PcColour(number), expected[number]) << "colour " << number;
  }
  EXPECT_EQ(window::PageColour(0), expected[0]);
  EXPECT_EQ(window::PageColour(1), expected[15]);
}

// Every code in many colour pairs: 2000 cells cover each of the 256 codes seven or eight times.
TEST(RenderTest, EveryTextCellIsItsGlyphInItsColours) {
  console::Frame frame;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      const std::size_t index = console::CellIndex(row, column);
      console::Cell& cell = frame.cells[index];
      // The different divisors give a code other colours when it comes round again: index 44 is
      // code 44 in 14 on 6, index 300 the same code in 4 on 2.
      cell.code = static_cast<std::uint8_t>(index % 256);
      cell.foreground = static_cast<std::uint8_t>((index / 3) % 16);
      cell.background = static_cast<std::uint8_t>((index / 7) % 8);
    }
  }
  // The cursor has a place here but is not asked for, so the last cell must come out without an
  // underline.
  frame.cursor_row = 25;
  frame.cursor_column = 80;
  const Picture picture = window::Render(frame, false);
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      ASSERT_EQ(CellDifference(picture, frame, row, column, false), "");
    }
  }
}

TEST(RenderTest, CursorIsAnUnderlineInTheForegroundOfItsCellOnly) {
  console::Frame frame;
  // All cells are alike, so an underline in a wrong cell cannot pass for part of the text.
  for (console::Cell& cell : frame.cells) cell = {'A', 14, 1};
  frame.cursor_row = 5;
  frame.cursor_column = 80;
  const Picture shown = window::Render(frame, true);
  const Picture hidden = window::Render(frame, false);
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      const bool cursor = row == 5 && column == 80;
      ASSERT_EQ(CellDifference(shown, frame, row, column, cursor), "");
      ASSERT_EQ(CellDifference(hidden, frame, row, column, false), "");
    }
  }
  // Drawing one cell again, as the blink does, gives the same pixels as the whole frame.
  Picture blinked = hidden;
  // Starting from the picture without the cursor and comparing all of it shows both that the
  // underline is added and that no pixel outside the cell changes.
  window::RenderTextCell(frame, 5, 80, true, blinked);
  EXPECT_EQ(blinked.rgb, shown.rgb);
}

TEST(RenderTest, GraphicsPagePixelsAreTwiceAsTallAndShowNoCursor) {
  console::Frame frame;
  frame.mode = console::DisplayMode::GraphicsPage;
  frame.pixels.assign(console::kPageRowBytes * console::kPageHeight, 0);
  // A pattern that differs from row to row and byte to byte.
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    // With 80 bytes to a row, each byte is 37 more than the one before it and 145 more than the
    // one above, modulo 256. As 145 is odd, a column repeats only after 256 rows, so a swapped or
    // skipped row shows.
    frame.pixels[i] = static_cast<std::uint8_t>((i * 37 + i / 80) & 0xFF);
  }
  // Full blocks and a cursor that must both stay unseen: in this mode the picture comes from the
  // page's pixels alone.
  for (console::Cell& cell : frame.cells) cell = {219, 15, 7};
  frame.cursor_row = 1;
  frame.cursor_column = 1;
  const Picture picture = window::Render(frame, true);
  // Halving y makes two picture rows share one page row: 6 and 7 both show page row 3.
  for (int y = 0; y < window::kPictureHeight; ++y) {
    for (int x = 0; x < window::kPictureWidth; ++x) {
      ASSERT_EQ(picture.At(x, y), window::PageColour(frame.PixelAt(x, y / 2)))
          << "pixel " << x << "," << y;
    }
  }
}

std::string InkRows(console::TallGlyphRows rows) {
  std::string text;
  for (std::uint8_t row : rows) text.push_back(row == 0 ? '.' : row == 0xFF ? '#' : '+');
  return text;
}

TEST(TallGlyphTest, BlocksLinesAndBlanksComeFromTheVgaFont) {
  const struct {
    int code;
    const char* rows;  // '.' no ink, '#' all eight pixels, '+' some
  } cases[] = {
      {0, "................"},   {32, "................"},  {255, "................"},
      {219, "################"}, {220, "........########"}, {223, "#######........."},
      {196, ".......#........"}, {205, "......#.#......."},
  };
  // A line or block must fill all eight pixels of its row to join the next cell; a row only partly
  // inked turns into '+' and fails the comparison.
  for (const auto& c : cases) {
    EXPECT_EQ(InkRows(console::Glyph8x16(static_cast<std::uint8_t>(c.code))), c.rows)
        << "code " << c.code;
  }
  // A vertical line runs through every row of its cell, so that boxes close; the double ones come
  // from the FullGreek font, Uni2 drawing them as single lines.
  for (int code : {179, 186, 197, 185, 204}) {
    for (std::uint8_t row : console::Glyph8x16(static_cast<std::uint8_t>(code))) {
      EXPECT_NE(row, 0) << "code " << code;
    }
  }
}

TEST(TallGlyphTest, EveryVisibleCodeHasInk) {
  for (int code = 1; code < 255; ++code) {
    // Together with the loop's limits this leaves out 0, 32 and 255, the codes that the test of
    // blocks and blanks wants empty.
    if (code == 32) continue;
    bool ink = false;
    for (std::uint8_t row : console::Glyph8x16(static_cast<std::uint8_t>(code))) ink |= row != 0;
    EXPECT_TRUE(ink) << "code " << code;
  }
}

}  // namespace
