// SPDX-License-Identifier: GPL-2.0-or-later
// Reads back screenshots of real terminal emulators running the program, against the screen
// model's own frames:
//   shot_check probe FILE PROGRAM...   writes the terminal's size (rows, columns, pixel width and
//                                      height) to FILE, then runs PROGRAM in its place
//   shot_check page SHOT SIZE          the Greek alphabet page stands in its cells, row 1 at the
//                                      top, the cursor shown after the prompt
//   shot_check page-letters SHOT SIZE  the same, where the terminal draws no cursor over an image
//   shot_check strokes SHOT SIZE       each pixel row of the letters holds as many strokes as
//                                      the page's own row
//   shot_check cursor SHOT SIZE        the main menu's cursor cell does not look blank
//   shot_check highlight SHOT SIZE     the picked unit of the Distance list reads clearly
//   shot_check same SHOT OTHER SIZE    the two shots differ at most within one cell's area: the
//                                      blinking cursor's
// SHOT is a binary PGM of the window; SIZE the file probe wrote.  Exit status 0 when the check
// holds, 1 when it does not.
//
// The page check wants the shot, pixel for pixel, to be the model's page rows 1 to 22 (the
// letters, the box and the prompt) scaled to the terminal's cells, at the text area's place,
// which is searched for within the window's border and scroll bar. A page scrolled by a single
// line, drawn off its cells or cut short differs in thousands of pixels; only the cursor's cell
// is left out, and it must hold the terminal's cursor.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "support/fakes.hpp"
#include "support/program_run.hpp"
#include "terminal/layout.hpp"
#include "terminal/sixel_image.hpp"

namespace {

struct Gray {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

bool ReadPgm(const char* path, Gray& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> image.width >> image.height >> maximum;
  in.get();
  if (!in || magic != "P5" || maximum != 255) return false;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  in.read(reinterpret_cast<char*>(image.pixels.data()),
          static_cast<std::streamsize>(image.pixels.size()));
  return static_cast<bool>(in);
}

struct Size {
  int rows = 0, columns = 0, cell_width = 0, cell_height = 0;
};

bool ReadSize(const char* path, Size& size) {
  std::ifstream in(path);
  int x_pixels = 0;
  int y_pixels = 0;
  in >> size.rows >> size.columns >> x_pixels >> y_pixels;
  if (!in || size.rows <= 0 || size.columns <= 0) return false;
  size.cell_width = x_pixels / size.columns;
  size.cell_height = y_pixels / size.rows;
  return size.cell_width > 0 && size.cell_height > 0;
}

// The last frame the model shows for a key script, the program run headless.
console::Frame ModelFrame(const std::string& keys) {
  testing_support::ScriptedKeys script;
  script.Keys(keys);
  const std::vector<console::Frame> frames = testing_support::FramesOfRun(script);
  return frames.empty() ? console::Frame{} : frames.back();
}

// The page rows in use on the Greek page: the letters, the box and the pause prompt.
constexpr int kPageRows = 22;
constexpr int kLetterRows = 12;

// Where the terminal's text area starts in the shot: the offset at which the page's pixels,
// scaled to the cells, match best. Returns the number of pixels that differ there.
// Cells narrower than the page's show only the drawings as pictures, the rest as the terminal's
// own text: there only the drawings' cells are compared pixel for pixel.
bool Compared(const console::Frame& page, const Size& size, int cell_x, int cell_y) {
  return size.cell_width >= console::kCellPixels ||
         !terminal::PageCellIsItsCharacter(page, cell_y + 1, cell_x + 1);
}

long BestPlacement(const Gray& shot, const terminal::TwoColourImage& expected, const Size& size,
                   const console::Frame& page, int cursor_x, int cursor_y, int& left, int& top) {
  long best = -1;
  for (int dy = 0; dy + expected.height <= shot.height && dy <= 40; ++dy) {
    for (int dx = 0; dx + expected.width <= shot.width && dx <= 40; ++dx) {
      long differing = 0;
      for (int y = 0; y < expected.height && (best < 0 || differing < best); ++y) {
        for (int x = 0; x < expected.width; ++x) {
          if (x / size.cell_width == cursor_x && y / size.cell_height == cursor_y) continue;
          if (!Compared(page, size, x / size.cell_width, y / size.cell_height)) continue;
          const bool lit = shot.at(dx + x, dy + y) > 127;
          if (lit != (expected.pixels[static_cast<std::size_t>(y) * expected.width + x] != 0)) {
            ++differing;
          }
        }
      }
      if (best < 0 || differing < best) {
        best = differing;
        left = dx;
        top = dy;
      }
    }
  }
  return best;
}

terminal::TwoColourImage PageRows(const console::Frame& page, int rows) {
  terminal::TwoColourImage image{console::kPageWidth, rows * console::kCellPixels, {}};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      image.pixels.push_back(static_cast<std::uint8_t>(page.PixelAt(x, y)));
    }
  }
  return image;
}

