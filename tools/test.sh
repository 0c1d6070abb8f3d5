#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds DORVANTIX and passes its tests: the style check, the whole suite with gcc and again with
# clang, the whole suite under the address and undefined-behaviour sanitizers, a short run of each
# fuzz target, the Debian packages, a cross build for s390x (big-endian) with its unit tests under
# qemu-user (tools/cross_cmake.sh), and the packages cross-built for i386, armhf and arm64 with
# their unit tests (tools/cross_build.sh; CROSS_ARCHITECTURES names others); every script checked
# by shellcheck, and each folder's line coverage. Every build here treats warnings as errors. Each
# step prints its time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/packages.sh"
install_missing_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" \
  "${PACKAGE_TEST_PACKAGES[@]}"
jobs=$(nproc)
step_start=$(date +%s)
step() {
  local now
  now=$(date +%s)
  echo "   ($((now - step_start)) s)"
  step_start=$now
  echo "== $*"
}

echo "== style"
"$top/tools/format.sh" --check

step "the scripts under shellcheck (.shellcheckrc)"
install_missing_packages shellcheck
mapfile -t scripts < <(cd "$top" && git ls-files '*.sh')
(cd "$top" && shellcheck -x "${scripts[@]}")

step "the programs as the run commands build them"
cmake -S "$top" -B "$top/build-release" -DCMAKE_BUILD_TYPE=Release -DDORVANTIX_TESTS=OFF \
  -DDORVANTIX_BENCH=OFF -DDORVANTIX_WERROR=ON >/dev/null
cmake --build "$top/build-release" -j"$jobs" >/dev/null

step "tests"
cmake -S "$top" -B "$top/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVANTIX_WERROR=ON >/dev/null
cmake --build "$top/build-test" -j"$jobs" >/dev/null
echo "== clang-tidy: the checks of .clang-tidy over our sources but the tests (a finding fails)"
ours="console|files|currency_file|currency|terminal|shell|boxes|reference|conversions|rates|picture"
ours="$top/($ours|snap|window|web|packaging|tools)/"
if ! tidy=$(run-clang-tidy-14 -j"$jobs" -p "$top/build-test" -quiet "$ours" 2>&1); then
  grep -v -e '^clang-tidy-14 ' -e ' warnings generated\.$' <<<"$tidy"
  exit 1
fi
ctest --test-dir "$top/build-test" --output-on-failure -j"$jobs"

step "the whole suite built with clang"
cmake -S "$top" -B "$top/build-clang" -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVANTIX_BENCH=OFF -DDORVANTIX_WERROR=ON >/dev/null
cmake --build "$top/build-clang" -j"$jobs" >/dev/null
ctest --test-dir "$top/build-clang" --output-on-failure -j"$jobs"

step "the share of each folder's lines the suite runs"
"$top/tools/coverage.sh" "$top/build-coverage"

step "the web page in headless Chromium"
install_missing_packages "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
"$top/tools/build_web.sh" >/dev/null
/usr/bin/python3 "$top/tests/web/page_test.py" "$top/build-web" "$top/build-test/snap/dorvantix-snap"

step "tests under the address and undefined-behaviour sanitizers, at the default build type"
cmake -S "$top" -B "$top/build-sanitize" -DDORVANTIX_SANITIZE=ON -DDORVANTIX_BENCH=OFF \
  -DDORVANTIX_WERROR=ON >/dev/null
cmake --build "$top/build-sanitize" -j"$jobs" >/dev/null
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$top/build-sanitize" --output-on-failure -j"$jobs"

step "fuzz targets, briefly"
cmake -S "$top" -B "$top/build-fuzz" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDORVANTIX_FUZZ=ON -DDORVANTIX_SANITIZE=ON -DDORVANTIX_TESTS=OFF -DDORVANTIX_BENCH=OFF \
  -DDORVANTIX_WERROR=ON >/dev/null
cmake --build "$top/build-fuzz" -j"$jobs" --target key_decoder_fuzz numbers_fuzz \
  currency_file_fuzz >/dev/null
for fuzzer in key_decoder_fuzz numbers_fuzz currency_file_fuzz; do
  corpus=$(mktemp -d)
  "$top/build-fuzz/$fuzzer" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=0 "$corpus" 2>&1 |
    tail -n 1
  rm -rf "$corpus"
done
step "the Debian packages: built twice, checked, installed and removed again (as root)"
changes=$("$top/tools/build_deb.sh" "$top/build-deb")
again=$("$top/tools/build_deb.sh" "$top/build-deb-again")
bash "$top/tests/install/package_check.sh" "$changes" "$again"
step "a cross build for s390x, which is big-endian, its unit tests under qemu-user"
"$top/tools/cross_cmake.sh" s390x "$top/build-cross-s390x"

# The packages cross-built with their unit tests (under qemu-user; i386 runs as it is), for the
# architectures of CROSS_ARCHITECTURES ("" leaves the step out): about two and a half minutes each
# at -j6 once their packages are installed.
CROSS_ARCHITECTURES=${CROSS_ARCHITECTURES-i386 armhf arm64}
if [ -n "$CROSS_ARCHITECTURES" ]; then
  step "the packages cross-built for $CROSS_ARCHITECTURES, with their unit tests"
  # shellcheck disable=SC2086
  "$top/tools/cross_build.sh" "$top/build-cross" $CROSS_ARCHITECTURES
fi
step "all passed"
