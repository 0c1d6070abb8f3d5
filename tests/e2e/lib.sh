# shellcheck shell=bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the end-to-end roads through the real dorvantix binary: each road starts it inside a
# shell in a detached tmux pane of a fixed size, types keys with send-keys and reads the screen back
# with capture-pane. Rows and columns are counted from 1 as on the PC screen; tmux's cursor_x and
# cursor_y count from 0.
#
# Sourced by each *_roads.sh, whose first argument is the path of dorvantix. A road is a function
# run by `road NAME FUNCTION ARGS...`; `finish` ends the script with the roads' verdict.
# shellcheck disable=SC2016,SC2317 # single-quoted text typed into the pane; helpers called by name
set -u

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 PATH-TO-DORVANTIX" >&2
  exit 2
fi
BIN=$(realpath "$1")

command -v tmux >/dev/null 2>&1 || {
  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y tmux
} >/dev/null || {
  echo "FAIL setup: tmux is missing and could not be installed"
  exit 1
}

# capture-pane hands back what the pane holds; the box drawing glyphs need a UTF-8 locale on both
# sides.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  echo "FAIL setup: the C.UTF-8 locale is not available"
  exit 1
fi

term_known() {
  infocmp "$1" >/dev/null 2>&1 || [ -e "/usr/share/terminfo/${1:0:1}/$1" ] ||
    [ -e "/lib/terminfo/${1:0:1}/$1" ]
}
TERM_TYPE=screen
for candidate in tmux-256color screen-256color; do
  if term_known "$candidate"; then
    TERM_TYPE=$candidate
    break
  fi
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/dorvantix-e2e.XXXXXX")
unset TMUX
SOCKET=dorvantix-e2e-$$
tm() { tmux -u -L "$SOCKET" -f /dev/null "$@"; }
SOCKET_PATH=
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$WORK" ${SOCKET_PATH:+"$SOCKET_PATH"}' EXIT

# The server outlives its sessions, so that each road can start with a session of its own.
# escape-time 0: an Escape sent to a pane reaches the program at once, as a lone byte.
# (resize-window makes the size of its window manual by itself, which holds with no client attached.)
tm start-server \; set -s exit-empty off \; set -s escape-time 0 \; \
  set -g default-terminal "$TERM_TYPE" \; set -g status off ||
  { echo "FAIL setup: cannot start a tmux server"; exit 1; }
SOCKET_PATH=$(tm display -p '#{socket_path}')

# The main menu's page as the fixture states it (its first line names the page).
FIXTURES=$(cd "$(dirname "${BASH_SOURCE[0]}")/../fixtures" && pwd)
MENU=$(sed '1d' "$FIXTURES/main_menu.txt")
# Row ROW of page PAGE of a fixture file, as the unit tests read it: fixture_row FILE PAGE ROW.
fixture_row() {
  awk -v page="$2" -v row="$3" '/^@page /{n++; r=0; next} n==page{r++; if (r==row) {print; exit}}' \
    "$FIXTURES/$1"
}
# The rows of page PAGE, padded with empty rows to ROWS where it has fewer: fixture_page FILE PAGE
# [ROWS].
fixture_page() {
  awk -v page="$2" -v rows="${3:-0}" '/^@page /{n++; next} n==page{r++; print}
    END{while (r < rows) {r++; print ""}}' "$FIXTURES/$1"
}
# The number of rows of page PAGE: fixture_rows FILE PAGE.
fixture_rows() {
  awk -v page="$2" '/^@page /{n++; next} n==page{r++} END{print r+0}' "$FIXTURES/$1"
}
MENU_CURSOR=21,16 # column 22 of row 17, after "Your selection -- >> "

CONFIRMATION=$(printf '\n%.0s' {1..11}; cat <<'EOF'
                             ╔═════════════════╗
                             ║ Are you sure ?  ║
                             ╚═════════════════╝
EOF
)
CONFIRMATION_CURSOR=45,12 # column 46 of row 13, after "Are you sure ?"
# shellcheck disable=SC2034 # read by the roads that source this
PAUSE_CURSOR=47,21 # column 48 of row 22, after "Press any key to continue"

# The shell command each road types: the terminal modes before and after, and the exit status.
RUN='stty -g > before; ./dorvantix; s=$?; stty -g > after; echo "status=$s"'

# ---- helpers (each road runs in a subshell, so fail may exit it) ----

SESSION=
DIR=

