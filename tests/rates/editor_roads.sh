#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# dorvantix-rates beside a running dorvantix, whose editor saves a value while the update waits
# for its feed, and saves another after the update wrote: no edit and no rate is lost.
#
# Usage: editor_roads.sh PATH-TO-DORVANTIX PATH-TO-DORVANTIX-RATES
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/../e2e/lib.sh" "$1"
RATES=$(realpath "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
SHIPPED=$(cd "$HERE/../.." && pwd)/CURRENCY.DAT

line_is() { [ "$(sed -n "$1p" "$DIR/CURRENCY.DAT")" = "$(printf '%s\r' "$2")" ]; }

road_edits_beside_an_update() {
  start_shell 80 25
  cp "$SHIPPED" "$DIR/CURRENCY.DAT"
  local control=$WORK/control-$SESSION
  mkdir -p "$control"
  python3 "$HERE/feed_server.py" "$HERE/fixtures/treasury.json" "$control" \
    >"$control/log" 2>&1 </dev/null &
  FEED_SERVER=$!
  # The road runs in a subshell of its own; the server ends with it, however it ends.
  trap 'kill "$FEED_SERVER" 2>/dev/null' EXIT
  wait_for "the feed server" test -s "$control/port"
  local port
  port=$(cat "$control/port")

  # Canada, which the feed changes: the editor saves it while the update waits for the feed.
  start_program
  edit_up_to_confirmation 28 1.3
  env NO_PROXY='*' "$RATES" --file "$DIR/CURRENCY.DAT" --url "http://127.0.0.1:$port/gated" \
    >"$WORK/out" 2>"$WORK/err" </dev/null &
  local update=$!
  wait_for "the update's request" test -e "$control/requested"
  tm send-keys -t "$SESSION" y
  wait_for "the main menu" screen_is "$MENU" "$MENU_CURSOR"
  touch "$control/release"
  local status=0
  wait "$update" || status=$?
  [ "$status" = 0 ] || fail "the update ended with status $status: $(cat "$WORK/err")"
  line_is 28 "Dollar_Canada,1.3" || fail "the editor's value is lost: $(sed -n 28p "$DIR/CURRENCY.DAT")"
  line_is 74 "Yen_Japan,149.82" || fail "the update's value is missing"
  grep -qF "Kept, saved meanwhile by another program (1): Dollar_Canada" "$WORK/out" ||
    fail "the report does not name the value saved meanwhile: $(cat "$WORK/out")"

  # Afghanistan, which the feed does not hold: the editor loaded before the next update wrote, and
  # saves after it.
  edit_up_to_confirmation 1 12.5
  env NO_PROXY='*' "$RATES" --file "$DIR/CURRENCY.DAT" \
    --url "http://127.0.0.1:$port/feed" >"$WORK/out" 2>"$WORK/err" </dev/null ||
    fail "the second update: $(cat "$WORK/err")"
  line_is 28 "Dollar_Canada,1.3875" || fail "the second update did not write Canada's rate"
  tm send-keys -t "$SESSION" y
  wait_for "the main menu" screen_is "$MENU" "$MENU_CURSOR"
  line_is 1 "Afghani_Afghanistan, 12.5" || fail "the editor's second value is lost"
  line_is 28 "Dollar_Canada,1.3875" || fail "the editor's save took back the update's rate"
  line_is 74 "Yen_Japan,149.82" || fail "the editor's save took back the update's rate"
  exit_program
}

road edits-beside-an-update road_edits_beside_an_update

finish
