#!/usr/bin/env bash
# Builds the window edition and runs it in the working directory run/, as tools/run.sh runs the
# terminal one (the same copy of CURRENCY.DAT).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/packages.sh"
install_missing_packages "${BUILD_PACKAGES[@]}"

cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=Release -DDORVANTIX_TESTS=OFF \
  -DDORVANTIX_BENCH=OFF >/dev/null
cmake --build "$top/build-release" --target dorvantix-window -j"$(nproc)" >/dev/null

mkdir -p "$top/run"
if [ -f "$top/CURRENCY.DAT" ] && [ ! -f "$top/run/CURRENCY.DAT" ]; then
  cp "$top/CURRENCY.DAT" "$top/run/CURRENCY.DAT"
fi
cd "$top/run"
exec "$top/build-release/window/dorvantix-window"
