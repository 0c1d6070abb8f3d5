#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The program as cmake --install puts it (into a DESTDIR, prefix /usr), run from anywhere with a
# fresh HOME: the user's own CURRENCY.DAT made at the first need and edited there, a directory's
# own file used when it has one; the command line without a terminal; the window edition silent
# without a sound device (when an X display is given).
#
# Usage: installed_roads.sh BUILD-DIRECTORY
build=$(realpath "$1")
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/../e2e/lib.sh" "$build/terminal/dorvantix"

ROOT=$WORK/root
DESTDIR=$ROOT cmake --install "$build" --prefix /usr >"$WORK/install.log" 2>&1 || {
  cat "$WORK/install.log"
  echo "FAIL setup: cmake --install"
  exit 1
}
INSTALLED=$ROOT/usr/bin
SHIPPED=$ROOT/usr/share/dorvantix/CURRENCY.DAT
if [ ! -x "$INSTALLED/dorvantix" ] || [ ! -f "$SHIPPED" ]; then
  echo "FAIL setup: the install lacks bin/dorvantix or share/dorvantix/CURRENCY.DAT"
  exit 1
fi
export PATH="$INSTALLED:$PATH"

# Runs the installed program from PATH in the pane's directory FOLDER (under the road's HOME).
run_in() {
  type_line "mkdir -p $1 && cd $1"
  # shellcheck disable=SC2034 # typed by start_program
  RUN="stty -g > $DIR/before; dorvantix; s=\$?; stty -g > $DIR/after; echo \"status=\$s\""
  start_program
}
first_page_shown() {
  wait_for "the editor's first page" row_is 23 \
    "Edit which or [ENTER] to continue or [-1] to abort?"
}
no_status_shown() { ! status_shown; }
record_1_is() { row_is 4 "$(printf ' 1 %7s%-20s%-27s$%9s' '' Afghani Afghanistan "$1")"; }

road_users_copy_then_own_file() {
  start_shell 80 25
  local users=$DIR/.local/share/dorvantix/CURRENCY.DAT
  run_in empty
  [ ! -e "$users" ] || fail "the user's copy was made before it was needed"
  tm send-keys -t "$SESSION" h
  first_page_shown
  record_1_is 65.15 || fail "record 1 of the shipped values"
  cmp -s "$users" "$SHIPPED" || fail "the user's copy is not the installed one"

  type_line 28
  wait_for "the edit screen" row_is 6 "Enter value = \$1.00 USA or [ENTER] to abort?"
  type_line 1.3
  wait_for "the confirmation" row_is 6 "Correct (y/N)"
  tm send-keys -t "$SESSION" y
  wait_for "the main menu" screen_is "$MENU" "$MENU_CURSOR"
  sed '28s/.*/Dollar_Canada, 1.3\r/' "$SHIPPED" >"$WORK/expected"
  cmp -s "$users" "$WORK/expected" || fail "the edit is not in the user's copy"
  [ -z "$(ls -A "$DIR/empty")" ] || fail "the run left files in its directory: $(ls -A "$DIR/empty")"
  exit_program
  type_line clear
  tm clear-history -t "$SESSION"
  wait_for "a cleared pane" no_status_shown

  # A second run, from a directory with a file of its own.
  mkdir -p "$DIR/own"
  sed '1s/.*/Afghani_Afghanistan, 12.5\r/' "$SHIPPED" >"$DIR/own/CURRENCY.DAT"
  run_in "$DIR/own"
  tm send-keys -t "$SESSION" h
  first_page_shown
  record_1_is 12.50 || fail "record 1 of the directory's own file"
  type_line -1
  wait_for "the main menu" screen_is "$MENU" "$MENU_CURSOR"
  cmp -s "$users" "$WORK/expected" || fail "the user's copy changed"
  exit_program
}

