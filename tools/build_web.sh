#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds DORVANTIX as a web page into build-web/: index.html, dorvantix.CODE.js and
# dorvantix.CODE.wasm (CODE the code's hash), with what lets a browser install it and open it
# without the server (manifest.webmanifest, the window edition's icon, the service worker sw.js),
# ready for any static web server (tools/serve_web.sh serves it here); the text and code files
# have their .gz and .br forms beside them.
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
# The code files of any build before, hashed or not, go.
rm -f "$out"/dorvantix*.js "$out"/dorvantix*.wasm "$out"/*.gz "$out"/*.br
# The code's files are named by their build, so that a browser's cache never mixes two builds.
code=$(cat "$out/page/dorvantix.js" "$out/page/dorvantix.wasm" | sha256sum | cut -c1-12)
cp "$out/page/dorvantix.js" "$out/dorvantix.$code.js"
cp "$out/page/dorvantix.wasm" "$out/dorvantix.$code.wasm"
cp "$top/web/manifest.webmanifest" "$out/"
for size in 192 512; do
  cp "$out/icons/${size}x$size/apps/dorvantix.png" "$out/dorvantix-$size.png"
done
python3 "$top/tools/make_maskable_icon.py" "$out/icons/512x512/apps/dorvantix.png" \
  "$out/dorvantix-maskable-512.png"
# The page as served: comments and the blanks it does not need left out.
python3 "$top/tools/compact_html.py" "$top/web/index.html" "$out/index.html"
sed -i "s/dorvantix\.wasm/dorvantix.$code.wasm/g; s/dorvantix\.js/dorvantix.$code.js/g" \
  "$out/index.html"
# The build's mark, in the page and its worker: any change to what the worker keeps makes a new
# one.
build=$(cd "$out" && cat index.html "dorvantix.$code.js" "dorvantix.$code.wasm" \
  manifest.webmanifest dorvantix-192.png dorvantix-512.png dorvantix-maskable-512.png |
  sha256sum | cut -c1-16)
sed -i "s/@BUILD@/$build/" "$out/index.html"
sed "s/@BUILD@/$build/; s/@CODE_JS@/dorvantix.$code.js/; s/@CODE_WASM@/dorvantix.$code.wasm/" \
  "$top/web/sw.js" >"$out/sw.js"
# Beside each text and code file its compressed forms, for a server that sends them as they are.
for file in index.html "dorvantix.$code.js" "dorvantix.$code.wasm" sw.js manifest.webmanifest; do
  gzip -9 -n -k -f "$out/$file"
  brotli -q 11 -k -f "$out/$file"
done
echo "Built the page in $out: index.html, dorvantix.$code.js, dorvantix.$code.wasm, sw.js," \
  "manifest.webmanifest"