int Strokes(const std::vector<bool>& row) {
  int strokes = 0;
  for (std::size_t x = 0; x < row.size(); ++x) strokes += row[x] && (x == 0 || !row[x - 1]);
  return strokes;
}

int CheckPage(const Gray& shot, const Size& size, bool strokes_only, bool cursor_required = true) {
  const console::Frame page = ModelFrame("a");
  if (page.mode != console::DisplayMode::GraphicsPage) return 2;
  const terminal::TwoColourImage expected =
      terminal::ScaledByCells(PageRows(page, kPageRows), size.cell_width, size.cell_height);
  const int cursor_x = page.cursor_column - 1;
  const int cursor_y = page.cursor_row - 1;
  int left = 0;
  int top = 0;
  const long differing = BestPlacement(shot, expected, size, page, cursor_x, cursor_y, left, top);
  std::printf("text area at %d, %d; %ld of %zu pixels differ from the page\n", left, top, differing,
              expected.pixels.size());
  // The cells left to the terminal's text: lit where the page has a character, dark elsewhere.
  int wrong_text_cells = 0;
  for (int row = 0; row < kPageRows; ++row) {
    for (int column = 0; column < console::kColumns; ++column) {
      if (Compared(page, size, column, row) || (row == cursor_y && column == cursor_x)) continue;
      const std::uint8_t code = page.at(row + 1, column + 1).code;
      const bool character = code != ' ' && code != 0 && code != 255;
      int lit = 0;
      for (int y = 0; y < size.cell_height; ++y) {
        for (int x = 0; x < size.cell_width; ++x) {
          lit +=
              shot.at(left + column * size.cell_width + x, top + row * size.cell_height + y) > 127;
        }
      }
      if ((lit > 0) != character) {
        if (++wrong_text_cells <= 5) {
          std::printf("text cell (row %d, column %d): %d lit pixels\n", row + 1, column + 1, lit);
        }
      }
    }
  }
  if (size.cell_width < console::kCellPixels) {
    std::printf("%d text cells wrong\n", wrong_text_cells);
  }
  if (strokes_only) {
    // Letters read the same when every pixel row of them has the page's strokes.
    int wrong_rows = 0;
    for (int y = 0; y < kLetterRows * size.cell_height; ++y) {
      const int cell_row = y / size.cell_height;
      const int in_cell = y % size.cell_height;
      // The page row the terminal row shows: the one nearest its centre within the cell.
      const int source =
          cell_row * console::kCellPixels +
          std::min(console::kCellPixels - 1,
                   (2 * in_cell + 1) * console::kCellPixels / (2 * size.cell_height));
      std::vector<bool> shown;
      std::vector<bool> drawn;
      // Cell by cell, each followed by a gap, so that strokes of neighbouring cells stay apart.
      for (int column = 0; column < console::kColumns; ++column) {
        if (!Compared(page, size, column, cell_row)) continue;
        for (int x = 0; x < size.cell_width; ++x) {
          shown.push_back(shot.at(left + column * size.cell_width + x, top + y) > 127);
        }
        shown.push_back(false);
        for (int x = 0; x < console::kCellPixels; ++x) {
          drawn.push_back(page.PixelAt(column * console::kCellPixels + x, source) != 0);
        }
        drawn.push_back(false);
      }
      if (Strokes(shown) != Strokes(drawn)) {
        std::printf("row %d: %d strokes, the page has %d\n", y, Strokes(shown), Strokes(drawn));
        ++wrong_rows;
      }
    }
    return wrong_rows == 0 ? 0 : 1;
  }
  // The cursor's cell, blank on the page, shows the terminal's cursor.
  int lit = 0;
  for (int y = 0; y < size.cell_height; ++y) {
    for (int x = 0; x < size.cell_width; ++x) {
      lit += shot.at(left + cursor_x * size.cell_width + x, top + cursor_y * size.cell_height + y) >
             127;
    }
  }
  std::printf("cursor cell (row %d, column %d): %d lit pixels\n", page.cursor_row,
              page.cursor_column, lit);
  return differing == 0 && wrong_text_cells == 0 && (lit > 0 || !cursor_required) ? 0 : 1;
}

