// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/line_input.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "console/numbers.hpp"
#include "console/screen.hpp"

namespace console {
namespace {

// Asks for a number until one is accepted. Each round of InputNumber prints the prompt, lets a new
// LineEditor collect keys up to Enter and gives the line to ReadTypedNumber. The editor keeps one
// cell record per typed character, so that Backspace and Escape blank the right place even after
// scrolling.
constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr char kEscape = 27;

// Where an echoed character stands, counted so that it can be found again after the viewport
// scrolled under it. Row 25 below the viewport never scrolls.
struct EchoedCell {
  bool below_viewport;
  std::uint64_t row_plus_scrolls;
  int column;
};

class LineEditor {
 public:
  explicit LineEditor(Screen& screen) : screen_(screen) {}

  std::string Read() {
    for (;;) {
      const KeyText key = screen_.WaitKey();
      // Extended keys have no meaning in the line.
      if (key.size() != 1) continue;
      const char c = key[0];
      if (c == kEnter) return line_;
      if (c == kBackspace) {
        EraseLast();
      } else if (c == kEscape) {
        while (!line_.empty()) EraseLast();
      } else if (static_cast<unsigned char>(c) >= ' ') {
        // The unsigned cast in the test lets codes from 128 up through, which are negative where
        // char is signed.
        Type(c);
      }
    }
  }

 private:
  void Type(char c) {
    if (line_.size() >= kMaxInputLine) {
      screen_.Beep();
      return;
    }
    screen_.WriteCharacter(static_cast<std::uint8_t>(c));
    line_ += c;
    const int row = screen_.CursorRow();
    const bool below = row > screen_.ViewportBottom();
    // A character on row 10 after 3 scrolls is stored as 13; two scrolls later 13 - 5 finds it on
    // row 8.
    cells_.push_back(
        {below, row + (below ? 0 : screen_.ScrollCount()), screen_.CursorColumn() - 1});
  }

  void EraseLast() {
    if (line_.empty()) return;
    // Text and cell are both dropped before the visibility check, so the two stay equally long.
    line_.pop_back();
    const EchoedCell cell = cells_.back();
    cells_.pop_back();
    const std::uint64_t scrolls = cell.below_viewport ? 0 : screen_.ScrollCount();
    // Comparing before subtracting keeps the unsigned difference below from wrapping around.
    if (!cell.below_viewport &&
        cell.row_plus_scrolls < scrolls + static_cast<std::uint64_t>(screen_.ViewportTop())) {
      return;  // scrolled out of the viewport: nothing left on screen to erase
    }
    const int row = static_cast<int>(cell.row_plus_scrolls - scrolls);
    screen_.SetCursor(row, cell.column);
    screen_.WriteCharacter(' ');
    // Writing the blank moved the cursor on; it goes back so the next key lands in the freed cell.
    screen_.SetCursor(row, cell.column);
  }

  Screen& screen_;
  std::string line_;
  std::vector<EchoedCell> cells_;
};

}  // namespace

float InputNumber(Screen& screen, std::string_view prompt) {
  for (;;) {
    screen.WriteText(prompt);
    screen.WriteText("? ");
    const std::string line = LineEditor(screen).Read();
    screen.EndLine();
    const TypedNumber number = ReadTypedNumber(line);
    // Enter on an empty or blank line also ends here, with 0.
    if (number.status == TypedNumberStatus::Accepted) return number.value;
    if (number.status == TypedNumberStatus::Overflow) {
      screen.EndLine();
      screen.PrintText("Overflow");
    }
    screen.EndLine();
    screen.PrintText("Redo from start");
    screen.EndLine();
  }
}

}  // namespace console
