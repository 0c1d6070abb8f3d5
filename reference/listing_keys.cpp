// SPDX-License-Identifier: GPL-2.0-or-later
#include "reference/listing_keys.hpp"

namespace reference {
namespace {

const console::KeyText kEsc = "\x1b";

}  // namespace

ListingKeys::ListingKeys(console::Screen& screen) : screen_(screen), window_end_(screen.Now()) {}

bool ListingKeys::EscAfterRow() {
  const console::KeyText key = screen_.PollKey();
  if (key.empty()) ++idle_checks_;
  return key == kEsc;
}

bool ListingKeys::EscAtPause() {
  for (; idle_checks_ > 0; --idle_checks_) {
    const console::KeyText key = screen_.WaitKeyUntil(window_end_);
    if (key.empty()) break;
    if (key == kEsc) return true;
  }
  screen_.WaitKey();
  window_end_ = screen_.Now() + kPagePrintTime;
  idle_checks_ = 0;
  return false;
}

}  // namespace reference
