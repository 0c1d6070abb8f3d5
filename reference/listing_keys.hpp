// SPDX-License-Identifier: GPL-2.0-or-later
// The keys of the listings that Esc leaves early: the base values, the ASCII and the extended
// codes.
//
// On the PC a page took about half a second to print, and the check after each row took one key
// typed meanwhile, so that Esc, then Esc again right after it, left the listing. Here the rows
// print at that pace too, a frame for each, and the pause's boxes come last. A key typed while a
// page prints is taken by the check of the row then showing: Esc leaves at once; any other key is
// kept and ends the next pause as soon as its boxes show, so that every key typed moves a page.
// Once the boxes show, the next key ends the pause.
#pragma once

#include <functional>

#include "console/screen.hpp"

namespace reference {

class ListingKeys {
 public:
  // The time the PC took to print a row: 14 rows in about half a second.
  static constexpr console::Millis kRowPrintTime{36};

  // The listing starts now; its first page prints.
  explicit ListingKeys(console::Screen& screen);

  // The check after a row: the row shows and takes its print time, and a key typed by its end
  // is taken. True when it is Esc; any other key is kept for a pause to come.
  bool EscAfterRow();
  // The pause after a page: the page's last row takes its time as the rows before it did (true
  // when an Esc taken then leaves the listing); then draw_boxes draws the pause, and a key kept
  // from the pages printed ends it at once, or else the pause waits for the next key typed.
  bool EscAtPause(const std::function<void()>& draw_boxes);

 private:
  console::Screen& screen_;
  console::Millis row_done_;  // when the row being printed is done
  int kept_ = 0;              // keys typed while pages printed, each to end a pause to come
};

}  // namespace reference
