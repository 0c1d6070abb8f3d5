// SPDX-License-Identifier: GPL-2.0-or-later
// The unit picker: its two list screens, the moves of the highlight, the tone and the beep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.hpp"
#include "console/screen.hpp"
#include "conversions/current_lists.hpp"
#include "conversions/unit_catalogues.hpp"
#include "conversions/unit_picker.hpp"
#include "support/fakes.hpp"

namespace {

using conversions::CurrentLists;
using conversions::UnitPicker;
using testing_support::Console;
using testing_support::RowTrimmed;
using testing_support::ScriptExhausted;

// Drives the unit picker at two levels: the bare position arithmetic of UnitPicker, then the From
// and To list screens with scripted keys. Entries run in reading order over two columns, odd ones
// at column 4 and even ones at column 45, starting on row 4. Walk replays moves on one picker,
// while the screen tests load a catalogue with Loaded and inspect cells, rows and sounds. A script
// without Enter ends in ScriptExhausted, which leaves the screen as it stood while the pick waited
// for a key.
const std::string kUp = console::ExtendedKey(console::scan::kUp);
const std::string kDown = console::ExtendedKey(console::scan::kDown);
const std::string kLeft = console::ExtendedKey(console::scan::kLeft);
const std::string kRight = console::ExtendedKey(console::scan::kRight);

// The lists carry the names, counted from 1. The pick functions are given the number of entries
// separately, so a test must pass the count of the same catalogue.
CurrentLists Loaded(const conversions::UnitCatalogue& catalogue) {
  CurrentLists lists;
  conversions::LoadCatalogue(lists, catalogue);
  return lists;
}

// One key of a walk and where the pick stands after it.
struct Step {
  // The second byte of an extended key: H up, P down, K left, M right, G Home. 0 checks the
  // starting position without a move.
  char key;
  int entry;
  // The text of 3 plus half the entry, so entry 4 gives 5 and entry 3 gives 4.5. It has no leading
  // blank at the start and one after a move.
  std::string position;
  int row;
  int column;
};

// The steps build on each other, since one picker takes them all. A wrong move therefore also
// upsets the steps after it.
void Walk(int count, const std::vector<Step>& steps) {
  UnitPicker picker(count);
  for (const Step& step : steps) {
    if (step.key != 0) picker.Move(step.key);
    SCOPED_TRACE(std::string("after ") + step.key + " to entry " + std::to_string(step.entry));
    EXPECT_EQ(picker.Entry(), step.entry);
    EXPECT_EQ(picker.PositionText(), step.position);
    EXPECT_EQ(picker.Row(), step.row);
    EXPECT_EQ(picker.Column(), step.column);
  }
}

// Up takes 2 from the entry and Left takes 1. From entry 1 these would give positions 2.5 and 3,
// both before the list, so the pick stays at 3.5.
TEST(UnitPicker, DistanceWalkKeepsThePositionText) {
  Walk(36, {
               {0, 1, "3.5", 4, 4},
               {'M', 2, " 4", 4, 45},
               {'P', 4, " 5", 5, 45},
               {'K', 3, " 4.5", 5, 4},
               {'H', 1, " 3.5", 4, 4},
               {'H', 1, " 3.5", 4, 4},  // passing 2.5
               {'K', 1, " 3.5", 4, 4},  // passing 3
               {'G', 1, " 3.5", 4, 4},  // Home moves nothing
           });
}

TEST(UnitPicker, DistanceFarEndAndReadingOrder) {
  UnitPicker picker(36);
  // Each Down adds 2, so 17 of them lead from entry 1 to 35, on row 4 + 17 = 21.
  for (int i = 0; i < 17; ++i) picker.Move('P');
  EXPECT_EQ(picker.Entry(), 35);
  EXPECT_EQ(picker.Row(), 21);
  picker.Move('P');  // the last row of the column
  EXPECT_EQ(picker.Entry(), 35);
  picker.Move('M');
  EXPECT_EQ(picker.Entry(), 36);
  EXPECT_EQ(picker.PositionText(), " 21");
  EXPECT_EQ(picker.Column(), 45);
  picker.Move('M');  // the last entry
  EXPECT_EQ(picker.Entry(), 36);
  EXPECT_EQ(picker.Row(), 21);
  // Up goes from 36 to 34 on row 20, and Right then steps to 35, the left entry of row 21.
  picker.Move('H');
  picker.Move('M');  // from the right column to the left one of the next row
  EXPECT_EQ(picker.Entry(), 35);
  EXPECT_EQ(picker.Row(), 21);
  EXPECT_EQ(picker.Column(), 4);
}

// Nine entries leave the last one alone on row 8. Right from 8 wraps to it, but Down from 8 would
// need entry 10 and is refused.
TEST(UnitPicker, PowerEndOfList) {
  Walk(9, {
              {'M', 2, " 4", 4, 45},
              {'P', 4, " 5", 5, 45},
              {'P', 6, " 6", 6, 45},
              {'P', 8, " 7", 7, 45},
              {'M', 9, " 7.5", 8, 4},
              {'P', 9, " 7.5", 8, 4},
              {'M', 9, " 7.5", 8, 4},
              {'K', 8, " 7", 7, 45},
              {'P', 8, " 7", 7, 45},  // nothing below the right entry of the last full row
          });
}

// Down runs 1, 3, 5, 7 and stops there, as 9 is past the count.
TEST(UnitPicker, OddCountDownReachesTheLoneLastEntry) {
  Walk(7, {
              {'P', 3, " 4.5", 5, 4},
              {'P', 5, " 5.5", 6, 4},
              {'P', 7, " 6.5", 7, 4},
              {'P', 7, " 6.5", 7, 4},
              {'H', 5, " 5.5", 6, 4},
          });
}

TEST(FromList, LayoutInTwoColumns) {
  // The fixture's pages of Distance, Time and Pressure: their last rows.
  const auto pages = testing_support::FixturePages("unit_lists.txt");
  struct Case {
    const conversions::UnitCatalogue* catalogue;
    // The index of the fixture page, which follows the menu's order of categories and not the
    // order of these cases.
    std::size_t page;
  };
  const std::vector<Case> cases = {
      {&conversions::kDistanceCatalogue, 0},
      {&conversions::kTimeCatalogue, 6},
      {&conversions::kPressureCatalogue, 5},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.catalogue->category));
    const std::vector<std::string>& page = pages.at(test.page);
    // A page's first line is screen row 1, so its length is also the number of the last row used.
    const int last_row = static_cast<int>(page.size());
    Console c;
    const CurrentLists lists = Loaded(*test.catalogue);
    // With no keys scripted, the throw comes at the first wait for a key, after the list has been
    // drawn.
    EXPECT_THROW(conversions::FromPick(c.screen, lists, test.catalogue->Count()), ScriptExhausted);
    EXPECT_EQ(RowTrimmed(c.screen, 1), std::string(26, ' ') + "From");
    EXPECT_EQ(RowTrimmed(c.screen, 2), std::string(22, ' ') + std::string(12, '-'));
    EXPECT_EQ(RowTrimmed(c.screen, 3), "");
    // Columns count from 1 and substr from 0, so 3 and 44 are columns 4 and 45. The names are cut
    // to lengths that suit all three catalogues: "Second" and "Minu" for Time.
    EXPECT_EQ(c.screen.RowText(4).substr(3, 6), lists.Name(1).substr(0, 6));
    EXPECT_EQ(c.screen.RowText(4).substr(44, 4), lists.Name(2).substr(0, 4));
    EXPECT_EQ(RowTrimmed(c.screen, last_row), page.back());
    for (int row = last_row + 1; row <= 25; ++row) EXPECT_EQ(RowTrimmed(c.screen, row), "");
  }
}

