#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian packages for other architectures on this one, each with its unit tests: i386
# (a multiarch cross build whose tests run as they are) and armhf, arm64 and s390x (cross builds
# whose tests run under qemu-user; s390x is big-endian). Installs Debian's cross toolchains, the
# build dependencies of each architecture and qemu-user-static first (as root, or with sudo).
# Prints each build's time; the packages land in OUTPUT/ARCH (build-cross by default).
#
# Usage: cross_build.sh [OUTPUT [ARCH...]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/packages.sh"
output=$(realpath -m "${1:-$top/build-cross}")
shift || true
architectures=("$@")
[ ${#architectures[@]} -gt 0 ] || architectures=(i386 armhf arm64 s390x)

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
for architecture in "${architectures[@]}"; do
  dpkg --print-foreign-architectures | grep -qxF "$architecture" || {
    "${as_root[@]}" dpkg --add-architecture "$architecture"
    "${as_root[@]}" apt-get update -qq
  }
  packages=("crossbuild-essential-$architecture")
  for package in "${CROSS_PACKAGES[@]}"; do packages+=("$package:$architecture"); done
  install_missing_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" qemu-user-static \
    "${packages[@]}"
  start=$(date +%s)
  changes=$("$top/tools/build_deb.sh" "$output/$architecture" "$architecture")
  echo "ok   $architecture: $(basename "$changes"), built with its unit tests in" \
    "$(($(date +%s) - start)) s"
done
