#!/usr/bin/env bash
# Builds the engine, its tests and the command line for 64-bit Windows with mingw-w64, and runs
# the engine tests and the command line under Wine in a scratch Wine prefix; prints how long each
# stage took and exits non-zero on any failure.
#   scripts/build-windows.sh [CMAKE-ARGUMENTS...]
# The build folder is build-windows/ (or the one given in BUILD_DIR); arguments go to CMake's
# configuration step (-DCMAKE_CXX_COMPILER_LAUNCHER=ccache, for instance).
# Also builds varnelle.exe (the native Windows face) where the tree has it, with its tests run
# inside Xvfb, the installer and the zip, and tries the installer under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath -m "${BUILD_DIR:-build-windows}")

STAGE_PREFIX="Windows: "
source scripts/stages.sh

stage "setup"
scripts/setup.sh windows

# Wine runs in a prefix of its own, made afresh under the build folder, so the tests never see
# or change the user's ~/.wine, and may write the registry. No display: Wine never opens a
# window, and a missing Mono or Gecko is never offered for download.
wine_dir="$build_dir/wine"
export WINEPREFIX="$wine_dir/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
# The registry of this prefix is a scratch one: the registry tests may write the game's key.
export VARNELLE_SCRATCH_REGISTRY=1
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
stop_wine() {
  if [ -d "$WINEPREFIX" ]; then "$wineserver" -k 2>/dev/null || true; fi
}
trap stop_wine EXIT

stage "configure"
extra=()
if [ "${CI:-}" = "true" ]; then
  extra+=(-DVARNELLE_WERROR=ON)
fi
# No Qt face (there is no Qt for Windows here); the benchmarks' part is the empty Win32 window
# that bench/run.sh times varnelle.exe against.
options=(-DVARNELLE_UI=OFF -DVARNELLE_BENCH=ON)
if [ ! -f "$build_dir/build.ninja" ]; then
  # Optimised as the Linux build is, but without debug information, which would take a third
  # of the build's time and nobody reads here.
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DVARNELLE_GTEST_SOURCE=/usr/src/googletest \
    "${options[@]}" "${extra[@]}" "$@"
else
  cmake "$build_dir" "${options[@]}" "${extra[@]}" "$@" > /dev/null
fi

# Everything of the tree: the engine, its tests and tools, varnelle-cli, varnelle.exe, and the
# installer and zip when there is a varnelle.exe.
stage "build"
cmake --build "$build_dir" --parallel "$(nproc)"

stage "Wine prefix"
stop_wine
rm -rf "$wine_dir"
mkdir -p "$wine_dir"
if ! wine wineboot --init > "$wine_dir/wineboot.log" 2>&1; then
  cat "$wine_dir/wineboot.log" >&2
  exit 1
fi

stage "engine tests under Wine"
wine "$build_dir/tests/engine_tests.exe" --gtest_brief=1

# Tests that others add with add_test (the command line's, for instance) run under Wine too,
# with no display but those of the Windows face (label win32_face), which show windows.
count_tests() {
  ctest --test-dir "$build_dir" -N "$@" | sed -n 's/^Total Tests: //p'
}
if [ "$(count_tests -E '^engine_tests$' -LE '^win32_face$')" -gt 0 ]; then
  stage "other tests under Wine"
  ctest --test-dir "$build_dir" --output-on-failure --timeout 300 -E '^engine_tests$' \
    -LE '^win32_face$'
fi
if [ "$(count_tests -L '^win32_face$')" -gt 0 ]; then
  stage "Windows face tests under Wine in Xvfb"
  # A Wine started with no display would serve the windows with none: it stops first, and
  # again after, so that the stages after this one have no display either.
  stop_wine
  xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    ctest --test-dir "$build_dir" --output-on-failure --timeout 300 -L '^win32_face$'
  stop_wine
fi

cli=$(find "$build_dir" -name varnelle-cli.exe -type f | head -n 1)
demo_maker=$(find "$build_dir" -name make_demo_game.exe -type f | head -n 1)
if [ -n "$cli" ] && [ -n "$demo_maker" ]; then
  stage "varnelle-cli.exe under Wine"
  # The program on Windows, end to end on the demo game: it shows an item, saves a new name
  # given in UTF-8 on the command line, and shows it back. Wine's drive Z: is this machine's
  # root; the texts go in and out as UTF-8.
  demo="Z:$wine_dir/demo-game"
  try_cli() {  # try_cli WHAT EXPECTED-TEXT ARGUMENTS...
    local what=$1 expected=$2 out status=0
    shift 2
    out=$(LC_ALL=C.UTF-8 wine "$cli" "$@" 2>&1) || status=$?
    if [ "$status" -ne 0 ] || ! grep -qF -- "$expected" <<< "$out"; then
      printf 'varnelle-cli.exe %s: status %s, expected "%s" in:\n%s\n' \
        "$what" "$status" "$expected" "$out" >&2
      exit 1
    fi
    echo "   $what: ok"
  }
  wine "$demo_maker" "$demo" > /dev/null
  # Both programs declare that they take paths longer than 260 characters.
  for program in "$cli" "$build_dir/varnelle.exe"; do
    if [ -f "$program" ] && ! grep -qa longPathAware "$program"; then
      echo "$(basename "$program") has no longPathAware in its manifest" >&2
      exit 1
    fi
  done
  try_cli "--version" "varnelle-cli " --version
  try_cli "--help" "show ITEM" --help
  try_cli "show" "Identified name" --game "$demo" show VNSWORD
  new_name="Épée de Wine"
  try_cli "set" "added to Dialog.tlk" --game "$demo" set VNSWORD --identified-name "$new_name"
  try_cli "show after set" "$new_name" --game "$demo" show vnsword.itm
elif [ -n "$cli" ]; then
  echo "make_demo_game.exe is missing, so varnelle-cli.exe cannot be tried" >&2
  exit 1
else
  echo "== Windows: no varnelle-cli target in this tree; nothing more to build"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
setup=$build_dir/Varnelle-$version-setup.exe
if [ -f "$setup" ]; then
  stage "installer under Wine"
  # With the folder the installer and the zip were made from.
  scripts/test-windows-installer.sh "$setup" "$build_dir/data/windows/Varnelle-$version"
else
  echo "== Windows: no varnelle.exe in this tree, so no installer to try"
fi

stop_wine
stages_total "everything passed in"
