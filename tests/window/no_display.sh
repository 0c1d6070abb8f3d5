#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window edition where no window can be shown (an ssh session, a cron job): one line on
# stderr that names what is missing, status 2, at once; never a program waiting unseen.
#   no_display.sh DORVANTIX_WINDOW
set -uo pipefail
program=$(realpath "$1")
# SDL and the libraries it opens keep some memory until the process ends; the leaks to find are
# not theirs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# expect NAME SECONDS WORDS -- ENVIRONMENT...: the run ends within the seconds with status 2 and
# one line on stderr holding the words, nothing on stdout.
expect() {
  local name=$1 seconds=$2 words=$3
  shift 4
  (cd "$scratch" && env "$@" timeout "$seconds" "$program" </dev/null >"$scratch/out" 2>"$scratch/err")
  local status=$?
  local lines
  lines=$(wc -l <"$scratch/err")
  if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || ! grep -qF "$words" "$scratch/err" ||
    [ -s "$scratch/out" ]; then
    echo "FAIL $name: status $status (124: still running after ${seconds}s), stderr:" >&2
    cat "$scratch/err" >&2
    failures=$((failures + 1))
  else
    echo "ok $name: $(cat "$scratch/err")"
  fi
}

expect "no display at all" 1 "neither DISPLAY nor WAYLAND_DISPLAY is set" -- \
  -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$scratch"
expect "an X display that is not there" 5 "DISPLAY cannot be reached" -- \
  -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4093 HOME="$scratch"
exit $((failures > 0))
