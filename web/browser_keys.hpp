// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's keys as the page hands them over: the page itself tells the PC's keys from the
// browser's (index.html keeps the table of named keys), so that it can leave the browser's
// shortcuts alone the moment they come, and passes each key it takes as numbers.
#pragma once

#include <optional>

#include "console/screen.hpp"

namespace web {

// The key text of a key the page took: with a scan code, the PC's extended key (code 0 and the
// scan code); otherwise character is a control code of a named key (Enter 13, Escape 27,
// Backspace 8) or a typed character (Unicode), which gives its code page 437 code. A character
// the code page lacks, other control characters and code 0 give nothing.
std::optional<console::KeyText> KeyOfPageKey(char32_t character, int scan);

}  // namespace web
