// SPDX-License-Identifier: GPL-2.0-or-later
// The conversions menu, the hub of the conversions: seven unit categories, the temperatures and
// the currencies.
#pragma once

#include "shell/next.hpp"

namespace conversions {

// Draws the menu from an empty screen and waits for a digit: a category key runs one whole unit
// conversion and comes back here, 7 opens the temperature menu, 0 leads to the main menu. Every
// other key, and a key whose screen this build does not have, beeps.
shell::Next ConversionsMenu(console::Screen& screen);

}  // namespace conversions
