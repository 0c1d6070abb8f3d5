// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/graphics_page.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <optional>

#include "console/fatal.hpp"
#include "console/glyphs.hpp"

namespace console {
namespace {

// Keeps a one-bit-per-pixel page and draws on it with a pen, with lines and with text glyphs.
// DrawStrokes parses a command string and sends each movement through Move, which draws with
// StrokeLine unless the move is blank; pixels then go through SetPixel, which clips them. Text
// works on whole cells instead, and there the pixels and the depicted letters must change
// together. Pen, colour and a pending blank prefix persist between calls.
constexpr int kLargestCount = 32767;

struct Direction {
  char letter;
  int dx;
  int dy;
};
constexpr Direction kDirections[] = {
    {'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
    {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1},
};

// Never returns, so callers may dereference an optional right after the check that leads here.
[[noreturn]] void BadStrokes() {
  FatalError(message::IllegalFunctionCall, "DrawStrokes");
}

char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The unsigned decimal number directly at the reading position, if there is one.
std::optional<int> ReadCount(std::string_view text, std::size_t& at) {
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
  int value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at] - '0');
    // Checked after every digit, so value never grows past 327679 before the error is raised and
    // the int cannot overflow, however long the digit run.
    if (value > kLargestCount) FatalError(message::Overflow, "DrawStrokes");
    ++at;
  }
  return value;
}

}  // namespace

int GraphicsPage::PixelAt(int x, int y) const {
  if (x < 0 || x >= kPageWidth || y < 0 || y >= kPageHeight) return 0;
  // For x = 10, y = 2 this is byte 2 * 80 + 1 = 161, and the shift of 5 brings down the third bit
  // from the left.
  const std::uint8_t byte =
      pixels_[static_cast<std::size_t>(y) * kPageRowBytes + static_cast<std::size_t>(x / 8)];
  return (byte >> (7 - x % 8)) & 1;
}

void GraphicsPage::SetPixel(int x, int y, int colour) {
  if (x < 0 || x >= kPageWidth || y < 0 || y >= kPageHeight) return;
  std::uint8_t& byte =
      pixels_[static_cast<std::size_t>(y) * kPageRowBytes + static_cast<std::size_t>(x / 8)];
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
  byte = static_cast<std::uint8_t>(colour != 0 ? byte | bit : byte & ~bit);
}

void GraphicsPage::StrokeLine(int x1, int y1, int x2, int y2) {
  // Every step moves one pixel along the longer axis; the shorter one follows the nearest pixel.
  // For the strokes' horizontal, vertical and 45-degree lines that is one pixel per count.
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1;
  const int sy = y2 >= y1 ? 1 : -1;
  const int steps = std::max(dx, dy);
  // Holds the drift along the shorter axis, scaled by twice the longer length to stay in integers.
  // From (0,0) to (4,2) it runs 4, 8, and 8 > 4 steps y and leaves 0, giving (0,0), (1,0), (2,1),
  // (3,1), (4,2). An exact half does not step yet.
  int error = 0;
  int x = x1;
  int y = y1;
  // The bound is inclusive so that both ends are set; a line of zero length still sets its one
  // pixel.
  for (int step = 0; step <= steps; ++step) {
    SetPixel(x, y, colour_);
    if (dx >= dy) {
      x += sx;
      error += 2 * dy;
      if (error > dx) {
        y += sy;
        error -= 2 * dx;
      }
    } else {
      y += sy;
      error += 2 * dx;
      if (error > dy) {
        x += sx;
        error -= 2 * dy;
      }
    }
  }
}

void GraphicsPage::Move(int x, int y) {
  if (!blank_) StrokeLine(pen_x_, pen_y_, x, y);
  pen_x_ = x;
  pen_y_ = y;
  // The prefix covers a single move, so it is dropped here whether or not a line was drawn.
  blank_ = false;
}

