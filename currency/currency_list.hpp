// SPDX-License-Identifier: GPL-2.0-or-later
// The numbered currency list, a page at a time with a number prompt after each page, and the way
// out that every currency screen shares.
#pragma once

#include <optional>

#include "currency_file/currency_table.hpp"
#include "shell/next.hpp"

namespace console {
class Screen;
}

namespace currency {

enum class CurrencyListLayout {
  Editor,  // viewport rows 4 to 24: number, currency, country, value; 18 then 17 to a page
  From,    // viewport rows 3 to 24: number, currency, country; 19 to a page; FROM prompts
  To,      // as From, with the TO prompts
};

// Shows the list from record 1 and returns the number typed to choose a record, from 1 to 162
// and not rounded (it chooses the record it rounds to), or nothing when the user has left the
// list: the caller then ends with LeaveToMainMenu.
std::optional<float> CurrencyList(console::Screen& screen,
                                  const currency_file::CurrencyTable& table,
                                  CurrencyListLayout layout);

// The record line of the editor layout, with the given number in the number column.
void PrintEditorRecordLine(console::Screen& screen, const currency_file::CurrencyRecord& record,
                           float number);

// The record a typed number chooses: the number rounded to nearest, halves to even.
int ChosenRecord(float typed);

// Sets the print viewport back to the whole screen and names the main menu.
shell::Next LeaveToMainMenu(console::Screen& screen);

}  // namespace currency
