#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The terminal's own roads: the main menu at 80 x 25 and 80 x 24, a terminal too small and grown
# back (keys typed at its notice dropped), Escape at once, the ends by signal (each one whose
# default ends a process), a start without a terminal or on one that cannot move its cursor, and a
# fatal end with nobody reading stderr.
#
# Usage: terminal_roads.sh PATH-TO-DORVANTIX
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

# ---- roads ----

road_menu_and_exit() {
  start_shell 80 25
  start_program
  # None of these keys opens anything or changes the screen, so there is nothing to wait for: the
  # screen is read after a short look, which could miss a late change but never fails a correct
  # program. The J that follows proves that every one of them was read and none taken as a choice.
  tm send-keys -t "$SESSION" k 0 Space Enter Escape Up
  sleep 0.3
  screen_is "$MENU" "$MENU_CURSOR" || fail "an ignored key changed the menu"
  tm send-keys -t "$SESSION" J
  wait_for "the confirmation after J" screen_is "$CONFIRMATION" "$CONFIRMATION_CURSOR"
  tm send-keys -t "$SESSION" n
  wait_for "the menu again after n" screen_is "$MENU" "$MENU_CURSOR"
  tm send-keys -t "$SESSION" j
  wait_for "the confirmation after j" screen_is "$CONFIRMATION" "$CONFIRMATION_CURSOR"
  tm send-keys -t "$SESSION" y
  expect_end 0
}

road_24_rows() {
  start_shell 80 24
  # Row 25 is blank, so the 24 rows show rows 1 to 24: the menu as on the full screen.
  start_program
  tm send-keys -t "$SESSION" j
  wait_for "the confirmation" screen_has "Are you sure ?"
  tm send-keys -t "$SESSION" y
  expect_end 0
}

road_too_small() {
  start_shell 80 25
  start_program
  tm resize-window -t "$SESSION" -x 60 -y 20
  wait_for "the size notice" screen_has "80 columns"
  ! screen_has "Main Menu" || fail "the menu is drawn on a 60 x 20 terminal"
  tm resize-window -t "$SESSION" -x 80 -y 25
  wait_for "the menu after growing back to 80 x 25" screen_is "$MENU" "$MENU_CURSOR"
  exit_program
}

road_escape_at_once() {
  start_shell 80 25
  start_program
  tm send-keys -t "$SESSION" j
  wait_for "the confirmation" screen_is "$CONFIRMATION" "$CONFIRMATION_CURSOR"
  # A lone Escape is a key of its own and answers the confirmation at once. curses would hold it
  # for its one-second escape delay waiting for the rest of a sequence; 600 ms lies well inside
  # that and far above the time the answer needs.
  local start=${EPOCHREALTIME/./} elapsed
  tm send-keys -t "$SESSION" Escape
  wait_for "the menu after Escape" screen_is "$MENU" "$MENU_CURSOR"
  elapsed=$(((${EPOCHREALTIME/./} - start) / 1000))
  [ "$elapsed" -lt 600 ] || fail "the menu came back ${elapsed} ms after Escape"
}

# An end by signal: the terminal is given back and the status is 128 + the signal number.
road_signal() {
  local how=$1 status=$2 pid
  start_shell 80 25
  start_program
  case $how in
    C-c) tm send-keys -t "$SESSION" C-c ;;
    *)
      pid=$(program_pid) || fail "cannot find the program's process"
      kill -s "$how" "$pid"
      ;;
  esac
  expect_end "$status"
}

road_no_terminal() {
  DIR=$WORK/$SESSION
  mkdir -p "$DIR"
  local status
  (cd "$DIR" && exec "$BIN" </dev/null >/dev/null 2>"$DIR/stderr")
  status=$?
  [ "$status" -eq 2 ] || fail "expected status 2, got $status"
  # One line: one line end, at the very end, after some text.
  if [ "$(wc -l <"$DIR/stderr")" -ne 1 ] || [ -n "$(tail -c 1 "$DIR/stderr")" ] ||
    ! grep -q "[^[:space:]]" "$DIR/stderr"; then
    fail "expected one line on stderr, got: $(cat -A "$DIR/stderr")"
  fi
}

# Keys typed while only the size notice shows act on nothing: in 79 x 25 the keys of an edit and
# its confirmation leave CURRENCY.DAT as it was and the menu where it was.
road_too_small_takes_no_keys() {
  start_shell 79 25
  cp "$(cd "$(dirname "$0")/../.." && pwd)/CURRENCY.DAT" "$DIR/CURRENCY.DAT"
  cp "$DIR/CURRENCY.DAT" "$WORK/before-$SESSION"
  tm send-keys -t "$SESSION" -l "$RUN"
  tm send-keys -t "$SESSION" Enter
  wait_for "the size notice" screen_has "80 columns"
  tm send-keys -t "$SESSION" h 5 Enter 1 . 3 Enter y
  sleep 0.5
  tm resize-window -t "$SESSION" -x 80 -y 25
  wait_for "the menu after growing to 80 x 25" screen_is "$MENU" "$MENU_CURSOR"
  cmp -s "$DIR/CURRENCY.DAT" "$WORK/before-$SESSION" || fail "keys at the notice changed the file"
  exit_program
}

# A terminal that cannot move its cursor is refused as an unknown one is, in one clear line.
road_no_cursor_addressing() {
  start_shell 80 25
  tm send-keys -t "$SESSION" -l 'TERM=dumb ./dorvantix 2>refused; echo "status=$?"'
  tm send-keys -t "$SESSION" Enter
  wait_for "the program to end" status_shown
  capture | grep -qx 'status=2' || fail "expected status 2"
  [ "$(cat "$DIR/refused")" = "dorvantix: cannot use the terminal type 'dumb': set TERM to a type this system knows" ] ||
    fail "stderr: $(cat "$DIR/refused")"
}

# A fatal error ends with status 1 even when its message meets a stderr nobody reads.
road_fatal_status_with_stderr_gone() {
  start_shell 80 25
  tm send-keys -t "$SESSION" -l './dorvantix 2> >(exec true); echo "status=$?"'
  tm send-keys -t "$SESSION" Enter
  wait_for "the main menu" screen_is "$MENU" "$MENU_CURSOR"
  # No CURRENCY.DAT here.
  tm send-keys -t "$SESSION" h
  wait_for "the fatal error" screen_has "Hit any key to return to system"
  sleep 0.5
  tm send-keys -t "$SESSION" x
  wait_for "the program to end" status_shown
  capture | grep -qx 'status=1' || fail "expected status 1"
}

road menu-and-exit road_menu_and_exit
road 24-rows road_24_rows
road too-small road_too_small
road escape-at-once road_escape_at_once
road sigterm road_signal TERM 143
road sighup road_signal HUP 129
road ctrl-c road_signal C-c 130
# Every other signal whose default would end the program ends it through the same restore.
for signal in XCPU ALRM VTALRM PROF USR1 USR2 PWR SYS TRAP IO STKFLT RTMIN RTMAX; do
  road "sig${signal,,}" road_signal "$signal" $((128 + $(kill -l "$signal")))
done
road no-terminal road_no_terminal
road too-small-takes-no-keys road_too_small_takes_no_keys
road no-cursor-addressing road_no_cursor_addressing
road fatal-status-with-stderr-gone road_fatal_status_with_stderr_gone

finish