TEST(FromList, HighlightFollowsTheKeysAndEnterPicks) {
  Console c;
  const CurrentLists lists = Loaded(conversions::kDistanceCatalogue);
  // Right goes from entry 1 to 2 and Down from 2 to 4. The two moves sound the tone and Enter adds
  // nothing.
  c.keys.Type(kRight).Type(kDown).Keys("\r");
  EXPECT_EQ(conversions::FromPick(c.screen, lists, 36), 4);
  EXPECT_EQ(c.sound.events, (std::vector<std::string>{"tone 100 1", "tone 100 1"}));
  // The left entries carry the normal colours again; the picked one keeps its highlight.
  EXPECT_EQ(c.screen.CellAt(4, 4), (console::Cell{'I', 7, 0}));
  EXPECT_EQ(c.screen.CellAt(4, 45), (console::Cell{'F', 7, 0}));
  EXPECT_EQ(c.screen.CellAt(5, 45), (console::Cell{'R', 15, 7}));
  // The highlight covers the name alone: "Rods" fills columns 45 to 48, and column 49 is back in
  // the normal colours.
  EXPECT_EQ(c.screen.CellAt(5, 48), (console::Cell{'s', 15, 7}));
  EXPECT_EQ(c.screen.CellAt(5, 49), (console::Cell{' ', 7, 0}));
  // Enter also puts the screen's current colours back to normal, so what is written next does not
  // inherit the highlight.
  EXPECT_EQ(c.screen.Foreground(), 7);
  EXPECT_EQ(c.screen.Background(), 0);
  EXPECT_EQ(RowTrimmed(c.screen, 5), "   Yards" + std::string(36, ' ') + "Rods");
}

