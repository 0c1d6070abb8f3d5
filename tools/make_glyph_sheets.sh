#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the pictures of the two glyph sets, docs/glyphs-8x8.png and docs/glyphs-8x16.png, with
# the program's own tables. Usage: tools/make_glyph_sheets.sh [BUILD-DIRECTORY]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-release}")
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORVANTIX_TESTS=OFF -DDORVANTIX_BENCH=OFF \
  >/dev/null
cmake --build "$build" --target dorvantix-glyph-sheet -j"$(nproc)" >/dev/null
for height in 8 16; do
  "$build/picture/dorvantix-glyph-sheet" "$height" "$top/docs/glyphs-8x$height.png"
done
