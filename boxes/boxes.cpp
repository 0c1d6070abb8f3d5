// SPDX-License-Identifier: GPL-2.0-or-later
#include "boxes/boxes.hpp"

#include "console/screen.hpp"
#include "console/text.hpp"

namespace boxes {
namespace {

// Draws framed boxes and the key prompts that close a screen. BoxRow emits one row, FramedBox
// stacks such rows into a frame, and the prompt functions write text inside a finished frame.
// DrawTitledPause stops short of the wait, which TitledPause adds.
constexpr int kTopLeft = 201;
constexpr int kHorizontal = 205;
constexpr int kTopRight = 187;
constexpr int kVertical = 186;
constexpr int kBottomLeft = 200;
constexpr int kBottomRight = 188;

// One row of the box: three print items, so each is placed by the console's fit rule.
void BoxRow(console::Screen& screen, int row, int column, int left, int fill, int width,
            int right) {
  screen.SetCursor(row, column);
  screen.PrintText(console::CharacterOf(left));
  screen.PrintText(console::Repeat(width, fill));
  screen.PrintText(console::CharacterOf(right), true);
}

}  // namespace

void FramedBox(console::Screen& screen, int top, int left, int inner_height, int inner_width) {
  BoxRow(screen, top, left, kTopLeft, kHorizontal, inner_width, kTopRight);
  for (int row = top + 1; row <= top + inner_height; ++row) {
    BoxRow(screen, row, left, kVertical, ' ', inner_width, kVertical);
  }
  // The borders lie outside the inner height, so a box takes inner_height + 2 rows: top 21 with
  // one inner row ends on row 23.
  BoxRow(screen, top + inner_height + 1, left, kBottomLeft, kHorizontal, inner_width, kBottomRight);
}

namespace {

void DrawPausePrompt(console::Screen& screen) {
  FramedBox(screen, 21, 20, 1, 30);
  // FramedBox leaves the cursor below the box, so it must be set back inside. The left border is
  // at column 20, and the 27 characters fill columns 21 to 47 of the inner 21 to 50.
  screen.SetCursor(22, 21);
  screen.PrintText("  Press any key to continue");
}

}  // namespace

void PausePrompt(console::Screen& screen) {
  DrawPausePrompt(screen);
  // Any key ends the wait, an extended key's two characters read as one.
  screen.WaitKey();
}

void DrawTitledPause(console::Screen& screen, int top, int left, int inner_width,
                     std::string_view title, int title_column) {
  FramedBox(screen, top, left, 1, inner_width);
  screen.SetCursor(top + 1, title_column);
  screen.PrintText(title);
  DrawPausePrompt(screen);
}

void TitledPause(console::Screen& screen, int top, int left, int inner_width,
                 std::string_view title, int title_column) {
  DrawTitledPause(screen, top, left, inner_width, title, title_column);
  screen.WaitKey();
}

}  // namespace boxes
