#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The share of each folder's lines that the test suite runs: a build with gcc's coverage counters
# in build-coverage/, the suite run in it, and a line per folder of sources (gcovr).
# Usage: tools/coverage.sh [BUILD-DIRECTORY]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/packages.sh"
install_missing_packages gcovr
build=${1:-$top/build-coverage}
jobs=$(nproc)
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DDORVANTIX_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=--coverage -DCMAKE_EXE_LINKER_FLAGS=--coverage >/dev/null
# Counters of an earlier build of other sources would not merge with this one's.
find "$build" -name '*.gcda' -delete
cmake --build "$build" -j"$jobs" >/dev/null
# The real emulators see only the program's output, which the rest of the suite covers.
# The counters' own complaints (a save under a size limit cannot write them either) go to a log
# of their own, not into the output the tests read.
# The figure is what it is however the suite went there: the suite's verdict is the other steps'
# (the roads that start the program with an environment of their own see the counters'
# complaints in their panes, and may fail here).
# One test at a time: run side by side, the suite's programs leave counter files that later ones
# cannot merge with ("Merge mismatch"), and those source files count too little (files/ and
# terminal/ by a quarter at 15 jobs); one at a time, never.
GCOV_ERROR_FILE="$build/gcov-errors.log" \
  ctest --test-dir "$build" -j1 -E '^(terminal_emulators_|web_page$)' \
  >"$build/coverage-tests.log" 2>&1 ||
  { grep -E '^[[:space:]]+[0-9]+ - ' "$build/coverage-tests.log" |
    sed 's/^[[:space:]]*/not counted in full: /' || true; }

# One pass over the counters, then the lines of each folder of sources added up. (Its report goes
# to a file of the build's: gcovr replaces the file it is given, and /dev/null is no file to
# replace.)
gcovr --root "$top" --object-directory "$build" --exclude '.*_fuzz\.cpp' --exclude "$top/tests/" \
  --exclude "$top/bench/" --exclude "$build/" --json-summary "$build/coverage.json" \
  --gcov-ignore-parse-errors -o "$build/coverage.txt" 2>"$build/gcovr.log" ||
  { tail -n 5 "$build/gcovr.log"; exit 1; }
/usr/bin/python3 - "$build/coverage.json" <<'PY'
import collections, json, sys
lines = collections.defaultdict(lambda: [0, 0])
for entry in json.load(open(sys.argv[1]))["files"]:
    folder = entry["filename"].split("/")[0]
    lines[folder][0] += entry["line_total"]
    lines[folder][1] += entry["line_covered"]
print(f"{'folder':16} {'lines':>7} {'run':>7} {'share':>7}")
for folder, (total, run) in sorted(lines.items()):
    print(f"{folder:16} {total:7} {run:7} {100 * run / total:6.1f}%")
total = sum(t for t, _ in lines.values())
run = sum(r for _, r in lines.values())
print(f"{'all':16} {total:7} {run:7} {100 * run / total:6.1f}%")
PY
