#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks the Debian packages of one build (tools/build_deb.sh), named by its .changes file:
# - the packages made and the files each holds, with their modes; the desktop entry, the
#   AppStream metainfo and the icons; Built-Using; one licence statement in the copyright file,
#   --version, the man pages and the metainfo; the terminal edition links no graphics library;
# - lintian without errors or warnings (its info and pedantic tags are printed);
# - given a second build's .changes, that both builds made the same bytes;
# - as root: each binary package installed alone with apt-get, its program run, purged again with
#   what it brought, leaving nothing behind; then the autopkgtest of debian/tests (autopkgtest's
#   null runner, or its scripts run directly where that runner cannot work here). A machine that
#   already has a DORVANTIX package installed keeps it, and the installs are not tried.
#
# Usage: package_check.sh CHANGES [SECOND-CHANGES]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
changes=$(realpath "$1")
output=$(dirname "$changes")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL package: $*"
  exit 1
}

# The files a .changes file names, one a line.
listed() { sed -n '/^Files:/,/^[^ ]/{s/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* //p}' "$1"; }
mapfile -t debs < <(listed "$changes" | grep '\.deb$')
declare -A deb_of=()
for deb in "${debs[@]}"; do deb_of[$(dpkg-deb --field "$output/$deb" Package)]=$output/$deb; done
expected="dorvantix dorvantix-data dorvantix-dbgsym dorvantix-rates dorvantix-rates-dbgsym"
expected+=" dorvantix-snap dorvantix-snap-dbgsym dorvantix-window dorvantix-window-dbgsym"
made=$(printf '%s\n' "${!deb_of[@]}" | sort | xargs)
[ "$made" = "$expected" ] || fail "the packages made: $made"
listed "$changes" | grep -q '\.dsc$' || fail "no source package"
version=$(dpkg-deb --field "${deb_of[dorvantix]}" Version)

# Each package's files, as "mode path" lines, and each one extracted.
for package in dorvantix dorvantix-window dorvantix-snap dorvantix-rates dorvantix-data; do
  deb=${deb_of[$package]}
  dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $1, $6}' >"$work/$package.contents"
  dpkg-deb --extract "$deb" "$work/$package"
  [ "$(dpkg-deb --field "$deb" Section)" = utils ] || fail "$package: Section"
  architecture=$(dpkg-deb --field "$deb" Architecture)
  [ "$(basename "$deb")" = "${package}_${version}_$architecture.deb" ] || fail "file name $deb"
  for file in copyright changelog.gz README; do
    grep -qxF -- "-rw-r--r-- ./usr/share/doc/$package/$file" "$work/$package.contents" ||
      fail "$package has no /usr/share/doc/$package/$file"
  done
  ! grep -E 'LICENSE|README\.md|man/.*\.[0-9]$' "$work/$package.contents" ||
    fail "$package: a licence copy, the developer's README or an uncompressed man page"
  cmp -s "$work/$package/usr/share/doc/$package/copyright" "$top/debian/copyright" ||
    fail "$package: the copyright file is not debian/copyright"
  zcat "$work/$package/usr/share/doc/$package/changelog.gz" | head -n 1 |
    grep -qF "dorvantix ($version)" || fail "$package: the changelog does not start with $version"
done
has() {
  local package=$1 mode=$2
  shift 2
  for file in "$@"; do
    grep -qxF -- "$mode ./$file" "$work/$package.contents" || fail "$package has no $file (mode $mode)"
  done
}
has dorvantix -rwxr-xr-x usr/bin/dorvantix
has dorvantix -rw-r--r-- usr/share/man/man1/dorvantix.1.gz
has dorvantix-window -rwxr-xr-x usr/bin/dorvantix-window
has dorvantix-window -rw-r--r-- usr/share/man/man1/dorvantix-window.1.gz \
  usr/share/applications/dorvantix-window.desktop \
  usr/share/metainfo/io.github.dorvantix.dorvantix.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/dorvantix.svg
has dorvantix-snap -rwxr-xr-x usr/bin/dorvantix-snap
has dorvantix-snap -rw-r--r-- usr/share/man/man1/dorvantix-snap.1.gz
has dorvantix-rates -rwxr-xr-x usr/bin/dorvantix-rates
has dorvantix-rates -rw-r--r-- usr/share/man/man1/dorvantix-rates.1.gz
has dorvantix-data -rw-r--r-- usr/share/dorvantix/CURRENCY.DAT
[ "$(dpkg-deb --field "${deb_of[dorvantix-data]}" Architecture)" = all ] ||
  fail "dorvantix-data is not architecture-independent"
cmp -s "$work/dorvantix-data/usr/share/dorvantix/CURRENCY.DAT" "$top/CURRENCY.DAT" ||
  fail "the shipped CURRENCY.DAT is not the tracked one"

