// SPDX-License-Identifier: GPL-2.0-or-later
// Numbers printed on the screen; their texts (numbers.cpp) need no screen, so that a program that
// only reads and writes number texts (dorvantix-rates) carries none.
#include "console/numbers.hpp"
#include "console/screen.hpp"

namespace console {

void PrintNumber(Screen& screen, float value, bool line_end) {
  screen.PrintText(NumberToText(value) + " ", line_end);
}

void PrintNumber(Screen& screen, double value, bool line_end) {
  screen.PrintText(NumberToText(value) + " ", line_end);
}

}  // namespace console
