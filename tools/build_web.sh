#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds DORVANTIX as a web page into build-web/: index.html, dorvantix.js and dorvantix.wasm,
# with what lets a browser install it and open it without the server (manifest.webmanifest, the
# window edition's icon, the service worker sw.js), ready for any static web server
# (tools/serve_web.sh serves it here).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/packages.sh"
install_missing_packages "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
out="$top/build-web"
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4

# The glyph tables come from the fonts through the native build's generator, the icon from the
# window edition's icon maker.
cmake -S "$top" -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DDORVANTIX_TESTS=OFF \
  -DDORVANTIX_BENCH=OFF >/dev/null
cmake --build "$out/host" --target dorvantix_console make_icon -j"$jobs" >/dev/null
mapfile -t glyphs < <(find "$out/host/console" -maxdepth 1 -name 'glyphs_*.cpp' | sort)
[ ${#glyphs[@]} -gt 0 ] || { echo "build_web.sh: no glyph tables were generated" >&2; exit 1; }
rm -rf "$out/icons"
"$out/host/packaging/make_icon" "$out/icons" 192 512

# emcc runs its tools on node; a node that is not Debian's own finds Debian's acorn here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
glyph_list=$(IFS=';'; echo "${glyphs[*]}")
emcmake cmake -S "$top/web" -B "$out/page" -DDORVANTIX_GLYPH_SOURCES="$glyph_list" \
  >"$out/configure.log" 2>&1 || { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$out/page" -j"$jobs" >/dev/null
cp "$out/page/dorvantix.js" "$out/page/dorvantix.wasm" "$top/web/manifest.webmanifest" "$out/"
for size in 192 512; do
  cp "$out/icons/${size}x$size/apps/dorvantix.png" "$out/dorvantix-$size.png"
done
# The page as served: comments and the blanks it does not need left out.
python3 "$top/tools/compact_html.py" "$top/web/index.html" "$out/index.html"
# The build's mark: any change to what the worker keeps makes a new one.
build=$(cd "$out" && cat index.html dorvantix.js dorvantix.wasm manifest.webmanifest \
  dorvantix-192.png dorvantix-512.png | sha256sum | cut -c1-16)
sed "s/@BUILD@/$build/" "$top/web/sw.js" >"$out/sw.js"
echo "Built the page in $out: index.html, dorvantix.js, dorvantix.wasm, sw.js, manifest.webmanifest"
