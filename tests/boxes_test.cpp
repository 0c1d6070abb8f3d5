// SPDX-License-Identifier: GPL-2.0-or-later
// Framed boxes and the pause prompts.
#include <gtest/gtest.h>

#include <string>

#include "boxes/boxes.hpp"
#include "console/screen.hpp"
#include "support/fakes.hpp"

namespace {

using testing_support::Console;
using testing_support::RowTrimmed;
using testing_support::RowUtf8;

// Draws boxes and prompts on a test console, then compares whole rows, the cursor and the keys
// left over with what is expected. Box glyphs take several bytes in UTF-8, so borders are built by
// repeating strings, which the character-count constructor of std::string cannot do.
std::string Repeated(const std::string& glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

TEST(FramedBox, BordersInsideAndCursor) {
  Console c;
  // Row 1, column 25, two rows and 19 columns inside: the frame adds one on each side, so it
  // covers rows 1 to 4 and the cursor ends on row 5.
  boxes::FramedBox(c.screen, 1, 25, 2, 19);
  const std::string margin(24, ' ');
  EXPECT_EQ(RowTrimmed(c.screen, 1), margin + "╔" + Repeated("═", 19) + "╗");
  EXPECT_EQ(RowTrimmed(c.screen, 2), margin + "║" + std::string(19, ' ') + "║");
  EXPECT_EQ(RowTrimmed(c.screen, 3), margin + "║" + std::string(19, ' ') + "║");
  EXPECT_EQ(RowTrimmed(c.screen, 4), margin + "╚" + Repeated("═", 19) + "╝");
  EXPECT_EQ(c.screen.CursorRow(), 5);
  EXPECT_EQ(c.screen.CursorColumn(), 1);
}

TEST(FramedBox, OverExistingTextBlanksOnlyItsInside) {
  Console c;
  for (int row = 1; row <= 5; ++row) {
    c.screen.SetCursor(row, 1);
    c.screen.WriteText(std::string(80, 'x'));
  }
  boxes::FramedBox(c.screen, 2, 10, 1, 5);
  // Nine columns, a box seven wide and 64 more make up the 80.
  EXPECT_EQ(RowUtf8(c.screen, 3), std::string(9, 'x') + "║     ║" + std::string(64, 'x'));
  EXPECT_EQ(RowUtf8(c.screen, 2), std::string(9, 'x') + "╔═════╗" + std::string(64, 'x'));
  EXPECT_EQ(RowUtf8(c.screen, 5), std::string(80, 'x'));
}

TEST(PausePrompt, DrawsItsBoxAndTakesExactlyOneKey) {
  Console c;
  // The explicit length 2 keeps the leading NUL, which would otherwise end the literal at once.
  c.keys.Type(std::string("\0P", 2)).Keys("q");  // an extended key's two characters are one key
  boxes::PausePrompt(c.screen);
  EXPECT_EQ(RowTrimmed(c.screen, 21), std::string(19, ' ') + "╔" + Repeated("═", 30) + "╗");
  EXPECT_EQ(RowTrimmed(c.screen, 22), std::string(19, ' ') + "║  Press any key to continue   ║");
  EXPECT_EQ(RowTrimmed(c.screen, 23), std::string(19, ' ') + "╚" + Repeated("═", 30) + "╝");
  EXPECT_EQ(c.screen.CursorRow(), 22);
  // The left border is in column 20 and the 25 characters of text fill columns 23 to 47, so the
  // cursor waits just after them.
  EXPECT_EQ(c.screen.CursorColumn(), 48);
  // Only "q" remains; had the prompt taken just the NUL, the "P" would be left too.
  EXPECT_EQ(c.keys.Left(), 1U);
}

TEST(TitledPause, CopperWireTitleBoxMeetsThePauseBoxOnRowTwentyOne) {
  Console c;
  c.keys.Keys(" ");
  boxes::TitledPause(c.screen, 19, 25, 20, " Copper Wire Table", 26);
  EXPECT_EQ(RowTrimmed(c.screen, 19), std::string(24, ' ') + "╔" + Repeated("═", 20) + "╗");
  EXPECT_EQ(RowTrimmed(c.screen, 20), std::string(24, ' ') + "║ Copper Wire Table  ║");
  // The pause box's top border is drawn over the title box's bottom border.
  EXPECT_EQ(RowTrimmed(c.screen, 21), std::string(19, ' ') + "╔" + Repeated("═", 30) + "╗");
}

TEST(TitledPause, TitleColumns) {
  Console c;
  c.keys.Keys(" ");
  // Starting one row higher than the Copper Wire box, this one ends on row 20, so its bottom
  // border stays visible above the pause box. Title column 26 leaves one blank after the border in
  // column 24.
  boxes::TitledPause(c.screen, 18, 24, 22, "Computer Base Values", 26);
  EXPECT_EQ(RowTrimmed(c.screen, 19), std::string(23, ' ') + "║ Computer Base Values ║");
  EXPECT_EQ(RowTrimmed(c.screen, 20), std::string(23, ' ') + "╚" + Repeated("═", 22) + "╝");
}

}  // namespace
