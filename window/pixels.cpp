/*
 * Draws a console frame into an RGB picture, as text cells or as the graphics page, by the frame's
 * mode. Either way every pixel is written, so a picture can be used again without clearing it.
 */
#include "window/pixels.hpp"

#include <array>

#include "console/glyphs.hpp"

namespace window {
namespace {

// Each channel of the VGA's text palette is 0, 85, 170 or 255; brown is dark yellow with its
// green halved.
constexpr std::array<Rgb, 16> kPcColours = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

void RenderPage(const console::Frame& frame, Picture& picture) {
  const Rgb colours[2] = {PageColour(0), PageColour(1)};
  for (int y = 0; y < console::kPageHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      // The pixel's value is the index here, so it must be 0 or 1.
      const Rgb colour = colours[frame.PixelAt(x, y)];
      // Page row 199 fills picture rows 398 and 399, the last two.
      picture.Set(x, 2 * y, colour);
      picture.Set(x, 2 * y + 1, colour);
    }
  }
}

}  // namespace

Rgb PcColour(int number) {
  // The mask keeps the index inside the table: 17 gives colour 1.
  return kPcColours[static_cast<std::size_t>(number & 15)];
}

Rgb PageColour(int colour) {
  return colour == 0 ? kPcColours[0] : kPcColours[15];
}

// Row and column are not checked, and neither is Set, so both must lie on the screen. Row 2,
// column 3 starts at pixel (16, 16).
void RenderTextCell(const console::Frame& frame, int row, int column, bool cursor_shown,
                    Picture& picture) {
  const console::Cell& cell = frame.at(row, column);
  const console::TallGlyphRows& glyph = console::Glyph8x16(cell.code);
  const Rgb ink = PcColour(cell.foreground);
  const Rgb paper = PcColour(cell.background);
  const bool cursor_here = cursor_shown && frame.cursor_row == row && frame.cursor_column == column;
  const int left = (column - 1) * 8;
  const int top = (row - 1) * kTextCellHeight;
  for (int y = 0; y < kTextCellHeight; ++y) {
    const bool underline = cursor_here && y >= kCursorFirstRow && y < kCursorFirstRow + kCursorRows;
    // The cursor's rows replace the glyph's with solid ink, so it takes the cell's own foreground
    // colour.
    const unsigned bits = underline ? 0xFFu : glyph[static_cast<std::size_t>(y)];
    for (int x = 0; x < 8; ++x) {
      // The top bit is the leftmost pixel: at x = 0 the shift is 7.
      picture.Set(left + x, top + y, ((bits >> (7 - x)) & 1u) != 0 ? ink : paper);
    }
  }
}

void Render(const console::Frame& frame, bool cursor_shown, Picture& picture) {
  if (frame.mode == console::DisplayMode::GraphicsPage) {
    RenderPage(frame, picture);
    return;
  }
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      RenderTextCell(frame, row, column, cursor_shown, picture);
    }
  }
}

Picture Render(const console::Frame& frame, bool cursor_shown) {
  Picture picture;
  Render(frame, cursor_shown, picture);
  return picture;
}

}  // namespace window
