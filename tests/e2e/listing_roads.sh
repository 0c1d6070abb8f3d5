#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The listings that Esc leaves, at a person's speed in real time: every key typed moves one page,
# also keys typed 0.3 s apart while the pages still print, and the first key typed once a pause's
# boxes show; a second Esc typed 0.1 to 0.4 s after the one that ends a pause leaves, one typed a
# second later only ends that pause, and an Esc typed ahead in one write with the key that ends a
# pause leaves too.
#
# Usage: listing_roads.sh PATH-TO-DORVANTIX [c | e | f | others]
# With a listing's menu key, only that listing's roads run (ctest runs the four parts side by
# side, as each takes its time in real time); "others" runs the roads of no one listing.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

at_pause_with() { screen_has "$1" && [ "$(cursor)" = "$PAUSE_CURSOR" ]; }

# Opens the listing behind the key and waits for its first pause.
open_listing() {
  tm send-keys -t "$SESSION" "$1"
  wait_for "the first pause" at_pause_with "$2"
}

# The text of the last row before pauses 1 to 5 of each listing, by its menu key.
declare -A PAUSE_ROWS=(
  [c]="00001101      015|00011011      033|00101001      051|00110111      067|01000101      105"
  [e]="46              2E|60              3C|74              4A|88              58|102             66"
  [f]="141             8D|155             9B|169             A9|183             B7|197             C5"
)
pause_row() { cut -d'|' -f"$2" <<<"${PAUSE_ROWS[$1]}"; }

# Key, title, the seconds between the two Esc.
road_double_tap() {
  start_shell 80 25
  start_program
  open_listing "$1" "$2"
  tm send-keys -t "$SESSION" Escape
  sleep "$3"
  tm send-keys -t "$SESSION" Escape
  wait_for "the menu after Esc, Esc $3 s later" screen_is "$MENU" "$MENU_CURSOR"
  exit_program
}

# Stays at pause 5 of the listing behind the key: no key was lost and none counted twice.
stays_at_pause_5() {
  wait_for "pause 5" at_pause_with "$(pause_row "$1" 5)"
  sleep 0.8
  at_pause_with "$(pause_row "$1" 5)" || fail "moved on from pause 5 with no key typed"
}

# Four spaces 0.3 s apart from the first pause on, each typed while the page it ends still prints.
road_taps() {
  start_shell 80 25
  start_program
  open_listing "$1" "$2"
  local tap
  for tap in 1 2 3 4; do
    : "tap $tap"
    tm send-keys -t "$SESSION" Space
    sleep 0.3
  done
  stays_at_pause_5 "$1"
  tm send-keys -t "$SESSION" Escape Escape
  wait_for "the menu after Esc, Esc" screen_is "$MENU" "$MENU_CURSOR"
  exit_program
}

# A space the moment each pause's boxes show.
road_first_key_after_the_boxes() {
  start_shell 80 25
  start_program
  open_listing "$1" "$2"
  local pause
  for pause in 1 2 3 4; do
    wait_for "pause $pause" at_pause_with "$(pause_row "$1" "$pause")"
    tm send-keys -t "$SESSION" Space
  done
  stays_at_pause_5 "$1"
  tm send-keys -t "$SESSION" Escape Escape
  wait_for "the menu after Esc, Esc" screen_is "$MENU" "$MENU_CURSOR"
  exit_program
}

road_escape_a_second_later() {
  start_shell 80 25
  start_program
  open_listing c "Computer Base Values"
  tm send-keys -t "$SESSION" Escape
  wait_for "page 2" at_pause_with "00011011"
  sleep 1.2
  tm send-keys -t "$SESSION" Escape
  wait_for "page 3" at_pause_with "00101001"
  tm send-keys -t "$SESSION" Escape
  sleep 0.1
  tm send-keys -t "$SESSION" Escape
  wait_for "the menu after Esc, Esc" screen_is "$MENU" "$MENU_CURSOR"
  exit_program
}

road_typed_ahead() {
  start_shell 80 25
  start_program
  open_listing f "IBM ASCII Extended Codes"
  # One write: the x ends the pause, and the Esc behind it, still inside the escape delay when
  # the page prints, is taken for the page's rows.
  tm send-keys -t "$SESSION" x Escape
  wait_for "the menu after x and Esc typed ahead" screen_is "$MENU" "$MENU_CURSOR"
  exit_program
}

part=${2:-all}
for listing in "c base-values Computer Base Values" "e ascii-codes ASCII Codes" \
  "f extended-codes IBM ASCII Extended Codes"; do
  read -r key name title <<<"$listing"
  [ "$part" = all ] || [ "$part" = "$key" ] || continue
  # tmux session names take no dots.
  for gap in 100 200 400; do
    road "double-tap-${gap}ms-$name" road_double_tap "$key" "$title" "0.$((gap / 100))"
  done
  road "taps-300ms-apart-$name" road_taps "$key" "$title"
  road "first-key-after-the-boxes-$name" road_first_key_after_the_boxes "$key" "$title"
done
if [ "$part" = all ] || [ "$part" = others ]; then
  road escape-a-second-later road_escape_a_second_later
  road typed-ahead road_typed_ahead
fi

finish