// Commands take effect as they are read, so whatever precedes a faulty one stays drawn when the
// error is raised.
void GraphicsPage::DrawStrokes(std::string_view strokes) {
  std::size_t at = 0;
  while (at < strokes.size()) {
    const char command = UpperCase(strokes[at++]);
    if (command == ' ') continue;
    if (command == 'B') {
      blank_ = true;
      continue;
    }
    if (command == 'C') {
      const std::optional<int> colour = ReadCount(strokes, at);
      if (!colour || *colour > 1) BadStrokes();
      colour_ = *colour;
      continue;
    }
    if (command == 'M') {
      const std::optional<int> x = ReadCount(strokes, at);
      // ReadCount skips no spaces and takes no sign, so the comma must directly follow the first
      // number, and both coordinates are absolute.
      if (!x || at >= strokes.size() || strokes[at] != ',') BadStrokes();
      ++at;
      const std::optional<int> y = ReadCount(strokes, at);
      if (!y) BadStrokes();
      Move(*x, *y);
      continue;
    }
    const Direction* direction = nullptr;
    for (const Direction& d : kDirections) {
      if (d.letter == command) direction = &d;
    }
    if (direction == nullptr) BadStrokes();
    // A move without its count goes one pixel, as on the PC.
    const int count = ReadCount(strokes, at).value_or(1);
    // From the middle of the page, (320,100), E10 ends at (330,90): a diagonal count applies to
    // both axes.
    Move(pen_x_ + direction->dx * count, pen_y_ + direction->dy * count);
  }
}

void GraphicsPage::DrawLine(int x1, int y1, int x2, int y2, int colour) {
  // Tested before anything changes, so a rejected colour leaves page, pen and current colour as
  // they were.
  if (colour < 0 || colour > 1) FatalError(message::IllegalFunctionCall, "DrawLine");
  colour_ = colour;
  StrokeLine(x1, y1, x2, y2);
  pen_x_ = x2;
  pen_y_ = y2;
}

void GraphicsPage::DrawGlyph(int row, int column, std::uint8_t code) {
  const GlyphRows& glyph = Glyph8x8(code);
  const int top = (row - 1) * kCellPixels;
  for (int line = 0; line < kCellPixels; ++line) {
    // A cell is one byte wide, so each glyph row replaces a whole byte without masking. Row 2,
    // column 3 starts at byte 8 * 80 + 2 = 642. Row and column are not checked here and must lie
    // on the grid.
    pixels_[static_cast<std::size_t>((top + line) * kPageRowBytes + column - 1)] =
        glyph[static_cast<std::size_t>(line)];
  }
  depicted_[CellIndex(row, column)] = 0;
}

void GraphicsPage::ClearCellRows(int top, int bottom) {
  assert(top >= 1 && top <= bottom && bottom <= kRows);
  const auto first =
      pixels_.begin() + static_cast<std::ptrdiff_t>(top - 1) * kCellPixels * kPageRowBytes;
  // Since bottom counts from 1, this is the start of the row after it, the exclusive end that
  // std::fill expects.
  const auto last =
      pixels_.begin() + static_cast<std::ptrdiff_t>(bottom) * kCellPixels * kPageRowBytes;
  std::fill(first, last, std::uint8_t{0});
  std::fill(depicted_.begin() + static_cast<std::ptrdiff_t>(top - 1) * kColumns,
            depicted_.begin() + static_cast<std::ptrdiff_t>(bottom) * kColumns, char32_t{0});
}

void GraphicsPage::ScrollCellRows(int top, int bottom) {
  assert(top >= 1 && top <= bottom && bottom <= kRows);
  constexpr int kCellRowBytes = kCellPixels * kPageRowBytes;
  // The destination starts before the source, so the forward copy is sound although the ranges
  // overlap. When top equals bottom nothing is copied and the row is only cleared.
  std::copy(pixels_.begin() + static_cast<std::ptrdiff_t>(top) * kCellRowBytes,
            pixels_.begin() + static_cast<std::ptrdiff_t>(bottom) * kCellRowBytes,
            pixels_.begin() + static_cast<std::ptrdiff_t>(top - 1) * kCellRowBytes);
  std::copy(depicted_.begin() + static_cast<std::ptrdiff_t>(top) * kColumns,
            depicted_.begin() + static_cast<std::ptrdiff_t>(bottom) * kColumns,
            depicted_.begin() + static_cast<std::ptrdiff_t>(top - 1) * kColumns);
  ClearCellRows(bottom, bottom);
}

void GraphicsPage::Depict(int row, int column, char32_t letter) {
  depicted_[CellIndex(row, column)] = letter;
}

char32_t GraphicsPage::DepictedAt(int row, int column) const {
  return depicted_[CellIndex(row, column)];
}

}  // namespace console
