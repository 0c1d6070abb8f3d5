// SPDX-License-Identifier: GPL-2.0-or-later
// The browser's keyboard events as the PC's key texts.
#pragma once

#include <optional>
#include <string_view>

#include "console/screen.hpp"

namespace web {

struct Modifiers {
  bool control = false;
  bool alt = false;
  bool meta = false;
  bool shift = false;
};

// The key text of a key press, given the event's key value (a named key such as "ArrowUp", or
// the character typed, as UTF-8); nothing when the key belongs to the browser. Named keys give
// the PC's control characters and extended keys (code 0 and the scan code); a typed character
// gives its code page 437 code, and one the code page lacks gives nothing. Keys held with Ctrl,
// Alt or the system key are the browser's shortcuts (Ctrl-C among them), except for a character
// typed with AltGr, which the browser reports as Ctrl and Alt together; so are reload (F5), full
// screen (F11), the developer tools (F12), and Shift-Tab, which moves the focus to the buttons.
std::optional<console::KeyText> KeyOfBrowserKey(std::string_view key, Modifiers modifiers);

}  // namespace web
