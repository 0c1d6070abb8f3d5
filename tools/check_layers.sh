#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Holds the folders to their layers, from the bottom up:
#   console/                      the model: includes nothing of ours but itself
#   files/                        the program's files saved whole or not at all: nothing of ours
#   currency_file/                CURRENCY.DAT as facts: its table, reading rules, written form,
#                                 lock, saves, user's copy and codes; of the model only its texts
#                                 and its run-time errors, never a screen
#   terminal/                     the terminal edition: the model, and for its main the shell's loop
#                                 and command line
#   boxes/                        the framed boxes and pauses every screen draws: the model only
#   reference/ conversions/       the screens: the model, the boxes and, of the shell, only the
#   currency/                     screens' names (the currency screens also the conversions, whose
#                                 entry screen and current lists they share, and the currency file)
#   shell/                        the screen loop, the main menu, the command line: the screens
#   picture/                      the pixel picture of a frame, PNG files, the icon: the model and
#                                 the boxes (the icon is the main menu's title box)
#   snap/ window/ web/            the pixel editions: the model, the shell's loop and command line,
#                                 the picture (never the terminal front end)
#   rates/                        dorvantix-rates: the model's errors, texts and number texts, and
#                                 the currency file; never a screen
#   packaging/                    the icon files' maker: the icon's drawing
#   bench/                        the measurements: programs from outside, the window's redraw,
#                                 the main menu as the model draws it, and the finder of a
#                                 program's X window that the window's tests use too
#   tools/                        the build's own programs (the font reader): the model only
# tests/ may include anything. A folder of sources that is not named here fails the check, so a
# new folder gets its layer when it is made. Prints each include that crosses a layer and fails
# when there is one.
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"

screen_base="console boxes shell/next.hpp"
# folder: what its files may include besides its own, each a folder or one file
declare -A allowed=(
  [console]=""
  [files]=""
  [currency_file]="console/text.hpp console/fatal.hpp files"
  [terminal]="console shell/run.hpp shell/command_line.hpp currency_file/currency_path.hpp"
  [reference]="$screen_base"
  [conversions]="$screen_base"
  [currency]="$screen_base conversions currency_file"
  [shell]="console boxes reference conversions currency currency_file/currency_path.hpp"
  [picture]="console boxes"
  [snap]="console picture shell/run.hpp shell/command_line.hpp"
  [window]="console picture shell/run.hpp shell/command_line.hpp currency_file/currency_path.hpp files"
  [web]="console picture/pixels.hpp shell/run.hpp currency_file/currency_table.hpp"
  [boxes]="console"
  [tools]="console"
  [packaging]="console picture/icon.hpp"
  [bench]="console picture/pixels.hpp window/sdl_console.hpp shell/run.hpp tests/support/x_window.hpp"
  [rates]="console/fatal.hpp console/licence.hpp console/text.hpp console/numbers.hpp currency_file"
)

crossings=0
while IFS= read -r folder; do
  case "$folder" in tests | build*) continue ;; esac
  if [ -z "${allowed[$folder]+known}" ]; then
    echo "$folder/ holds sources but has no layer in tools/check_layers.sh"
    crossings=$((crossings + 1))
  fi
done < <(find . \( -path './build*' -o -path ./tests -o -path ./.git -o -path ./run \) -prune -o \
  -mindepth 2 -name '*.[ch]pp' -print | cut -d/ -f2 | sort -u)

files=()
for folder in "${!allowed[@]}"; do
  for file in "$folder"/*.cpp "$folder"/*.hpp; do [ -e "$file" ] && files+=("$file"); done
done
while IFS= read -r line; do
  file=${line%%:*}
  folder=${file%%/*}
  included=${line#*\"}
  included=${included%%\"*}
  included_folder=${included%%/*}
  [ "$included" != "$included_folder" ] || continue  # a file of the same folder, unprefixed
  [ "$included_folder" = "$folder" ] && continue
  case " ${allowed[$folder]} " in
    *" $included_folder "* | *" $included "*) ;;
    *)
      echo "$file includes $included: $folder/ may include only ${allowed[$folder]:-itself}"
      crossings=$((crossings + 1))
      ;;
  esac
done < <(grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${files[@]}" || true)
# The model and the screens know no terminal library and no window library either.
if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(n?curses|SDL|term\.h)' \
  console/*.[ch]pp reference/*.[ch]pp conversions/*.[ch]pp currency/*.[ch]pp currency_file/*.[ch]pp \
  files/*.[ch]pp; then
  echo "the model or a screen includes a front end's library"
  crossings=$((crossings + 1))
fi
[ "$crossings" -eq 0 ]