// The text area's top left: the terminal's border is as wide on every side, and a scroll bar,
// if any, stands at the left.
void TextArea(const Gray& shot, const Size& size, int& left, int& top) {
  top = (shot.height - size.rows * size.cell_height) / 2;
  left = shot.width - size.columns * size.cell_width - top;
}

// The shot's pixels of one cell (row and column from 1).
std::vector<int> CellPixels(const Gray& shot, const Size& size, int row, int column) {
  int left = 0;
  int top = 0;
  TextArea(shot, size, left, top);
  std::vector<int> pixels;
  for (int y = 0; y < size.cell_height; ++y) {
    for (int x = 0; x < size.cell_width; ++x) {
      pixels.push_back(shot.at(left + (column - 1) * size.cell_width + x,
                               top + (row - 1) * size.cell_height + y));
    }
  }
  return pixels;
}

int CheckCursor(const Gray& shot, const Size& size) {
  const console::Frame menu = ModelFrame("");
  const std::vector<int> cursor = CellPixels(shot, size, menu.cursor_row, menu.cursor_column);
  // A cell of the same row that the menu leaves blank, as the cursor's would look without it.
  const std::vector<int> blank = CellPixels(shot, size, menu.cursor_row, console::kColumns - 1);
  const bool shown = cursor != blank;
  std::printf("cursor cell (row %d, column %d) %s\n", menu.cursor_row, menu.cursor_column,
              shown ? "differs from a blank cell" : "looks blank");
  return shown ? 0 : 1;
}

double Luminance(int gray) {
  const double c = gray / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int CheckHighlight(const Gray& shot, const Size& size) {
  const console::Frame picker = ModelFrame("i1");
  // The highlighted cells: those with the highlight's background.
  std::map<int, long> levels;
  int cells = 0;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      if (picker.at(row, column).background != console::kHighlightBackground) continue;
      ++cells;
      for (const int pixel : CellPixels(shot, size, row, column)) ++levels[pixel];
    }
  }
  if (cells == 0 || levels.size() < 2) {
    std::printf("no highlight found (%d cells, %zu grey levels)\n", cells, levels.size());
    return 1;
  }
  // The commonest level is the highlight's background, the next its text.
  std::vector<std::pair<long, int>> by_count;
  for (const auto& [level, count] : levels) by_count.push_back({count, level});
  std::sort(by_count.rbegin(), by_count.rend());
  const double background = Luminance(by_count[0].second);
  const double text = Luminance(by_count[1].second);
  const double contrast = (std::max(background, text) + 0.05) / (std::min(background, text) + 0.05);
  std::printf("highlight: text grey %d on %d, contrast %.1f : 1\n", by_count[1].second,
              by_count[0].second, contrast);
  // The contrast that web guidelines ask of body text at their stricter level.
  return contrast >= 7.0 ? 0 : 1;
}

// Where a blinking cursor stands, two shots of one screen may differ; anywhere else they may not.
int CheckSame(const Gray& shot, const Gray& other, const Size& size) {
  if (shot.width != other.width || shot.height != other.height) return 1;
  int left = shot.width;
  int right = -1;
  int top = shot.height;
  int bottom = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.at(x, y) == other.at(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return 0;
  return right - left < size.cell_width && bottom - top < size.cell_height ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "probe" && argc > 3) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 2;
    {
      std::ofstream out(argv[2]);
      out << size.ws_row << ' ' << size.ws_col << ' ' << size.ws_xpixel << ' ' << size.ws_ypixel
          << '\n';
    }
    execvp(argv[3], argv + 3);
    return 127;
  }
  Gray shot;
  Size size;
  if (command == "same") {
    Gray other;
    if (argc != 5 || !ReadPgm(argv[2], shot) || !ReadPgm(argv[3], other) ||
        !ReadSize(argv[4], size)) {
      return 2;
    }
    return CheckSame(shot, other, size);
  }
  if (argc != 4 || !ReadPgm(argv[2], shot) || !ReadSize(argv[3], size)) {
    std::cerr << "usage: shot_check probe|page|strokes|cursor|highlight|same ...\n";
    return 2;
  }
  if (command == "page") return CheckPage(shot, size, false);
  if (command == "page-letters") return CheckPage(shot, size, false, false);
  if (command == "strokes") return CheckPage(shot, size, true);
  if (command == "cursor") return CheckCursor(shot, size);
  if (command == "highlight") return CheckHighlight(shot, size);
  return 2;
}
