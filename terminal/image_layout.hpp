// SPDX-License-Identifier: GPL-2.0-or-later
// Where the graphics page's image goes on a terminal that shows images, and what it holds: the
// terminal's cells measured, the lines the image may cover, the cells it leaves to the text.
#pragma once

#include <optional>

#include "console/screen.hpp"
#include "terminal/sixel_image.hpp"

namespace terminal {

// The terminal's window as the pseudo-terminal reports it (TIOCGWINSZ).
struct WindowSize {
  int cells_across = 0;
  int cells_down = 0;
  int pixel_width = 0;  // 0 where the terminal keeps its pixel size to itself
  int pixel_height = 0;
};

struct ImageLayout {
  int cell_width = 0;  // pixels of one of the terminal's cells
  int cell_height = 0;
  int covered_lines = 0;  // the terminal lines the image covers, from the top
};

// The image's layout on a terminal of `screen_lines` lines: nothing where the cells' pixel size is
// unknown or no line fits. A terminal may scroll the whole screen up when an image reaches its
// bottom line (some move the cursor to the line below the image, and terminals disagree on what
// their sixel scrolling mode means), so the image, counted in whole sixel bands of six pixel
// rows, always ends above the bottom line: drawn from the top left it never moves the cursor off
// the screen, whatever that mode.
std::optional<ImageLayout> LayoutImage(int screen_lines, const WindowSize& window);

// The terminal cell the cursor shows in, counted from 0.
struct CursorCell {
  int line = 0;
  int column = 0;
  bool shown = false;
};

// The page's rows from `first` (counted from 1) that the layout covers, scaled to the terminal's
// cells. Left unpainted, so that the terminal shows what the writer put there: the cursor's cell,
// and in cells narrower than the page's every cell that is its character (there the page's 8 x 8
// letters lose too much to read well, "g" turning to "y", and the terminal's own font, made for
// its cells, shows them better). Empty where the page cannot be scaled to the cells.
TwoColourImage PageImage(const console::Frame& frame, int first, const ImageLayout& layout,
                         const CursorCell& cursor);

}  // namespace terminal
