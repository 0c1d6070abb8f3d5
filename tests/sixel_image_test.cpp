// SPDX-License-Identifier: GPL-2.0-or-later
// The page's sixel image, decoded again and compared with the pixels it was made from, and the
// scaling of the page's cells to the terminal's.
#include <gtest/gtest.h>

#include <sixel.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/glyphs.hpp"
#include "terminal/sixel_image.hpp"

namespace {

using terminal::TwoColourImage;

// The decoded pixels as colour numbers 0 (black) and 1 (white), whatever palette order the
// encoder chose.
std::vector<std::uint8_t> Decoded(std::string sixel, int& width, int& height) {
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int colours = 0;
  const SIXELSTATUS status = sixel_decode_raw(reinterpret_cast<unsigned char*>(sixel.data()),
                                              static_cast<int>(sixel.size()), &pixels, &width,
                                              &height, &palette, &colours, nullptr);
  std::vector<std::uint8_t> result;
  if (SIXEL_SUCCEEDED(status)) {
    for (int i = 0; i < width * height; ++i) {
      const unsigned char* rgb = palette + 3 * pixels[i];
      result.push_back(rgb[0] > 127 ? 1 : 0);
    }
  }
  std::free(pixels);
  std::free(palette);
  return result;
}

TEST(SixelImage, DecodesBackToThePixels) {
  // A frame round the edge and a diagonal; 403 rows end in a part of a six-row band.
  for (const int height : {200, 403}) {
    TwoColourImage image{640, height, std::vector<std::uint8_t>(640 * height, 0)};
    for (int x = 0; x < 640; ++x) image.pixels[x] = image.pixels[(height - 1) * 640 + x] = 1;
    for (int y = 0; y < height; ++y) {
      image.pixels[y * 640] = image.pixels[y * 640 + 639] = 1;
      image.pixels[y * 640 + y * 3 % 640] = 1;
    }
    const std::string sixel = terminal::SixelOf(image);
    ASSERT_EQ(sixel.substr(0, 2), "\x1bP");
    int width = 0;
    int decoded_height = 0;
    const std::vector<std::uint8_t> decoded = Decoded(sixel, width, decoded_height);
    ASSERT_EQ(width, 640);
    ASSERT_GE(decoded_height, height);  // sixel rows come in bands of six
    decoded_height = height;
    EXPECT_EQ(std::vector<std::uint8_t>(decoded.begin(), decoded.begin() + 640 * height),
              image.pixels);
  }
}

TEST(SixelImage, UnpaintedPixelsAreLeftAsTheTerminalShowsThem) {
  // Pixels no colour sets keep what is there; one white pixel in the middle of unpainted ones.
  TwoColourImage image{3, 6, std::vector<std::uint8_t>(18, terminal::kUnpainted)};
  image.pixels[7] = 1;
  EXPECT_EQ(terminal::SixelOf(image), "\x1bP0;1q\"1;1;3;6#0;2;0;0;0#1;2;100;100;100#1?C$\x1b\\");
}

// One page cell whose eight rows all read `row` ('#' set), scaled to a cell `width` wide; the
// first row of the result in the same notation.
std::string ScaledRow(const std::string& row, int width) {
  TwoColourImage cell{8, 8, {}};
  for (int y = 0; y < 8; ++y) {
    for (const char pixel : row) cell.pixels.push_back(pixel == '#' ? 1 : 0);
  }
  const TwoColourImage scaled = terminal::ScaledByCells(cell, width, 8);
  std::string result;
  for (int x = 0; x < scaled.width; ++x) result += scaled.pixels[x] != 0 ? '#' : '.';
  return result;
}

TEST(SixelImage, CellsScaleAcrossKeepingStrokesAndGaps) {
  struct Case {
    const char* row;
    int width;
    const char* scaled;
  };
  const Case cases[] = {
      // The legs of "m": three strokes in six pixels, the gap before the next letter kept.
      {"##.#.##.", 6, "#.#.#."},
      {"##.#.##.", 7, "##.#.#."},
      {"##.#.##.", 8, "##.#.##."},
      // Wider cells repeat the nearest pixel: no stroke grows a grey edge or moves apart.
      {"##.#.##.", 9, "##.#..##."},
      {"##.#.##.", 10, "##..#.###."},
      {"##...##.", 6, "##..#."},
      // A one-pixel stroke is never dropped, however narrow the cell.
      {"...#....", 6, "..#..."},
      {"...#....", 4, ".#.."},
      {"#######.", 6, "#####."},
      {"########", 6, "######"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaledRow(c.row, c.width), c.scaled) << c.row << " to " << c.width;
  }
}

// How many runs of set pixels a row holds.
int Strokes(const TwoColourImage& image, int y) {
  int strokes = 0;
  for (int x = 0; x < image.width; ++x) {
    const bool set = image.pixels[static_cast<std::size_t>(y) * image.width + x] != 0;
    const bool before = x > 0 && image.pixels[static_cast<std::size_t>(y) * image.width + x - 1];
    if (set && !before) ++strokes;
  }
  return strokes;
}

TEST(SixelImage, LettersReadTheSameInTheCellsOfCommonFonts) {
  // The letters and digits side by side in the page's own glyphs, as text on the page stands.
  const std::string text =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 mu gamma omicron";
  TwoColourImage page{static_cast<int>(text.size()) * 8, 8, {}};
  page.pixels.assign(static_cast<std::size_t>(page.width) * 8, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const console::GlyphRows& glyph = console::Glyph8x8(static_cast<std::uint8_t>(text[i]));
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        page.pixels[static_cast<std::size_t>(y) * page.width + i * 8 + x] =
            (glyph[y] >> (7 - x)) & 1;
      }
    }
  }
  struct Cell {
    int width, height;
  };
  for (const Cell cell : {Cell{6, 13}, Cell{7, 14}, Cell{8, 16}, Cell{9, 18}, Cell{10, 20}}) {
    SCOPED_TRACE(::testing::Message() << cell.width << " x " << cell.height);
    const TwoColourImage scaled = terminal::ScaledByCells(page, cell.width, cell.height);
    ASSERT_EQ(scaled.width, page.width / 8 * cell.width);
    ASSERT_EQ(scaled.height, cell.height);
    for (int y = 0; y < cell.height; ++y) {
      // Each row of the taller cell repeats the page row nearest its centre.
      const int source = (2 * y + 1) * 8 / (2 * cell.height);
      EXPECT_EQ(Strokes(scaled, y), Strokes(page, source)) << "row " << y;
    }
  }
}

TEST(SixelImage, AttributeFourMeansSixel) {
  EXPECT_TRUE(terminal::AttributesShowSixel({62, 4, 22}));
  EXPECT_FALSE(terminal::AttributesShowSixel({62, 22}));
  EXPECT_FALSE(terminal::AttributesShowSixel({}));
}

TEST(SixelImage, NothingForAnEmptyOrMismatchedImage) {
  EXPECT_EQ(terminal::SixelOf(TwoColourImage{}), "");
  EXPECT_EQ(terminal::SixelOf(TwoColourImage{2, 2, {1, 0, 1}}), "");
  EXPECT_EQ(terminal::ScaledByCells(TwoColourImage{4, 8, std::vector<std::uint8_t>(32)}, 6, 13)
                .pixels.size(),
            0u);
}

}  // namespace
