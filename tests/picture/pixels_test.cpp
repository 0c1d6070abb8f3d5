// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/pixels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/glyphs.hpp"

namespace {

using picture::PcColour;
using picture::Picture;
using picture::Rgb;

std::string Describe(Rgb colour) {
  std::string text = std::to_string(colour.red);
  text.append(",").append(std::to_string(colour.green));
  text.append(",").append(std::to_string(colour.blue));
  return text;
}

// The first pixel of a text cell that differs from the cell's glyph in its colours (with the
// cursor's underline on rows 13 and 14 where underlined), or the empty text. The ninth dot is the
// eighth for the line-drawing codes 192 to 223 and the paper for every other code.
std::string CellDifference(const Picture& picture, const console::Frame& frame, int row, int column,
                           bool underlined) {
  const console::Cell& cell = frame.at(row, column);
  const console::TallGlyphRows& glyph = console::Glyph8x16(cell.code);
  for (int y = 0; y < 16; ++y) {
    const bool underline = underlined && (y == 13 || y == 14);
    for (int x = 0; x < 9; ++x) {
      const bool ninth_repeats = cell.code >= 192 && cell.code <= 223;
      const int dot = x < 8 ? x : ninth_repeats ? 7 : -1;
      const bool ink =
          underline || (dot >= 0 && ((glyph[static_cast<std::size_t>(y)] >> (7 - dot)) & 1) != 0);
      const Rgb wanted = PcColour(ink ? cell.foreground : cell.background);
      const Rgb got = picture.At((column - 1) * 9 + x, (row - 1) * 16 + y);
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

TEST(RenderTest, PcColoursAreTheVgaPalette) {
  const Rgb expected[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                            {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                            {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                            {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  for (int number = 0; number < 16; ++number) {
    EXPECT_EQ(PcColour(number), expected[number]) << "colour " << number;
  }
  EXPECT_EQ(picture::PageColour(0), expected[0]);
  EXPECT_EQ(picture::PageColour(1), expected[15]);
}

// Every code in many colour pairs: 2000 cells cover each of the 256 codes seven or eight times.
TEST(RenderTest, EveryTextCellIsItsGlyphInItsColours) {
  console::Frame frame;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      const std::size_t index = console::CellIndex(row, column);
      console::Cell& cell = frame.cells[index];
      cell.code = static_cast<std::uint8_t>(index % 256);
      cell.foreground = static_cast<std::uint8_t>((index / 3) % 16);
      cell.background = static_cast<std::uint8_t>((index / 7) % 8);
    }
  }
  frame.cursor_row = 25;
  frame.cursor_column = 80;
  const Picture picture = picture::Render(frame, false);
  ASSERT_EQ(picture.width, 720);
  ASSERT_EQ(picture.height, 400);
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      ASSERT_EQ(CellDifference(picture, frame, row, column, false), "");
    }
  }
}

TEST(RenderTest, CursorIsAnUnderlineInTheForegroundOfItsCellOnly) {
  console::Frame frame;
  for (console::Cell& cell : frame.cells) cell = {'A', 14, 1};
  frame.cursor_row = 5;
  frame.cursor_column = 80;
  const Picture shown = picture::Render(frame, true);
  const Picture hidden = picture::Render(frame, false);
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      const bool cursor = row == 5 && column == 80;
      ASSERT_EQ(CellDifference(shown, frame, row, column, cursor), "");
      ASSERT_EQ(CellDifference(hidden, frame, row, column, false), "");
    }
  }
  // Drawing one cell again, as the blink does, gives the same pixels as the whole frame.
  Picture blinked = hidden;
  picture::RenderTextCell(frame, 5, 80, true, blinked);
  EXPECT_EQ(blinked.rgb, shown.rgb);
}

TEST(RenderTest, GraphicsPagePixelsAreTwiceAsTallAndShowNoCursor) {
  console::Frame frame;
  frame.mode = console::DisplayMode::GraphicsPage;
  frame.pixels.assign(console::kPageRowBytes * console::kPageHeight, 0);
  // A pattern that differs from row to row and byte to byte.
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    frame.pixels[i] = static_cast<std::uint8_t>((i * 37 + i / 80) & 0xFF);
  }
  for (console::Cell& cell : frame.cells) cell = {219, 15, 7};
  frame.cursor_row = 1;
  frame.cursor_column = 1;
  const Picture picture = picture::Render(frame, true);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  for (int y = 0; y < picture::kPictureHeight; ++y) {
    for (int x = 0; x < picture::kPageWidth; ++x) {
      ASSERT_EQ(picture.At(x, y), picture::PageColour(frame.PixelAt(x, y / 2)))
          << "pixel " << x << "," << y;
    }
  }
}

// The ninth dot of every row of a cell, and the eighth, as '#' ink and '.' paper.
std::string DotColumn(const Picture& picture, int x) {
  std::string dots;
  for (int y = 0; y < 16; ++y) dots.push_back(picture.At(x, y) == PcColour(15) ? '#' : '.');
  return dots;
}

TEST(RenderTest, NinthDotJoinsLineDrawingCodesToTheNextCellAndLettersNot) {
  const struct {
    int code;
    bool joins;
  } cases[] = {
      {192, true},  {196, true},  {197, true},  {205, true},  {206, true},  {218, true},
      {219, true},  {223, true},  {179, false}, {191, false}, {176, false}, {177, false},
      {178, false}, {224, false}, {'H', false}, {'M', false}, {'_', false}, {0, false},
  };
  for (const auto& c : cases) {
    console::Frame frame;
    for (console::Cell& cell : frame.cells) cell = {static_cast<std::uint8_t>(c.code), 15, 0};
    const Picture picture = picture::Render(frame, false);
    const std::string eighth = DotColumn(picture, 7);
    EXPECT_EQ(DotColumn(picture, 8), c.joins ? eighth : "................") << "code " << c.code;
  }
  // A horizontal line runs on through the ninth dot into the next cell without a gap; a shade
  // that reaches its eighth dot does not.
  console::Frame frame;
  for (console::Cell& cell : frame.cells) cell = {196, 15, 0};
  frame.cells[2].code = 177;
  const Picture picture = picture::Render(frame, false);
  int line_row = -1;
  for (int y = 0; y < 16 && line_row < 0; ++y) {
    if (picture.At(0, y) == PcColour(15)) line_row = y;
  }
  ASSERT_GE(line_row, 0);
  for (int x = 0; x < 18; ++x) EXPECT_EQ(picture.At(x, line_row), PcColour(15)) << "dot " << x;
  EXPECT_NE(DotColumn(picture, 18 + 7), "................");
  EXPECT_EQ(DotColumn(picture, 18 + 8), "................");
}

TEST(ScaleTest, DisplayAreaKeepsTheAspectFillsOneWayAndIsCentred) {
  const struct {
    int width;
    int height;
    picture::Aspect aspect;
    picture::Area area;
  } cases[] = {
      {1366, 768, picture::Aspect::Monitor, {171, 0, 1024, 768}},
      {1920, 1080, picture::Aspect::Monitor, {240, 0, 1440, 1080}},
      {1067, 800, picture::Aspect::Monitor, {0, 0, 1067, 800}},
      {800, 800, picture::Aspect::Monitor, {0, 100, 800, 600}},
      {1920, 1080, picture::Aspect::SquarePixels, {0, 6, 1920, 1067}},
      {1440, 800, picture::Aspect::SquarePixels, {0, 0, 1440, 800}},
      {1366, 768, picture::Aspect::SquarePixels, {0, 4, 1366, 759}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture::DisplayArea(c.width, c.height, c.aspect), c.area)
        << c.width << " x " << c.height;
  }
}

// A picture of single dots, lines and fields in several colours.
Picture Pattern() {
  console::Frame frame;
  for (int i = 0; i < console::kRows * console::kColumns; ++i) {
    frame.cells[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i * 7 % 256),
                                                static_cast<std::uint8_t>(i % 16),
                                                static_cast<std::uint8_t>(i / 5 % 8)};
  }
  return picture::Render(frame, false);
}

