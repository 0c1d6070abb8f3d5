// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu, its keys and the exit confirmation, driven by scripted keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/fatal.hpp"
#include "console/screen.hpp"
#include "shell/main_menu.hpp"
#include "shell/run.hpp"
#include "support/fakes.hpp"

namespace {

using shell::Next;
using testing_support::Console;
using testing_support::RowTrimmed;
using testing_support::ScriptExhausted;

// The menu's page as it must show (rows 1 to 17, trailing blanks trimmed): the one statement of it,
// which the roads in tmux and the browser test read too.
const std::vector<std::string> kMenuRows = testing_support::FixturePages("main_menu.txt").at(0);

// Checks all 25 rows, not just those of the fixture: rows past its end must be empty, so anything
// left over from an earlier screen fails here.
void ExpectMainMenu(const console::Screen& screen) {
  for (int row = 1; row <= 25; ++row) {
    const std::string expected = row <= static_cast<int>(kMenuRows.size())
                                     ? kMenuRows[static_cast<std::size_t>(row - 1)]
                                     : "";
    EXPECT_EQ(RowTrimmed(screen, row), expected) << "row " << row;
  }
  // Read untrimmed, because the prompt ends in a blank. It is 21 characters long, which puts the
  // waiting cursor in column 22.
  EXPECT_EQ(screen.RowText(17).substr(0, 21), "Your selection -- >> ");
  EXPECT_EQ(screen.CursorRow(), 17);
  EXPECT_EQ(screen.CursorColumn(), 22);
  EXPECT_EQ(screen.CellAt(6, 2), (console::Cell{'a', 7, 0}));
}

TEST(MainMenu, StartUpShowsTheMenuOnTheTextScreen) {
  Console c;
  // With no keys scripted, the wait for the first one throws, which leaves the screen as the menu
  // drew it.
  EXPECT_THROW(shell::Run(c.screen), ScriptExhausted);
  EXPECT_TRUE(c.screen.KeyLineHidden());
  EXPECT_EQ(c.screen.Mode(), console::DisplayMode::TextScreen);
  ExpectMainMenu(c.screen);
}

TEST(MainMenu, IgnoredKeysChangeNothingAndMakeNoSound) {
  Console c;
  // The two-byte keys begin with a zero byte, so their length is given; as plain C strings they
  // would be empty.
  c.keys.Keys("kK01 \r\x1b").Type(std::string("\0H", 2)).Type(std::string("\0P", 2));
  EXPECT_THROW(shell::Run(c.screen), ScriptExhausted);
  ExpectMainMenu(c.screen);
  EXPECT_TRUE(c.sound.events.empty());
  // Shows that the menu read every ignored key before the script ran out.
  EXPECT_EQ(c.keys.Left(), 0U);
}

TEST(MainMenu, UpperCaseLettersActLikeLowerCase) {
  for (const char* key : {"j", "J"}) {
    SCOPED_TRACE(key);
    Console c;
    c.keys.Keys(key);
    EXPECT_EQ(shell::MainMenu(c.screen), Next::ExitConfirmation);
  }
}

TEST(ExitConfirmation, BoxBeepAndAnswers) {
  struct Case {
    std::string key;
    Next next;
  };
  // Only y and Y end the program; any other key here, Enter and Escape included, leads back to the
  // menu.
  const std::vector<Case> cases = {
      {"y", Next::End},
      {"Y", Next::End},
      {"n", Next::MainMenu},
      {"N", Next::MainMenu},
      {"\r", Next::MainMenu},
      {"\x1b", Next::MainMenu},
      {std::string("\0H", 2), Next::MainMenu},
  };
  for (const Case& test : cases) {
    // The last byte identifies the case, since the first byte of a two-byte key is zero.
    SCOPED_TRACE(static_cast<int>(test.key.back()));
    Console c;
    c.keys.Type(test.key);
    EXPECT_EQ(shell::ExitConfirmation(c.screen), test.next);
    // Trimming leaves the 29 leading blanks, so the box must start in column 30.
    EXPECT_EQ(RowTrimmed(c.screen, 12), std::string(29, ' ') + "╔═════════════════╗");
    EXPECT_EQ(RowTrimmed(c.screen, 13), std::string(29, ' ') + "║ Are you sure ?  ║");
    EXPECT_EQ(RowTrimmed(c.screen, 14), std::string(29, ' ') + "╚═════════════════╝");
    EXPECT_EQ(c.sound.events, std::vector<std::string>{"beep"});
    EXPECT_EQ(c.keys.Left(), 0U);
  }
}

TEST(Run, ExitRoadEndsWithStatusZero) {
  Console c;
  // Opens the confirmation, declines, opens it again in upper case and accepts, so Run returns
  // instead of running out of keys.
  c.keys.Keys("jnJy");
  EXPECT_EQ(shell::Run(c.screen), 0);
  EXPECT_EQ(RowTrimmed(c.screen, 13), std::string(29, ' ') + "║ Are you sure ?  ║");
}

TEST(Run, ReturningToTheMenuRedrawsItFromAnEmptyScreen) {
  Console c;
  c.keys.Keys("jn");
  EXPECT_THROW(shell::Run(c.screen), ScriptExhausted);
  ExpectMainMenu(c.screen);  // the confirmation box on rows 12 to 14 is gone
}

}  // namespace
