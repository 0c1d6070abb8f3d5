#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The program in real terminal emulators on a private Xvfb screen: each case starts a terminal of
# a given size running dorvantix, types keys through XTest, takes screenshots of the window and
# reads them back with shot_check against the screen model. Installs what it needs first.
# Usage: terminals.sh PATH-TO-DORVANTIX PATH-TO-SHOT_CHECK [CASE-OR-GROUP...] (all but the by-hand
# ones when none is named); DORVANTIX_SNAP names dorvantix-snap, which makes the OCR's control
# picture. Each run has a screen of its own, so groups run side by side. The screenshots stay in
# ./terminal-shots/CASE/ (PNG), to be looked at.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
BIN=$(realpath "$1")
CHECK=$(realpath "$2")
SNAP=$(realpath "${DORVANTIX_SNAP:-$(dirname "$BIN")/../snap/dorvantix-snap}")
shift 2

. "$top/tools/packages.sh"
install_missing_packages xvfb xauth xterm mlterm rxvt-unicode kitty libgl1-mesa-dri xdotool x11-apps imagemagick \
  tesseract-ocr tesseract-ocr-eng xfonts-base ||
  { echo "FAIL setup: cannot install the terminals"; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/dorvantix-terminals.XXXXXX")
SHOTS=$PWD/terminal-shots
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
xvfb=$!
terminal_pid=
cleanup() {
  [ -n "$terminal_pid" ] && kill "$terminal_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
for _ in $(seq 200); do
  [ -s "$WORK/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$WORK/xvfb.log"; echo "FAIL setup: no Xvfb"; exit 1; }
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$WORK/display")"
export DISPLAY
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# group | name | terminal and its options (TERM as the terminal sets it, unless given) | keys |
# check. tests/CMakeLists.txt registers one test per group; the two OCR cases share the control.
# (mlterm 3.9 draws no cursor in a cell that an image has covered, even where the image leaves the
# cell unpainted: there the page is checked without its cursor.)
CASES=(
  "xterm-sixel | xterm-vt340-80x25    | xterm -ti vt340 -geometry 80x25            | a  | page"
  "xterm-sixel | xterm-vt340-80x24    | xterm -ti vt340 -geometry 80x24            | a  | page"
  "xterm-sixel | xterm-vt340-no-sixel-scrolling | xterm -ti vt340 -xrm XTerm*sixelScrolling:false -geometry 80x25 | a | page"
  "xterm-sixel | xterm-vt340-100x30   | xterm -ti vt340 -geometry 100x30           | a  | page"
  "mlterm      | mlterm-80x25         | mlterm -g 80x25                            | a  | page-letters"
  "mlterm      | mlterm-80x24         | mlterm -g 80x24                            | a  | page-letters"
  "xterm-fonts | xterm-vt340-6px      | xterm -ti vt340 -fn 6x13 -geometry 80x25   | a  | strokes"
  "urxvt       | urxvt-default-colours| urxvt -geometry 80x25                      | -  | cursor"
  "mlterm      | mlterm-default-colours | mlterm -g 80x25                          | -  | cursor"
  "xterm-fonts | xterm-8-colours      | xterm -tn xterm -geometry 80x25            | i1 | highlight"
  "kitty       | kitty-80x25          | env LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o cursor_blink_interval=0 -o remember_window_size=no -o initial_window_width=80c -o initial_window_height=25c | a | page"
  "kitty       | kitty-80x24          | env LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o cursor_blink_interval=0 -o remember_window_size=no -o initial_window_width=80c -o initial_window_height=24c | a | page"
  "xterm-fonts | xterm-vt340-80x25-read-6px | xterm -ti vt340 -fn 6x13 -geometry 80x25  | a  | read"
  "xterm-fonts | xterm-vt340-80x25-read-8px | xterm -ti vt340 -fn 8x16 -geometry 80x25  | a  | read"
)
# Tried by hand only, when named on the command line: konsole needs many KDE packages, which the
# test does not install, and it lays its window out differently on a busy machine.
BY_HAND=(
  "konsole     | konsole-80x25        | konsole --nofork --hide-menubar --hide-tabbar -p TerminalColumns=80 -p TerminalRows=25 | a | page"
  "konsole     | konsole-80x24        | konsole --nofork --hide-menubar --hide-tabbar -p TerminalColumns=80 -p TerminalRows=24 | a | page"
)

# The window as a grey PGM for the checks and a PNG to look at.
shoot() {
  xwd -id "$window" -silent -nobdrs >"$WORK/shot.xwd" 2>/dev/null &&
    convert "xwd:$WORK/shot.xwd" -strip -colorspace gray -depth 8 "pgm:$1" &&
    convert "xwd:$WORK/shot.xwd" "$shots/$2.png"
}

# Polls until the command holds; never assumes how fast a terminal is.
within() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

shot_holds() {  # CHECK: a fresh shot passes the check
  shoot "$WORK/shot.pgm" "$1" && "$CHECK" "$1" "$WORK/shot.pgm" "$WORK/size" >"$WORK/verdict" 2>&1
}
steady() {  # a shot that is not blank and has stayed the same, but for the cursor, for about a second
  shoot "$WORK/now.pgm" menu || return 1
  if [ -e "$WORK/before.pgm" ] && "$CHECK" same "$WORK/now.pgm" "$WORK/before.pgm" "$WORK/size"; then
    unchanged=$((unchanged + 1))
  else
    unchanged=0
  fi
  mv "$WORK/now.pgm" "$WORK/before.pgm"
  [ "$unchanged" -ge 5 ] && [ "$(identify -format '%[fx:maxima-minima>0.5]' "$WORK/before.pgm")" = 1 ]
}
same_as_menu() {
  shoot "$WORK/again.pgm" menu-again && "$CHECK" same "$WORK/again.pgm" "$WORK/menu.pgm" "$WORK/size"
}
ended() { ! kill -0 "$terminal_pid" 2>/dev/null; }

# How many of the page's 24 letter names OCR reads from a picture of it, white on black, enlarged
# three times without smoothing.
NAMES="alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho
  sigma tau upsilon phi chi psi omega"
names_read() {
  convert "$1" -colorspace gray -negate -filter point -resize 300% -bordercolor white -border 20 \
    "$WORK/ocr.png" && tesseract "$WORK/ocr.png" - --psm 6 >"$WORK/ocr.txt" 2>/dev/null || return 1
  local read=0 name
  for name in $NAMES; do
    grep -Eqi "(^|[^a-z])$name([^a-z]|\$)" "$WORK/ocr.txt" && read=$((read + 1))
  done
  echo $read
}
# The control: the same OCR on the window edition's picture of the page.
control_read() {
  if [ -z "${control:-}" ]; then
    (cd "$WORK" && "$SNAP" a "$WORK/control.png" "$WORK/control.txt" >/dev/null) || return 1
    control=$(names_read "$WORK/control.png") || return 1
  fi
  echo "$control"
}

run_case() {
  local name=$1 command=$2 keys=$3 check=$4
  rm -f "$WORK/size" "$WORK/before.pgm"
  unchanged=0
  shots=$SHOTS/$name
  rm -rf "$shots" && mkdir -p "$shots"
  mkdir -p "$WORK/$name"
  # The command is split into words, and never expanded as file names.
  (set -f && cd "$WORK/$name" && HOME=$WORK/$name XDG_CONFIG_HOME=$WORK/$name/config exec $command -e "$CHECK" probe "$WORK/size" "$BIN") >"$WORK/terminal.log" 2>&1 &
  terminal_pid=$!
  within 15 test -s "$WORK/size" || { echo "FAIL $name: the program did not start"; return 1; }
  local rows columns
  read -r rows columns _ <"$WORK/size"
  if [[ $name =~ ([0-9]+)x([0-9]+) ]] &&
    [ "$columns x $rows" != "${BASH_REMATCH[1]} x ${BASH_REMATCH[2]}" ]; then
    echo "FAIL $name: the terminal has $columns x $rows cells"
    return 1
  fi
  window=$(timeout 15 xdotool search --sync --onlyvisible --pid "$terminal_pid" 2>/dev/null | head -n 1)
  [ -n "$window" ] || { echo "FAIL $name: no window"; return 1; }
  timeout 10 xdotool windowfocus --sync "$window"
  within 15 steady || { echo "FAIL $name: the main menu never stood still"; return 1; }
  mv "$WORK/before.pgm" "$WORK/menu.pgm"
  [ "$keys" = - ] || xdotool type --delay 50 "$keys"
  # The OCR cases hold the page first; shot_check knows no check of that name.
  local held=$check
  [ "$check" = read ] && held=page
  # mlterm drops a sixel image that it cannot show in time on a heavily loaded machine (the
  # program's bytes were seen to be whole): it is given the page once more.
  if ! within 10 shot_holds "$held" && [ "${command%% *}" = mlterm ] &&
    [ "$check" = page-letters ]; then
    echo "    $name: the page again, the terminal showed no image"
    xdotool type --delay 200 "    "
    within 10 same_as_menu && xdotool type --delay 50 "$keys"
  fi
  if ! within 10 shot_holds "$held"; then
    echo "FAIL $name ($(cat "$WORK/size")): $check"
    sed 's/^/    /' "$WORK/verdict"
    return 1
  fi
  echo "    $name: $(cat "$WORK/size") (rows, columns, pixels across and down)"
  sed 's/^/    /' "$WORK/verdict"
  if [ "$check" = read ]; then
    local read want
    want=$(control_read) || { echo "FAIL $name: no control picture"; return 1; }
    read=$(names_read "$shots/page.png") || { echo "FAIL $name: no OCR"; return 1; }
    echo "    OCR reads $read of the 24 names (from the window's picture: $want)"
    [ "$read" -ge "$want" ] || { echo "FAIL $name: fewer names read than from the window's picture"; return 1; }
  fi
  if [ "$check" = page ] || [ "$check" = page-letters ] || [ "$check" = read ]; then
    # Past the three text pages that follow, back at the main menu: no trace of the image.
    xdotool type --delay 200 "    "
    within 10 same_as_menu ||
      { echo "FAIL $name: the main menu after the page differs from the one before"; return 1; }
  fi
  return 0
}

failures=0
entries=("${CASES[@]}")
[ $# -gt 0 ] && entries+=("${BY_HAND[@]}")
for wanted in "$@"; do
  printf '%s\n' "${entries[@]}" | cut -d '|' -f 1,2 | tr -d ' ' | tr '|' '\n' | grep -qxF -- "$wanted" ||
    { echo "FAIL $wanted: no such case or group"; failures=$((failures + 1)); }
done
for entry in "${entries[@]}"; do
  IFS='|' read -r group name command keys check <<<"$entry"
  # The table's columns are padded with blanks: each value without them.
  read -r group <<<"$group"
  read -r name <<<"$name"
  read -r keys <<<"$keys"
  read -r check <<<"$check"
  read -r command <<<"$command"
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qxF -e "$name" -e "$group"; then continue; fi
  program=$(for word in $command; do [ "$word" = env ] || [[ $word == *=* ]] || { echo "$word"; break; }; done)
  # A case that cannot run fails: it would show nothing about the terminal it names.
  if ! command -v "$program" >/dev/null; then
    echo "FAIL $name: $program is not installed"
    failures=$((failures + 1))
    continue
  fi
  if run_case "$name" "$command" "$keys" "$check"; then
    echo "ok   $name"
  else
    failures=$((failures + 1))
  fi
  kill "$terminal_pid" 2>/dev/null
  wait "$terminal_pid" 2>/dev/null
  terminal_pid=
done
exit $((failures > 0))
