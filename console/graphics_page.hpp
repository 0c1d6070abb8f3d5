// SPDX-License-Identifier: GPL-2.0-or-later
// The two-colour graphics page: 640 x 200 pixels of colour 0 (black) or 1 (white), with the
// 80 x 25 text grid of 8 x 8 cells, a pen and a current colour for stroke strings and lines.
//
// Coordinates: x 0..639 from the left, y 0..199 from the top. The cell at row r, column c (from 1)
// covers x 8(c - 1) to 8(c - 1) + 7 and y 8(r - 1) to 8(r - 1) + 7.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/screen.hpp"

namespace console {

// The pixels row by row from the top, 80 bytes a row; in each byte the leftmost pixel is the high
// bit, and a set bit is colour 1.
using PagePixels = std::array<std::uint8_t, static_cast<std::size_t>(kPageRowBytes) * kPageHeight>;

class GraphicsPage {
 public:
  // All pixels colour 0, colour 1 current, the pen in the middle of the page.
  GraphicsPage() = default;

  // Colour 0 or 1; 0 outside the page.
  int PixelAt(int x, int y) const;
  // Pixels outside the page are not there to set: a pen that leaves the page draws nothing.
  void SetPixel(int x, int y, int colour);
  const PagePixels& Pixels() const { return pixels_; }

  // Interprets a stroke string from the pen position: moves U, D, L, R, E, F, G, H with a count,
  // M x,y, the prefix B (the next move is not drawn) and C n (makes colour n current). Anything
  // else is fatal ("Illegal function call").
  void DrawStrokes(std::string_view strokes);
  // Sets the line's pixels, both ends included, to the colour, which becomes current; the pen is
  // left at (x2, y2).
  void DrawLine(int x1, int y1, int x2, int y2, int colour);
  int PenX() const { return pen_x_; }
  int PenY() const { return pen_y_; }
  int CurrentColour() const { return colour_; }

  // The text grid: a glyph in colour 1 on colour 0 fills the whole cell.
  void DrawGlyph(int row, int column, std::uint8_t code);
  // Sets every pixel of the cell rows top..bottom to colour 0.
  void ClearCellRows(int top, int bottom);
  // Moves the pixels of the cell rows top + 1..bottom up by one cell row; row bottom becomes
  // colour 0.
  void ScrollCellRows(int top, int bottom);

  // The Unicode letter that a drawing in the cell depicts, for presenters that show the page as
  // text; 0 where the cell holds none. The letter goes with the cell: a glyph drawn over it, a
  // clear or a scroll of its row takes it along.
  void Depict(int row, int column, char32_t letter);
  char32_t DepictedAt(int row, int column) const;
  const std::array<char32_t, static_cast<std::size_t>(kRows) * kColumns>& DepictedLetters() const {
    return depicted_;
  }

 private:
  void Move(int x, int y);
  void StrokeLine(int x1, int y1, int x2, int y2);

  PagePixels pixels_{};
  std::array<char32_t, static_cast<std::size_t>(kRows) * kColumns> depicted_{};
  // The PC puts the pen in the middle of the page when the page is selected.
  int pen_x_ = kPageWidth / 2;
  int pen_y_ = kPageHeight / 2;
  int colour_ = 1;
  bool blank_ = false;
};

}  // namespace console
