// SPDX-License-Identifier: GPL-2.0-or-later
// The currency value editor: its list, the edit screen, the confirmation and the save.
#include "currency/currency_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/fatal.hpp"
#include "console/keys.hpp"
#include "console/screen.hpp"
#include "currency_file/currency_table.hpp"
#include "currency_fixtures.hpp"
#include "shell/next.hpp"
#include "shell/run.hpp"
#include "support/fakes.hpp"

namespace {

using currency_testing::FatalMessageOf;
using currency_testing::Line;
using currency_testing::Lines;
using currency_testing::ReadBytes;
using currency_testing::WriteBytes;
using shell::Next;
using testing_support::Console;
using testing_support::RowTrimmed;
using testing_support::ScriptExhausted;

// Drives the editor with scripted keys over a scratch file of 162 records and checks both the
// screen and the bytes of the file. A script that stops in the middle of the dialogue ends in
// ScriptExhausted, which leaves the screen as it stood at that prompt; one that finishes the
// dialogue brings back Next::MainMenu. That is why several tests run the editor twice, once to
// look at a screen and once to complete the save.
const std::string kHeaderRow1 =
    "Number      Currency           COUNTRY                Value = $1.00 USA";
const std::string kHeaderRow2 =
    "------      --------           -------                -----------------";
// Ends in a blank, which a trimmed row would lose, so the tests compare it with the start of the
// full row.
const std::string kValuePrompt = "Enter value = $1.00 USA or [ENTER] to abort? ";

// Record 7's line in the editor layout with the given number text and value field.
std::string CanadaRow(const std::string& number, const std::string& value) {
  // Only the currency moves with the length of the number text: Dollar starts at offset 10 after "
  // 7 " and at 12 after " 6.7 ", while the country stays at 30 and the dollar sign at 57.
  std::string row = number + std::string(7, ' ') + "Dollar";
  row.resize(30, ' ');
  row += "Canada";
  row.resize(57, ' ');
  return row + "$" + value;
}

// Gives each test a file in which record 7 is the one known line among generated ones. The fixture
// shares its name with the function under test, so the tests must call that function as
// currency::CurrencyEditor.
class CurrencyEditor : public currency_testing::InScratchDirectory {
 protected:
  void SetUp() override {
    // This override replaces the base's SetUp, so the base's preparation runs only because it is
    // called here.
    InScratchDirectory::SetUp();
    WriteBytes(dir.File(), old_bytes);
  }
  // The file as it should be after a save that changed record 7's line alone.
  std::string WithLine7(const std::string& line) const {
    std::string bytes = old_bytes;
    // 20 is the length of the old line with its CR and LF; the caller passes the new line without
    // them.
    bytes.replace(bytes.find("Dollar_Canada,1.25\r\n"), 20, line + "\r\n");
    return bytes;
  }
  const std::string old_bytes = Lines(1, 6) + "Dollar_Canada,1.25\r\n" + Lines(8, 162);
  Console c;
};

TEST_F(CurrencyEditor, ListAndEditScreens) {
  c.keys.Keys("7\r");
  EXPECT_THROW(currency::CurrencyEditor(c.screen), ScriptExhausted);
  // The header has 71 characters, and nine blanks fill the row of 80.
  EXPECT_EQ(c.screen.RowText(1), kHeaderRow1 + std::string(9, ' '));
  EXPECT_EQ(RowTrimmed(c.screen, 2), kHeaderRow2);
  EXPECT_EQ(RowTrimmed(c.screen, 3), "");
  EXPECT_EQ(RowTrimmed(c.screen, 4), CanadaRow(" 7 ", "     1.25"));
  EXPECT_EQ(RowTrimmed(c.screen, 5), "");
  EXPECT_EQ(c.screen.RowText(6).substr(0, kValuePrompt.size()), kValuePrompt);
  for (int row = 7; row <= 24; ++row) EXPECT_EQ(RowTrimmed(c.screen, row), "") << row;
  // The run was cut off at the prompt, so the viewport still starts below the header; a normal
  // return sets it back to 1.
  EXPECT_EQ(c.screen.ViewportTop(), 4);
}

TEST_F(CurrencyEditor, ConfirmedWithYTheValueIsSaved) {
  c.keys.Keys("7\r1.3\r");
  EXPECT_THROW(currency::CurrencyEditor(c.screen), ScriptExhausted);
  EXPECT_EQ(RowTrimmed(c.screen, 4), CanadaRow(" 7 ", "     1.30"));
  EXPECT_EQ(RowTrimmed(c.screen, 6), "Correct (y/N)");
  EXPECT_EQ(c.screen.CursorRow(), 6);
  // The question is 13 characters long, so the cursor waits right behind it.
  EXPECT_EQ(c.screen.CursorColumn(), 14);

  // Only Y, y, N and n are answered.
  Console again;
  // Enter, Esc, the up arrow and x must all be passed over; Enter in particular does not count as
  // the capital N in the question. The final y saves.
  again.keys.Keys("7\r1.3\r")
      .Type("\r")
      .Type("\x1b")
      .Type(console::ExtendedKey(console::scan::kUp))
      .Keys("xy");
  EXPECT_EQ(currency::CurrencyEditor(again.screen), Next::MainMenu);
  EXPECT_EQ(RowTrimmed(again.screen, 1), "Working...");
  EXPECT_EQ(again.screen.ViewportTop(), 1);
  EXPECT_EQ(again.screen.ViewportBottom(), console::kRows);
  // The value is saved as number text with a blank in front, not as the 1.30 on the screen.
  EXPECT_EQ(ReadBytes(dir.File()), WithLine7("Dollar_Canada, 1.3"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"CURRENCY.DAT"});
}

TEST_F(CurrencyEditor, NoBringsBackTheOldValueAndAsksAgain) {
  c.keys.Keys("7\r1.3\rn");
  EXPECT_THROW(currency::CurrencyEditor(c.screen), ScriptExhausted);
  EXPECT_EQ(RowTrimmed(c.screen, 4), CanadaRow(" 7 ", "     1.25"));
  EXPECT_EQ(c.screen.RowText(6).substr(0, kValuePrompt.size()), kValuePrompt);
  EXPECT_EQ(RowTrimmed(c.screen, 7), "");

  // A second value after N is the one saved.
  Console again;
  // After N the next keys go straight to the value prompt, so record 7 is not chosen again.
  again.keys.Keys("7\r1.3\rN2\rY");
  EXPECT_EQ(currency::CurrencyEditor(again.screen), Next::MainMenu);
  EXPECT_EQ(ReadBytes(dir.File()), WithLine7("Dollar_Canada, 2"));
}

TEST_F(CurrencyEditor, WaysOutThatLeaveTheFileAlone) {
  // The ways out are an empty, zero or negative value, a negative record number, Enter after a
  // refused confirmation, and an empty or too high number after the last page. At 18 records a
  // page the list has nine pages, hence the nine Enters.
  const std::vector<std::string> ways = {"7\r\r",
                                         "7\r0\r",
                                         "7\r-3\r",
                                         "-1\r",
                                         "7\r1.3\rn\r",
                                         std::string(9, '\r') + "\r",
                                         std::string(9, '\r') + "163\r"};
  for (const std::string& keys : ways) {
    Console run;
    run.keys.Keys(keys);
    EXPECT_EQ(currency::CurrencyEditor(run.screen), Next::MainMenu) << keys;
    EXPECT_EQ(run.screen.ViewportTop(), 1) << keys;
    // No key may be left over, which shows that the editor went on until the last key and did not
    // leave earlier.
    EXPECT_EQ(run.keys.Left(), 0U) << keys;
    EXPECT_EQ(ReadBytes(dir.File()), old_bytes) << keys;
  }
}

TEST_F(CurrencyEditor, SavedValueTexts) {
  struct Case {
    std::string typed;
    std::string shown;  // the value field on the confirmation screen
    std::string saved;
  };
  // The value field has nine places. 99,999.99 just fills it, and a longer number is shown whole
  // behind a percent sign. The saved text drops the zero before the decimal point.
  const std::vector<Case> cases = {
      {"0.0001", "     0.00", "Dollar_Canada, .0001"},
      {"1234567", "%1,234,567.00", "Dollar_Canada, 1234567"},
      // Shown as the saved text reads: 7 significant digits.
      {"12345678", "%12,345,680.00", "Dollar_Canada, 1.234568E+07"},
      {"99999.99", "99,999.99", "Dollar_Canada, 99999.99"},
  };
  for (const Case& t : cases) {
    // Each case starts from 1.25 again, not from the value the case before it saved.
    WriteBytes(dir.File(), old_bytes);
    Console check;
    check.keys.Keys("7\r" + t.typed + "\r");
    EXPECT_THROW(currency::CurrencyEditor(check.screen), ScriptExhausted);
    EXPECT_EQ(RowTrimmed(check.screen, 4), CanadaRow(" 7 ", t.shown)) << t.typed;
    Console run;
    run.keys.Keys("7\r" + t.typed + "\ry");
    currency::CurrencyEditor(run.screen);
    EXPECT_EQ(ReadBytes(dir.File()), WithLine7(t.saved)) << t.typed;
  }
}

TEST_F(CurrencyEditor, ATypedNumberWithAFractionEditsTheRecordItRoundsTo) {
  c.keys.Keys("6.7\r4\ry");
  currency::CurrencyEditor(c.screen);
  EXPECT_EQ(ReadBytes(dir.File()), WithLine7("Dollar_Canada, 4"));
  Console shown;
  shown.keys.Keys("6.7\r");
  EXPECT_THROW(currency::CurrencyEditor(shown.screen), ScriptExhausted);
  // The row shows the number as it was typed, not the 7 it rounds to, and the 4.00 that the first
  // run saved.
  EXPECT_EQ(RowTrimmed(shown.screen, 4), CanadaRow(" 6.7 ", "     4.00"));
}

TEST_F(CurrencyEditor, AMissingOrShortFileIsFatal) {
  std::filesystem::remove(dir.File());
  EXPECT_EQ(FatalMessageOf([&] { currency::CurrencyEditor(c.screen); }),
            console::message::FileNotFound);
  EXPECT_EQ(RowTrimmed(c.screen, 1), "Loading...");
  // One record short, so the load fails while looking for record 162.
  WriteBytes(dir.File(), Lines(1, 161));
  EXPECT_EQ(FatalMessageOf([&] { currency::CurrencyEditor(c.screen); }),
            console::message::InputPastEndOfFile);
  EXPECT_EQ(RowTrimmed(c.screen, 1), "Loading...");
}

TEST_F(CurrencyEditor, ANameWithoutAnUnderscoreEndsItWhereItWouldBePrinted) {
  // Record 19 opens the second page. Chosen from the first, record 5 is edited and saved, and
  // record 19's name goes back to the file as it was read.
  const std::string stray = Lines(1, 18) + "Dollar,19.25\r\n" + Lines(20, 162);
  WriteBytes(dir.File(), stray);
  // The bad name does no harm to the load, the first page or the save, since none of them prints
  // it.
  c.keys.Keys("5\r2\ry");
  EXPECT_EQ(currency::CurrencyEditor(c.screen), Next::MainMenu);
  std::string saved = stray;
  saved.replace(saved.find(Line(5)), Line(5).size(), "Cur5_Land5, 2\r\n");
  EXPECT_EQ(ReadBytes(dir.File()), saved);
  // The second page, or the edit screen of record 19, ends the program at its line.
  for (const char* keys : {"\r", "19\r"}) {
    SCOPED_TRACE(keys);
    Console run;
    run.keys.Keys(keys);
    EXPECT_EQ(FatalMessageOf([&] { currency::CurrencyEditor(run.screen); }),
              console::message::IllegalFunctionCall);
    // The number is already printed when the name fails. Row 4 is both the top of the second page
    // and the line of the edit screen, so one check serves both scripts.
    EXPECT_EQ(RowTrimmed(run.screen, 4), " 19");
    EXPECT_EQ(ReadBytes(dir.File()), saved);
  }
}

TEST_F(CurrencyEditor, LoadingAndWorkingAreShownBeforeTheFileIsTouched) {
  testing_support::FrameLog frames;
  // A second screen shares the keys and sound of c but hands its frames to the log.
  console::Screen screen(c.keys, c.sound, &frames);
  c.keys.Keys("7\r1.3\ry");
  EXPECT_EQ(currency::CurrencyEditor(screen), Next::MainMenu);
  std::vector<std::string> first_rows;
  for (const console::Frame& frame : frames.frames) {
    std::string row;
    // Ten columns hold either message in full.
    for (int column = 1; column <= 10; ++column) row += static_cast<char>(frame.at(1, column).code);
    first_rows.push_back(row);
  }
  // Stops the test before front and back are used on an empty list.
  ASSERT_GE(first_rows.size(), 2U);
  EXPECT_EQ(first_rows.front(), "Loading...");
  // Nothing is drawn after this message, so it stays up until the editor returns.
  EXPECT_EQ(first_rows.back(), "Working...");
}

TEST_F(CurrencyEditor, MainMenuKeyHOpensIt) {
  // After h opens the editor, -1 leads back to the main menu, where j and y end the run.
  c.keys.Keys("h-1\rjy");
  EXPECT_EQ(shell::Run(c.screen), 0);
  EXPECT_EQ(c.keys.Left(), 0U);
  Console edit;
  // The capital H works too, and this time a value is saved before the run ends.
  edit.keys.Keys("H7\r3\ryjy");
  EXPECT_EQ(shell::Run(edit.screen), 0);
  EXPECT_EQ(ReadBytes(dir.File()), WithLine7("Dollar_Canada, 3"));
}

}  // namespace
