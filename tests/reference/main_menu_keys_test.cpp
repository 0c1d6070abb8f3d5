// SPDX-License-Identifier: GPL-2.0-or-later
// Main-menu keys a to g open the reference screens, and each comes back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.hpp"
#include "shell/run.hpp"
#include "support/fakes.hpp"

namespace {

using testing_support::Console;
using testing_support::RowTrimmed;
using testing_support::ScriptExhausted;

TEST(ReferenceScreens, EachMenuKeyOpensItsScreenAndComesBack) {
  struct Case {
    std::string key;
    std::string first_row;  // of the screen opened
    int pauses;
  };
  const std::vector<Case> cases = {
      {"a", "A  α  -- alpha" + std::string(25, ' ') + "N  v  -- nu", 4},
      {"b", "           Diameter       Area        Length       Ohms Per     Max Current", 4},
      {"C", "          Binary      Octal       Decimal       Hexidecimal", 19},
      {"d", "     Decimal       Hexidecimal       ASCII                Description", 3},
      {"e", "      Decimal       Hexidecimal       ASCII", 7},
      {"f", "      Decimal       Hexidecimal     IBM ASCII", 10},
      {"g", std::string(34, ' ') + "Multiplication", 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.key);
    Console c;
    c.keys.Type(test.key);
    EXPECT_THROW(shell::Run(c.screen), ScriptExhausted);
    EXPECT_EQ(RowTrimmed(c.screen, 1), test.first_row);

    Console back;
    back.keys.Type(test.key);
    // Each pause key comes after more idle polls than a page makes.
    for (int pause = 0; pause < test.pauses; ++pause) {
      for (int poll = 0; poll < 20; ++poll) back.keys.Pause();
      back.keys.Keys(" ");
    }
    EXPECT_THROW(shell::Run(back.screen), ScriptExhausted);
    EXPECT_EQ(back.keys.waits, test.pauses + 2);
    EXPECT_EQ(RowTrimmed(back.screen, 17), "Your selection -- >>");
  }
}

}  // namespace