Rgb ScaledAt(const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                         3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

TEST(ScaleTest, WholeFactorsRepeatEveryPixelExactly) {
  const Picture picture = Pattern();
  for (const auto& [across, down] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 2}}) {
    const int width = 720 * across;
    const int height = 400 * down;
    const std::vector<std::uint8_t> scaled = picture::ScaledRgb(picture, width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        ASSERT_EQ(ScaledAt(scaled, width, x, y), picture.At(x / across, y / down))
            << across << " x " << down << " at " << x << "," << y;
      }
    }
  }
}

// Scaled to any size, a screen pixel that lies wholly inside one PC pixel is that pixel's colour,
// and one that straddles an edge lies between its two sides: no pixel is lost, none smeared
// further than the one pixel on its edge.
TEST(ScaleTest, OtherSizesBlendOnlyThePixelsOnAnEdge) {
  const Picture picture = Pattern();
  for (const auto& [width, height] :
       {std::pair{1024, 768}, std::pair{1440, 1080}, std::pair{987, 740}, std::pair{533, 400}}) {
    const std::vector<std::uint8_t> scaled = picture::ScaledRgb(picture, width, height);
    int blended_rows = 0;
    for (int y = 0; y < height; ++y) {
      const int top = y * 400 / height;
      const int bottom = ((y + 1) * 400 - 1) / height;
      blended_rows += top != bottom ? 1 : 0;
      for (int x = 0; x < width; ++x) {
        const int left = x * 720 / width;
        const int right = ((x + 1) * 720 - 1) / width;
        const Rgb got = ScaledAt(scaled, width, x, y);
        if (left == right && top == bottom) {
          ASSERT_EQ(got, picture.At(left, top))
              << width << " x " << height << " at " << x << "," << y;
          continue;
        }
        // Between the least and the most of the pixels it covers, channel by channel.
        Rgb low{255, 255, 255};
        Rgb high{0, 0, 0};
        for (int sy = top; sy <= bottom; ++sy) {
          for (int sx = left; sx <= right; ++sx) {
            const Rgb one = picture.At(sx, sy);
            low = {std::min(low.red, one.red), std::min(low.green, one.green),
                   std::min(low.blue, one.blue)};
            high = {std::max(high.red, one.red), std::max(high.green, one.green),
                    std::max(high.blue, one.blue)};
          }
        }
        ASSERT_TRUE(got.red >= low.red && got.red <= high.red && got.green >= low.green &&
                    got.green <= high.green && got.blue >= low.blue && got.blue <= high.blue)
            << width << " x " << height << " at " << x << "," << y;
      }
    }
    // Rows of the picture land on whole screen rows most of the time.
    if (height >= 400) {
      EXPECT_LE(blended_rows, 400) << width << " x " << height;
    }
  }
}

