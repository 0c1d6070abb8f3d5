#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds DORVANTIX and runs it in the working directory run/, which holds a copy of CURRENCY.DAT
# (the tracked copy is never changed by the program). With --window: the window edition.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target=dorvantix
folder=terminal
if [ "${1:-}" = --window ]; then
  target=dorvantix-window
  folder=window
fi
. "$top/tools/packages.sh"
install_missing_packages "${BUILD_PACKAGES[@]}"

cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=Release -DDORVANTIX_TESTS=OFF \
  -DDORVANTIX_BENCH=OFF >/dev/null
cmake --build "$top/build-release" --target "$target" -j"$(nproc)" >/dev/null

mkdir -p "$top/run"
if [ -f "$top/CURRENCY.DAT" ] && [ ! -f "$top/run/CURRENCY.DAT" ]; then
  cp "$top/CURRENCY.DAT" "$top/run/CURRENCY.DAT"
fi
cd "$top/run"
exec "$top/build-release/$folder/$target"
