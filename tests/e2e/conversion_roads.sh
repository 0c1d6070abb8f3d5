#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The road of one unit conversion: from the main menu through the conversions menu, the From and
# To lists and the conversion entry (10 Feet to Meters), back to the menus and out.
#
# Usage: conversion_roads.sh PATH-TO-DORVANTIX
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

CONVERSIONS=$(fixture_page conversions_menu.txt 1)
CONVERSIONS_CURSOR=27,15 # column 28 of row 16, after "Enter your selection -- >> "

cursor_is() { [ "$(cursor)" = "$1" ]; }
blanks() { printf '%*s' "$1" ''; }

road_one_unit_conversion() {
  start_shell 80 25
  start_program
  tm send-keys -t "$SESSION" i
  wait_for "the conversions menu" screen_is "$CONVERSIONS" "$CONVERSIONS_CURSOR"

  tm send-keys -t "$SESSION" 1
  # The highlight is printed last, so the cursor stands behind "Inches" (row 4, column 10).
  wait_for "the From list on Inches" cursor_is 9,3
  row_is 1 "$(blanks 26)From" || fail "row 1 of the From list"
  row_is 2 "$(blanks 22)------------" || fail "row 2 of the From list"
  row_is 4 "   Inches$(blanks 35)Feet" || fail "row 4 of the From list"
  # Distance's units end as its page in the fixture does.
  local last
  last=$(fixture_rows unit_lists.txt 1)
  row_is "$last" "$(fixture_row unit_lists.txt 1 "$last")" || fail "the last row of the From list"
  row_is $((last + 1)) "" || fail "the row after the From list"

  tm send-keys -t "$SESSION" Right
  wait_for "the highlight on Feet" cursor_is 48,3
  tm send-keys -t "$SESSION" Enter
  wait_for "the To list" row_is 1 "From  Feet$(blanks 18)To"
  wait_for "the To list on Inches" cursor_is 9,3
  row_is 2 "$(blanks 24)-----------" || fail "row 2 of the To list"
  row_is "$last" "$(fixture_row unit_lists.txt 1 "$last")" || fail "the last row of the To list"

  tm send-keys -t "$SESSION" Down Down Down Down Down Down Down
  # Entry 15, "Meters", in the left column of row 11.
  wait_for "the highlight on Meters" cursor_is 9,10
  row_is 11 "   Meters$(blanks 35)Decameters" || fail "row 11 of the To list"
  tm send-keys -t "$SESSION" Enter
  wait_for "the amount prompt" row_is 10 "$(blanks 9)How many Feet ?"
  row_is 1 "$(blanks 9)FROM Feet TO Meters" || fail "the title row"
  cursor_is 25,9 || fail "the cursor after the prompt"

  tm send-keys -t "$SESSION" -l 10
  tm send-keys -t "$SESSION" Enter
  wait_for "the result" row_is 12 "$(blanks 25)3.0480  Meters"
  row_is 10 "$(blanks 9)How many Feet ? 10" || fail "the amount row"
  wait_for "the pause" screen_has "Press any key to continue"

  tm send-keys -t "$SESSION" x
  wait_for "the conversions menu again" screen_is "$CONVERSIONS" "$CONVERSIONS_CURSOR"
  tm send-keys -t "$SESSION" 0
  wait_for "the main menu" screen_is "$MENU" "$MENU_CURSOR"
  exit_program
}

road one-unit-conversion road_one_unit_conversion

finish
