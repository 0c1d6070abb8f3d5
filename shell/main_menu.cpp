// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/main_menu.hpp"

#include <string>
#include <string_view>

#include "boxes/boxes.hpp"
#include "console/screen.hpp"
#include "console/text.hpp"

namespace shell {
namespace {

// The accepted letter, lower case, or the empty text for a key the menu ignores. The ranges are
// compared as texts, so an extended key (it starts with code 0) always falls below "A".
console::Text MenuLetter(const console::KeyText& key) {
  const std::string last(1, kLastMenuLetter);
  const std::string last_capital(1, static_cast<char>(kLastMenuLetter - 32));
  if (console::TextInRange(key, "a", last)) return key;
  if (console::TextInRange(key, "A", last_capital)) {
    return console::CharacterOf(console::CodeOf(key) + 32);
  }
  return {};
}

}  // namespace

Next MainMenu(console::Screen& screen) {
  screen.SelectTextScreen();
  screen.ClearScreen();
  FramedBox(screen, 1, 25, 2, 19);
  screen.SetCursor(2, 27);
  screen.PrintText("DORVANTIX");
  screen.SetCursor(4, 1);
  screen.PrintText("Main Menu", true);
  screen.PrintText("", true);
  for (const MenuEntry& entry : kMainMenuTable) screen.PrintText(entry.line, true);
  screen.PrintText("", true);
  screen.PrintText("Your selection -- >> ");
  for (;;) {
    const console::Text letter = MenuLetter(screen.WaitKey());
    if (letter.empty()) continue;
    return kMainMenuTable[static_cast<std::size_t>(console::CodeOf(letter) - 'a')].target;
  }
}

Next ExitConfirmation(console::Screen& screen) {
  screen.ClearScreen();
  FramedBox(screen, 12, 30, 1, 17);
  screen.SetCursor(13, 32);
  screen.PrintText("Are you sure ?");
  screen.Beep();
  const console::KeyText key = screen.WaitKey();
  return key == "Y" || key == "y" ? Next::End : Next::MainMenu;
}

}  // namespace shell
