#include "support/fakes.hpp"

#include "console/cp437.hpp"

namespace testing_support {

std::string RowUtf8(const console::Screen& screen, int row) {
  return console::ToUtf8(screen.RowText(row));
}

std::string RowTrimmed(const console::Screen& screen, int row) {
  std::string text = screen.RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return console::ToUtf8(text);
}

std::string Placed(const std::vector<std::pair<int, std::string>>& texts) {
  std::string row;
  for (const auto& [column, text] : texts) {
    row.resize(static_cast<std::size_t>(column - 1), ' ');
    row += text;
  }
  return console::ToUtf8(row);
}

namespace {

template <typename Picture>
std::string Rows(const Picture& picture, int x, int y, int width, int height) {
  std::string text;
  for (int line = y; line < y + height; ++line) {
    for (int column = x; column < x + width; ++column) {
      text += picture.PixelAt(column, line) != 0 ? '#' : '.';
    }
    text += '\n';
  }
  return text;
}

}  // namespace

std::string PixelRows(const console::GraphicsPage& page, int x, int y, int width, int height) {
  return Rows(page, x, y, width, height);
}

std::string PixelRows(const console::Frame& frame, int x, int y, int width, int height) {
  return Rows(frame, x, y, width, height);
}

std::string CellPixels(const console::GraphicsPage& page, int row, int column) {
  return Rows(page, (column - 1) * console::kCellPixels, (row - 1) * console::kCellPixels,
              console::kCellPixels, console::kCellPixels);
}

}  // namespace testing_support
