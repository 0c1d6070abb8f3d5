// SPDX-License-Identifier: GPL-2.0-or-later
// The picture a PC's VGA shows for a frame, as RGB pixels, and its scaling to the size it is shown
// at: the window edition draws it and dorvantix-snap writes it to a file, so the two show the same
// pixels.
//
// The text screen is 720 x 400: 80 x 25 cells of 9 x 16 dots, as the VGA's text mode drew them.
// The graphics page is 640 x 400: its 640 x 200 pixels each cover two picture rows. On the PC's
// monitor both filled the same 4:3 picture, so a picture is shown through its display area, not
// pixel for pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/screen.hpp"

namespace picture {

// The PC's cursor blinks on for a quarter of a second, then off for as long.
inline constexpr int kCursorBlinkMillis = 250;

inline constexpr int kCellWidth = 9;
inline constexpr int kTextWidth = console::kColumns * kCellWidth;
inline constexpr int kPageWidth = console::kPageWidth;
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
  // kTextWidth for the text screen, kPageWidth for the graphics page.
  int width = kTextWidth;
  int height = kPictureHeight;
  // Row by row from the top, three bytes a pixel: red, green, blue.
  std::vector<std::uint8_t> rgb =
      std::vector<std::uint8_t>(static_cast<std::size_t>(kTextWidth) * kPictureHeight * 3);

  Rgb At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                           3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
  void Set(int x, int y, Rgb colour) {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                           3;
    rgb[at] = colour.red;
    rgb[at + 1] = colour.green;
    rgb[at + 2] = colour.blue;
  }
  // Makes the picture width x kPictureHeight, keeping its buffer when the size is already so.
  void Resize(int new_width);
};

// The rectangle of picture pixels that the text cursor covers in its cell: the VGA's underline
// on pixel rows 13 and 14 of the 16, across all nine dots.
inline constexpr int kCursorFirstRow = 13;
inline constexpr int kCursorRows = 2;

// Draws the whole frame; the picture takes the width of the frame's mode. The cursor shows only
// on the text screen, and only when cursor_shown is set (the window blinks it by drawing the frame
// both ways).
void Render(const console::Frame& frame, bool cursor_shown, Picture& picture);
Picture Render(const console::Frame& frame, bool cursor_shown);

// Draws one cell of the text screen (row and column from 1), with the cursor or without it, into
// a picture of the text screen.
void RenderTextCell(const console::Frame& frame, int row, int column, bool cursor_shown,
                    Picture& picture);

// How the picture's shape is kept: as the PC's 4:3 monitor showed it (its pixels taller than
// wide), or with square pixels (the text screen 720:400, the graphics page filling the same
// shape).
enum class Aspect { Monitor, SquarePixels };

struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Area&) const = default;
};

// The largest area of the given aspect that fits a surface of width x height, centred in it.
Area DisplayArea(int width, int height, Aspect aspect);

// Pixels in memory: bytes_per_pixel bytes each (3 or 4, one a channel), pitch bytes a row.
struct PixelRows {
  std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::size_t pitch = 0;
};

// For each target pixel along one axis, the source pixels it covers and how much of it each
// covers, in 65536ths, summing to 65536, what rounding down left given to the largest share. Both
// are laid on a common scale: source pixel j spans [j * to, (j + 1) * to) and target pixel i spans
// [i * from, (i + 1) * from). ScaleSharp weighs with these, and so does the web page's scaler.
struct ScaleTaps {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<std::uint32_t> weight;  // count[i] entries for target i, from offset[i]
  std::vector<std::size_t> offset;
};
ScaleTaps ScaleTapsOf(int from, int to);

// Scales source onto the whole of target, drawing only the target pixels inside part (target
// coordinates). The result is that of enlarging by whole factors with each pixel repeated and then
// taking the mean of what every target pixel covers: PC pixels keep their edges, and only a pixel
// that straddles an edge is a blend of its two sides. Where the target is a whole multiple of the
// source, every pixel is repeated exactly.
void ScaleSharp(const PixelRows& source, const PixelRows& target, int bytes_per_pixel,
                const Area& part);

// The taps of one scaling, both ways, worked out once for the many parts of a frame that are drawn
// at the same size.
struct Scaling {
  int source_width = 0;
  int source_height = 0;
  int target_width = 0;
  int target_height = 0;
  ScaleTaps across;
  ScaleTaps down;
  bool Fits(int from_width, int from_height, int to_width, int to_height) const {
    return source_width == from_width && source_height == from_height && target_width == to_width &&
           target_height == to_height;
  }
};
Scaling ScalingOf(int source_width, int source_height, int target_width, int target_height);

// The same with the taps given: scaling fits source's and target's sizes.
void ScaleSharp(const PixelRows& source, const PixelRows& target, int bytes_per_pixel,
                const Area& part, const Scaling& scaling);

// The picture scaled to width x height, as RGB rows.
std::vector<std::uint8_t> ScaledRgb(const Picture& picture, int width, int height);

// The target pixels that a change to the source pixels in changed (source coordinates) touches,
// when source_width x source_height is scaled to target_width x target_height.
Area TouchedArea(const Area& changed, int source_width, int source_height, int target_width,
                 int target_height);

}  // namespace picture
