// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/fakes.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "console/cp437.hpp"

namespace testing_support {

// Turns screens, pixel pages and fixture files into plain text that assertions can compare and
// print. Screen rows are trimmed or padded in code page 437, one byte to a cell, and converted to
// UTF-8 last, so that columns stay true. Both kinds of picture go through one template, and
// ExpectPage holds a screen's trimmed rows against a page such as FixturePages cuts from a fixture
// file.
std::string RowUtf8(const console::Screen& screen, int row) {
  return console::ToUtf8(screen.RowText(row));
}

std::string RowTrimmed(const console::Screen& screen, int row) {
  std::string text = screen.RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return console::ToUtf8(text);
}

// Columns count from 1 and must rise without overlap, because resize also shortens the row. With
// Inches at 4 and Feet at 45, three blanks come first, Inches fills columns 4 to 9, and 35 more
// blanks lead up to Feet.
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

// Cells count from 1 but pixels from 0: with cells of 8 pixels, row 2, column 3 starts at x = 16,
// y = 8.
std::string CellPixels(const console::GraphicsPage& page, int row, int column) {
  return Rows(page, (column - 1) * console::kCellPixels, (row - 1) * console::kCellPixels,
              console::kCellPixels, console::kCellPixels);
}

std::vector<std::string> FixtureLines(const std::string& name) {
  const std::string path = std::string(DORVANTIX_TEST_FIXTURES) + "/" + name;
  std::ifstream file(path);
  // A missing fixture stops the test here instead of passing as a file without lines.
  if (!file) throw std::runtime_error("no fixture " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::vector<std::vector<std::string>> FixturePages(const std::string& name) {
  std::vector<std::vector<std::string>> pages;
  for (const std::string& line : FixtureLines(name)) {
    if (line.starts_with("@page ")) {
      pages.emplace_back();
    } else if (!pages.empty()) {
      // Lines ahead of the first "@page " belong to no page and are dropped. The number after it
      // is not read, so pages keep the order of the file.
      pages.back().push_back(line);
    }
  }
  return pages;
}

void ExpectPage(const console::Screen& screen, const std::vector<std::string>& page) {
  constexpr int kFirstPauseRow = 18;
  for (int row = 1; row <= static_cast<int>(page.size()); ++row) {
    std::string shown = RowTrimmed(screen, row);
    // Code 255 shows as a blank.
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    const std::string& expected = page[static_cast<std::size_t>(row - 1)];
    if (row >= kFirstPauseRow && shown.size() > expected.size() && shown.starts_with(expected)) {
      // What goes on is a blank or a box line, not more of the text.
      const auto next = static_cast<unsigned char>(shown[expected.size()]);
      // The UTF-8 form of a box line begins with a byte of 0x80 or more. An expected "12"
      // therefore accepts "12 " or "12" with a box line after it, while "123" goes on to the
      // comparison and fails.
      if (next == ' ' || next >= 0x80) continue;
    }
    EXPECT_EQ(shown, expected) << "row " << row;
  }
}

}  // namespace testing_support