// A frame redraws only the screen pixels its changed cells touch (and the blink its one cell);
// they must come out as a whole redraw gives them, at every size the window shows the picture:
// once to six times its rows, 4:3 and square, full screen on common monitors and 4K, and for
// cells on every edge, a run of cells and a block of rows drawn as one.
TEST(ScaleTest, RedrawingTheTouchedPartsEqualsRedrawingTheWhole) {
  struct Size {
    int width;
    int height;
  };
  std::vector<Size> sizes;
  for (const picture::Aspect aspect : {picture::Aspect::Monitor, picture::Aspect::SquarePixels}) {
    for (const int height : {400, 600, 800, 1200, 1600, 2000, 2400}) {
      const picture::Area area = picture::DisplayArea(8 * height, height, aspect);
      sizes.push_back({area.width, area.height});
    }
    for (const Size screen : {Size{1024, 768}, Size{1366, 768}, Size{1920, 1080}, Size{2560, 1600},
                              Size{3840, 2160}, Size{500, 300}}) {
      const picture::Area area = picture::DisplayArea(screen.width, screen.height, aspect);
      sizes.push_back({area.width, area.height});
    }
  }
  // Rows and columns from 1: first row, last row, first column, last column.
  const struct {
    int top, bottom, left, right;
  } parts[] = {
      {1, 1, 1, 1},   {1, 1, 80, 80},   {25, 25, 1, 1},   {25, 25, 80, 80},
      {13, 13, 1, 1}, {7, 7, 80, 80},   {1, 1, 40, 40},   {25, 25, 41, 41},
      {5, 5, 20, 45}, {16, 17, 30, 50}, {20, 21, 79, 80}, {10, 10, 55, 55},
  };
  const Picture before = Pattern();
  Picture after = before;
  std::vector<picture::Area> changed;
  for (const auto& part : parts) {
    const picture::Area cells{(part.left - 1) * 9, (part.top - 1) * 16,
                              (part.right - part.left + 1) * 9, (part.bottom - part.top + 1) * 16};
    for (int y = cells.y; y < cells.y + cells.height; ++y) {
      for (int x = cells.x; x < cells.x + cells.width; ++x) {
        const Rgb was = before.At(x, y);
        after.Set(x, y, {static_cast<std::uint8_t>(255 - was.red), was.blue, was.green});
      }
    }
    changed.push_back(cells);
  }
  const picture::PixelRows source{after.rgb.data(), 720, 400, 720 * 3};
  for (const Size size : sizes) {
    std::vector<std::uint8_t> screen = picture::ScaledRgb(before, size.width, size.height);
    const picture::PixelRows target{screen.data(), size.width, size.height,
                                    static_cast<std::size_t>(size.width) * 3};
    const picture::Scaling scaling = picture::ScalingOf(720, 400, size.width, size.height);
    for (const picture::Area& cells : changed) {
      const picture::Area part = picture::TouchedArea(cells, 720, 400, size.width, size.height);
      ASSERT_GE(part.x, 0);
      ASSERT_GE(part.y, 0);
      ASSERT_LE(part.x + part.width, size.width);
      ASSERT_LE(part.y + part.height, size.height);
      picture::ScaleSharp(source, target, 3, part, scaling);
    }
    const std::vector<std::uint8_t> whole = picture::ScaledRgb(after, size.width, size.height);
    const auto differs = std::mismatch(screen.begin(), screen.end(), whole.begin());
    ASSERT_TRUE(differs.first == screen.end())
        << size.width << " x " << size.height << ": first difference at pixel "
        << (differs.first - screen.begin()) / 3 % size.width << ","
        << (differs.first - screen.begin()) / 3 / size.width;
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
    if (code == 32) continue;
    bool ink = false;
    for (std::uint8_t row : console::Glyph8x16(static_cast<std::uint8_t>(code))) ink |= row != 0;
    EXPECT_TRUE(ink) << "code " << code;
  }
}

}  // namespace
