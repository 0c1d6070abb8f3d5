#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the README's pictures with dorvantix-snap: each is exactly what the window edition shows
# after the keys given. Usage: tools/make_pictures.sh [BUILD-DIRECTORY]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-release}")
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORVANTIX_TESTS=OFF -DDORVANTIX_BENCH=OFF \
  >/dev/null
cmake --build "$build" --target dorvantix-snap -j"$(nproc)" >/dev/null
snap=$build/snap/dorvantix-snap
pictures=$top/docs/pictures
mkdir -p "$pictures"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$top/CURRENCY.DAT" "$scratch/"
picture() {
  (cd "$scratch" && "$snap" "$2" "$pictures/$1.png" "$scratch/$1.txt")
}
picture main-menu ''
picture distance-from-list 'i1<Right>'
picture feet-to-meters 'i1<Right><Enter><Down><Down><Down><Down><Down><Down><Down><Enter>10<Enter>'
picture greek-alphabet 'a'
