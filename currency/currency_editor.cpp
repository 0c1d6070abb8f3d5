// SPDX-License-Identifier: GPL-2.0-or-later
#include "currency/currency_editor.hpp"

#include <optional>
#include <string_view>

#include "console/line_input.hpp"
#include "console/numbers.hpp"
#include "console/screen.hpp"
#include "currency/currency_list.hpp"
#include "currency/currency_saves.hpp"

namespace currency {
namespace {

// One text of 151 characters: 80 on row 1, the underlining on row 2.
constexpr std::string_view kHeader =
    "Number      Currency           COUNTRY                Value = $1.00 USA         "
    "------      --------           -------                -----------------";

enum class Answer { Yes, No };

// Keys other than Y and N, in either case, are dropped and the wait goes on, so Enter answers
// nothing here.
Answer AwaitConfirmation(console::Screen& screen) {
  for (;;) {
    const console::KeyText key = screen.WaitKey();
    if (key == "Y" || key == "y") return Answer::Yes;
    if (key == "N" || key == "n") return Answer::No;
  }
}

}  // namespace

shell::Next CurrencyEditor(console::Screen& screen) {
  screen.ClearScreen();
  screen.PrintText("Loading...", true);
  // The file may keep the program a while: what it is doing shows meanwhile.
  screen.Present();
  currency_file::CurrencyTable table =
      currency_file::LoadCurrencyTable(currency_file::CurrencyFilePath(), RestOn(screen));
  screen.ClearScreen();
  screen.PrintText(kHeader, true);
  // The header takes rows 1 and 2, so it is printed before printing is confined to rows 4 to 24.
  screen.SetPrintViewport(4, 24);

  const std::optional<float> typed = CurrencyList(screen, table, CurrencyListLayout::Editor);
  if (!typed) return LeaveToMainMenu(screen);
  // The typed number stays unrounded for display while its rounded form picks the record: 2.5 is
  // shown as typed but edits record 2.
  const int number = ChosenRecord(*typed);
  // A reference into the table, so a value set below is already in the table that the save
  // receives.
  currency_file::CurrencyRecord& record = table.Record(number);

  for (;;) {
    screen.ClearScreen();
    PrintEditorRecordLine(screen, record, *typed);
    // The text itself is kept, not its number, so that an N puts back exactly what was loaded.
    const console::Text old_value = record.value;
    screen.EndLine();
    const float value = console::InputNumber(screen, "Enter value = $1.00 USA or [ENTER] to abort");
    // Written as a negation so that a NaN leaves as well as zero and negative numbers. The record
    // still holds its old value here, and nothing is saved.
    if (!(value > 0)) return LeaveToMainMenu(screen);
    record.value = console::NumberToText(value);

    screen.ClearScreen();
    PrintEditorRecordLine(screen, record, *typed);
    screen.EndLine();
    screen.PrintText("Correct (y/N)");
    if (AwaitConfirmation(screen) == Answer::Yes) break;
    record.value = old_value;
  }

  screen.ResetPrintViewport();
  screen.ClearScreen();
  screen.PrintText("Working...", true);
  screen.Present();
  // A failed save ends the program inside this call, so the return below is reached only after a
  // successful one.
  SaveCurrencyTable(table, number, currency_file::CurrencyFilePath(), RestOn(screen));
  return LeaveToMainMenu(screen);
}

}  // namespace currency
