// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/image_layout.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "console/glyphs.hpp"

namespace {

using terminal::ImageLayout;
using terminal::WindowSize;

TEST(LayoutImage, WholeSixelBandsEndAboveTheBottomLine) {
  struct Case {
    int screen_lines;
    WindowSize window;
    std::optional<ImageLayout> expected;  // cell width, cell height, lines covered
  };
  const std::vector<Case> cases = {
      {25, {80, 25, 640, 400}, ImageLayout{8, 16, 24}},
      {24, {80, 24, 640, 384}, ImageLayout{8, 16, 22}},  // 23 lines would end in the last one
      {25, {80, 25, 480, 325}, ImageLayout{6, 13, 24}},
      {24, {80, 24, 480, 312}, ImageLayout{6, 13, 22}},
      {30, {100, 30, 1000, 600}, ImageLayout{10, 20, 25}},  // the page has 25 rows
      {10, {80, 10, 640, 160}, ImageLayout{8, 16, 9}},
      {25, {80, 25, 643, 407}, ImageLayout{8, 16, 24}},  // a border of a few pixels
      {2, {80, 2, 640, 32}, std::nullopt},               // 16 pixel rows take three bands, 18 rows
      {2, {80, 2, 640, 36}, ImageLayout{8, 18, 1}},
      {1, {80, 1, 640, 16}, std::nullopt},  // no line above the bottom one
      {25, {80, 25, 0, 0}, std::nullopt},   // the pixel size kept to itself
      {25, {80, 25, 640, 0}, std::nullopt},
      {25, {0, 0, 640, 400}, std::nullopt},
      {25, {80, 25, 40, 400}, std::nullopt},  // cells less than a pixel wide
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.screen_lines << " lines, " << test.window.pixel_width
                                      << " x " << test.window.pixel_height << " pixels");
    const std::optional<ImageLayout> layout = terminal::LayoutImage(test.screen_lines, test.window);
    ASSERT_EQ(layout.has_value(), test.expected.has_value());
    if (!layout) continue;
    EXPECT_EQ(layout->cell_width, test.expected->cell_width);
    EXPECT_EQ(layout->cell_height, test.expected->cell_height);
    EXPECT_EQ(layout->covered_lines, test.expected->covered_lines);
  }
}

// A page with the letter A as its own glyph in row 2, column 1, and a stroke through the blank
// cell of row 2, column 3.
console::Frame PageWithALetterAndAStroke() {
  console::Frame page;
  page.mode = console::DisplayMode::GraphicsPage;
  page.pixels.assign(static_cast<std::size_t>(console::kPageRowBytes * console::kPageHeight), 0);
  page.cells[console::CellIndex(2, 1)].code = 'A';
  const console::GlyphRows& glyph = console::Glyph8x8('A');
  for (int line = 0; line < console::kCellPixels; ++line) {
    page.pixels[static_cast<std::size_t>((8 + line) * console::kPageRowBytes)] =
        glyph[static_cast<std::size_t>(line)];
  }
  page.pixels[static_cast<std::size_t>(12 * console::kPageRowBytes + 2)] = 0xFF;
  return page;
}

// The pixels of one terminal cell of the image (line and column from 0).
std::vector<std::uint8_t> CellOf(const terminal::TwoColourImage& image, const ImageLayout& layout,
                                 int line, int column) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < layout.cell_height; ++y) {
    for (int x = 0; x < layout.cell_width; ++x) {
      pixels.push_back(
          image.pixels[static_cast<std::size_t>(line * layout.cell_height + y) * image.width +
                       static_cast<std::size_t>(column * layout.cell_width + x)]);
    }
  }
  return pixels;
}

TEST(PageImage, LeavesTheCursorsCellAndInNarrowCellsTheTextToTheTerminal) {
  const console::Frame page = PageWithALetterAndAStroke();
  struct Case {
    const char* name;
    ImageLayout layout;
    int first;
    terminal::CursorCell cursor;
    bool letter_painted;  // the cell with A, wherever it is on the image
    bool cursor_cell_left;
  };
  const std::vector<Case> cases = {
      {"cells as wide as the page's", {8, 16, 24}, 1, {0, 5, true}, true, true},
      {"larger cells", {10, 20, 25}, 1, {0, 5, true}, true, true},
      {"narrow cells", {6, 13, 24}, 1, {0, 5, true}, false, true},
      {"the cursor hidden", {8, 16, 24}, 1, {0, 5, false}, true, false},
      {"the cursor below the image", {8, 16, 3}, 1, {3, 5, true}, true, false},
      {"from the page's second row", {6, 13, 22}, 2, {0, 5, true}, false, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const ImageLayout& layout = test.layout;
    const terminal::TwoColourImage image =
        terminal::PageImage(page, test.first, layout, test.cursor);
    ASSERT_EQ(image.width, console::kColumns * layout.cell_width);
    ASSERT_EQ(image.height, layout.covered_lines * layout.cell_height);
    // What the page's pixels give, before any cell is left to the terminal.
    terminal::TwoColourImage rows{
        console::kPageWidth, layout.covered_lines * console::kCellPixels, {}};
    for (int y = 0; y < rows.height; ++y) {
      for (int x = 0; x < rows.width; ++x) {
        rows.pixels.push_back(static_cast<std::uint8_t>(
            page.PixelAt(x, (test.first - 1) * console::kCellPixels + y)));
      }
    }
    const terminal::TwoColourImage scaled =
        terminal::ScaledByCells(rows, layout.cell_width, layout.cell_height);
    const std::vector<std::uint8_t> left(
        static_cast<std::size_t>(layout.cell_width * layout.cell_height), terminal::kUnpainted);
    const int line = 2 - test.first;  // the page's row 2 on the image
    EXPECT_EQ(CellOf(image, layout, line, 0) == CellOf(scaled, layout, line, 0),
              test.letter_painted);
    EXPECT_EQ(CellOf(image, layout, line, 0) == left, !test.letter_painted);
    // A drawing is always painted, whatever the cells.
    EXPECT_EQ(CellOf(image, layout, line, 2), CellOf(scaled, layout, line, 2));
    if (test.cursor.line < layout.covered_lines) {
      EXPECT_EQ(CellOf(image, layout, test.cursor.line, test.cursor.column) == left,
                test.cursor_cell_left);
    }
  }
}

}  // namespace