// Keys that move nothing leave the very frame of a pick that saw none of them.
TEST(FromList, KeysThatMoveNothing) {
  const CurrentLists lists = Loaded(conversions::kTimeCatalogue);
  Console plain;
  // Moves to entry 2 in all three runs, so a Home that jumped to entry 1 would show as a different
  // frame.
  plain.keys.Type(kRight);
  EXPECT_THROW(conversions::FromPick(plain.screen, lists, 9), ScriptExhausted);

  Console extended;
  extended.keys.Type(kRight);
  using namespace console::scan;  // NOLINT(google-build-using-namespace)
  for (const int scan : {kHome, kEnd, kPageUp, kPageDown, kF1, kInsert, kDelete}) {
    extended.keys.Type(console::ExtendedKey(scan));
  }
  extended.keys.Type(kUp);  // on the top row: the tone only
  EXPECT_THROW(conversions::FromPick(extended.screen, lists, 9), ScriptExhausted);
  EXPECT_EQ(extended.screen.CurrentFrame(), plain.screen.CurrentFrame());
  // Nine tones: the Right, the seven keys of the loop and the Up. An extended key sounds the tone
  // even when it moves nothing.
  EXPECT_EQ(extended.sound.events, std::vector<std::string>(9, "tone 100 1"));

  Console single;
  single.keys.Type(kRight).Keys("5a\x1b\t\b ");
  EXPECT_THROW(conversions::FromPick(single.screen, lists, 9), ScriptExhausted);
  EXPECT_EQ(single.screen.CurrentFrame(), plain.screen.CurrentFrame());
  std::vector<std::string> sounds = {"tone 100 1"};
  // One beep for each of the six plain characters, Escape and Tab among them. Only Enter is
  // accepted as a plain key here.
  sounds.insert(sounds.end(), 6, "beep");
  EXPECT_EQ(single.sound.events, sounds);
  // The pick is still waiting for a key, so the colours have not been reset as they are after
  // Enter.
  EXPECT_EQ(single.screen.Foreground(), 15);  // the highlight colours stay
}

TEST(ToList, HeadedByTheFromUnitAndStartingAtEntryOne) {
  Console c;
  const CurrentLists lists = Loaded(conversions::kDistanceCatalogue);
  c.keys.Type(kDown).Keys("\r");
  const int count = conversions::kDistanceCatalogue.Count();
  // The 2 is the From unit and serves the heading only. The highlight starts at entry 1, so a
  // single Down picks 3, not 4.
  EXPECT_EQ(conversions::ToPick(c.screen, lists, count, 2), 3);
  EXPECT_EQ(RowTrimmed(c.screen, 1), "From  Feet" + std::string(18, ' ') + "To");
  EXPECT_EQ(RowTrimmed(c.screen, 2), std::string(24, ' ') + std::string(11, '-'));
  EXPECT_EQ(RowTrimmed(c.screen, 3), "");
  // Rows 4 on are the From list's, as the fixture shows them.
  const std::vector<std::string> from = testing_support::FixturePages("unit_lists.txt").at(0);
  // Starts at row 4 because the heading rows above differ between the two lists. The comparison is
  // of text alone, so the moved highlight does not matter.
  for (std::size_t row = 4; row <= from.size(); ++row) {
    EXPECT_EQ(RowTrimmed(c.screen, static_cast<int>(row)), from[row - 1]) << "row " << row;
  }
  EXPECT_EQ(c.screen.CellAt(5, 4), (console::Cell{'Y', 15, 7}));
}

TEST(ToList, LongFromNamePutsToUnderTheHyphens) {
  Console c;
  const CurrentLists lists = Loaded(conversions::kWeightCatalogue);
  // "From  " and the 29 letters of entry 9 fill columns 1 to 35, over column 29 where "To" stands
  // after a short name. The checks below find no "To" in rows 1 to 3.
  EXPECT_THROW(conversions::ToPick(c.screen, lists, 27, 9), ScriptExhausted);
  EXPECT_EQ(RowTrimmed(c.screen, 1), "From  Short hundred-weights (avoir)");
  EXPECT_EQ(RowTrimmed(c.screen, 2), std::string(24, ' ') + std::string(11, '-'));
  EXPECT_EQ(RowTrimmed(c.screen, 3), "");
  EXPECT_EQ(RowTrimmed(c.screen, 4),
            "   Grains (troy)" + std::string(28, ' ') + "Pennyweight (troy)");
  // Entry 27 is the odd one out, alone on row 4 + 13 = 17.
  EXPECT_EQ(RowTrimmed(c.screen, 17), "   Assay tons (AT)");
  EXPECT_EQ(c.screen.CellAt(4, 4), (console::Cell{'G', 15, 7}));
}

}  // namespace
