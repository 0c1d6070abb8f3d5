#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The currency roads, each in a directory holding a copy of the shipped CURRENCY.DAT: one value
# edited, confirmed and saved (the file's bytes checked), and one amount converted between two
# currencies.
#
# Usage: currency_roads.sh PATH-TO-DORVANTIX
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

SHIPPED=$(cd "$(dirname "$0")/../.." && pwd)/CURRENCY.DAT

blanks() { printf '%*s' "$1" ''; }

start_with_currency_file() {
  start_shell 80 25
  cp "$SHIPPED" "$DIR/CURRENCY.DAT"
  start_program
}

quit_from_main_menu() {
  wait_for "the main menu" screen_is "$MENU" "$MENU_CURSOR"
  exit_program
}

road_edit_a_value() {
  start_with_currency_file
  tm send-keys -t "$SESSION" h
  wait_for "the first page" row_is 23 "Edit which or [ENTER] to continue or [-1] to abort?"
  row_is 1 "Number      Currency           COUNTRY                Value = \$1.00 USA" ||
    fail "header row 1"
  row_is 2 "------      --------           -------                -----------------" ||
    fail "header row 2"
  row_is 4 "$(printf ' 1 %7s%-20s%-27s$%9s' '' Afghani Afghanistan 65.15)" || fail "record 1"
  row_is 21 "$(printf ' 18 %7s%-19s%-27s$%9s' '' Dollar Bermuda 1.00)" ||
    fail "record 18"

  # Record 28 is on the second page; a page prompt takes any record.
  type_line 28
  wait_for "the edit screen" row_is 6 "Enter value = \$1.00 USA or [ENTER] to abort?"
  row_is 4 "$(printf ' 28 %7s%-19s%-27s$%9s' '' Dollar Canada 1.42)" || fail "the record to edit"
  type_line 1.3
  wait_for "the confirmation" row_is 6 "Correct (y/N)"
  row_is 4 "$(printf ' 28 %7s%-19s%-27s$%9s' '' Dollar Canada 1.30)" || fail "the new value"
  tm send-keys -t "$SESSION" Enter
  sleep 0.2
  row_is 6 "Correct (y/N)" || fail "Enter answered the confirmation"
  tm send-keys -t "$SESSION" y
  wait_for "the main menu" screen_is "$MENU" "$MENU_CURSOR"

  sed '28s/.*/Dollar_Canada, 1.3\r/' "$SHIPPED" >"$WORK/expected-$SESSION"
  cmp -s "$DIR/CURRENCY.DAT" "$WORK/expected-$SESSION" ||
    fail "CURRENCY.DAT is not the shipped file with line 28 changed"
  [ "$(find "$DIR" -name '*CURRENCY*' | wc -l)" = 1 ] || fail "a temporary file was left behind"
  quit_from_main_menu
}

road_convert_currencies() {
  start_with_currency_file
  tm send-keys -t "$SESSION" i
  wait_for "the conversions menu" screen_has "Enter your selection -- >>"
  tm send-keys -t "$SESSION" 9
  wait_for "the From list" row_is 23 "Enter [FROM] or [ENTER] for next page or [-1] to abort?"
  row_is 1 "$(blanks 26)[From]" || fail "the From title"
  row_is 3 "  1} Afghani$(blanks 37)Afghanistan" || fail "record 1"

  type_line ''
  wait_for "the second page" row_is 3 " 20} Boliviano$(blanks 35)Bolivia"
  type_line 28
  wait_for "the To list" row_is 1 "     FROM Dollar_Canada$(blanks 16)[To]"
  wait_for "the To prompt" row_is 23 "Enter [TO] or [ENTER] for next page or [-1] to abort?"
  type_line 155
  wait_for "the amount prompt" row_is 10 "$(blanks 9)How many Dollar_Canada...?"
  row_is 1 "$(blanks 9)[FROM]...Dollar_Canada   [TO]...Dollar_United States" || fail "the title"
  type_line 100
  # 100 x 1 / 1.418
  wait_for "the result" row_is 12 "$(blanks 9)\$$(blanks 7)70.5219  Dollar_United States"
  wait_for "the pause" screen_has "Press any key to continue"
  tm send-keys -t "$SESSION" x
  wait_for "the conversions menu again" screen_has "Enter your selection -- >>"
  tm send-keys -t "$SESSION" 0
  cmp -s "$DIR/CURRENCY.DAT" "$SHIPPED" || fail "the conversion changed CURRENCY.DAT"
  quit_from_main_menu
}

road edit-a-value road_edit_a_value
road convert-currencies road_convert_currencies

finish
