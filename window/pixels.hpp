// The picture a PC's VGA shows for a frame, as RGB pixels: the window edition draws it and
// dorvantix-snap writes it to a file, so the two show the same pixels.
//
// Coordinates: x 0..639 from the left, y 0..399 from the top. The text screen is 80 x 25 cells of
// 8 x 16 pixels; the graphics page's 640 x 200 pixels each cover two picture rows, as the PC's
// monitor showed them.
#pragma once

#include <cstdint>
#include <vector>

#include "console/screen.hpp"

namespace window {

inline constexpr int kPictureWidth = console::kColumns * 8;
inline constexpr int kPictureHeight = 400;
inline constexpr int kTextCellHeight = kPictureHeight / console::kRows;

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The 16 colours of the PC console as the VGA's palette gives them.
Rgb PcColour(int number);
// The graphics page's colours 0 and 1.
Rgb PageColour(int colour);

struct Picture {
  // Row by row from the top, three bytes a pixel: red, green, blue.
  std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(kPictureWidth * kPictureHeight * 3);

  Rgb At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * kPictureWidth + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
  void Set(int x, int y, Rgb colour) {
    const std::size_t at = (static_cast<std::size_t>(y) * kPictureWidth + x) * 3;
    rgb[at] = colour.red;
    rgb[at + 1] = colour.green;
    rgb[at + 2] = colour.blue;
  }
};

// The rectangle of picture pixels that the text cursor covers in its cell: the VGA's underline
// on pixel rows 13 and 14 of the 16.
inline constexpr int kCursorFirstRow = 13;
inline constexpr int kCursorRows = 2;

// Draws the whole frame. The cursor shows only on the text screen, and only when cursor_shown is
// set (the window blinks it by drawing the frame both ways).
void Render(const console::Frame& frame, bool cursor_shown, Picture& picture);
Picture Render(const console::Frame& frame, bool cursor_shown);

// Draws one cell of the text screen (row and column from 1), with the cursor or without it.
void RenderTextCell(const console::Frame& frame, int row, int column, bool cursor_shown,
                    Picture& picture);

}  // namespace window
