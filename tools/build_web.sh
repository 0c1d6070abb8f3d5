#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds DORVANTIX as a web page into build-web/: index.html, dorvantix.js and dorvantix.wasm,
# ready for any static web server (tools/serve_web.sh serves it here).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/packages.sh"
install_missing_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
out="$top/build-web"
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4

# The glyph tables come from the fonts through the native build's generator.
cmake -S "$top" -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DDORVANTIX_TESTS=OFF \
  -DDORVANTIX_BENCH=OFF >/dev/null
cmake --build "$out/host" --target dorvantix_console -j"$jobs" >/dev/null
mapfile -t glyphs < <(find "$out/host/console" -maxdepth 1 -name 'glyphs_*.cpp' | sort)
[ ${#glyphs[@]} -gt 0 ] || { echo "build_web.sh: no glyph tables were generated" >&2; exit 1; }

# emcc runs its tools on node; a node that is not Debian's own finds Debian's acorn here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
glyph_list=$(IFS=';'; echo "${glyphs[*]}")
emcmake cmake -S "$top/web" -B "$out/page" -DDORVANTIX_GLYPH_SOURCES="$glyph_list" \
  >"$out/configure.log" 2>&1 || { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$out/page" -j"$jobs" >/dev/null
cp "$out/page/index.html" "$out/page/dorvantix.js" "$out/page/dorvantix.wasm" "$out/"
echo "Built the page in $out: index.html, dorvantix.js, dorvantix.wasm"
