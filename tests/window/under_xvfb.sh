#!/usr/bin/env bash
# Runs a test program on a fresh Xvfb screen, large enough for the window at three times its
# size; installs Debian's xvfb first when it is missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v Xvfb >/dev/null; then
  . "$top/tools/packages.sh"
  install_missing_packages xvfb xauth
fi
scratch=$(mktemp -d)
# -noreset: the server must not start over between tests, when the last client has gone.
Xvfb -displayfd 3 -noreset -screen 0 2560x1600x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 400); do
  [ -s "$scratch/display" ] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    cat "$scratch/log" >&2
    exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$scratch/display")" "$@"
