// SPDX-License-Identifier: GPL-2.0-or-later
// The read-only reference screens behind main-menu keys a to g. Each draws its pages from its
// built-in table, ends every page in a pause and then names the main menu as the screen to enter.
#pragma once

#include "shell/next.hpp"

namespace console {
class Screen;
}

namespace reference {

// The 24 Greek letters on the graphics page, those code page 437 lacks drawn by pen strokes, then
// three text pages of what each letter stands for in electrical work.
shell::Next ShowGreekAlphabet(console::Screen& screen);

// 50 AWG copper wire sizes on four pages, with the current the area allows.
shell::Next ShowCopperWireTable(console::Screen& screen);

// 0 to 255 in binary, octal, decimal and hexadecimal, 14 values a page; Esc leaves early.
shell::Next ShowBaseValues(console::Screen& screen);

// The character code listings, 14 codes a page: the control codes 0 to 31 with their names, the
// ASCII codes 32 to 127 and the extended codes 128 to 255 with their characters. The last two
// leave early on Esc.
shell::Next ShowControlCodes(console::Screen& screen);
shell::Next ShowAsciiCodes(console::Screen& screen);
shell::Next ShowExtendedCodes(console::Screen& screen);

// The 16 metric prefixes from exa to atto on one page.
shell::Next ShowMetricPrefixes(console::Screen& screen);

}  // namespace reference
