// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/sdl_keys.hpp"

#include "console/cp437.hpp"
#include "console/keys.hpp"

namespace window {
namespace {

namespace scan = console::scan;

KeyPress Key(console::KeyText key) {
  return {KeyPress::Kind::Key, std::move(key)};
}

// Makes a key text of one byte. A code of 0 must not come here, since a leading 0 byte marks an
// extended key.
KeyPress Character(int code) {
  return Key(console::KeyText(1, static_cast<char>(code)));
}

// Scan codes of the extended keys; the keypad's stand in for them while Num Lock is off.
int ScanCodeOf(SDL_Keycode key, bool num_lock) {
  switch (key) {
    case SDLK_UP:
      return scan::kUp;
    case SDLK_DOWN:
      return scan::kDown;
    case SDLK_LEFT:
      return scan::kLeft;
    case SDLK_RIGHT:
      return scan::kRight;
    case SDLK_HOME:
      return scan::kHome;
    case SDLK_END:
      return scan::kEnd;
    case SDLK_PAGEUP:
      return scan::kPageUp;
    case SDLK_PAGEDOWN:
      return scan::kPageDown;
    case SDLK_INSERT:
      return scan::kInsert;
    case SDLK_DELETE:
      return scan::kDelete;
    case SDLK_F11:
      return scan::kF11;
    case SDLK_F12:
      return scan::kF12;
    default:
      break;
  }
  // SDL's codes and the PC's scan codes both run without a gap from F1 to F10, so F3 gives kF1 +
  // 2. The PC's codes for F11 and F12 lie apart, hence their own cases above.
  if (key >= SDLK_F1 && key <= SDLK_F10) return scan::kF1 + static_cast<int>(key - SDLK_F1);
  // 0 means no extended key: with Num Lock on, the keypad's digits and point arrive as text input
  // instead.
  if (num_lock) return 0;
  switch (key) {
    case SDLK_KP_8:
      return scan::kUp;
    case SDLK_KP_2:
      return scan::kDown;
    case SDLK_KP_4:
      return scan::kLeft;
    case SDLK_KP_6:
      return scan::kRight;
    case SDLK_KP_7:
      return scan::kHome;
    case SDLK_KP_1:
      return scan::kEnd;
    case SDLK_KP_9:
      return scan::kPageUp;
    case SDLK_KP_3:
      return scan::kPageDown;
    case SDLK_KP_0:
      return scan::kInsert;
    case SDLK_KP_PERIOD:
      return scan::kDelete;
    default:
      return 0;
  }
}

}  // namespace

KeyPress KeyOfPress(SDL_Keycode key, Uint16 modifiers) {
  // Looked up before the modifiers, so Ctrl+Enter gives 13 just as Enter does.
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Character(13);
    case SDLK_ESCAPE:
      return Character(27);
    case SDLK_BACKSPACE:
      return Character(8);
    case SDLK_TAB:
      return Character(9);
    default:
      break;
  }
  if (const int scan = ScanCodeOf(key, (modifiers & KMOD_NUM) != 0); scan != 0) {
    return Key(console::ExtendedKey(scan));
  }
  // With Alt or the GUI key also held it is no control character; whatever such a combination
  // types comes through text input.
  const bool control = (modifiers & KMOD_CTRL) != 0 && (modifiers & (KMOD_ALT | KMOD_GUI)) == 0;
  if (control && key >= SDLK_a && key <= SDLK_z) {
    if (key == SDLK_c) return {KeyPress::Kind::Interrupt, {}};
    // Ctrl-A gives 1 and Ctrl-Z 26; Ctrl-H gives 8, the same key text as Backspace.
    return Character(1 + static_cast<int>(key - SDLK_a));
  }
  return {};
}

std::vector<console::KeyText> KeysOfText(std::string_view utf8) {
  std::vector<console::KeyText> keys;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t character = length == 1 ? lead : lead & (0x7Fu >> length);
    // The second bound keeps a sequence cut off at the end of the text from being read past it.
    for (std::size_t k = 1; k < length && at + k < utf8.size(); ++k) {
      // Each further byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9, which is é.
      character = character << 6 | (static_cast<unsigned char>(utf8[at + k]) & 0x3Fu);
    }
    at += length;
    const int code = console::CodeOfGlyph(character);
    // Control characters come from key presses; code 0 would read as an extended key.
    if (character >= 0x20 && character != 0x7F && code > 0) {
      keys.emplace_back(1, static_cast<char>(code));
    }
  }
  return keys;
}

}  // namespace window