# The window edition in the desktop's menu and software centres.
tree=$work/dorvantix-window
desktop-file-validate "$tree/usr/share/applications/dorvantix-window.desktop" || fail "the desktop entry"
appstreamcli validate --no-net --pedantic \
  "$tree/usr/share/metainfo/io.github.dorvantix.dorvantix.metainfo.xml" >"$work/appstream" 2>&1 ||
  { cat "$work/appstream"; fail "appstreamcli validate"; }
for size in 16 22 24 32 48 64 128 256; do
  has dorvantix-window -rw-r--r-- "usr/share/icons/hicolor/${size}x$size/apps/dorvantix.png"
  file "$tree/usr/share/icons/hicolor/${size}x$size/apps/dorvantix.png" |
    grep -qF "PNG image data, $size x $size, 8-bit/color RGBA" || fail "the ${size}x$size icon"
done
python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot()
sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg" or not r.findall("{http://www.w3.org/2000/svg}path"))' \
  "$tree/usr/share/icons/hicolor/scalable/apps/dorvantix.svg" || fail "the scalable icon"

# Built-Using names the exact fonts built in: 8 x 8 glyphs in every edition, 8 x 16 glyphs in the
# window edition and dorvantix-snap, none in dorvantix-rates.
built_using() {
  dpkg-query -f '${source:Package} (= ${source:Version}), ' -W "$@" | sed 's/, $//'
}
[ "$(dpkg-deb --field "${deb_of[dorvantix]}" Built-Using)" = "$(built_using console-data)" ] ||
  fail "dorvantix: Built-Using $(dpkg-deb --field "${deb_of[dorvantix]}" Built-Using)"
# dorvantix-rates draws nothing: no glyph table, so no font, in it.
[ -z "$(dpkg-deb --field "${deb_of[dorvantix-rates]}" Built-Using)" ] ||
  fail "dorvantix-rates: Built-Using $(dpkg-deb --field "${deb_of[dorvantix-rates]}" Built-Using)"
for package in dorvantix-window dorvantix-snap; do
  [ "$(dpkg-deb --field "${deb_of[$package]}" Built-Using)" = \
    "$(built_using console-data console-setup-linux unifont)" ] || fail "$package: Built-Using"
done

# One licence statement: the programs as built are GPL-2 only, the sources GPL-2.0-or-later.
grep -qxF "License: GPL-2" "$top/debian/copyright" || fail "the copyright file's licence"
grep -qF "<project_license>GPL-2.0-only</project_license>" \
  "$tree/usr/share/metainfo/io.github.dorvantix.dorvantix.metainfo.xml" || fail "the metainfo's licence"
for program in dorvantix dorvantix-window dorvantix-rates; do
  "$work/$program/usr/bin/$program" --version >"$work/version"
  grep -qF "License GPL-2.0-only" "$work/version" && grep -qF "GPL-2.0-or-later" "$work/version" ||
    fail "$program --version: $(cat "$work/version")"
done
for package in dorvantix dorvantix-window dorvantix-snap dorvantix-rates; do
  zcat "$work/$package/usr/share/man/man1/$package.1.gz" |
    sed -n '/^\.SH COPYRIGHT/,/^\.SH/p' | tr '\n' ' ' >"$work/copyright-section"
  grep -qF "version 2 only (GPL-2.0-only)" "$work/copyright-section" &&
    grep -qF "GPL-2.0-or-later" "$work/copyright-section" || fail "$package.1: COPYRIGHT"
  # Clean under mandoc's checks, its style hints included.
  zcat "$work/$package/usr/share/man/man1/$package.1.gz" >"$work/$package.1"
  mandoc -T lint "$work/$package.1" >"$work/mandoc" 2>&1 || [ ! -s "$work/mandoc" ] ||
    { cat "$work/mandoc"; fail "$package.1: mandoc -T lint"; }
  [ ! -s "$work/mandoc" ] || { cat "$work/mandoc"; fail "$package.1: mandoc -T lint"; }
  # Every --help within 79 columns.
  "$work/$package/usr/bin/$package" --help </dev/null >"$work/help" 2>/dev/null || true
  [ -s "$work/help" ] && awk 'length($0) > 79 { exit 1 }' "$work/help" ||
    fail "$package --help is empty or wider than 79 columns"
done

# The terminal edition over ssh: no graphics or sound library, neither linked nor depended on.
desktop_libraries='libsdl|libx11|libxcb|libwayland|libasound|libpulse|libgl|libdrm'
ldd "$work/dorvantix/usr/bin/dorvantix" >"$work/ldd"
! grep -iE "$desktop_libraries" "$work/ldd" || fail "dorvantix links a desktop library"
# shellcheck disable=SC2020 # both separators become line ends
dpkg-deb --field "${deb_of[dorvantix]}" Depends | tr ',|' '\n\n' |
  awk '{print $1}' | grep -v '^dorvantix' >"$work/depends"
xargs apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances <"$work/depends" >"$work/recursive" 2>/dev/null
! grep -iE "^($desktop_libraries)" "$work/recursive" ||
  fail "dorvantix depends on a desktop library through its dependencies"
# The copyright file covers what each binary carries: a table of the package, a sign in its
# control data or program that it carries a work, and the words of debian/copyright that cover it.
copyright=$top/debian/copyright
carries() {
  local package=$1 sign=$2
  case $sign in
    built-using:*) dpkg-deb --field "${deb_of[$package]}" Built-Using | grep -qF "${sign#built-using:} (" ;;
    string:*) grep -qaF "${sign#string:}" "$work/$package/usr/bin/$package" ;;
  esac
}
while IFS='|' read -r package sign covered; do
  carries "$package" "$sign" || continue
  grep -qF -- "$covered" "$copyright" || fail "$package carries $sign, the copyright file lacks: $covered"
