// SPDX-License-Identifier: GPL-2.0-or-later
// The console's one form of line input: a prompt, a question mark, one single-precision number.
#pragma once

#include <string_view>

namespace console {

class Screen;

// The longest line the console accepts; a key beyond it is refused with a beep.
inline constexpr std::size_t kMaxInputLine = 255;

// Prints the prompt and "? ", reads a line with echo, and returns its number. A line that is not
// a number is answered with "Redo from start" (after "Overflow" for one too large) and asked again.
float InputNumber(Screen& screen, std::string_view prompt);

}  // namespace console
