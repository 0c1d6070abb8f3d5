// SPDX-License-Identifier: GPL-2.0-or-later
// The fatal-error display and its end.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "console/fatal.hpp"
#include "console/screen.hpp"
#include "support/fakes.hpp"

namespace {

using testing_support::Console;
using testing_support::RowTrimmed;

// The display starts on the row below the cursor's and leaves one blank row before the prompt:
// with work on row 5, the message is on 6, the prompt on 8, and the cursor ends on 9.
TEST(FatalError, ShowsMessagePlaceAndPromptThenWaitsForAFreshKey) {
  Console c;
  c.screen.SetCursor(5, 10);
  c.screen.PrintText("work");
  c.keys.Keys("ab").Pause().Keys("z");  // a and b were typed before the message could be read
  try {
    // Throws and does not return. Were nothing thrown, the catch block would be skipped and the
    // row checks after it would fail.
    console::FatalError(console::message::FileNotFound, "LoadCurrencyTable");
  } catch (const console::Fatal& error) {
    EXPECT_EQ(console::ShowFatalError(c.screen, error), console::kFatalExitStatus);
  }
  EXPECT_EQ(RowTrimmed(c.screen, 5), "         work");
  EXPECT_EQ(RowTrimmed(c.screen, 6), "File not found in LoadCurrencyTable");
  EXPECT_EQ(RowTrimmed(c.screen, 7), "");
  EXPECT_EQ(RowTrimmed(c.screen, 8), "Hit any key to return to system");
  EXPECT_EQ(c.keys.discards, 1);
  EXPECT_EQ(c.keys.Left(), 0U);  // z ended the wait; a and b were dropped
  EXPECT_EQ(c.screen.CursorRow(), 9);
  EXPECT_EQ(c.screen.CursorColumn(), 1);
}

TEST(FatalError, AtTheBottomRowTheDisplayScrollsIntoView) {
  Console c;
  c.screen.SetCursor(24, 1);
  c.keys.Pause().Keys("x");
  // With the cursor on row 24 the message would fall on row 25 and the prompt on 27. They are
  // found on 21 and 23, so the screen has moved up four rows.
  console::ShowFatalError(c.screen, console::Fatal("Overflow", "RoundToInteger"));
  EXPECT_EQ(RowTrimmed(c.screen, 21), "Overflow in RoundToInteger");
  EXPECT_EQ(RowTrimmed(c.screen, 23), "Hit any key to return to system");
  EXPECT_EQ(RowTrimmed(c.screen, 25), "");
}

// A key source that ends the run at its first wait, as a signal does.
struct EndingKeys : testing_support::ScriptedKeys {
  // Leaves the fatal display from inside its wait, with the message already shown, so 143 must win
  // over kFatalExitStatus.
  console::KeyText Wait() override { throw console::Ended{143}; }
};

TEST(RunToEnd, EveryEndOfARunGivesItsStatus) {
  struct Case {
    const char* end;
    std::function<int(console::Screen&)> program;
    bool ended_at_the_wait;
    int status;
    std::string message;
  };
  // The return type must be written out: without a return statement it would be deduced as void,
  // which a std::function returning int does not accept.
  const auto fatal = [](console::Screen&) -> int {
    console::FatalError("Disk full", "SaveCurrencyTable");
  };
  const std::vector<Case> cases = {
      {"the exit", [](console::Screen&) { return 0; }, false, 0, ""},
      {"a fatal error", fatal, false, console::kFatalExitStatus, "Disk full in SaveCurrencyTable"},
      {"ended while the fatal display waits", fatal, true, 143, "Disk full in SaveCurrencyTable"},
      {"ended by the platform", [](console::Screen&) -> int { throw console::Ended{130}; }, false,
       130, ""},
      {"a fault", [](console::Screen&) -> int { throw std::bad_alloc(); }, false,
       console::kUnexpectedErrorStatus, "std::bad_alloc"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.end);
    testing_support::ScriptedKeys keys;
    keys.Pause().Keys("x");
    EndingKeys ending;
    testing_support::SoundLog sound;
    console::Screen screen(test.ended_at_the_wait ? ending : keys, sound);
    // The old text shows that RunToEnd empties the message for runs that end without an error.
    std::string message = "left over";
    EXPECT_EQ(console::RunToEnd(screen, test.program, message), test.status);
    EXPECT_EQ(message, test.message);
    // A fault gives a message but no display, so the message alone does not tell whether the
    // prompt is there.
    const bool displayed = !test.message.empty() && test.status != console::kUnexpectedErrorStatus;
    EXPECT_EQ(RowTrimmed(screen, 4) == "Hit any key to return to system", displayed);
  }
}

}  // namespace
