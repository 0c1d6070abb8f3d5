// SPDX-License-Identifier: GPL-2.0-or-later
#include "currency/currency_list.hpp"

#include <string_view>

#include "console/fatal.hpp"
#include "console/line_input.hpp"
#include "console/numbers.hpp"
#include "console/screen.hpp"

namespace currency {
namespace {

constexpr int kPromptRow = 23;

// The currency part of a name as a list prints it. A name without an underscore has none: the
// count of characters before the underscore comes out as -1, and the program ends there.
console::Text CurrencyPartOrEnd(std::string_view name) {
  if (!currency_file::NameHasUnderscore(name)) {
    console::FatalError(console::message::IllegalFunctionCall, "CurrencyList");
  }
  return currency_file::CurrencyPart(name);
}

// The range is tested before rounding: 0.6 and 162.4 are refused although they would round to 1
// and 162. What passes therefore always rounds to a valid record number, and a NaN fails both
// comparisons.
bool ChoosesRecord(float typed) {
  return typed >= 1 && typed <= currency_file::kCurrencyCount;
}

void PrintConversionRecordLine(console::Screen& screen, const currency_file::CurrencyRecord& record,
                               int number) {
  console::PrintWithTemplate(screen, console::OutputTemplate("###"), {static_cast<float>(number)});
  screen.PrintText("} ");
  screen.PrintText(CurrencyPartOrEnd(record.name));
  screen.TabTo(50);
  screen.PrintText(currency_file::CountryPart(record.name), true);
}

// The row is fixed, so the prompt stands in the same place under a short last page as under a full
// one.
float AskAtPromptRow(console::Screen& screen, std::string_view prompt) {
  screen.SetCursor(kPromptRow, 1);
  return console::InputNumber(screen, prompt);
}

// Prompts come after records 18, 35, 52 and so on up to 154, which leaves records 155 to 162 for
// the last page and its own prompt.
std::optional<float> EditorList(console::Screen& screen,
                                const currency_file::CurrencyTable& table) {
  // The counter is set back to 1 at a prompt and raised at once, so later pages hold 17.
  int line = 1;
  for (int number = 1; number <= currency_file::kCurrencyCount; ++number) {
    PrintEditorRecordLine(screen, table.Record(number), static_cast<float>(number));
    if (line == 18) {
      line = 1;
      const float typed =
          AskAtPromptRow(screen, "Edit which or [ENTER] to continue or [-1] to abort");
      // Only -1 leaves from here. Any other number that chooses no record clears the page and goes
      // on with the next one.
      if (typed == -1) return std::nullopt;
      if (ChoosesRecord(typed)) return typed;
      screen.ClearScreen();
    }
    // This also runs straight after a prompt, so the first record of a later page is printed with
    // the counter at 2 and the page is full one record sooner.
    ++line;
  }
  const float typed = AskAtPromptRow(screen, "Edit which or [ENTER] for Main Menu");
  // No page follows, so whatever does not choose a record leaves the list, and -1 needs no test of
  // its own.
  if (ChoosesRecord(typed)) return typed;
  return std::nullopt;
}

// Unlike the editor's counter, this one starts at 0 and is raised before the test, so every full
// page has 19 records: prompts follow records 19, 38 and so on to 152, and the last page shows
// records 153 to 162.
std::optional<float> ConversionList(console::Screen& screen,
                                    const currency_file::CurrencyTable& table,
                                    std::string_view page_prompt, std::string_view last_prompt) {
  int line = 0;
  for (int number = 1; number <= currency_file::kCurrencyCount; ++number) {
    PrintConversionRecordLine(screen, table.Record(number), number);
    ++line;
    if (line == 19) {
      line = 0;
      const float typed = AskAtPromptRow(screen, page_prompt);
      // Cleared before the answer is looked at, so a choice or an abort also leaves this page
      // blank. The last prompt below clears nothing.
      screen.ClearScreen();
      if (typed == -1) return std::nullopt;
      if (ChoosesRecord(typed)) return typed;
    }
  }
  const float typed = AskAtPromptRow(screen, last_prompt);
  if (ChoosesRecord(typed)) return typed;
  return std::nullopt;
}

}  // namespace

// The number is a float because the editor passes what the user typed, which may have a fraction.
// The value is converted from its text for display alone: the template shows two decimals, while
// the record keeps its text with all its digits.
void PrintEditorRecordLine(console::Screen& screen, const currency_file::CurrencyRecord& record,
                           float number) {
  console::PrintNumber(screen, number);
  screen.PrintText("       ");
  screen.PrintText(CurrencyPartOrEnd(record.name));
  screen.TabTo(31);
  screen.PrintText(currency_file::CountryPart(record.name));
  screen.TabTo(58);
  console::PrintWithTemplate(screen, console::OutputTemplate("$##,###.##"),
                             {console::TextToNumber(record.value)}, true);
}

std::optional<float> CurrencyList(console::Screen& screen,
                                  const currency_file::CurrencyTable& table,
                                  CurrencyListLayout layout) {
  switch (layout) {
    case CurrencyListLayout::Editor:
      return EditorList(screen, table);
    case CurrencyListLayout::From:
      return ConversionList(screen, table, "Enter [FROM] or [ENTER] for next page or [-1] to abort",
                            "Enter [FROM] or [ENTER] for Main Menu");
    case CurrencyListLayout::To:
      return ConversionList(screen, table, "Enter [TO] or [ENTER] for next page or [-1] to abort",
                            "Enter [TO] or [ENTER] for Main Menu");
  }
  // Reached only by a layout value outside the enumerators, which counts as leaving the list.
  return std::nullopt;
}

// For a number returned by CurrencyList the result lies within 1 to 162, so it can index the table
// directly: 161.5 gives 162.
int ChosenRecord(float typed) {
  return console::RoundToInteger(typed);
}

shell::Next LeaveToMainMenu(console::Screen& screen) {
  screen.ResetPrintViewport();
  return shell::Next::MainMenu;
}

}  // namespace currency