# The command line, with no terminal anywhere: stdin, stdout and stderr are files. Leaves the
# status in STATUS and the output in $WORK/out and $WORK/err.
STATUS=
invoke() {
  local program=$1
  shift
  STATUS=0
  (cd "$HOME_DIR" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$HOME_DIR" \
    "$INSTALLED/$program" "$@" </dev/null >"$WORK/out" 2>"$WORK/err") || STATUS=$?
}

refused() {
  local program=$1
  invoke "$@"
  shift
  [ "$STATUS" = 2 ] || fail "$program $*: status $STATUS"
  [ ! -s "$WORK/out" ] || fail "$program $* wrote to stdout"
  if [ "$(wc -l <"$WORK/err")" != 1 ] || ! grep -qF -- "'$program --help'" "$WORK/err"; then
    fail "$program $*: stderr $(cat "$WORK/err")"
  fi
}

command_line_of() {
  local program=$1
  HOME_DIR=$WORK/home-$program
  mkdir -p "$HOME_DIR"

  invoke "$program" --help
  [ "$STATUS" = 0 ] || fail "$program --help: status $STATUS"
  [ ! -s "$WORK/err" ] || fail "$program --help wrote to stderr: $(cat "$WORK/err")"
  local usage="Usage: $program [--help | --version]"
  [ "$program" = dorvantix ] && usage="Usage: $program [--whole-rows] [--help | --version]"
  [ "$(head -n 1 "$WORK/out")" = "$usage" ] ||
    fail "$program --help: $(head -n 1 "$WORK/out")"
  grep -qxF "  $HOME_DIR/.local/share/dorvantix/CURRENCY.DAT" "$WORK/out" ||
    fail "$program --help does not name the user's copy"
  grep -qxF "  $SHIPPED" "$WORK/out" || fail "$program --help does not name the installed copy"
  [ -z "$(ls -A "$HOME_DIR")" ] || fail "$program --help made files: $(ls -A "$HOME_DIR")"
  # Within 80 columns, but for the paths of this machine.
  [ "$(grep -v "^  /" "$WORK/out" | awk 'length($0) > 79')" = "" ] ||
    fail "$program --help is wider than 79 columns: $(awk 'length($0) > 79' "$WORK/out")"

  invoke "$program" --version
  [ "$STATUS" = 0 ] || fail "$program --version: status $STATUS"
  [ ! -s "$WORK/err" ] || fail "$program --version wrote to stderr"
  grep -qE "^$program [0-9]+\.[0-9]+\$" "$WORK/out" ||
    fail "$program --version: $(head -n 1 "$WORK/out")"
  grep -qF "License GPL-2.0-only" "$WORK/out" || fail "$program --version names no licence"
  [ "$(awk 'length($0) > 79' "$WORK/out")" = "" ] || fail "$program --version is wider than 79 columns"

  refused "$program" --bogus
  refused "$program" -h
  refused "$program" ""
  refused "$program" --help extra
  refused "$program" "$(printf 'x\033[2J')"
  ! grep -q "$(printf '\033')" "$WORK/err" || fail "$program echoes an escape sequence to stderr"
}

road_command_line() {
  command_line_of dorvantix
  if [ -x "$INSTALLED/dorvantix-window" ]; then command_line_of dorvantix-window; fi
}

# The window edition from an empty directory: key h makes the user's copy, and the beep of the
# exit confirmation opens the sound device; without one, nothing reaches stderr.
road_window_edition() {
  # A build without SDL2 has no window edition to try; one with it is tried under the Xvfb
  # that ctest starts for this script, and a missing display or xdotool is a failure, not a pass.
  [ -x "$INSTALLED/dorvantix-window" ] || return 0
  [ -n "${DISPLAY:-}" ] || fail "the window edition is installed but there is no X display"
  command -v xdotool >/dev/null || fail "the window edition needs xdotool to be driven"
  local home=$WORK/window-home
  mkdir -p "$home/empty"
  (cd "$home/empty" && exec env -i PATH="$PATH" HOME="$home" DISPLAY="$DISPLAY" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    dorvantix-window 2>"$WORK/window-err") &
  local pid=$! window
  window=$(timeout 20 xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1)
  [ -n "$window" ] || fail "no window"
  timeout 10 xdotool windowfocus --sync "$window" || fail "cannot focus the window"
  xdotool key h
  local users=$home/.local/share/dorvantix/CURRENCY.DAT
  wait_for "the user's copy" test -f "$users"
  sleep 0.3
  xdotool type -- "-1"
  xdotool key Return
  sleep 0.3
  xdotool key j
  sleep 0.5
  xdotool key y
  local status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "the window edition ended with status $status"
  cmp -s "$users" "$SHIPPED" || fail "the window edition's user's copy is not the installed one"
  [ ! -s "$WORK/window-err" ] || fail "the window edition wrote to stderr: $(cat "$WORK/window-err")"
  [ -z "$(ls -A "$home/empty")" ] || fail "the window edition left files in its directory"
}

# dorvantix-rates as installed, from a directory without a CURRENCY.DAT: a dry run reads the
# installed copy and makes nothing; the update makes the user's copy and writes the rates there.
road_rates_users_copy() {
  [ -x "$INSTALLED/dorvantix-rates" ] || fail "the install lacks bin/dorvantix-rates"
  [ -f "$ROOT/usr/share/man/man1/dorvantix-rates.1" ] || fail "no manual page dorvantix-rates.1"
  local home=$WORK/rates-home feed
  feed=$(cd "$(dirname "$0")/../rates/fixtures" && pwd)/treasury.json
  mkdir -p "$home/empty"
  local users=$home/.local/share/dorvantix/CURRENCY.DAT
  # The installed copy is read-only, as a package installs it: a dry run names the copy it would
  # make for the user and checks that copy, not the installed one.
  chmod a-w "$SHIPPED"
  (cd "$home/empty" && env -i PATH="$PATH" HOME="$home" dorvantix-rates --dry-run \
    --url "file://$feed" >"$WORK/rates-out" 2>"$WORK/rates-err" </dev/null) ||
    fail "the dry run: $(cat "$WORK/rates-err")"
  chmod u+w "$SHIPPED"
  grep -qF "$users: 17 values would change" "$WORK/rates-out" ||
    fail "the dry run did not name the user's copy: $(head -n 2 "$WORK/rates-out")"
  grep -qF "Dry run: nothing written; $users would be made from $SHIPPED." "$WORK/rates-out" ||
    fail "the dry run did not say where the copy comes from: $(tail -n 1 "$WORK/rates-out")"
  [ ! -e "$home/.local" ] || fail "the dry run made the user's copy"
  (cd "$home/empty" && env -i PATH="$PATH" HOME="$home" dorvantix-rates \
    --url "file://$feed" >"$WORK/rates-out" 2>"$WORK/rates-err" </dev/null) ||
    fail "the update: $(cat "$WORK/rates-err")"
  [ ! -s "$WORK/rates-err" ] || fail "the update wrote to stderr: $(cat "$WORK/rates-err")"
  grep -qF "$users: 17 values changed" "$WORK/rates-out" ||
    fail "the update did not write the user's copy: $(head -n 2 "$WORK/rates-out")"
  [ "$(sed -n 28p "$users")" = "$(printf 'Dollar_Canada,1.3875\r')" ] ||
    fail "the user's copy lacks the new value: $(sed -n 28p "$users")"
  [ -z "$(ls -A "$home/empty")" ] || fail "dorvantix-rates left files in its directory"
}

road users-copy-then-own-file road_users_copy_then_own_file
road command-line road_command_line
road window-edition road_window_edition
road rates-users-copy road_rates_users_copy

finish
