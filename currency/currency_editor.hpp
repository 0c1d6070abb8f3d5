// SPDX-License-Identifier: GPL-2.0-or-later
// The currency value editor behind main-menu key h: the list of all values, one value changed,
// confirmed and saved to CURRENCY.DAT.
#pragma once

#include "shell/next.hpp"

namespace console {
class Screen;
}

namespace currency {

// Reads the run's CURRENCY.DAT (currency_path.hpp); every way out leads to the main menu.
shell::Next CurrencyEditor(console::Screen& screen);

}  // namespace currency
