// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu, the hub of the program, and the exit confirmation.
#pragma once

#include "shell/next.hpp"

namespace shell {

// Clears the text screen, draws the menu and waits for a letter from a to j (upper case too);
// every other key is ignored in silence.
Next MainMenu(console::Screen& screen);

// "Are you sure ?": Y or y ends the program, any other key returns to the main menu.
Next ExitConfirmation(console::Screen& screen);

}  // namespace shell