done <<'TABLE'
dorvantix|built-using:console-data|are covered by the GPL version 2.0
dorvantix-window|built-using:console-setup|License: Expat-VGA16
dorvantix-window|built-using:console-setup|Copyright (C) 2000, 2001 by Dmitry Bolkhovityanov
dorvantix-snap|built-using:console-setup|License: Expat-VGA16
dorvantix-window|built-using:unifont|GNU Unifont
dorvantix-snap|built-using:unifont|GNU Unifont
dorvantix-rates|string:[json.exception.|License: Expat
dorvantix-rates|string:[json.exception.|Copyright (c) 2013-2022 Niels Lohmann
dorvantix-rates|string:[json.exception.|The above copyright notice and this permission notice shall be included in
TABLE
# Unifont's holders, each as the copyright file of Debian's unifont names them.
sed -n '/^Files: \*$/,/^License:/p' /usr/share/doc/unifont/copyright | grep -E '^(Copyright:| )' |
  sed 's/^Copyright://; s/^ *[0-9?-]* *//; s/ <.*//' | while read -r holder; do
  grep -qF -- "$holder" "$copyright" || fail "the copyright file does not name Unifont's $holder"
done
echo "ok   packages, files, icons, metainfo, Built-Using, licences, no desktop in dorvantix"

lintian_status=0
lintian --fail-on error,warning --display-info --display-experimental --pedantic "$changes" \
  >"$work/lintian" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian" || true
[ "$lintian_status" = 0 ] || fail "lintian"
echo "ok   lintian (errors and warnings)"

if [ $# -ge 2 ]; then
  again=$(realpath "$2")
  [ "$(listed "$changes")" = "$(listed "$again")" ] || fail "the two builds made different files"
  while IFS= read -r file; do
    if ! cmp -s "$output/$file" "$(dirname "$again")/$file"; then
      diffoscope --text - "$output/$file" "$(dirname "$again")/$file" | head -n 80 || true
      fail "the two builds differ in $file"
    fi
  done < <(listed "$changes" | grep -v '\.buildinfo$')
  echo "ok   two builds, the same bytes"
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "skip install: needs root"
  exit 0
fi
if dpkg-query -W -f='${Package} ${Status}\n' 'dorvantix*' 2>/dev/null | grep -q ' installed$'; then
  echo "skip install: a DORVANTIX package is installed already"
  exit 0
fi
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -qq "$@" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt-get $*"; }
}
ours=(dorvantix dorvantix-window dorvantix-snap dorvantix-rates dorvantix-data)
# Purges the packages given and leaves nothing of ours.
to_purge=()
purge() {
  [ ${#to_purge[@]} -eq 0 ] && return
  apt_get purge "${to_purge[@]}"
  to_purge=()
}
trap 'purge; rm -rf "$work"' EXIT
gone() {
  local package=$1
  ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'installed' ||
    fail "$package is still installed"
  while read -r _ path; do
    [ ! -e "${path#.}" ] || fail "${path#.} is left after purging $package"
  done <"$work/$package.contents"
  [ ! -e "/usr/share/doc/$package" ] || fail "/usr/share/doc/$package is left"
}

# Each package alone, as a user installs it: with what it depends on and nothing else.
install_alone() {
  local package=$1
  local files=("${deb_of[$package]}")
  if dpkg-deb --field "${deb_of[$package]}" Depends | grep -q 'dorvantix-data'; then
    files+=("${deb_of[dorvantix-data]}")
  fi
  local brought
  brought=$(apt-get -s install --no-install-recommends "${files[@]}" 2>/dev/null |
    awk '$1 == "Inst" {print $2}')
  if [ "$package" = dorvantix ] && grep -iE "^($desktop_libraries)" <<<"$brought"; then
    fail "installing dorvantix brings in a desktop library"
  fi
  # shellcheck disable=SC2206 # one package name a word
  to_purge=($brought)
  apt_get install --no-install-recommends "${files[@]}"
  # shellcheck disable=SC2206
  installed=($brought)
}
runs_alone() {
  local package=$1 program
  install_alone "$package"
  program=/usr/bin/$package
  [ "$package" = dorvantix-data ] || [ "$(command -v "$package")" = "$program" ] ||
    fail "$package is not on PATH"
  case $package in
    dorvantix | dorvantix-window)
      (cd "$work" && HOME=$work "$package" --version) | grep -qxF "$package $version" ||
        fail "$package --version"
      (cd "$work" && HOME=$work "$package" --help) | grep -qxF "  /usr/share/dorvantix/CURRENCY.DAT" ||
        fail "$package --help does not name /usr/share/dorvantix/CURRENCY.DAT"
      [ "$(man -w "$package")" = "/usr/share/man/man1/$package.1.gz" ] || fail "man $package"
      ;;&
    dorvantix)
      local status=0
      dorvantix </dev/null >/dev/null 2>&1 || status=$?
      [ "$status" = 2 ] || fail "dorvantix without a terminal: status $status, not 2"
      apropos currency | grep -q '^dorvantix (1)' || fail "apropos currency does not find dorvantix"
      ;;
    dorvantix-rates)
      # A saved copy of the Treasury's answer, read as a dry run against the installed values.
      mkdir -p "$work/rates"
      (cd "$work/rates" && HOME=$work/rates dorvantix-rates --dry-run \
        --url "file://$top/tests/rates/fixtures/treasury.json") >"$work/rates/out" 2>&1 ||
        fail "dorvantix-rates --dry-run: $(cat "$work/rates/out")"
      [ "$(man -w dorvantix-rates)" = /usr/share/man/man1/dorvantix-rates.1.gz ] || fail "man dorvantix-rates"
      ;;
    dorvantix-snap)
      mkdir -p "$work/snap" && cp "$top/CURRENCY.DAT" "$work/snap/"
      (cd "$work/snap" && dorvantix-snap 'i' menu.png menu.txt) || fail "dorvantix-snap"
      grep -qF "Conversions Menu" "$work/snap/menu.txt" || fail "dorvantix-snap's text"
      ;;
  esac
  purge
  for each in "${installed[@]}"; do
    case " ${ours[*]} " in *" $each "*) gone "$each" ;; esac
  done
  for each in "${installed[@]}"; do
    ! dpkg-query -W -f='${Status}' "$each" 2>/dev/null | grep -q 'ok installed' ||
      fail "$each is still installed after the purge"
  done
}
for package in "${ours[@]}"; do runs_alone "$package"; done
echo "ok   each package installed alone with apt-get, run, purged, nothing left"

