// SPDX-License-Identifier: GPL-2.0-or-later
// SDL's keyboard events as the PC's key texts: keys without a character from key presses,
// characters from text input.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "console/screen.hpp"

namespace window {

// What a key press means on its own.
struct KeyPress {
  enum class Kind { None, Key, Interrupt } kind = Kind::None;
  console::KeyText key;
  bool operator==(const KeyPress&) const = default;
};

// The key text of a key press that text input does not deliver: Enter, Escape, Backspace, Tab,
// the cursor, page, editing and function keys (code 0 and the PC's scan code), the keypad's keys
// with Num Lock off, and the control characters of Ctrl with a letter. Ctrl-C interrupts the
// program, as it does on a terminal. Every other key press gives Kind::None: its character comes
// through text input.
KeyPress KeyOfPress(SDL_Keycode key, Uint16 modifiers);

// The code page 437 key texts of typed UTF-8 text; characters the code page lacks are dropped.
std::vector<console::KeyText> KeysOfText(std::string_view utf8);

}  // namespace window
