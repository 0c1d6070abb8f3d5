// SPDX-License-Identifier: GPL-2.0-or-later
// The currency conversion: the From and To lists, their titles, and the conversion entry.
#include "currency/currency_conversion.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/fatal.hpp"
#include "console/screen.hpp"
#include "currency_fixtures.hpp"
#include "shell/next.hpp"
#include "support/fakes.hpp"

namespace {

using currency_testing::FatalMessageOf;
using currency_testing::Lines;
using currency_testing::WriteBytes;
using shell::Next;
using testing_support::Console;
using testing_support::RowTrimmed;
using testing_support::ScriptExhausted;

// Runs the currency conversion with scripted keys against a scratch CURRENCY.DAT and compares the
// rows it leaves on the screen. The fixture writes the file before a test body starts, and some
// tests then replace or remove it. A script that runs out at a prompt raises ScriptExhausted,
// which leaves that prompt's screen to be read; a script that goes to the end yields the menu to
// show next. The fixture has the same name as the function under test, so the calls must be
// qualified as currency::CurrencyConversion.
std::string Blanks(std::size_t count) {
  return std::string(count, ' ');
}

class CurrencyConversion : public currency_testing::InScratchDirectory {
 protected:
  void SetUp() override {
    InScratchDirectory::SetUp();
    Write("1.3");
  }
  void Write(const std::string& canada_value) {
    // Two lines here and 160 from Lines make 162 records; with only 161 the load is fatal, as the
    // last test shows.
    WriteBytes(dir.File(),
               "Dollar_Canada," + canada_value + "\r\nFranc_Switzerland,0.65\r\n" + Lines(3, 162));
  }
  Console c;
};

TEST_F(CurrencyConversion, FromAndToLists) {
  EXPECT_THROW(currency::CurrencyConversion(c.screen), ScriptExhausted);
  EXPECT_EQ(RowTrimmed(c.screen, 1), Blanks(26) + "[From]");
  EXPECT_EQ(RowTrimmed(c.screen, 2), "");
  EXPECT_EQ(RowTrimmed(c.screen, 3), "  1} Dollar" + Blanks(38) + "Canada");
  EXPECT_EQ(RowTrimmed(c.screen, 23), "Enter [FROM] or [ENTER] for next page or [-1] to abort?");

  Console to;
  // Enter turns to the second page, where 1 still picks record 1; the To list then starts at its
  // own first page.
  to.keys.Keys("\r1\r");
  EXPECT_THROW(currency::CurrencyConversion(to.screen), ScriptExhausted);
  EXPECT_EQ(RowTrimmed(to.screen, 1), "     FROM Dollar_Canada" + Blanks(16) + "[To]");
  EXPECT_EQ(RowTrimmed(to.screen, 3), "  1} Dollar" + Blanks(38) + "Canada");
  EXPECT_EQ(RowTrimmed(to.screen, 23), "Enter [TO] or [ENTER] for next page or [-1] to abort?");
}

TEST_F(CurrencyConversion, ALongFromNamePutsTheToTitleOnRow2) {
  // With its 10-character lead the 30-character name fills columns 1 to 40. [To] belongs at column
  // 40, which is taken, so it moves to the same column of row 2.
  WriteBytes(dir.File(), "Dollar_Saint Kitts and Nevisss,2.7\r\n" + Lines(2, 162));
  c.keys.Keys("1\r");
  EXPECT_THROW(currency::CurrencyConversion(c.screen), ScriptExhausted);
  EXPECT_EQ(RowTrimmed(c.screen, 1), "     FROM Dollar_Saint Kitts and Nevisss");
  EXPECT_EQ(RowTrimmed(c.screen, 2), Blanks(39) + "[To]");
}

TEST_F(CurrencyConversion, OneHundredCanadianDollarsInFrancs) {
  // The amount is divided by the From value and multiplied by the To value: 100 / 1.3 * 0.65 = 50.
  // The final blank is the key that closes the result.
  c.keys.Keys("1\r2\r100\r ");
  EXPECT_EQ(currency::CurrencyConversion(c.screen), Next::ConversionsMenu);
  EXPECT_EQ(RowTrimmed(c.screen, 1),
            Blanks(9) + "[FROM]...Dollar_Canada   [TO]...Franc_Switzerland");
  EXPECT_EQ(RowTrimmed(c.screen, 10), Blanks(9) + "How many Dollar_Canada...? 100");
  EXPECT_EQ(RowTrimmed(c.screen, 12), Blanks(9) + "$" + Blanks(7) + "50.0000  Franc_Switzerland");
  EXPECT_EQ(c.keys.Left(), 0U);
  EXPECT_EQ(c.screen.ViewportTop(), 1);
}

TEST_F(CurrencyConversion, NumbersAreComparedAsTyped) {
  c.keys.Keys("3\r3\r ");
  EXPECT_EQ(currency::CurrencyConversion(c.screen), Next::ConversionsMenu);
  EXPECT_EQ(RowTrimmed(c.screen, 10), Blanks(9) + "Same unit.");
  EXPECT_EQ(c.sound.events, std::vector<std::string>{"beep"});

  // 2.7 and 3 both choose record 3 but are not the same number.
  Console near;
  near.keys.Keys("2.7\r3\r8\r ");
  EXPECT_EQ(currency::CurrencyConversion(near.screen), Next::ConversionsMenu);
  EXPECT_EQ(RowTrimmed(near.screen, 1), Blanks(9) + "[FROM]...Cur3_Land3   [TO]...Cur3_Land3");
  EXPECT_EQ(RowTrimmed(near.screen, 12), Blanks(9) + "$" + Blanks(8) + "8.0000  Cur3_Land3");
  EXPECT_TRUE(near.sound.events.empty());
}

TEST_F(CurrencyConversion, LeavingAListLeadsToTheMainMenu) {
  // At 19 records a page, 162 records take nine pages: eight Enters reach the last one and a ninth
  // leaves the list. On that page 163, one past the last record, leaves too.
  const std::string pages(8, '\r');
  const std::vector<std::string> ways = {"-1\r", pages + "\r", "5\r-1\r", "5\r" + pages + "\r",
                                         "5\r" + pages + "163\r"};
  for (const std::string& keys : ways) {
    Console run;
    run.keys.Keys(keys);
    EXPECT_EQ(currency::CurrencyConversion(run.screen), Next::MainMenu) << keys;
    EXPECT_EQ(run.screen.ViewportTop(), 1) << keys;
    EXPECT_EQ(run.screen.ViewportBottom(), console::kRows) << keys;
    EXPECT_EQ(run.keys.Left(), 0U) << keys;
  }
}

TEST_F(CurrencyConversion, AFromValueOfZeroSaysDivisionByZero) {
  // The From value is the divisor, so zero there puts the message where the amount would be, and
  // the conversion still ends normally.
  Write("0");
  c.keys.Keys("1\r2\r100\r ");
  EXPECT_EQ(currency::CurrencyConversion(c.screen), Next::ConversionsMenu);
  EXPECT_EQ(RowTrimmed(c.screen, 12), Blanks(9) + "Division by zero  Franc_Switzerland");
}

TEST_F(CurrencyConversion, AMissingOrShortFileIsFatal) {
  std::filesystem::remove(dir.File());
  c.screen.PrintText("Conversions Menu");
  EXPECT_EQ(FatalMessageOf([&] { currency::CurrencyConversion(c.screen); }),
            console::message::FileNotFound);
  EXPECT_EQ(RowTrimmed(c.screen, 1), "Conversions Menu");  // the menu is still on the screen
  // One record short, the file opens and the error comes only while reading, when the title is
  // already up and the viewport set.
  WriteBytes(dir.File(), Lines(1, 161));
  EXPECT_EQ(FatalMessageOf([&] { currency::CurrencyConversion(c.screen); }),
            console::message::InputPastEndOfFile);
  EXPECT_EQ(RowTrimmed(c.screen, 1), Blanks(26) + "[From]");
  EXPECT_EQ(c.screen.ViewportTop(), 3);
}

}  // namespace
