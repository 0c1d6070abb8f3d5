// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/sdl_keys.hpp"

#include <gtest/gtest.h>

#include "console/keys.hpp"

namespace {

using window::KeyOfPress;
using window::KeyPress;
namespace scan = console::scan;

// Wraps text as the press wanted in the tables below. A bare {} there is a default KeyPress
// instead, wanted wherever a press by itself gives the program nothing.
KeyPress Key(console::KeyText text) {
  return {KeyPress::Kind::Key, std::move(text)};
}
KeyPress Extended(int scan) {
  return Key(console::ExtendedKey(scan));
}

// Each row is a key, the modifiers held and the press wanted. Enter and Down have rows with Num
// Lock on because it must not change them, while keypad 8 turns from the Up key into nothing. With
// Ctrl, a letter's place in the alphabet is its code: a is 1, z is 26 (0x1a). Ctrl-C would be 3 by
// that rule but has a kind of its own, and holding Alt as well cancels the Ctrl rule.
TEST(WindowKeysTest, KeyPressesGiveThePcKeyTexts) {
  const struct {
    SDL_Keycode key;
    Uint16 modifiers;
    KeyPress press;
  } cases[] = {
      {SDLK_RETURN, KMOD_NONE, Key("\r")},
      {SDLK_KP_ENTER, KMOD_NUM, Key("\r")},
      {SDLK_ESCAPE, KMOD_NONE, Key("\x1b")},
      {SDLK_BACKSPACE, KMOD_NONE, Key("\b")},
      {SDLK_TAB, KMOD_SHIFT, Key("\t")},
      {SDLK_UP, KMOD_NONE, Extended(scan::kUp)},
      {SDLK_DOWN, KMOD_NUM, Extended(scan::kDown)},
      {SDLK_LEFT, KMOD_NONE, Extended(scan::kLeft)},
      {SDLK_RIGHT, KMOD_NONE, Extended(scan::kRight)},
      {SDLK_HOME, KMOD_NONE, Extended(scan::kHome)},
      {SDLK_END, KMOD_NONE, Extended(scan::kEnd)},
      {SDLK_PAGEUP, KMOD_NONE, Extended(scan::kPageUp)},
      {SDLK_PAGEDOWN, KMOD_NONE, Extended(scan::kPageDown)},
      {SDLK_INSERT, KMOD_NONE, Extended(scan::kInsert)},
      {SDLK_DELETE, KMOD_NONE, Extended(scan::kDelete)},
      {SDLK_F1, KMOD_NONE, Extended(scan::kF1)},
      {SDLK_F10, KMOD_NONE, Extended(scan::kF10)},
      {SDLK_F11, KMOD_NONE, Extended(scan::kF11)},
      {SDLK_F12, KMOD_NONE, Extended(scan::kF12)},
      // The keypad is the cursor keys while Num Lock is off, and digits (text input) while on.
      {SDLK_KP_8, KMOD_NONE, Extended(scan::kUp)},
      {SDLK_KP_2, KMOD_NONE, Extended(scan::kDown)},
      {SDLK_KP_7, KMOD_NONE, Extended(scan::kHome)},
      {SDLK_KP_PERIOD, KMOD_NONE, Extended(scan::kDelete)},
      {SDLK_KP_8, KMOD_NUM, {}},
      // Characters come through text input, not here.
      {SDLK_a, KMOD_NONE, {}},
      {SDLK_a, KMOD_SHIFT, {}},
      {SDLK_1, KMOD_NONE, {}},
      {SDLK_LSHIFT, KMOD_NONE, {}},
      // Ctrl with a letter is its control character; Ctrl-C interrupts, as on a terminal.
      {SDLK_a, KMOD_LCTRL, Key("\x01")},
      {SDLK_z, KMOD_RCTRL, Key("\x1a")},
      {SDLK_c, KMOD_LCTRL, {KeyPress::Kind::Interrupt, {}}},
      {SDLK_c, KMOD_LCTRL | KMOD_LALT, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyOfPress(c.key, c.modifiers), c.press)
        << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers;
  }
}

// One string may hold several characters, and each becomes a key text of its own, in order. The
// wanted codes are single bytes though the input takes two or three bytes a character: é arrives
// as two bytes and leaves as 0x82. The smiling face gives 0x01, the same text as Ctrl-A above.
TEST(WindowKeysTest, TypedTextGivesCodePage437Codes) {
  const struct {
    const char* utf8;
    std::vector<console::KeyText> keys;
  } cases[] = {
      {"a", {"a"}},
      {"Y1.5", {"Y", "1", ".", "5"}},
      {"é", {"\x82"}},
      {"£µ", {"\x9c", "\xe6"}},
      {"☺⌂", {"\x01", "\x7f"}},
      // Characters code page 437 lacks are dropped, the rest kept.
      {"a€b", {"a", "b"}},
      {"ł", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window::KeysOfText(c.utf8), c.keys) << c.utf8;
  }
}

}  // namespace
