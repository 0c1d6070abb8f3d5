#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The listings that Esc leaves, at a person's speed: a second Esc typed right after the one that
# ends a pause leaves, one typed a second later only ends that pause, and an Esc typed ahead in
# one write with the key that ends a pause leaves too.
#
# Usage: listing_roads.sh PATH-TO-DORVANTIX
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

at_pause_with() { screen_has "$1" && [ "$(cursor)" = "$PAUSE_CURSOR" ]; }

# Opens the listing behind the key and waits for its first pause.
open_listing() {
  tm send-keys -t "$SESSION" "$1"
  wait_for "the first pause" at_pause_with "$2"
}

road_double_tap() {
  start_shell 80 25
  start_program
  open_listing "$1" "$2"
  tm send-keys -t "$SESSION" Escape
  sleep 0.1
  tm send-keys -t "$SESSION" Escape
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

road double-tap-base-values road_double_tap c "Computer Base Values"
road double-tap-ascii-codes road_double_tap e "ASCII Codes"
road double-tap-extended-codes road_double_tap f "IBM ASCII Extended Codes"
road escape-a-second-later road_escape_a_second_later
road typed-ahead road_typed_ahead

finish
