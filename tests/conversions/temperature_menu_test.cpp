// SPDX-License-Identifier: GPL-2.0-or-later
// The temperature menu and its three conversions.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/fatal.hpp"
#include "console/keys.hpp"
#include "console/screen.hpp"
#include "conversions/temperature_menu.hpp"
#include "support/fakes.hpp"

namespace {

using shell::Next;
using testing_support::Console;
using testing_support::RowTrimmed;

// Drives the temperature menu through a scripted keyboard and a simulated screen, then checks what
// is drawn, which sounds are made and which screen is to follow. A menu key leads to a prompt, a
// typed number, two results and a wait for a key, while the separate result function is checked
// for exact single-precision values. Each console starts fresh, so no screen contents or unread
// keys carry over between cases.
TEST(TemperatureMenu, MenuAndKeysThatBeep) {
  Console c;
  c.keys.Keys("05a\r\x1b").Type(console::ExtendedKey(console::scan::kDown)).Keys("4");
  EXPECT_EQ(conversions::TemperatureMenu(c.screen), Next::ConversionsMenu);
  const std::vector<std::string> rows = {
      "Temperature conversions",
      "",
      "",
      "",
      " 1} Degrees C",
      " 2} Degrees F",
      " 3} Degrees K",
      " 4} Conversions Menu",
      "",
      "Your selection",
  };
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowTrimmed(c.screen, row), row <= 10 ? rows[row - 1] : "") << "row " << row;
  }
  EXPECT_EQ(c.screen.CursorRow(), 10);
  EXPECT_EQ(c.screen.CursorColumn(), 15);
  // Five plain keys and the Down key make six beeps, so an extended key has to be taken as one key
  // press; the final 4 is accepted silently.
  EXPECT_EQ(c.sound.events, std::vector<std::string>(6, "beep"));
}

TEST(TemperatureMenu, Conversions) {
  struct Case {
    std::string key;
    std::string typed;
    std::string row10;  // from column 12
    std::string row14;  // from column 10
  };
  // An empty entry counts as 0. Results have two decimals in a field nine wide, so 1080032.00, ten
  // characters, gets a leading % and pushes the second number right by two columns. The 600273.13
  // beside it is single precision at work: values there lie 0.0625 apart, 600273.15 becomes
  // 600273.125, and that prints as .13.
  const std::vector<Case> cases = {
      {"1", "100", " 100  Degrees C equals", "   212.00         373.15"},
      {"1", "", " 0  Degrees C equals", "    32.00         273.15"},
      {"2", "32", " 32  Degrees F equals", "     0.00         273.15"},
      {"2", "-40", "-40  Degrees F equals", "   -40.00         233.15"},
      {"3", "0", " 0  Degrees K equals", "  -273.15        -459.67"},
      {"3", "373.15", " 373.15  Degrees K equals", "   100.00         212.00"},
      // Worked in double precision and rounded once: in single precision 65537.06.
      {"1", "36391.7", " 36391.7  Degrees C equals", " 65537.05       36664.85"},
      // Too wide for its field; the rest of the template moves along.
      {"1", "600000", " 600000  Degrees C equals", "%1080032.00      600273.13"},
      // The echo overwrites the prompt line only as far as it reaches.
      {"1", "100.000000", " 100  Degrees C equals000000", "   212.00         373.15"},
  };
  const std::vector<std::string> titles = {"From Degrees C to Degrees F & Degrees K",
                                           "From Degrees F to Degrees C & Degrees K",
                                           "From Degrees K to Degrees C & Degrees F"};
  const std::vector<std::string> heads = {"Degrees F       Degrees K", "Degrees C       Degrees K",
                                          "Degrees C       Degrees F"};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.key + " " + test.typed);
    Console c;
    // Enter ends the number and the blank answers the closing key prompt; without the blank the
    // script would run dry before the menu function returned.
    c.keys.Keys(test.key + test.typed + "\r ");
    EXPECT_EQ(conversions::TemperatureMenu(c.screen), Next::TemperatureMenu);
    const std::size_t index = static_cast<std::size_t>(test.key[0] - '1');
    EXPECT_EQ(RowTrimmed(c.screen, 1), titles[index]);
    EXPECT_EQ(RowTrimmed(c.screen, 10), std::string(11, ' ') + test.row10);
    EXPECT_EQ(RowTrimmed(c.screen, 11), "");
    EXPECT_EQ(RowTrimmed(c.screen, 12), std::string(9, ' ') + heads[index]);
    EXPECT_EQ(RowTrimmed(c.screen, 13), std::string(9, ' ') + "---------       ---------");
    EXPECT_EQ(RowTrimmed(c.screen, 14), std::string(9, ' ') + test.row14);
    EXPECT_EQ(RowTrimmed(c.screen, 22), std::string(19, ' ') + "║  Press any key to continue   ║");
    EXPECT_EQ(c.keys.Left(), 0U);
  }
}

// Compared without tolerance, so the order of the arithmetic matters: -459.66998f is the
// single-precision neighbour of -459.67f, not the same value.
TEST(TemperatureMenu, StoredConstantsCancelExactly) {
  EXPECT_EQ(conversions::TemperatureResults('2', 32), std::make_pair(0.0f, 273.15f));
  EXPECT_EQ(conversions::TemperatureResults('3', 0)->second, -459.66998f);
  EXPECT_EQ(conversions::TemperatureResults('1', 0), std::make_pair(32.0f, 273.15f));
}

TEST(TemperatureMenu, ResultBeyondSinglePrecisionSaysOverflowAndGoesOn) {
  // Both inputs fit in single precision, whose limit is about 3.4E+38, but their Fahrenheit
  // results, 5.4E+38 and -3.6E+38, do not. The Kelvin value would still fit, yet the row shows
  // just the one word.
  for (const char* typed : {"3E+38", "-2E+38"}) {
    SCOPED_TRACE(typed);
    Console c;
    c.keys.Keys(std::string("1") + typed + "\r ");
    EXPECT_EQ(conversions::TemperatureMenu(c.screen), Next::TemperatureMenu);
    EXPECT_EQ(RowTrimmed(c.screen, 14), "         Overflow");
    EXPECT_EQ(c.keys.Left(), 0U);
  }
}

}  // namespace
