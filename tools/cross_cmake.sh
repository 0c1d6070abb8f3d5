#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A CMake cross build of the programs and their unit tests for a Debian architecture whose
# libraries cannot be installed beside this machine's (s390x on Debian 12: its security archive
# has no s390x, so the versions part), its unit tests run under qemu-user. The architecture's
# libraries come from Debian's packages, downloaded (apt-get download) and unpacked into a folder
# of their own; the compiler and the C library are those of Debian's cross toolchain
# (crossbuild-essential-ARCH). s390x is big-endian. The window edition (SDL2) and dorvantix-rates
# (libcurl) are left out, as their libraries bring many more packages. Prints the build's time.
#
# Usage: cross_cmake.sh [ARCH [BUILD-FOLDER]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/packages.sh"
architecture=${1:-s390x}
build=$(realpath -m "${2:-$top/build-cross-$architecture}")
triplet=$(dpkg-architecture -a "$architecture" -q DEB_HOST_MULTIARCH 2>/dev/null)
cpu=$(dpkg-architecture -a "$architecture" -q DEB_HOST_GNU_CPU 2>/dev/null)
qemu_cpu=$cpu
case $cpu in arm*) qemu_cpu=arm ;; i?86) qemu_cpu=i386 ;; esac
dpkg --print-foreign-architectures | grep -qxF "$architecture" || {
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" dpkg --add-architecture "$architecture"
  "${as_root[@]}" apt-get update -qq
}
install_missing_packages "${BUILD_PACKAGES[@]}" libgtest-dev "crossbuild-essential-$architecture" \
  qemu-user-static

start=$(date +%s)
libraries=$build/libraries
if [ ! -e "$libraries/.unpacked" ]; then
  rm -rf "$libraries"
  mkdir -p "$libraries/debs"
  # The -dev packages of the unit tests' build and the libraries they depend on.
  packages=(libncurses-dev libtinfo6 libncurses6 libncursesw6 zlib1g-dev zlib1g libpng-dev
    libpng16-16 libgtest-dev libsixel-dev libsixel1 libvterm-dev libvterm0)
  (cd "$libraries/debs" && chmod 777 . &&
    apt-get download -qq "${packages[@]/%/:$architecture}")
  for deb in "$libraries"/debs/*.deb; do dpkg-deb --extract "$deb" "$libraries"; done
  touch "$libraries/.unpacked"
fi
library_path=$libraries/usr/lib/$triplet:$libraries/lib/$triplet
export PKG_CONFIG_LIBDIR=$libraries/usr/lib/$triplet/pkgconfig:$libraries/usr/share/pkgconfig
export PKG_CONFIG_SYSROOT_DIR=$libraries
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVANTIX_WERROR=ON \
  -DDORVANTIX_BENCH=OFF -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$cpu" \
  -DCMAKE_CXX_COMPILER="$triplet-g++" -DCMAKE_C_COMPILER="$triplet-gcc" \
  -DCMAKE_FIND_ROOT_PATH="$libraries" -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON \
  -DCMAKE_EXE_LINKER_FLAGS="-L${library_path//:/ -L} -Wl,-rpath-link,${library_path//:/ -Wl,-rpath-link,}" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="qemu-$qemu_cpu-static;-L;/usr/$triplet;-E;LD_LIBRARY_PATH=$library_path" \
  >"$libraries/configure.log" 2>&1 || { tail -n 40 "$libraries/configure.log"; exit 1; }
cmake --build "$build" -j"${JOBS:-$(nproc)}" >"$libraries/build.log" 2>&1 ||
  { tail -n 40 "$libraries/build.log"; exit 1; }
built=$(date +%s)
# Under qemu-user a test can neither start another program built for the target nor become
# another user in a child process: those tests stay out, as in debian/rules.
exclusions=$(sed -n 's/^emulator_exclusions = //p' "$top/debian/rules")
ctest --test-dir "$build" -L unit -E "$exclusions" -j"${JOBS:-$(nproc)}" \
  --output-on-failure | sed -n "/tests passed/p; /Total Test time/p"
echo "ok   $architecture: built in $((built - start)) s, unit tests in $(($(date +%s) - built)) s"
