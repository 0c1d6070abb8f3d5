#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a test program on a fresh Xvfb screen, by default large enough for the window at three
# times its size; installs Debian's xvfb first when it is missing.
#   XVFB_SCREEN     the screen, WIDTHxHEIGHTxDEPTH (default 2560x1600x24)
#   WINDOW_MANAGER  a window manager to run on it first (openbox), installed when missing
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v Xvfb >/dev/null || { [ -n "${WINDOW_MANAGER:-}" ] && ! command -v "$WINDOW_MANAGER" >/dev/null; }; then
  . "$top/tools/packages.sh"
  install_missing_packages xvfb xauth ${WINDOW_MANAGER:+"$WINDOW_MANAGER"}
fi
scratch=$(mktemp -d)
# -noreset: the server must not start over between tests, when the last client has gone.
Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-2560x1600x24}" -nolisten tcp 3>"$scratch/display" 2>"$scratch/log" &
xvfb=$!
manager=
trap '[ -z "$manager" ] || kill "$manager" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 400); do
  [ -s "$scratch/display" ] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    cat "$scratch/log" >&2
    exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$scratch/display")"
export DISPLAY
if [ -n "${WINDOW_MANAGER:-}" ]; then
  HOME="$scratch" XDG_CONFIG_HOME="$scratch" "$WINDOW_MANAGER" >"$scratch/manager.log" 2>&1 &
  manager=$!
fi
"$@"
