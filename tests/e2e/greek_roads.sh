#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Greek alphabet in the real program, on a terminal without pixel images: the letter table
# with its drawn letters shown as the Greek letters they depict, the three pages of meanings, and
# back to the main menu.
#
# Usage: greek_roads.sh PATH-TO-DORVANTIX
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"


TABLE_PAGE=$(cat <<'EOF'
A  α  -- alpha                         N  v  -- nu
B  ß  -- beta                          Ξ  ξ  -- xi
Γ  γ  -- gamma                         O  o  -- omicron
Δ  δ  -- delta                         π  π  -- pi
E  ε  -- epsilon                       P  p  -- rho
Z  ζ  -- zeta                          Σ  σ  -- sigma
H  η  -- eta                           T  τ  -- tau
Φ  Φ  -- theta                         Y  u  -- upsilon
I  ¡  -- iota                          φ  φ  -- phi
K  κ  -- kappa                         X  X  -- chi
Λ  λ  -- lambda                        Ψ  ψ  -- psi
M  µ  -- mu                            Ω  w  -- omega





                             ╔════════════════════╗
                             ║ The Greek Alphabet ║
                             ╚════════════════════╝
                   ╔══════════════════════════════╗
                   ║  Press any key to continue   ║
                   ╚══════════════════════════════╝
EOF
)

# Page 2 of the meanings as its fixture states it; its last row goes on with the title box.
MEANINGS_PAGE_2=$(
  fixture_page greek_meanings.txt 2 | sed -n 1,17p
  printf '%-32s%s\n' "$(fixture_row greek_meanings.txt 2 18)" '╔════════════════════╗'
  cat <<'EOF'
                                ║ The Greek Alphabet ║
                                ╚════════════════════╝
                   ╔══════════════════════════════╗
                   ║  Press any key to continue   ║
                   ╚══════════════════════════════╝
EOF
)

road_greek_alphabet_pages() {
  start_shell 80 25
  start_program
  tm send-keys -t "$SESSION" a
  wait_for "the letter table" screen_is "$TABLE_PAGE" "$PAUSE_CURSOR"
  tm send-keys -t "$SESSION" Space
  wait_for "meanings page 1" screen_has "                     amplification factor"
  screen_has "                     angles  ╔════════════════════╗" ||
    fail "page 1 does not end in its row 18 under the title box's top border"
  # A cursor key ends a pause like any other key.
  tm send-keys -t "$SESSION" Down
  wait_for "meanings page 2" screen_is "$MEANINGS_PAGE_2" "$PAUSE_CURSOR"
  tm send-keys -t "$SESSION" Escape
  wait_for "meanings page 3" screen_has "Upper case omega   - ohms, solid angle"
  screen_has "                     electrical conductivity, leakage coefficient, deviation" ||
    fail "the sigma text does not wrap under the meanings"
  tm send-keys -t "$SESSION" x
  wait_for "the menu after the last page" screen_is "$MENU" "$MENU_CURSOR"
  exit_program
}

road greek-alphabet-pages road_greek_alphabet_pages

finish