# The autopkgtest, on this machine as its testbed. What it installs goes again afterwards.
installed_now() { dpkg-query -W -f='${Package} ${Status}\n' | awk '$NF == "installed" {print $1}' | sort; }
installed_now >"$work/before"
new_since() { installed_now | comm -13 "$work/before" -; }
autopkgtest_status=0
autopkgtest "$changes" --output-dir "$work/autopkgtest" --summary-file "$work/summary" -- null \
  >"$work/autopkgtest.log" 2>&1 ||
  autopkgtest_status=$?
mapfile -t to_purge < <(new_since)
case $autopkgtest_status in
  0) sed 's/^/     /' "$work/summary" ;;
  2 | 4 | 6 | 8)
    cat "$work/autopkgtest.log"
    fail "autopkgtest: status $autopkgtest_status"
    ;;
  *)
    # The null runner could not set up (no network for apt, say): the scripts, run directly.
    tail -n 5 "$work/autopkgtest.log"
    echo "note autopkgtest's null runner failed (status $autopkgtest_status): its scripts directly"
    purge
    apt_get install --no-install-recommends "${deb_of[dorvantix]}" "${deb_of[dorvantix-data]}" \
      "${deb_of[dorvantix-window]}" "${deb_of[dorvantix-snap]}" "${deb_of[dorvantix-rates]}"
    mapfile -t to_purge < <(new_since)
    # shellcheck disable=SC2013 # the Tests fields name the tests separated by blanks
    for test in $(sed -n 's/^Tests: *//p' "$top/debian/tests/control"); do
      mkdir -p "$work/tmp-$test"
      AUTOPKGTEST_TMP=$work/tmp-$test "$top/debian/tests/$test" || fail "debian/tests/$test"
    done
    ;;
esac
purge
for package in "${ours[@]}"; do gone "$package"; done
echo "ok   autopkgtest"
