// SPDX-License-Identifier: GPL-2.0-or-later
// The keys of the listings that Esc leaves early: the base values, the ASCII and the extended
// codes.
//
// On the PC a page took about half a second to print, and the check after each row took one key
// typed meanwhile: Esc left at once, any other key was dropped. So an Esc that ended a pause and a
// second Esc typed right after it left the listing. Here a page prints at once, so that time is
// kept as a key window: the keys typed within it after a pause ends are taken at the next pause
// as the checks of the page's rows would have taken them, before the pause itself waits. The first
// page has no window: the key that opened the listing ended no pause, and an Esc typed soon after
// it ends the first pause.
#pragma once

#include "console/screen.hpp"

namespace reference {

class ListingKeys {
 public:
  // The time the PC took to print a page.
  static constexpr console::Millis kPagePrintTime{500};

  // The listing starts now; its first page prints, with no window.
  explicit ListingKeys(console::Screen& screen);

  // The check after a row: takes one key typed ahead; true when it is Esc.
  bool EscAfterRow();
  // At a pause whose boxes are drawn: first the keys typed within the window, one for each check
  // of the page that found none; true when one of them is Esc, and then the pause does not wait.
  // Otherwise waits for the key that ends the pause, and the next page's window opens.
  bool EscAtPause();

 private:
  console::Screen& screen_;
  console::Millis window_end_;
  int idle_checks_ = 0;  // checks of this page's rows that found no key
};

}  // namespace reference
