#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds DORVANTIX and passes its tests: the style check, the whole suite, the whole suite again
# under the address and undefined-behaviour sanitizers, a short run of each fuzz target, and the
# Debian packages.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/packages.sh"
install_missing_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" \
  "${PACKAGE_TEST_PACKAGES[@]}"
jobs=$(nproc)

echo "== style"
mapfile -t sources < <(cd "$top" && git ls-files '*.cpp' '*.hpp' 2>/dev/null || find console shell terminal tests bench -name '*.[ch]pp')
(cd "$top" && clang-format --dry-run --Werror "${sources[@]}")

echo "== the programs as the run commands build them"
cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=Release -DDORVANTIX_TESTS=OFF \
  -DDORVANTIX_BENCH=OFF >/dev/null
cmake --build "$top/build-release" -j"$jobs" >/dev/null

echo "== tests"
cmake -S "$top" -B "$top/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build-test" -j"$jobs" >/dev/null
echo "== clang-tidy: the checks of .clang-tidy over our sources but the tests (a finding fails)"
ours="console|files|currency_file|currency|terminal|shell|boxes|reference|conversions|rates|picture"
ours="$top/($ours|snap|window|web|packaging|tools)/"
if ! tidy=$(run-clang-tidy-14 -j"$jobs" -p "$top/build-test" -quiet "$ours" 2>&1); then
  grep -v -e '^clang-tidy-14 ' -e ' warnings generated\.$' <<<"$tidy"
  exit 1
fi
ctest --test-dir "$top/build-test" --output-on-failure -j"$jobs"

echo "== the web page in headless Chromium"
install_missing_packages "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
"$top/tools/build_web.sh" >/dev/null
/usr/bin/python3 "$top/tests/web/page_test.py" "$top/build-web" "$top/build-test/snap/dorvantix-snap"

echo "== tests under the address and undefined-behaviour sanitizers"
cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DDORVANTIX_SANITIZE=ON \
  -DDORVANTIX_BENCH=OFF >/dev/null
cmake --build "$top/build-sanitize" -j"$jobs" >/dev/null
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$top/build-sanitize" --output-on-failure -j"$jobs"

echo "== fuzz targets, briefly"
cmake -S "$top" -B "$top/build-fuzz" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDORVANTIX_FUZZ=ON -DDORVANTIX_SANITIZE=ON -DDORVANTIX_TESTS=OFF -DDORVANTIX_BENCH=OFF >/dev/null
cmake --build "$top/build-fuzz" -j"$jobs" --target key_decoder_fuzz numbers_fuzz \
  currency_file_fuzz >/dev/null
for fuzzer in key_decoder_fuzz numbers_fuzz currency_file_fuzz; do
  corpus=$(mktemp -d)
  "$top/build-fuzz/$fuzzer" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=0 "$corpus" 2>&1 |
    tail -n 1
  rm -rf "$corpus"
done
echo "== the Debian packages: built twice, checked, installed and removed again (as root)"
changes=$("$top/tools/build_deb.sh" "$top/build-deb")
again=$("$top/tools/build_deb.sh" "$top/build-deb-again")
bash "$top/tests/install/package_check.sh" "$changes" "$again"
echo "== all passed"
