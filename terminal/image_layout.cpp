// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/image_layout.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "terminal/layout.hpp"

namespace terminal {

std::optional<ImageLayout> LayoutImage(int screen_lines, const WindowSize& window) {
  if (window.cells_across <= 0 || window.cells_down <= 0) return std::nullopt;
  ImageLayout layout;
  // Whole pixels only: 1000 pixels over 80 cells give 12. The result is 0 when the terminal
  // reports no pixel size, and the check below then refuses the layout.
  layout.cell_width = window.pixel_width / window.cells_across;
  layout.cell_height = window.pixel_height / window.cells_down;
  if (layout.cell_width <= 0 || layout.cell_height <= 0) return std::nullopt;
  const int room = (screen_lines - 1) * layout.cell_height;
  layout.covered_lines = std::min({screen_lines, console::kRows, screen_lines - 1});
  // Drops lines until the height, rounded up to whole bands of six, fits above the bottom line.
  // With 11 lines of 16 pixels the room is 160: ten lines round up to 162, so nine are covered,
  // exactly 144.
  while (layout.covered_lines > 0 &&
         (layout.covered_lines * layout.cell_height + 5) / 6 * 6 > room) {
    --layout.covered_lines;
  }
  if (layout.covered_lines <= 0) return std::nullopt;
  return layout;
}

namespace {

void LeaveCellUnpainted(TwoColourImage& image, const ImageLayout& layout, int line, int column) {
  for (int y = 0; y < layout.cell_height; ++y) {
    // Pixels lie row by row, and line and column count from 0 in terminal cells, so this works on
    // the scaled image only.
    const auto start = static_cast<std::size_t>(line * layout.cell_height + y) * image.width +
                       static_cast<std::size_t>(column * layout.cell_width);
    std::fill_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(start), layout.cell_width,
                kUnpainted);
  }
}

}  // namespace

TwoColourImage PageImage(const console::Frame& frame, int first, const ImageLayout& layout,
                         const CursorCell& cursor) {
  TwoColourImage page{console::kPageWidth, layout.covered_lines * console::kCellPixels, {}};
  page.pixels.reserve(static_cast<std::size_t>(page.width) * page.height);
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      // With first 3 and cells of 8 pixels, the top row read is page row 16.
      page.pixels.push_back(
          static_cast<std::uint8_t>(frame.PixelAt(x, (first - 1) * console::kCellPixels + y)));
    }
  }
  TwoColourImage image = ScaledByCells(page, layout.cell_width, layout.cell_height);
  // An empty image has no pixels for the fills below to write into.
  if (image.pixels.empty()) return image;
  if (layout.cell_width < console::kCellPixels) {
    for (int line = 0; line < layout.covered_lines; ++line) {
      for (int column = 0; column < console::kColumns; ++column) {
        // The page counts its rows and columns from 1, the image from 0.
        if (PageCellIsItsCharacter(frame, first + line, column + 1)) {
          LeaveCellUnpainted(image, layout, line, column);
        }
      }
    }
  }
  // The cursor may stand below the covered lines; a fill there would run outside the image's
  // pixels.
  if (cursor.shown && cursor.line >= 0 && cursor.line < layout.covered_lines &&
      cursor.column >= 0 && cursor.column < console::kColumns) {
    LeaveCellUnpainted(image, layout, cursor.line, cursor.column);
  }
  return image;
}

}  // namespace terminal
