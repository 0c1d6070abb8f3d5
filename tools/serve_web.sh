#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Serves the web page that tools/build_web.sh built in build-web/ on this machine only, and prints
# its address. Usage: tools/serve_web.sh [PORT]   (8437 by default; Ctrl-C stops it)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8437}
[ -f "$top/build-web/index.html" ] || { echo "No page yet: run tools/build_web.sh first" >&2; exit 1; }
echo "DORVANTIX: http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$top/build-web"
