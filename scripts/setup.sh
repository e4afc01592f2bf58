#!/usr/bin/env bash
# Installs the Debian packages Varnelle needs for what is asked, and only those missing, so a
# second run costs nothing. Works as root and as a user with sudo.
#   scripts/setup.sh [WHAT...]     WHAT is one or more of:
#     editor     build and run the editor and the demo game (scripts/run.sh)
#     tests      build and run the test suite (scripts/test.sh), with the benchmarks
#     fuzz       the fuzz targets, built with clang (scripts/fuzz.sh)
#     windows    the Windows build and its tests under Wine (scripts/build-windows.sh)
#     pictures   the README's pictures of both faces (scripts/screenshots*.sh)
#     package    the Debian package (scripts/build-deb.sh)
#   With none, everything.
set -euo pipefail

# What builds the engine and the command line.
build=(
  cmake ninja-build g++ pkg-config zlib1g-dev
  # JSON: the command line's output and the history of saves (header-only, the Windows build too)
  nlohmann-json3-dev
  # Spelling in the games' languages
  libhunspell-dev hunspell-en-us hunspell-fr hunspell-de-de hunspell-pl hunspell-ru hunspell-es
  hunspell-it
)
# The windows, and a font to show them in.
editor=("${build[@]}" qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core)
# The Debian package (cpack -G DEB, its dependencies by dpkg-shlibdeps).
package=("${editor[@]}" dpkg-dev file)
tests=(
  "${package[@]}" libgtest-dev libgmock-dev libbenchmark-dev
  # The checks of the desktop entry and the MIME types
  desktop-file-utils shared-mime-info
)
fuzz=("${build[@]}" clang libclang-rt-dev)
# The tool chain, GoogleTest built from Debian's sources, Wine, the Windows face's tests in Xvfb
# with Wine's own fonts, and the installer made with NSIS.
windows=(
  cmake ninja-build g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest nlohmann-json3-dev
  wine wine64 xvfb xauth fonts-wine nsis
)
# The Qt face's pictures are taken off screen; the Windows face's under Wine in Xvfb.
pictures=("${editor[@]}" "${windows[@]}" imagemagick xdotool)

wanted=("$@")
if [ ${#wanted[@]} -eq 0 ]; then
  wanted=(tests fuzz windows pictures)
fi
packages=()
for what in "${wanted[@]}"; do
  case $what in
    editor) packages+=("${editor[@]}") ;;
    tests) packages+=("${tests[@]}") ;;
    fuzz) packages+=("${fuzz[@]}") ;;
    windows) packages+=("${windows[@]}") ;;
    pictures) packages+=("${pictures[@]}") ;;
    package) packages+=("${package[@]}") ;;
    *)
      echo "scripts/setup.sh: \"$what\" is not one of editor, tests, fuzz, windows, pictures," \
        "package." >&2
      exit 2
      ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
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
