#include "shell/run.hpp"

#include "console/fatal.hpp"
#include "console/screen.hpp"
#include "conversions/conversions_menu.hpp"
#include "conversions/temperature_menu.hpp"
#include "currency/currency_conversion.hpp"
#include "currency/currency_editor.hpp"
#include "reference/reference.hpp"
#include "shell/main_menu.hpp"

namespace shell {

ScreenRoutine RoutineOf(Next next) {
  switch (next) {
    case Next::MainMenu:
      return MainMenu;
    case Next::GreekAlphabet:
      return reference::ShowGreekAlphabet;
    case Next::CopperWireTable:
      return reference::ShowCopperWireTable;
    case Next::BaseValues:
      return reference::ShowBaseValues;
    case Next::ControlCodes:
      return reference::ShowControlCodes;
    case Next::AsciiCodes:
      return reference::ShowAsciiCodes;
    case Next::ExtendedCodes:
      return reference::ShowExtendedCodes;
    case Next::MetricPrefixes:
      return reference::ShowMetricPrefixes;
    case Next::CurrencyEditor:
      return currency::CurrencyEditor;
    case Next::ConversionsMenu:
      return conversions::ConversionsMenu;
    case Next::TemperatureMenu:
      return conversions::TemperatureMenu;
    case Next::CurrencyConversion:
      return currency::CurrencyConversion;
    case Next::ExitConfirmation:
      return ExitConfirmation;
    default:
      return nullptr;
  }
}

void StartUp(console::Screen& screen) {
  screen.HideKeyLine();
  // The graphics page is selected once and never drawn on here; the main menu returns at once
  // to the text screen.
  screen.SelectGraphicsPage();
}

int Run(console::Screen& screen, std::string* fatal_message) {
  try {
    StartUp(screen);
    Next next = Next::MainMenu;
    while (next != Next::End) next = RoutineOf(next)(screen);
    return 0;
  } catch (const console::Fatal& error) {
    if (fatal_message != nullptr) *fatal_message = error.Description();
    return console::ShowFatalError(screen, error);
  }
}

}  // namespace shell
