// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu, the hub of the program, and the exit confirmation.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/next.hpp"

namespace shell {

struct MenuEntry {
  std::string_view line;  // as the menu prints it: " a} Greek Alphabet"
  Next target;
};

// The main menu's entries in menu order, the one statement of them: the letter's place in the
// alphabet picks the entry, the letters accepted run from a to the last entry's, and --help names
// that range.
inline constexpr std::array<MenuEntry, 10> kMainMenuTable{{
    {" a} Greek Alphabet", Next::GreekAlphabet},
    {" b} Copper Wire Table", Next::CopperWireTable},
    {" c} Computer Base Values", Next::BaseValues},
    {" d} ASCII Control Codes", Next::ControlCodes},
    {" e} ASCII Codes", Next::AsciiCodes},
    {" f} IBM ASCII Extended Codes", Next::ExtendedCodes},
    {" g} Metric Prefixes", Next::MetricPrefixes},
    {" h} Current Currency Values", Next::CurrencyEditor},
    {" i} Conversions Menu", Next::ConversionsMenu},
    {" j} Exit", Next::ExitConfirmation},
}};

// The letter of the last entry, lower case: "j".
inline constexpr char kLastMenuLetter = static_cast<char>('a' + kMainMenuTable.size() - 1);

// Clears the text screen, draws the menu and waits for a letter from a to the last entry's (upper
// case too); every other key is ignored in silence.
Next MainMenu(console::Screen& screen);

// "Are you sure ?": Y or y ends the program, any other key returns to the main menu.
Next ExitConfirmation(console::Screen& screen);

}  // namespace shell
