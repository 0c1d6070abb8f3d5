// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/run.hpp"

#include "console/screen.hpp"
#include "conversions/conversions_menu.hpp"
#include "conversions/temperature_menu.hpp"
#include "currency/currency_conversion.hpp"
#include "currency/currency_editor.hpp"
#include "reference/reference.hpp"
#include "shell/main_menu.hpp"

namespace shell {

Next RunScreen(Next next, console::Screen& screen) {
  switch (next) {
    case Next::MainMenu:
      return MainMenu(screen);
    case Next::GreekAlphabet:
      return reference::ShowGreekAlphabet(screen);
    case Next::CopperWireTable:
      return reference::ShowCopperWireTable(screen);
    case Next::BaseValues:
      return reference::ShowBaseValues(screen);
    case Next::ControlCodes:
      return reference::ShowControlCodes(screen);
    case Next::AsciiCodes:
      return reference::ShowAsciiCodes(screen);
    case Next::ExtendedCodes:
      return reference::ShowExtendedCodes(screen);
    case Next::MetricPrefixes:
      return reference::ShowMetricPrefixes(screen);
    case Next::CurrencyEditor:
      return currency::CurrencyEditor(screen);
    case Next::ConversionsMenu:
      return conversions::ConversionsMenu(screen);
    case Next::TemperatureMenu:
      return conversions::TemperatureMenu(screen);
    case Next::CurrencyConversion:
      return currency::CurrencyConversion(screen);
    case Next::ExitConfirmation:
      return ExitConfirmation(screen);
    case Next::End:
      return Next::End;
  }
  // The switch names every screen: one left out does not compile.
  __builtin_unreachable();
}

void StartUp(console::Screen& screen) {
  screen.HideKeyLine();
  // The graphics page is selected once and never drawn on here; the main menu returns at once
  // to the text screen.
  screen.SelectGraphicsPage();
}

int Run(console::Screen& screen) {
  StartUp(screen);
  Next next = Next::MainMenu;
  while (next != Next::End) next = RunScreen(next, screen);
  return 0;
}

}  // namespace shell
