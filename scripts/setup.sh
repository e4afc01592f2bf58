#!/usr/bin/env bash
# Installs the Debian packages Varnelle needs to build, run and test, and only those missing,
# so a second run costs nothing. Works as root and as a user with sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev
  # JSON: the command line's output and the history of saves (header-only, the Windows build too)
  nlohmann-json3-dev
  # Spelling in the games' languages
  libhunspell-dev hunspell-en-us hunspell-fr hunspell-de-de hunspell-pl hunspell-ru hunspell-es
  hunspell-it
  clang libclang-rt-dev
  fonts-dejavu-core
  # The Debian package (cpack -G DEB, its dependencies by dpkg-shlibdeps) and the checks of the
  # desktop entry and the MIME types
  dpkg-dev file desktop-file-utils shared-mime-info
  # The Windows build and its tests under Wine (scripts/build-windows.sh): the Windows face's
  # tests in Xvfb with Wine's own fonts, the installer made with NSIS; and the Windows face's
  # pictures (scripts/screenshots-windows.sh)
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 googletest
  xvfb xauth fonts-wine nsis imagemagick xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