capture() { tm capture-pane -p -t "$SESSION"; }
cursor() { tm display -p -t "$SESSION" '#{cursor_x},#{cursor_y}'; }

fail() {
  echo "FAIL $SESSION: $*"
  if [ -n "$SESSION" ] && tm has-session -t "$SESSION" 2>/dev/null; then
    echo "    pane (cursor $(cursor)):"
    printf "%s\n" "$(capture)" | sed "s/^/    |/"
  fi
  exit 1
}

# Polls until the command succeeds; the program's speed is never assumed.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + 10))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for $what"
    sleep 0.02
  done
}

screen_is() { [ "$(capture)" = "$1" ] && [ "$(cursor)" = "$2" ]; }
screen_has() { capture | grep -qF -- "$1"; }
status_shown() { capture | grep -qE '^status=[0-9]+$'; }
row() { capture | sed -n "$1p"; }
row_is() { [ "$(row "$1")" = "$2" ]; }
# Types the text as it stands (a leading "-" too) and Enter.
type_line() {
  tm send-keys -t "$SESSION" -l -- "$1"
  tm send-keys -t "$SESSION" Enter
}
# From the main menu to the confirmation of a new value for a record: RECORD VALUE.
edit_up_to_confirmation() {
  tm send-keys -t "$SESSION" h
  wait_for "the first page" row_is 23 "Edit which or [ENTER] to continue or [-1] to abort?"
  type_line "$1"
  wait_for "the edit screen" row_is 6 "Enter value = \$1.00 USA or [ENTER] to abort?"
  type_line "$2"
  wait_for "the confirmation" row_is 6 "Correct (y/N)"
}

# Starts a session of the given size whose pane runs a plain interactive shell in a fresh
# directory, and waits for its prompt.
start_shell() {
  DIR=$WORK/$SESSION
  mkdir -p "$DIR"
  ln -s "$BIN" "$DIR/dorvantix"
  local environment=(PATH="$PATH" HOME="$DIR" TERM="$TERM_TYPE" LANG=C.UTF-8 LC_ALL=C.UTF-8
    HISTFILE= PS1='$ ')
  # A sanitizer build keeps the options its run was given.
  local name
  for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!name:-}" ] && environment+=("$name=${!name}")
  done
  tm new-session -d -s "$SESSION" -x "$1" -y "$2" -c "$DIR" \
    env -i "${environment[@]}" bash --norc --noprofile -i || fail "cannot start a tmux session"
  wait_for "the shell prompt" screen_has '$'
}

start_program() {
  tm send-keys -t "$SESSION" -l "$RUN"
  tm send-keys -t "$SESSION" Enter
  wait_for "the main menu" screen_is "$MENU" "$MENU_CURSOR"
}

program_pid() {
  local shell_pid stat pid comm ppid
  shell_pid=$(tm display -p -t "$SESSION" '#{pane_pid}')
  for stat in /proc/[0-9]*/stat; do
    # Fields: pid (comm) state ppid ...
    read -r pid comm _ ppid _ <"$stat" 2>/dev/null || continue
    if [ "$ppid" = "$shell_pid" ] && [ "$comm" = "(dorvantix)" ]; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}

# After the program has ended: the status it gave, the terminal modes as the shell left them, and
# the shell's own screen back in view.
expect_end() {
  wait_for "the program to end" status_shown
  local shown
  shown=$(capture | grep -E '^status=[0-9]+$')
  [ "$shown" = "status=$1" ] || fail "expected status=$1, the shell shows $shown"
  if ! [ -s "$DIR/before" ] || ! cmp -s "$DIR/before" "$DIR/after"; then
    fail "terminal modes not restored: before $(cat "$DIR/before"), after $(cat "$DIR/after")"
  fi
  [ "$(tm display -p -t "$SESSION" '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
  ! screen_has "Main Menu" || fail "the menu is still in the pane"
}

# Leaves through the exit confirmation, which also shows that the menu took its keys again.
exit_program() {
  tm send-keys -t "$SESSION" j
  wait_for "the confirmation" screen_is "$CONFIRMATION" "$CONFIRMATION_CURSOR"
  tm send-keys -t "$SESSION" y
  expect_end 0
}

failures=0
road() {
  local name=$1
  shift
  if (SESSION=$name; "$@"); then
    echo "ok   $name"
  else
    failures=$((failures + 1))
  fi
  tm kill-session -t "$name" 2>/dev/null
}

finish() { exit $((failures > 0)); }
