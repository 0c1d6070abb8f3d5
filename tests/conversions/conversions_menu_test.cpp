// SPDX-License-Identifier: GPL-2.0-or-later
// The conversions menu, its dispatch, and whole unit conversions from the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.hpp"
#include "console/screen.hpp"
#include "conversions/conversions_menu.hpp"
#include "conversions/current_lists.hpp"
#include "shell/run.hpp"
#include "support/fakes.hpp"

namespace {

using shell::Next;
using testing_support::Console;
using testing_support::RowTrimmed;
using testing_support::ScriptExhausted;

// Drives the conversions menu with scripted keys and checks both the screen it leaves and the
// value that names the next screen. Some tests call the menu directly; others go through
// shell::Run, which follows those values from screen to screen. Where a test wants to look at a
// screen that is still waiting for input, it lets the script run dry and catches ScriptExhausted,
// which leaves the screen as it was last drawn.
const std::string kUp = console::ExtendedKey(console::scan::kUp);
const std::string kDown = console::ExtendedKey(console::scan::kDown);
const std::string kRight = console::ExtendedKey(console::scan::kRight);

// The menu's page as it must show (rows 1 to 16, trailing blanks trimmed), which the roads in tmux
// read too.
const std::vector<std::string> kMenuRows =
    testing_support::FixturePages("conversions_menu.txt").at(0);

void ExpectConversionsMenu(const console::Screen& screen) {
  for (int row = 1; row <= 25; ++row) {
    const std::string expected = row <= static_cast<int>(kMenuRows.size())
                                     ? kMenuRows[static_cast<std::size_t>(row - 1)]
                                     : "";
    EXPECT_EQ(RowTrimmed(screen, row), expected) << "row " << row;
  }
  EXPECT_EQ(screen.CursorRow(), 16);
  EXPECT_EQ(screen.CursorColumn(), 28);
}

TEST(ConversionsMenu, OtherKeysBeepAndChangeNothing) {
  Console c;
  c.keys.Keys("aA\r\x1b ").Type(kUp).Type(console::ExtendedKey(console::scan::kF1));
  c.keys.Keys("0");
  EXPECT_EQ(conversions::ConversionsMenu(c.screen), Next::MainMenu);
  ExpectConversionsMenu(c.screen);
  // Five plain keys and two extended ones give seven beeps: an extended key arrives as two
  // characters but must beep once. The final 0 is silent.
  EXPECT_EQ(c.sound.events, std::vector<std::string>(7, "beep"));
}

TEST(ConversionsMenu, NineOpensTheCurrencyConversion) {
  Console c;
  c.keys.Keys("9");
  EXPECT_EQ(conversions::ConversionsMenu(c.screen), Next::CurrencyConversion);
  EXPECT_TRUE(c.sound.events.empty());
}

TEST(ConversionsMenu, SevenOpensTheTemperatureMenu) {
  Console c;
  c.keys.Keys("7");
  EXPECT_EQ(conversions::ConversionsMenu(c.screen), Next::TemperatureMenu);
  EXPECT_TRUE(c.sound.events.empty());
}

TEST(ConversionsMenu, CategoryKeysLoadTheirCatalogue) {
  // Each category's From list as the fixture shows it, in menu order (key 7 is the temperatures).
  const auto pages = testing_support::FixturePages("unit_lists.txt");
  const std::vector<std::string> keys = {"1", "2", "3", "4", "5", "6", "8"};
  ASSERT_EQ(pages.size(), keys.size());
  for (std::size_t at = 0; at < keys.size(); ++at) {
    SCOPED_TRACE(keys[at]);
    const std::vector<std::string>& page = pages[at];
    const int last_row = static_cast<int>(page.size());
    Console c;
    c.keys.Keys(keys[at]);
    EXPECT_THROW(conversions::ConversionsMenu(c.screen), ScriptExhausted);
    EXPECT_EQ(RowTrimmed(c.screen, 1), std::string(26, ' ') + "From");
    EXPECT_EQ(RowTrimmed(c.screen, last_row), page.back());
    EXPECT_EQ(RowTrimmed(c.screen, last_row + 1), "");
    EXPECT_EQ(c.screen.CellAt(4, 4).background, 7);  // entry 1 highlighted
  }
}

TEST(ConversionsMenu, OneUnitConversion) {
  Console c;
  // Right moves from entry 1 to entry 2, Feet. The To list starts again at entry 1, and Down moves
  // a whole row of two entries: 1 + 7 * 2 = 15, Meters.
  c.keys.Keys("1").Type(kRight).Keys("\r");
  for (int i = 0; i < 7; ++i) c.keys.Type(kDown);
  c.keys.Keys("\r10\r").Type(kDown);  // an extended key ends the pause too
  EXPECT_EQ(conversions::ConversionsMenu(c.screen), Next::ConversionsMenu);
  EXPECT_EQ(RowTrimmed(c.screen, 1), "         FROM Feet TO Meters");
  EXPECT_EQ(RowTrimmed(c.screen, 10), "         How many Feet ? 10");
  EXPECT_EQ(RowTrimmed(c.screen, 12), std::string(25, ' ') + "3.0480  Meters");
  // The To list's highlight is gone: the entry screen starts from an empty screen in the
  // normal colours.
  EXPECT_EQ(c.screen.CellAt(1, 10), (console::Cell{'F', 7, 0}));
  EXPECT_EQ(c.screen.CellAt(12, 26), (console::Cell{'3', 7, 0}));
  // Row 18 held list entries before, so a blank here shows that the list was cleared.
  EXPECT_EQ(RowTrimmed(c.screen, 18), "");
  EXPECT_EQ(c.keys.Left(), 0U);
}

TEST(ConversionsMenu, SameUnitComesBackToTheMenu) {
  Console c;
  // Enter twice takes entry 1 in both lists, and the space answers the pause.
  c.keys.Keys("3\r\r ");
  EXPECT_EQ(conversions::ConversionsMenu(c.screen), Next::ConversionsMenu);
  EXPECT_EQ(RowTrimmed(c.screen, 10), "         Same unit.");
  EXPECT_EQ(c.sound.events, std::vector<std::string>{"beep"});
}

// The road of one unit conversion, from start-up to the exit, through the screen loop.
TEST(ConversionsMenu, RoadFromStartUpToTheExit) {
  Console c;
  // The i opens the conversions menu from the main menu; the rest is the Feet to Meters
  // conversion.
  c.keys.Keys("i1").Type(kRight).Keys("\r");
  for (int i = 0; i < 7; ++i) c.keys.Type(kDown);
  c.keys.Keys("\r10\r ");
  c.keys.Keys("7");  // the temperature menu and back
  c.keys.Keys("4");
  // 0 goes back to the main menu, where j followed by y ends the program with status 0.
  c.keys.Keys("0jy");
  EXPECT_EQ(shell::Run(c.screen), 0);
  EXPECT_EQ(c.keys.Left(), 0U);
  // The shared lists outlive the run and still hold the distance units: the visit to the
  // temperature menu did not replace them.
  EXPECT_EQ(conversions::SharedCurrentLists().Name(15), "Meters");
}

TEST(ConversionsMenu, RedrawnFromAnEmptyScreenAfterEachPath) {
  Console c;
  c.keys.Keys("i1").Type(kRight).Keys("\r");
  for (int i = 0; i < 7; ++i) c.keys.Type(kDown);
  c.keys.Keys("\r10\r ");
  EXPECT_THROW(shell::Run(c.screen), ScriptExhausted);
  ExpectConversionsMenu(c.screen);

  // A second console is needed because the first run was cut off by the exception. Here the path
  // goes through a temperature conversion of 100 and back with 4.
  Console t;
  t.keys.Keys("i71100\r 4");
  EXPECT_THROW(shell::Run(t.screen), ScriptExhausted);
  ExpectConversionsMenu(t.screen);
}

}  // namespace
