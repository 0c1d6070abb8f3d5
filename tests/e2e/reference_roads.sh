#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The reference screens in the real program: the four pages of the copper wire table, and the
# extended codes left early with Esc.
#
# Usage: reference_roads.sh PATH-TO-DORVANTIX
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"


# The pages' rows as their fixtures state them, under the title box and the pause box.
COPPER_BOXES=$(cat <<'EOF'
                        ╔════════════════════╗
                        ║ Copper Wire Table  ║
                   ╔══════════════════════════════╗
                   ║  Press any key to continue   ║
                   ╚══════════════════════════════╝
EOF
)
COPPER_PAGE_1=$(fixture_page copper_wire.txt 1 18; echo "$COPPER_BOXES")
COPPER_PAGE_4=$(fixture_page copper_wire.txt 4 18; echo "$COPPER_BOXES")

EXTENDED_BOXES=$(cat <<'EOF'
                     ╔══════════════════════════╗
                     ║ IBM ASCII Extended Codes ║
                     ╚══════════════════════════╝
                   ╔══════════════════════════════╗
                   ║  Press any key to continue   ║
                   ╚══════════════════════════════╝
EOF
)
EXTENDED_PAGE_1=$(fixture_page extended_codes.txt 1 17; echo "$EXTENDED_BOXES")
EXTENDED_PAGE_2=$(fixture_page extended_codes.txt 2 17; echo "$EXTENDED_BOXES")

# ---- roads ----

road_copper_wire_pages() {
  start_shell 80 25
  start_program
  tm send-keys -t "$SESSION" b
  wait_for "page 1 of the copper wire table" screen_is "$COPPER_PAGE_1" "$PAUSE_CURSOR"
  tm send-keys -t "$SESSION" Space
  wait_for "page 2, from gauge 12" screen_has "    12      .08080      6532.00"
  # Esc at a pause of this screen only ends the pause.
  tm send-keys -t "$SESSION" Escape
  wait_for "page 3, from gauge 27" screen_has "    27      .01420       201.00"
  tm send-keys -t "$SESSION" x
  wait_for "page 4, gauges 42 to 46" screen_is "$COPPER_PAGE_4" "$PAUSE_CURSOR"
  tm send-keys -t "$SESSION" Enter
  wait_for "the menu after the last page" screen_is "$MENU" "$MENU_CURSOR"
  exit_program
}

road_extended_codes_escape() {
  start_shell 80 25
  start_program
  tm send-keys -t "$SESSION" f
  wait_for "page 1 of the extended codes" screen_is "$EXTENDED_PAGE_1" "$PAUSE_CURSOR"
  tm send-keys -t "$SESSION" Escape
  wait_for "page 2 after Esc at the pause" screen_is "$EXTENDED_PAGE_2" "$PAUSE_CURSOR"
  # Typed together: the first Esc ends the pause and the check after the row finds the second,
  # which leaves at once. The x behind it lets that Esc stand alone without the escape delay; the
  # menu then ignores it.
  tm send-keys -t "$SESSION" Escape Escape x
  wait_for "the menu after the second Esc" screen_is "$MENU" "$MENU_CURSOR"
  exit_program
}

road copper-wire-pages road_copper_wire_pages
road extended-codes-escape road_extended_codes_escape

finish
