// SPDX-License-Identifier: GPL-2.0-or-later
// The values 0 to 255 in four bases: the texts of a row, the 19 pages, Esc and the type-ahead.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/screen.hpp"
#include "reference/reference.hpp"
#include "support/fakes.hpp"

namespace {

using shell::Next;
using testing_support::AtPauses;
using testing_support::Console;
using testing_support::Placed;
using testing_support::RowTrimmed;
using testing_support::ScriptedKeys;
using testing_support::ScriptExhausted;

// Runs the base values listing on a fake console with scripted keys and reads its rows back from
// the screen. AtPause supplies one key fewer than the pauses it is to reach, so the listing throws
// ScriptExhausted at the wanted pause with that page still on the screen; the count of waits
// includes this last one. Keys given through AtPauses reach the pauses, while those given through
// Keys lie in the type-ahead, where the check made at each row takes them first. The tests choose
// between the two to decide which part of the listing sees a key.
std::unique_ptr<Console> AtPause(int pause) {
  auto c = std::make_unique<Console>();
  AtPauses(c->keys, pause - 1);
  EXPECT_THROW(reference::ShowBaseValues(c->screen), ScriptExhausted);
  EXPECT_EQ(c->keys.waits, pause);
  return c;
}

TEST(BaseValues, RowsOfTheFourBases) {
  struct Case {
    int page;
    int row;
    std::string text;
  };
  // Values fill rows 4 to 17, 14 to a page, so a row holds (page - 1) * 14 + row - 4: page 8, row
  // 5 gives 98 + 1 = 99. Binary, octal and hexadecimal are padded with zeros to 8, 3 and 2 digits;
  // decimal is not padded.
  const std::vector<Case> cases = {
      {1, 4, Placed({{10, "00000000"}, {24, "000"}, {37, "0"}, {52, "00"}})},
      {1, 17, Placed({{10, "00001101"}, {24, "015"}, {37, "13"}, {52, "0D"}})},
      {2, 4, Placed({{10, "00001110"}, {24, "016"}, {37, "14"}, {52, "0E"}})},
      {2, 6, Placed({{10, "00010000"}, {24, "020"}, {37, "16"}, {52, "10"}})},
      {8, 5, Placed({{10, "01100011"}, {24, "143"}, {37, "99"}, {52, "63"}})},
      {18, 17, Placed({{10, "11111011"}, {24, "373"}, {37, "251"}, {52, "FB"}})},
      {19, 4, Placed({{10, "11111100"}, {24, "374"}, {37, "252"}, {52, "FC"}})},
      {19, 7, Placed({{10, "11111111"}, {24, "377"}, {37, "255"}, {52, "FF"}})},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    const auto c = AtPause(test.page);
    EXPECT_EQ(RowTrimmed(c->screen, test.row), test.text);
  }
}

TEST(BaseValues, NineteenPagesEachEndingInItsTitledPause) {
  Console c;
  // 256 values at 14 a page make 18 full pages and a nineteenth with four.
  AtPauses(c.keys, 19);
  EXPECT_EQ(reference::ShowBaseValues(c.screen), Next::MainMenu);
  EXPECT_EQ(c.keys.waits, 19);
  EXPECT_EQ(c.keys.Left(), 0U);

  // The run above went on past its final pause, so a second run is stopped there to read the page.
  const auto last = AtPause(19);
  const console::Screen& screen = last->screen;
  EXPECT_EQ(RowTrimmed(screen, 1), "          Binary      Octal       Decimal       Hexidecimal");
  EXPECT_EQ(RowTrimmed(screen, 2), "          Base 2     Base 8       Base 10         Base 16");
  EXPECT_EQ(RowTrimmed(screen, 3), std::string(9, ' ') + std::string(50, '='));
  // The last page ends at row 7; values from the full page before it must not show through below.
  for (int row = 8; row <= 17; ++row) EXPECT_EQ(RowTrimmed(screen, row), "") << row;
  EXPECT_EQ(RowTrimmed(screen, 19), std::string(23, ' ') + "║ Computer Base Values ║");
  EXPECT_EQ(RowTrimmed(screen, 22), std::string(19, ' ') + "║  Press any key to continue   ║");
}

TEST(BaseValues, EscTakenFromTheTypeAheadOneKeyARow) {
  struct Case {
    std::string name;
    void (*type)(ScriptedKeys&);
    bool leaves;   // returns to the main menu rather than waiting at a pause
    int waits;     // pauses that waited for a key
    int last_row;  // the row of the last value printed
    std::string last_value;
  };
  // The last rows follow from the keys taken. In "ab" and Esc, the rows of 0, 1 and 2 take one key
  // each, so the listing leaves at row 6. With "a" alone, the first row takes it and the first
  // pause ends without waiting; the second pause is the one that waits, under 14 + 13 = 27.
  const std::vector<Case> cases = {
      {"an Esc ending a pause only continues; a second one leaves",
       [](ScriptedKeys& k) {
         // The second Esc is taken by the check that follows the pause, before a value prints, so
         // page 2 has nothing below its header.
         AtPauses(k, 1, "\x1b");
         k.Keys("\x1b");
       },
       true, 1, 3, ""},
      {"keys typed on a page are taken one a row, Esc leaves after its row",
       [](ScriptedKeys& k) { k.Keys("ab\x1b"); }, true, 0, 6, "2"},
      {"a key taken by a row is kept and ends the next pause", [](ScriptedKeys& k) { k.Keys("a"); },
       false, 1, 17, "27"},
      {"Esc after the last value leaves without the final pause",
       [](ScriptedKeys& k) {
         AtPauses(k, 18);
         // The rows of 252, 253 and 254 take x, y and z, which leaves the Esc for 255.
         k.Keys("wxyz\x1b");  // the check after the pause takes the w, kept as the rest are
       },
       true, 18, 7, "255"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Console c;
    test.type(c.keys);
    if (test.leaves) {
      EXPECT_EQ(reference::ShowBaseValues(c.screen), Next::MainMenu);
      EXPECT_EQ(RowTrimmed(c.screen, test.last_row + 1), "");
      EXPECT_EQ(RowTrimmed(c.screen, 21), "");  // no pause box
    } else {
      EXPECT_THROW(reference::ShowBaseValues(c.screen), ScriptExhausted);
    }
    EXPECT_EQ(c.keys.waits, test.waits);
    if (!test.last_value.empty()) {
      // The decimal column starts at screen column 37, which is index 36 in the string.
      EXPECT_EQ(RowTrimmed(c.screen, test.last_row).substr(36, test.last_value.size()),
                test.last_value);
    }
  }
}

}  // namespace
