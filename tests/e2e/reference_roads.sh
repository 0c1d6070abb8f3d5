#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The reference screens in the real program: the four pages of the copper wire table, and the
# extended codes left early with Esc.
#
# Usage: reference_roads.sh PATH-TO-DORVANTIX
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"


COPPER_PAGE_1=$(cat <<'EOF'
           Diameter       Area        Length       Ohms Per     Max Current
    AWG     (In.)        (Mils)      (Ft./Lb.)     1000 ft.       (Amps)
   ========================================================================
    0000    .46010    211750.00        1.561        0.04900    302.5000
    000     .40970    167921.00        1.968        0.06179    239.8871
    00      .36480    133163.00        2.482        0.07791    190.2329
    0       .32490    105600.00        3.130        0.09825    150.8571
    1       .28930     83742.00        3.947        0.12390    119.6314
    2       .25760     66409.00        4.977        0.15620     94.8700
    3       .22940     52663.00        6.276        0.19700     75.2329
    4       .20430     41762.00        7.915        0.24840     59.6600
    5       .18190     33118.00        9.980        0.31330     47.3114
    6       .16200     26263.00       12.590        0.39510     37.5186
    7       .14430     20827.00       15.870        0.49820     29.7529
    8       .12850     16516.00       20.010        0.62820     23.5943
    9       .11440     13097.00       25.240        0.79220     18.7100
    10      .10190     10386.00       31.820        0.99890     14.8371
    11      .09070      8237.00       40.100        1.26000     11.7671
                        ╔════════════════════╗
                        ║ Copper Wire Table  ║
                   ╔══════════════════════════════╗
                   ║  Press any key to continue   ║
                   ╚══════════════════════════════╝
EOF
)

COPPER_PAGE_4=$(cat <<'EOF'
           Diameter       Area        Length       Ohms Per     Max Current
    AWG     (In.)        (Mils)      (Ft./Lb.)     1000 ft.       (Amps)
   ========================================================================
    42      .00249         6.21    53184.000     1669.00000      0.0089
    43      .00222         4.93    67066.000     2105.00000      0.0070
    44      .00198         3.91    84571.000     2655.00000      0.0056
    45      .00176         3.10   106645.000     3348.00000      0.0044
    46      .00157         2.46   134481.000     4221.00000      0.0035










                        ╔════════════════════╗
                        ║ Copper Wire Table  ║
                   ╔══════════════════════════════╗
                   ║  Press any key to continue   ║
                   ╚══════════════════════════════╝
EOF
)

EXTENDED_PAGE_1=$(cat <<'EOF'
      Decimal       Hexidecimal     IBM ASCII
      =======================================
        128             80              Ç
        129             81              ü
        130             82              é
        131             83              â
        132             84              ä
        133             85              à
        134             86              å
        135             87              ç
        136             88              ê
        137             89              ë
        138             8A              è
        139             8B              ï
        140             8C              î
        141             8D              ì

                     ╔══════════════════════════╗
                     ║ IBM ASCII Extended Codes ║
                     ╚══════════════════════════╝
                   ╔══════════════════════════════╗
                   ║  Press any key to continue   ║
                   ╚══════════════════════════════╝
EOF
)

EXTENDED_PAGE_2=$(cat <<'EOF'
      Decimal       Hexidecimal     IBM ASCII
      =======================================
        142             8E              Ä
        143             8F              Å
        144             90              É
        145             91              æ
        146             92              Æ
        147             93              ô
        148             94              ö
        149             95              ò
        150             96              û
        151             97              ù
        152             98              ÿ
        153             99              Ö
        154             9A              Ü
        155             9B              ¢

                     ╔══════════════════════════╗
                     ║ IBM ASCII Extended Codes ║
                     ╚══════════════════════════╝
                   ╔══════════════════════════════╗
                   ║  Press any key to continue   ║
                   ╚══════════════════════════════╝
EOF
)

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
