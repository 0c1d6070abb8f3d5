#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Holds the folders to their layers, from the bottom up:
#   console/                      the model: includes nothing of ours but itself
#   terminal/                     the terminal edition: the model, and for its main the shell's loop
#                                 and command line
#   boxes/                        the framed boxes and pauses every screen draws: the model only
#   reference/ conversions/       the screens: the model, the boxes and, of the shell, only the
#   currency/                     screens' names (the currency screens also the conversions, whose
#                                 entry screen and current lists they share)
#   shell/                        the screen loop, the main menu, the command line: the screens
#   picture/                      the pixel picture of a frame, PNG files, the icon: the model and
#                                 the boxes (the icon is the main menu's title box)
#   snap/ window/ web/            the pixel editions: the model, the shell's loop and command line,
#                                 the picture (never the terminal front end)
#   rates/                        dorvantix-rates: the model's errors and the currency file
#   packaging/                    the icon files' maker: the icon's drawing
#   bench/                        the measurements: programs from outside, the window's redraw,
#                                 the main menu as the model draws it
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
  [terminal]="console shell/run.hpp shell/command_line.hpp currency/currency_path.hpp"
  [reference]="$screen_base"
  [conversions]="$screen_base"
  [currency]="$screen_base conversions"
  [shell]="console boxes reference conversions currency"
  [picture]="console boxes"
  [snap]="console picture shell/run.hpp shell/command_line.hpp"
  [window]="console picture shell/run.hpp shell/command_line.hpp currency/currency_path.hpp"
  [web]="console picture/pixels.hpp shell/run.hpp currency/currency_table.hpp"
  [boxes]="console"
  [tools]="console"
  [packaging]="console picture/icon.hpp"
  [bench]="console picture/pixels.hpp window/sdl_console.hpp shell/run.hpp"
  [rates]="console currency"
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
  console/*.[ch]pp reference/*.[ch]pp conversions/*.[ch]pp currency/*.[ch]pp; then
  echo "the model or a screen includes a front end's library"
  crossings=$((crossings + 1))
fi
[ "$crossings" -eq 0 ]
