// SPDX-License-Identifier: GPL-2.0-or-later
// Line input of a number: echo, editing, the line limit, "Redo from start" and "Overflow".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/line_input.hpp"
#include "console/screen.hpp"
#include "support/fakes.hpp"

namespace {

using testing_support::Console;
using testing_support::RowTrimmed;

// Spaces inside a number are skipped, so "1 2" reads as 12, and an empty or blank line counts as
// 0. A type mark such as '!' may end the number, and &H starts a hexadecimal one.
TEST(InputNumber, AcceptedLines) {
  struct Case {
    std::string typed;
    float value;
  };
  const std::vector<Case> cases = {
      {" 12.5 ", 12.5F}, {"1 2", 12.0F},    {"", 0.0F},   {"   ", 0.0F},
      {"1e3", 1000.0F},  {"-0.25", -0.25F}, {"7!", 7.0F}, {"&HFF", 255.0F},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE("typed '" + test.typed + "'");
    Console c;
    c.keys.Keys(test.typed + "\r");
    c.screen.SetCursor(5, 1);
    EXPECT_EQ(console::InputNumber(c.screen, "How many"), test.value);
    std::string echoed = "How many? " + test.typed;
    // Trailing spaces are cut from the expected text because the row is compared trimmed. The '?'
    // is always there, so the search finds a character even when nothing was typed.
    echoed.erase(echoed.find_last_not_of(' ') + 1);
    EXPECT_EQ(RowTrimmed(c.screen, 5), echoed);
    EXPECT_EQ(c.screen.CursorRow(), 6);
    EXPECT_EQ(c.screen.CursorColumn(), 1);
  }
}

// The whole line must be one number: "12abc" is refused rather than read as 12. Enter moves the
// cursor from row 10 to row 11, and the message starts one row further down, so text already on
// row 11 survives.
TEST(InputNumber, RedoFromStartLeavesTheRowBetweenUntouched) {
  const std::vector<std::string> bad_lines = {"abc", "12abc", "1,2", "$5"};
  for (const std::string& bad : bad_lines) {
    SCOPED_TRACE(bad);
    Console c;
    c.screen.SetCursor(11, 1);
    c.screen.WriteText("kept");
    c.keys.Keys(bad + "\r" + "4\r");
    // Writing "kept" moved the cursor, so it is put back on the row above before the prompt.
    c.screen.SetCursor(10, 1);
    EXPECT_EQ(console::InputNumber(c.screen, "Amount"), 4.0F);
    EXPECT_EQ(RowTrimmed(c.screen, 10), "Amount? " + bad);
    EXPECT_EQ(RowTrimmed(c.screen, 11), "kept");
    EXPECT_EQ(RowTrimmed(c.screen, 12), "Redo from start");
    EXPECT_EQ(RowTrimmed(c.screen, 13), "Amount? 4");
  }
}

// 1e39 is beyond the largest float, about 3.4e38. Both messages then appear, "Overflow" first,
// after the same untouched row, and the question is asked again. An empty prompt still shows "? ".
TEST(InputNumber, OverflowThenRedoFromStart) {
  Console c;
  c.keys.Keys("1e39\r2\r");
  c.screen.SetCursor(3, 1);
  EXPECT_EQ(console::InputNumber(c.screen, ""), 2.0F);
  EXPECT_EQ(RowTrimmed(c.screen, 3), "? 1e39");
  EXPECT_EQ(RowTrimmed(c.screen, 4), "");
  EXPECT_EQ(RowTrimmed(c.screen, 5), "Overflow");
  EXPECT_EQ(RowTrimmed(c.screen, 6), "Redo from start");
  EXPECT_EQ(RowTrimmed(c.screen, 7), "? 2");
}

TEST(InputNumber, ThePromptIsWrittenWithoutMovingToANewRow) {
  Console c;
  c.keys.Keys("5\r");
  // "Value?" fills columns 75 to 80 exactly. The space after it therefore lands in column 1 of row
  // 9, and the digit in column 2.
  c.screen.SetCursor(8, 75);
  EXPECT_EQ(console::InputNumber(c.screen, "Value"), 5.0F);
  EXPECT_EQ(RowTrimmed(c.screen, 8), std::string(74, ' ') + "Value?");
  EXPECT_EQ(RowTrimmed(c.screen, 9), " 5");
}

TEST(InputNumber, BackspaceAndEscapeEditTheLine) {
  Console c;
  c.keys.Keys("123\b\b9\r");
  c.screen.SetCursor(2, 1);
  EXPECT_EQ(console::InputNumber(c.screen, "N"), 19.0F);
  EXPECT_EQ(RowTrimmed(c.screen, 2), "N? 19");

  Console d;
  // The literal is split because a hex escape takes in all hex digits that follow: "\x1b8" would
  // not be Escape and then 8.
  d.keys.Keys(
      "\b77\x1b"
      "8\r");                          // Backspace on an empty line does nothing; Escape clears it
  d.keys.Type(std::string("\0K", 2));  // an extended key is ignored
  d.keys.Keys("\r");
  d.screen.SetCursor(2, 1);
  EXPECT_EQ(console::InputNumber(d.screen, "N"), 8.0F);
  EXPECT_EQ(RowTrimmed(d.screen, 2), "N? 8");
}

TEST(InputNumber, BackspaceFindsCharactersAcrossTheWrapAndAScroll) {
  Console c;
  c.screen.SetCursor(24, 70);
  // "N? " ends in column 72; ten digits reach column 80 and wrap, scrolling the viewport.
  c.keys.Keys("1234567890123\b\b\b\b\b\b\r");
  // Thirteen digits less six leave seven. Five of the Backspaces clear the wrapped row, and the
  // sixth must go back over the wrap to column 80 of the row above.
  EXPECT_EQ(console::InputNumber(c.screen, "N"), 1234567.0F);
  // The prompt's row scrolled up to row 23; the erased digits leave row 24 blank.
  EXPECT_EQ(RowTrimmed(c.screen, 23), std::string(69, ' ') + "N? 1234567");
  EXPECT_EQ(RowTrimmed(c.screen, 24), "");
}

TEST(InputNumber, TheLineHoldsAtMost255Characters) {
  Console c;
  // Zeros keep the value at 0 however many are typed, so the length cannot cause an overflow. The
  // 256th is refused with a single beep, and Enter still ends the full line.
  c.keys.Keys(std::string(256, '0') + "\r");
  c.screen.SetCursor(1, 1);
  EXPECT_EQ(console::InputNumber(c.screen, ""), 0.0F);
  EXPECT_EQ(c.sound.events, std::vector<std::string>{"beep"});
  // "? " and 255 digits: three full rows and 17 columns of the fourth.
  EXPECT_EQ(RowTrimmed(c.screen, 4), std::string(17, '0'));
}

}  // namespace
