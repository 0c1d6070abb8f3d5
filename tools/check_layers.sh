#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Holds the folders to their layers: the console model includes nothing of the front ends or the
# shell, and the screens include only the console model and the shell (and the currency screens
# the conversions, whose entry screen and current lists they share). Prints each include that
# crosses a layer and fails when there is one.
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"

# folder: the folders its files may include, besides its own
declare -A allowed=(
  [console]=""
  [reference]="console shell"
  [conversions]="console shell"
  [currency]="console shell conversions"
  [rates]="console currency"
)

crossings=0
for folder in "${!allowed[@]}"; do
  for file in "$folder"/*.cpp "$folder"/*.hpp; do
    [ -e "$file" ] || continue
    while IFS= read -r line; do
      included=${line#*\"}
      included=${included%%\"*}
      included_folder=${included%%/*}
      [ "$included" != "$included_folder" ] || continue  # a file of the same folder, unprefixed
      [ "$included_folder" = "$folder" ] && continue
      case " ${allowed[$folder]} " in
        *" $included_folder "*) ;;
        *)
          echo "$file includes $included: $folder/ may include only ${allowed[$folder]:-itself}"
          crossings=$((crossings + 1))
          ;;
      esac
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done
done
# The console model knows no terminal library and no window library either.
if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(n?curses|SDL|term\.h)' console/*.[ch]pp; then
  echo "console/ includes a front end's library"
  crossings=$((crossings + 1))
fi
[ "$crossings" -eq 0 ]
