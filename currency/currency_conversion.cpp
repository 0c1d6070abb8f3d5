// SPDX-License-Identifier: GPL-2.0-or-later
#include "currency/currency_conversion.hpp"

#include <optional>
#include <utility>

#include "console/screen.hpp"
#include "conversions/conversion_entry.hpp"
#include "conversions/current_lists.hpp"
#include "currency/currency_list.hpp"
#include "currency/currency_saves.hpp"

namespace currency {

// Runs one currency conversion from file to result. The table is loaded once and serves both the
// From and the To list; leaving either ends the conversion early. Only after both choices are its
// names and values copied into the shared current lists, which the conversion entry reads.
shell::Next CurrencyConversion(console::Screen& screen) {
  // A missing file is reported over the conversions menu, before the screen is cleared.
  currency_file::CurrencyFile file =
      currency_file::OpenCurrencyFile(currency_file::CurrencyFilePath(), RestOn(screen));
  screen.ClearScreen();
  screen.TabTo(27);
  screen.PrintText("[From]", true);
  screen.SetPrintViewport(3, 24);
  screen.Present();
  const currency_file::CurrencyTable table = currency_file::LoadCurrencyTable(std::move(file));

  const std::optional<float> from = CurrencyList(screen, table, CurrencyListLayout::From);
  if (!from) return LeaveToMainMenu(screen);
  // The viewport set for the list is lifted before the clear, so the new heading is not confined
  // to it.
  screen.ResetPrintViewport();
  screen.ClearScreen();
  screen.PrintText("     FROM ");
  screen.PrintText(table.Record(ChosenRecord(*from)).name);
  screen.TabTo(40);
  screen.PrintText("[To]", true);
  screen.SetPrintViewport(3, 24);

  const std::optional<float> to = CurrencyList(screen, table, CurrencyListLayout::To);
  if (!to) return LeaveToMainMenu(screen);
  screen.ResetPrintViewport();
  screen.ClearScreen();

  conversions::CurrentLists& lists = conversions::SharedCurrentLists();
  // Record numbers and list entries both count from 1, so a chosen number means the same currency
  // in either.
  for (int number = 1; number <= currency_file::kCurrencyCount; ++number) {
    lists.Set(number, table.Record(number).name, table.Record(number).value);
  }
  // The numbers go on unrounded: 2.7 and 3 both name entry 3, yet are converted, not reported as
  // the same unit.
  return conversions::ConversionEntry(screen, lists, *from, *to, conversions::kCurrencyWording);
}

}  // namespace currency
