// The fatal-error display and its end.
#include <gtest/gtest.h>

#include "console/fatal.hpp"
#include "console/screen.hpp"
#include "support/fakes.hpp"

namespace {

using testing_support::Console;
using testing_support::RowTrimmed;

TEST(FatalError, ShowsMessagePlaceAndPromptThenWaitsForAFreshKey) {
  Console c;
  c.screen.SetCursor(5, 10);
  c.screen.PrintText("work");
  c.keys.Keys("ab").Pause().Keys("z");  // a and b were typed before the message could be read
  try {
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
  console::ShowFatalError(c.screen, console::Fatal("Overflow", "RoundToInteger"));
  EXPECT_EQ(RowTrimmed(c.screen, 21), "Overflow in RoundToInteger");
  EXPECT_EQ(RowTrimmed(c.screen, 23), "Hit any key to return to system");
  EXPECT_EQ(RowTrimmed(c.screen, 25), "");
}

}  // namespace
