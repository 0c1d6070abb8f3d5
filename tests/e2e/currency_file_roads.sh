#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# CURRENCY.DAT as the real program meets it: a name that is not a plain file is refused at once,
# two copies of the program that save at the same moment keep both their values, and a wait for
# a file another program holds locked shows what it does and ends on SIGTERM.
#
# Usage: currency_file_roads.sh PATH-TO-DORVANTIX
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

SHIPPED=$(cd "$(dirname "$0")/../.." && pwd)/CURRENCY.DAT

# A pipe, or a link to an endless device: the editor's load ends in the fatal display at once.
road_not_a_plain_file() {
  start_shell 80 25
  case $1 in
    pipe) mkfifo "$DIR/CURRENCY.DAT" ;;
    device) ln -s /dev/zero "$DIR/CURRENCY.DAT" ;;
  esac
  start_program
  tm send-keys -t "$SESSION" h
  wait_for "the fatal error" screen_has "Path/File access error"
  sleep 0.5
  tm send-keys -t "$SESSION" x
  expect_end 1
}

road_two_saves_at_once() {
  local first=$SESSION second=$SESSION-b shared
  start_shell 80 25
  shared=$DIR
  cp "$SHIPPED" "$shared/CURRENCY.DAT"
  start_program
  edit_up_to_confirmation 5 1.5
  SESSION=$second
  start_shell 80 25
  # The second copy runs in a directory of its own and reaches the file through a link.
  ln -s "$shared/CURRENCY.DAT" "$DIR/CURRENCY.DAT"
  start_program
  edit_up_to_confirmation 9 2.5
  # Both answers in one command: the two saves start within a millisecond or so.
  tm send-keys -t "$first" y \; send-keys -t "$second" y
  wait_for "the second copy's menu" screen_is "$MENU" "$MENU_CURSOR"
  exit_program
  tm kill-session -t "$second"
  SESSION=$first
  DIR=$shared
  wait_for "the first copy's menu" screen_is "$MENU" "$MENU_CURSOR"
  # The value saved first has lost its blank when the second save read the file back.
  sed -e '5s/.*/Peso_Argentina,1.5\r/' -e '9s/.*/Euro_Austria,2.5\r/' "$SHIPPED" \
    >"$WORK/expected-$first"
  sed -e '5s/, /,/' -e '9s/, /,/' "$DIR/CURRENCY.DAT" >"$WORK/saved-$first"
  cmp -s "$WORK/saved-$first" "$WORK/expected-$first" ||
    fail "CURRENCY.DAT lacks one of the two values: $(sed -n '5p;9p' "$DIR/CURRENCY.DAT" | tr -d '\r')"
  exit_program
}

# While another program holds the file locked, the editor shows "Loading..." and waits; SIGTERM
# ends that wait at once, not after the wait has run out.
road_locked_file() {
  local pid start elapsed
  start_shell 80 25
  cp "$SHIPPED" "$DIR/CURRENCY.DAT"
  # The lock is held by a descriptor of this script, so nothing outlives the road to keep the
  # test's output open.
  local holder
  exec {holder}<"$DIR/CURRENCY.DAT"
  flock -x "$holder"
  start_program
  tm send-keys -t "$SESSION" h
  wait_for "Loading... while the file is locked" row_is 1 "Loading..."
  pid=$(program_pid) || fail "cannot find the program's process"
  start=${EPOCHREALTIME/./}
  kill -s TERM "$pid"
  expect_end 143
  elapsed=$(((${EPOCHREALTIME/./} - start) / 1000))
  exec {holder}<&-
  [ "$elapsed" -lt 2000 ] || fail "SIGTERM ended the wait after ${elapsed} ms"
}

# Under a file size limit below the new file's (ulimit -f 2: 2,048 bytes), the save fails as on a
# full disk, says that the file is as it was, and the program ends through its display with the
# terminal given back: saved by a new file, or in place where a second hard link keeps it there.
road_file_size_limit() {
  start_shell 80 25
  cp "$SHIPPED" "$DIR/CURRENCY.DAT"
  [ "$1" = in-place ] && ln "$DIR/CURRENCY.DAT" "$DIR/OTHER.DAT"
  type_line "ulimit -f 2"
  start_program
  edit_up_to_confirmation 160 123456.5
  tm send-keys -t "$SESSION" y
  wait_for "the fatal error" screen_has "Disk full in SaveCurrencyTable; CURRENCY.DAT is as it was"
  sleep 0.5
  tm send-keys -t "$SESSION" x
  expect_end 1
  cmp -s "$DIR/CURRENCY.DAT" "$SHIPPED" || fail "CURRENCY.DAT lost its bytes"
  local names='' name
  for name in "$DIR"/* "$DIR"/.[!.]*; do
    [ -e "$name" ] || continue
    case ${name##*/} in dorvantix | before | after) ;; *) names+="${name##*/} " ;; esac
  done
  case $1 in
    in-place) [ "$names" = "CURRENCY.DAT OTHER.DAT " ] || fail "files left: $names" ;;
    *) [ "$names" = "CURRENCY.DAT " ] || fail "files left: $names" ;;
  esac
}

# An empty line before record 1 moves every field: record 1's name is empty, and the editor's list
# ends the program there, before anything could be saved.
road_stray_line() {
  start_shell 80 25
  { printf '\r\n'; cat "$SHIPPED"; } >"$DIR/CURRENCY.DAT"
  cp "$DIR/CURRENCY.DAT" "$WORK/stray-$SESSION"
  start_program
  tm send-keys -t "$SESSION" h
  wait_for "the fatal error" screen_has "Illegal function call in CurrencyList"
  sleep 0.5
  tm send-keys -t "$SESSION" x
  expect_end 1
  cmp -s "$DIR/CURRENCY.DAT" "$WORK/stray-$SESSION" || fail "CURRENCY.DAT changed"
}

road pipe road_not_a_plain_file pipe
road endless-device road_not_a_plain_file device
road two-saves-at-once road_two_saves_at_once
road locked-file road_locked_file
road stray-line road_stray_line
road file-size-limit-new-file road_file_size_limit new-file
road file-size-limit-in-place road_file_size_limit in-place

finish
