// SPDX-License-Identifier: GPL-2.0-or-later
// The two-column unit picker: the From list and the To list, each showing every entry of the
// current name list with one highlighted; the cursor keys move the highlight and Enter picks.
//
// Odd entries stand in the left column (column 4), even ones in the right column (column 45);
// entries 1 and 2 on row 4, entry k on row 3 + ceil(k / 2).
#pragma once

#include "console/text.hpp"
#include "conversions/current_lists.hpp"

namespace console {
class Screen;
}

namespace conversions {

// The state of one pick: the current entry and its position text, a number of half rows that
// is only ever changed in steps, through its text, as the PC kept it.
class UnitPicker {
 public:
  explicit UnitPicker(int count) : count_(count) {}

  int Entry() const { return entry_; }
  const console::Text& PositionText() const { return position_; }
  int Row() const;
  int Column() const;

  // The move of a cursor key, given the second character of its key text, its scan code; a move
  // that would leave entries 1 to count is undone, any other character moves nothing.
  void Move(char kept);

 private:
  void StepPosition(double half_rows);

  int count_;
  int entry_ = 1;
  console::Text position_ = "3.5";
};

// Draws the From list and runs a pick on it; yields the From entry number.
int FromPick(console::Screen& screen, const CurrentLists& lists, int count);
// Draws the To list, headed by the From unit's name, and runs a pick on it; yields the To entry.
int ToPick(console::Screen& screen, const CurrentLists& lists, int count, int from_entry);

}  // namespace conversions
