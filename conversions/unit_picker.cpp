// SPDX-License-Identifier: GPL-2.0-or-later
#include "conversions/unit_picker.hpp"

#include <string>

#include "console/keys.hpp"
#include "console/numbers.hpp"
#include "console/screen.hpp"

namespace conversions {
namespace {

// Runs one pick over a two-column list and yields the entry on which Enter is pressed. FromPick
// and ToPick draw their own headings, and both must leave the cursor on row 4 for PrintEntries,
// because UnitPicker works out rows by itself and not from what was printed. RunPick then
// highlights the current entry, waits for a key, prints the entry again in normal colours and
// moves. The entry number and the position text change together, so that the position stays 3 +
// entry / 2: 3.5 for entry 1, 4 for entry 2.
constexpr int kLeftColumn = 4;
constexpr int kRightColumn = 45;
constexpr char kEnter = 13;

void PrintEntries(console::Screen& screen, const CurrentLists& lists, int count) {
  for (int entry = 1; entry <= count; ++entry) {
    const bool even = entry % 2 == 0;
    screen.TabTo(even ? kRightColumn : kLeftColumn);
    // Only an even entry ends the line, so an odd one leaves the row open for its neighbour.
    screen.PrintText(lists.Name(entry), even);
  }
}

void PrintCurrent(console::Screen& screen, const CurrentLists& lists, const UnitPicker& picker) {
  screen.SetCursor(picker.Row(), picker.Column());
  screen.PrintText(lists.Name(picker.Entry()));
}

int RunPick(console::Screen& screen, const CurrentLists& lists, int count) {
  // Every pick starts on entry 1, which needs a count of at least 1.
  UnitPicker picker(count);
  for (;;) {
    screen.SetColours(console::kHighlightForeground, console::kHighlightBackground);
    PrintCurrent(screen, lists, picker);
    console::KeyText key = screen.WaitKey();
    // Other one-character keys only beep; the highlight stays as it is.
    while (key.size() == 1 && key[0] != kEnter) {
      screen.Beep();
      key = screen.WaitKey();
    }
    // Set before the return as well, so that the next screen does not inherit the highlight
    // colours.
    screen.SetColours(console::kNormalForeground, console::kNormalBackground);
    if (key.size() == 1) return picker.Entry();
    // Every extended key sounds the tone, also those that move nothing.
    screen.PlayTone(100, 1);
    // The old entry has to lose its highlight before Move, which changes the row and column.
    PrintCurrent(screen, lists, picker);
    picker.Move(key[1]);
  }
}

}  // namespace

// An odd entry's position ends in a half and is rounded up: entry 5 has 5.5 and stands on row 6,
// beside entry 6 with position 6.
int UnitPicker::Row() const {
  const double position = console::TextToNumber(position_);
  if (entry_ % 2 == 0) return console::RoundToInteger(position);
  return console::RoundToInteger(console::FloorValue(position + 0.5));
}

int UnitPicker::Column() const {
  return entry_ % 2 == 0 ? kRightColumn : kLeftColumn;
}

void UnitPicker::StepPosition(double half_rows) {
  // Halves are exact in binary and short as text, so repeated cycles add up no error.
  position_ = console::NumberToText(console::TextToNumber(position_) + half_rows);
}

// Each step and each correction is a cycle of its own through the text.
void UnitPicker::Move(char kept) {
  switch (kept) {
    case console::scan::kDown:
      entry_ += 2;
      StepPosition(1);
      // With 19 entries, Down on 18 would reach 20, so the highlight stays on 18.
      if (entry_ > count_) {
        entry_ -= 2;
        StepPosition(-1);
      }
      break;
    case console::scan::kUp:
      entry_ -= 2;
      StepPosition(-1);
      if (entry_ < 1) {
        entry_ += 2;
        StepPosition(1);
      }
      break;
    case console::scan::kRight:
      entry_ += 1;
      StepPosition(0.5);
      // Right runs on in reading order, from entry 2 to entry 3 on the next row. A single step can
      // pass the end by one only, so setting the count undoes it.
      if (entry_ > count_) {
        entry_ = count_;
        StepPosition(-0.5);
      }
      break;
    case console::scan::kLeft:
      entry_ -= 1;
      StepPosition(-0.5);
      if (entry_ < 1) {
        entry_ = 1;
        StepPosition(0.5);
      }
      break;
    default:
      break;
  }
}

int FromPick(console::Screen& screen, const CurrentLists& lists, int count) {
  screen.ClearScreen();
  screen.TabTo(27);
  screen.PrintText("From", true);
  screen.TabTo(23);
  screen.PrintText("------------", true);
  screen.EndLine();
  PrintEntries(screen, lists, count);
  return RunPick(screen, lists, count);
}

int ToPick(console::Screen& screen, const CurrentLists& lists, int count, int from_entry) {
  screen.ClearScreen();
  screen.PrintText("From  ");
  screen.PrintText(lists.Name(from_entry));
  // After a From name of more than 22 characters the tab falls on row 2, under the hyphens.
  screen.TabTo(29);
  screen.PrintText("To", true);
  screen.SetCursor(2, 25);
  screen.PrintText("-----------", true);
  screen.EndLine();
  PrintEntries(screen, lists, count);
  return RunPick(screen, lists, count);
}

}  // namespace conversions
