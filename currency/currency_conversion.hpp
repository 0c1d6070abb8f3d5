// SPDX-License-Identifier: GPL-2.0-or-later
// The currency conversion behind conversions-menu key 9: a From and a To currency chosen by
// number from the list, then the conversion entry with the currency wording.
#pragma once

#include "shell/next.hpp"

namespace console {
class Screen;
}

namespace currency {

// Reads the run's CURRENCY.DAT (currency_path.hpp). Leaving a list leads to the main menu; a
// conversion ends in the conversions menu.
shell::Next CurrencyConversion(console::Screen& screen);

}  // namespace currency
