// SPDX-License-Identifier: GPL-2.0-or-later
#include "reference/listing_keys.hpp"

namespace reference {
namespace {

constexpr std::string_view kEsc = "\x1b";

}  // namespace

ListingKeys::ListingKeys(console::Screen& screen) : screen_(screen), row_done_(screen.Now()) {}

bool ListingKeys::EscAfterRow() {
  row_done_ += kRowPrintTime;
  // Shows the row, then blocks until a key comes or the row's time is up.
  const console::KeyText key = screen_.WaitKeyUntil(row_done_);
  if (key == kEsc) return true;
  if (!key.empty()) ++kept_;
  return false;
}

bool ListingKeys::EscAtPause(const std::function<void()>& draw_boxes) {
  if (EscAfterRow()) return true;
  draw_boxes();
  if (kept_ > 0) {
    // Typed for this pause before its boxes showed: they show, and the next page follows.
    --kept_;
    screen_.Present();
  } else {
    screen_.WaitKey();
  }
  row_done_ = screen_.Now();
  return false;
}

}  // namespace reference
