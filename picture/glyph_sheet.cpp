// SPDX-License-Identifier: GPL-2.0-or-later
// dorvantix-glyph-sheet: writes a PNG picture of all 256 glyphs of one of the program's glyph
// sets, 8 x 8 or 8 x 16, as a 16 x 16 grid, code 16 r + c in row r and column c, each glyph
// scaled up so that its pixels can be told apart. The rows are headed with the decimal code of
// their first cell and the columns with 0 to 15, in the 8 x 8 letters.
//
// Usage: dorvantix-glyph-sheet 8|16 PICTURE.png
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "console/glyphs.hpp"
#include "picture/png_file.hpp"

namespace {

constexpr picture::Rgb kInk{0, 0, 0};
constexpr picture::Rgb kPaper{255, 255, 255};
constexpr picture::Rgb kGrid{170, 170, 170};
constexpr picture::Rgb kMargin{220, 220, 220};
constexpr int kLabelScale = 2;
constexpr int kPad = 2;

class Sheet {
 public:
  Sheet(int width, int height)
      : width_(width), height_(height), rgb_(static_cast<std::size_t>(width * height) * 3) {}

  void Fill(int left, int top, int width, int height, picture::Rgb colour) {
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < left + width; ++x) Set(x, y, colour);
    }
  }
  // A glyph's rows, each pixel as a scale x scale square.
  template <typename Rows>
  void Glyph(int left, int top, const Rows& rows, int scale) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (int bit = 0; bit < 8; ++bit) {
        if (((rows[r] >> (7 - bit)) & 1) == 0) continue;
        Fill(left + bit * scale, top + static_cast<int>(r) * scale, scale, scale, kInk);
      }
    }
  }
  // Text in the 8 x 8 letters, right-aligned to the given edge.
  void Label(int right, int top, const std::string& text) {
    int left = right - static_cast<int>(text.size()) * 8 * kLabelScale;
    for (char c : text) {
      Glyph(left, top, console::Glyph8x8(static_cast<std::uint8_t>(c)), kLabelScale);
      left += 8 * kLabelScale;
    }
  }
  bool Write(const std::string& path, std::string& error) const {
    return picture::WritePng(path, width_, height_, rgb_, error);
  }

 private:
  void Set(int x, int y, picture::Rgb colour) {
    const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 3;
    rgb_[at] = colour.red;
    rgb_[at + 1] = colour.green;
    rgb_[at + 2] = colour.blue;
  }

  int width_;
  int height_;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string set = argc == 3 ? argv[1] : "";
  if (set != "8" && set != "16") {
    std::cerr << "usage: dorvantix-glyph-sheet 8|16 PICTURE.png\n";
    return 2;
  }
  const bool tall = set == "16";
  const int glyph_height = tall ? 16 : 8;
  const int scale = 4;
  // Each cell: the scaled glyph with a white border of kPad pixels, and a grid line of one pixel
  // on each side shared with the neighbours.
  const int cell_width = 8 * scale + 2 * kPad + 1;
  const int cell_height = glyph_height * scale + 2 * kPad + 1;
  const int label = 8 * kLabelScale;
  const int left = 3 * label + 2 * label / 2;
  const int top = label + label;
  const int width = left + 16 * cell_width + 1 + label / 2;
  const int height = top + 16 * cell_height + 1 + label / 2;
  Sheet sheet(width, height);
  sheet.Fill(0, 0, width, height, kMargin);
  sheet.Fill(left, top, 16 * cell_width + 1, 16 * cell_height + 1, kGrid);
  for (int column = 0; column < 16; ++column) {
    const std::string number = std::to_string(column);
    const int number_width = static_cast<int>(number.size()) * label;
    sheet.Label(left + column * cell_width + (cell_width + number_width) / 2, label / 2, number);
  }
  for (int row = 0; row < 16; ++row) {
    const int cell_top = top + row * cell_height;
    sheet.Label(left - label / 2, cell_top + (cell_height - label) / 2, std::to_string(16 * row));
    for (int column = 0; column < 16; ++column) {
      const int cell_left = left + column * cell_width;
      sheet.Fill(cell_left + 1, cell_top + 1, cell_width - 1, cell_height - 1, kPaper);
      const auto code = static_cast<std::uint8_t>(16 * row + column);
      if (tall) {
        sheet.Glyph(cell_left + 1 + kPad, cell_top + 1 + kPad, console::Glyph8x16(code), scale);
      } else {
        sheet.Glyph(cell_left + 1 + kPad, cell_top + 1 + kPad, console::Glyph8x8(code), scale);
      }
    }
  }
  std::string error;
  if (!sheet.Write(argv[2], error)) {
    std::cerr << "dorvantix-glyph-sheet: " << error << "\n";
    return 1;
  }
  return 0;
}
