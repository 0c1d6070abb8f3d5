// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics page as a sixel image, for terminals that show pixel images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace terminal {

// A picture of colour numbers 0 (black) and 1 (white), row by row from the top left; a pixel of
// kUnpainted is left as the terminal shows it.
inline constexpr std::uint8_t kUnpainted = 2;
struct TwoColourImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height entries
};

// The page's cells are 8 x 8 pixels.
inline constexpr int kPageCellPixels = 8;

// The page scaled cell by cell to cells of cell_width x cell_height pixels, so that each of its
// cells lands on one terminal cell. Larger cells repeat the nearest pixel, so strokes stay sharp.
// Smaller cells merge neighbouring pixel columns (rows): a merged pixel is set when any of its
// pixels is, so no stroke is ever lost, and the merges are chosen cell by cell so that the gaps
// between strokes survive wherever the cell has room for them ("m" keeps its three legs in six
// pixel columns). Empty when the page is not whole cells.
TwoColourImage ScaledByCells(const TwoColourImage& page, int cell_width, int cell_height);

// The image as one sixel sequence (DCS ... ST) in black and white, every pixel painted but the
// unpainted ones. Empty when the image is empty or its pixels do not match its size.
std::string SixelOf(const TwoColourImage& image);

// Whether a device attributes answer says the terminal shows sixel images (attribute 4).
bool AttributesShowSixel(const std::vector<int>& attributes);

}  // namespace terminal
