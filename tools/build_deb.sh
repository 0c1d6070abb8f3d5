#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian source and binary packages of DORVANTIX with dpkg-buildpackage (debian/): a
# clean copy of the tracked files, as a fresh clone has them, is built in OUTPUT/dorvantix-VERSION
# and the packages land in OUTPUT (build-deb by default). Installs the packages the build needs
# first, as tools/run.sh does. Prints the path of the .changes file, which names every package.
#
# Two runs give the same bytes: SOURCE_DATE_EPOCH is the date of the latest entry of
# debian/changelog, the copy's files all carry that date and the modes 644 or 755, and Debian's
# flags map the build path away.
#
# With ARCH, the architecture-dependent packages are cross-built for that Debian architecture
# (dpkg-buildpackage -a ARCH -B) with Debian's cross toolchain (crossbuild-essential-ARCH and the
# build dependencies :ARCH, tools/cross_build.sh installs them); the unit tests run under qemu-user
# (qemu-user-static), or as they are for i386.
#
# Usage: build_deb.sh [OUTPUT [ARCH]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/packages.sh"
install_missing_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" >&2

output=$(realpath -m "${1:-$top/build-deb}")
architecture=${2:-}
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
umask 022
rm -rf "$output"
source=$output/dorvantix-$version
mkdir -p "$source"
tracked_files() {
  if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$top" ls-files -z | while IFS= read -r -d '' file; do
      [ -e "$top/$file" ] && printf '%s\0' "$file"
    done
  else
    # A tree without its history: everything but the build directories.
    (cd "$top" && find . -path './build*' -prune -o -path './run' -prune -o -path './.git' -prune \
      -o ! -type d -printf '%P\0')
  fi
}
tracked_files | (cd "$top" && tar --null --files-from=- --create) | tar --extract --directory="$source"
# The same modes and dates whatever the checkout's umask and time.
chmod -R u=rwX,go=rX "$source"
find "$source" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

# Only Debian's own flags: none from the caller's environment.
(cd "$source" && env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS -u DEB_BUILD_OPTIONS \
  -u MAKEFLAGS -u MAKELEVEL dpkg-buildpackage -us -uc -j"${JOBS:-$(nproc)}" \
  ${architecture:+-a "$architecture" -B} \
  >"$output/build.log" 2>&1) || {
  tail -n 60 "$output/build.log" >&2
  echo "build_deb.sh: dpkg-buildpackage failed; the whole log: $output/build.log" >&2
  exit 1
}
ls "$output"/dorvantix_"$version"_"${architecture:-$(dpkg --print-architecture)}".changes
