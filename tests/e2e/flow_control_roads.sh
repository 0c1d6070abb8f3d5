#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The terminal's flow control is off while the program runs: Ctrl-S and Ctrl-Q are keys that do
# nothing at the main menu, and a Ctrl-S never freezes the screen. The shell gets its own modes back
# at Ctrl-Z, and the program its own again at fg; the exit gives back the modes it found (the
# other ways out are the roads of terminal_roads.sh, which compare the modes the same way).
#
# Usage: flow_control_roads.sh PATH-TO-DORVANTIX
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

EDITOR_PROMPT="Edit which or [ENTER] to continue"
SHIPPED=$(cd "$(dirname "$0")/../.." && pwd)/CURRENCY.DAT

# The flow-control setting of the pane's terminal as stty shows it: ixon or -ixon.
flow_control() { stty -a -F "$(tm display -p -t "$SESSION" '#{pane_tty}')" | grep -oE -- '-?ixon'; }

# Ctrl-S stops nothing: h opens the editor after it, and -1 goes back to the main menu.
ctrl_s_then_the_editor() {
  tm send-keys -t "$SESSION" C-s
  tm send-keys -t "$SESSION" h
  wait_for "the currency editor after Ctrl-S" screen_has "$EDITOR_PROMPT"
  type_line -1
  wait_for "the main menu" screen_is "$MENU" "$MENU_CURSOR"
}

road_ctrl_s_then_h() {
  start_shell 80 25
  cp "$SHIPPED" "$DIR/CURRENCY.DAT"
  start_program
  [ "$(flow_control)" = -ixon ] || fail "flow control is $(flow_control) while the program runs"
  ctrl_s_then_the_editor
  # Ctrl-Q does nothing at the menu either.
  tm send-keys -t "$SESSION" C-q
  sleep 0.2
  screen_is "$MENU" "$MENU_CURSOR" || fail "Ctrl-Q changed the menu"
  exit_program
}

road_suspended_and_continued() {
  start_shell 80 25
  cp "$SHIPPED" "$DIR/CURRENCY.DAT"
  # The status and the modes at the end are those of the fg that continues the program.
  tm send-keys -t "$SESSION" -l 'stty -g > before; ./dorvantix'
  tm send-keys -t "$SESSION" Enter
  wait_for "the main menu" screen_is "$MENU" "$MENU_CURSOR"
  tm send-keys -t "$SESSION" C-z
  wait_for "the shell after Ctrl-Z" screen_has "Stopped"
  [ "$(flow_control)" = ixon ] || fail "the shell got flow control $(flow_control) at Ctrl-Z"
  # shellcheck disable=SC2016 # typed into the pane, where the shell expands it
  tm send-keys -t "$SESSION" -l 'fg; s=$?; stty -g > after; echo "status=$s"'
  tm send-keys -t "$SESSION" Enter
  wait_for "the main menu after fg" screen_is "$MENU" "$MENU_CURSOR"
  [ "$(flow_control)" = -ixon ] || fail "flow control is $(flow_control) after fg"
  ctrl_s_then_the_editor
  exit_program
}

road ctrl-s-then-h road_ctrl_s_then_h
road suspended-and-continued road_suspended_and_continued

finish
