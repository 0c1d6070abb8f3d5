# shellcheck shell=bash disable=SC2034 # sourced: the lists are read by the scripts that source it
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages named as arguments that are not installed yet.
# Sourced by the run and test commands; uses sudo when not run as root.
install_missing_packages() {
  local missing=()
  local package architecture
  local native
  native=$(dpkg --print-architecture)
  for package in "$@"; do
    # Installed for this machine's architecture (or for all), or for the one the name gives
    # (name:ARCH): a library of another architecture alone does not count.
    architecture=$native
    [[ $package == *:* ]] && architecture=${package##*:}
    dpkg-query -W -f='${Architecture} ${Status}\n' "$package" 2>/dev/null |
      grep -qE "^($architecture|all) install ok installed$" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

BUILD_PACKAGES=(g++ cmake make pkg-config libncurses-dev libsixel-dev zlib1g-dev console-data
  console-setup-linux unifont libpng-dev libsdl2-dev libcurl4-openssl-dev nlohmann-json3-dev
  libpugixml-dev)
TEST_PACKAGES=(libgtest-dev libvterm-dev ncurses-term foot-terminfo tesseract-ocr tesseract-ocr-eng
  kitty tmux clang-format clang-14 clang-tidy-14 libclang-rt-14-dev console-data
  console-setup-linux unifont xvfb xauth libxtst-dev libxdamage-dev units openbox
  xterm mlterm rxvt-unicode xdotool x11-apps imagemagick strace python3 openssl acl locales)
# The Debian packages (tools/build_deb.sh, debian/), and their checks (tests/install/package_check.sh,
# the autopkgtest of debian/tests).
PACKAGE_PACKAGES=(dpkg-dev debhelper fakeroot git)
PACKAGE_TEST_PACKAGES=(lintian desktop-file-utils appstream man-db mandoc file python3 diffoscope-minimal
  autopkgtest tmux xvfb xauth xdotool x11-utils)
# The build dependencies of an architecture-dependent package, installed for each architecture a
# cross build makes (tools/cross_build.sh): name:ARCH.
CROSS_PACKAGES=(libncurses-dev libpng-dev zlib1g-dev libcurl4-openssl-dev libpugixml-dev libsdl2-dev
  libgtest-dev libsixel-dev libvterm-dev)
# The web page: emscripten builds it, a headless chromium driven by Selenium tests it.
WEB_PACKAGES=(emscripten python3 brotli)
WEB_TEST_PACKAGES=(chromium chromium-driver python3-selenium webkit2gtk-driver xvfb)
