// SPDX-License-Identifier: GPL-2.0-or-later
// The screens of the program. A screen runs, then names the screen to enter next; one loop runs
// them, so screens never nest.
#pragma once

namespace console {
class Screen;
}

namespace shell {

enum class Next {
  MainMenu,
  GreekAlphabet,
  CopperWireTable,
  BaseValues,
  ControlCodes,
  AsciiCodes,
  ExtendedCodes,
  MetricPrefixes,
  CurrencyEditor,
  ConversionsMenu,
  TemperatureMenu,
  CurrencyConversion,
  ExitConfirmation,
  End,
};

using ScreenRoutine = Next (*)(console::Screen&);

}  // namespace shell
