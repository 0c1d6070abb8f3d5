#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The layer check passes on the tree as it is and fails on each wrong include planted in a copy
# of it, and on a folder of sources it does not know.
set -euo pipefail
top=$1
check=$top/tools/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

copy_tree() {
  mkdir "$work/tree"
  (cd "$top" && find . -name '*.[ch]pp' -not -path './build*' -not -path './.git/*' \
    -not -path './run/*' -print0 | tar -c --null -T - -f -) | tar -x -C "$work/tree" -f -
}

copy_tree
bash "$check" "$work/tree" >/dev/null || { echo "FAIL the tree as it is crosses a layer"; status=1; }

# file in the copy: the include planted in it
plants=(
  "reference/metric_prefixes.cpp:shell/run.hpp"
  "conversions/unit_picker.cpp:shell/main_menu.hpp"
  "currency/currency_list.cpp:shell/run.hpp"
  "window/sdl_console.cpp:terminal/terminal.hpp"
  "picture/pixels.cpp:shell/run.hpp"
  "snap/snap.cpp:terminal/terminal.hpp"
  "web/browser_console.cpp:terminal/screen_writer.hpp"
  "terminal/layout.cpp:picture/pixels.hpp"
  "console/screen.cpp:boxes/boxes.hpp"
  "boxes/boxes.cpp:shell/run.hpp"
  "bench/pty_bench.cpp:terminal/terminal.hpp"
  "shell/run.cpp:terminal/terminal.hpp"
  "rates/main.cpp:shell/run.hpp"
  "rates/update.cpp:console/screen.hpp"
  "rates/main.cpp:currency/currency_saves.hpp"
  "currency_file/currency_file.cpp:console/screen.hpp"
  "currency_file/currency_table.cpp:currency/currency_list.hpp"
  "currency_file/currency_path.cpp:boxes/boxes.hpp"
  "files/saved_file.cpp:console/text.hpp"
  "packaging/make_icon.cpp:window/sdl_console.hpp"
  "tools/make_glyph_table.cpp:shell/run.hpp"
  "extra/new_room.cpp:console/screen.hpp"
)
for plant in "${plants[@]}"; do
  file=$work/tree/${plant%%:*}
  included=${plant#*:}
  mkdir -p "$(dirname "$file")"
  had=false
  if [ -e "$file" ]; then had=true && cp "$file" "$work/kept"; fi
  echo "#include \"$included\"" >>"$file"
  if bash "$check" "$work/tree" >/dev/null; then
    echo "FAIL ${plant%%:*} including $included passes the layer check"
    status=1
  fi
  if $had; then cp "$work/kept" "$file"; else rm -r "$(dirname "$file")"; fi
done
[ "$status" -eq 0 ] && echo "PASS the layer check"
exit "$status"
