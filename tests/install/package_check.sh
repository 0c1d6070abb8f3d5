#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks the Debian package: its control fields and files (dpkg-deb), lintian without errors or
# warnings, the desktop entry; as root, also installs it with apt-get, runs it and removes it
# again, leaving the machine's packages as they were. A machine that already has a dorvantix
# package installed keeps it, and the install is not tried.
#
# Usage: package_check.sh dorvantix_VERSION_ARCH.deb
set -euo pipefail
deb=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL package: $*"
  exit 1
}

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = dorvantix ] || fail "Package: $(field Package)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
version=$(field Version)
[ "$(basename "$deb")" = "dorvantix_${version}_$(field Architecture).deb" ] ||
  fail "file name $(basename "$deb") for version $version"
for library in libncursesw6 libsdl2-2.0-0 libc6; do
  field Depends | grep -q "$library" || fail "Depends lacks $library: $(field Depends)"
done

dpkg-deb --contents "$deb" | awk '{print $1, $6}' >"$work/contents"
for file in usr/bin/dorvantix usr/bin/dorvantix-window usr/bin/dorvantix-snap \
  usr/share/dorvantix/CURRENCY.DAT usr/share/man/man1/dorvantix.1.gz \
  usr/share/man/man1/dorvantix-window.1.gz usr/share/man/man1/dorvantix-snap.1.gz \
  usr/share/doc/dorvantix/copyright usr/share/doc/dorvantix/changelog.gz \
  usr/share/doc/dorvantix/README.md usr/share/doc/dorvantix/LICENSE \
  usr/share/applications/dorvantix-window.desktop \
  usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/dorvantix.png; do
  grep -qE "^-rw(-r--r--|xr-xr-x) \./$file$" "$work/contents" || fail "no $file (or not mode 644/755)"
done

dpkg-deb --extract "$deb" "$work/tree"
desktop-file-validate "$work/tree/usr/share/applications/dorvantix-window.desktop" ||
  fail "the desktop entry"
for size in 48 64 128 256; do
  file "$work/tree/usr/share/icons/hicolor/${size}x${size}/apps/dorvantix.png" |
    grep -qF "PNG image data, $size x $size" || fail "the ${size}x$size icon"
done
zcat "$work/tree/usr/share/doc/dorvantix/changelog.gz" | head -n 1 | grep -qF "dorvantix ($version)" ||
  fail "the changelog does not start with version $version"

lintian_status=0
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian" || true
[ "$lintian_status" = 0 ] || fail "lintian"
echo "ok   package contents, lintian"

if [ "$(id -u)" -ne 0 ]; then
  echo "skip install: needs root"
  exit 0
fi
if dpkg-query -W -f='${Status}' dorvantix 2>/dev/null | grep -q 'installed'; then
  echo "skip install: a dorvantix package is installed already"
  exit 0
fi
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -qq "$@" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get $*"; }
}
# What the install brings in besides the package itself: the libraries it needs that this machine
# lacks. They go again with it, and nothing else is touched.
brought=$(apt-get -s install --no-install-recommends "$deb" 2>/dev/null |
  awk '$1 == "Inst" && $2 != "dorvantix" {print $2}')
removed=
remove() {
  [ -n "$removed" ] && return
  removed=1
  # shellcheck disable=SC2086 # one package name a word
  apt_get purge dorvantix $brought
}
trap 'remove; rm -rf "$work"' EXIT

apt_get install --no-install-recommends "$deb"
[ "$(command -v dorvantix)" = /usr/bin/dorvantix ] || fail "dorvantix is not on PATH"
dorvantix --version | grep -qxF "dorvantix $version" || fail "dorvantix --version"
dorvantix-window --version | grep -qxF "dorvantix-window $version" || fail "dorvantix-window --version"
(cd "$work" && HOME=$work dorvantix --help) | grep -qxF "  /usr/share/dorvantix/CURRENCY.DAT" ||
  fail "dorvantix --help does not name /usr/share/dorvantix/CURRENCY.DAT"
if command -v man >/dev/null; then
  [ "$(man -w dorvantix)" = /usr/share/man/man1/dorvantix.1.gz ] || fail "man dorvantix"
fi
status=0
dorvantix </dev/null >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "dorvantix without a terminal: status $status, not 2"

remove
trap 'rm -rf "$work"' EXIT
for path in /usr/bin/dorvantix /usr/bin/dorvantix-window /usr/share/dorvantix \
  /usr/share/doc/dorvantix /usr/share/applications/dorvantix-window.desktop \
  /usr/share/icons/hicolor/48x48/apps/dorvantix.png; do
  [ ! -e "$path" ] || fail "$path is left after the removal"
done
for package in dorvantix $brought; do
  ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
    fail "$package is still installed"
done
echo "ok   apt-get install, run, purge"
