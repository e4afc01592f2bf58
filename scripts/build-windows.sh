#!/usr/bin/env bash
# Builds the engine, its tests and the command line for 64-bit Windows with mingw-w64, and runs
# the engine tests and the command line under Wine in a scratch Wine prefix; prints how long each
# stage took and exits non-zero on any failure.
#   scripts/build-windows.sh     build folder build-windows/ (or the one given in BUILD_DIR)
# The window program is not built here: it needs Qt for Windows (see the README).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build-windows}

stage_name=""
stage_start=0
stage() {
  stage_end
  stage_name=$1
  stage_start=$SECONDS
  echo "== Windows: $stage_name"
}
stage_end() {
  if [ -n "$stage_name" ]; then
    echo "   ($stage_name took $((SECONDS - stage_start)) s)"
  fi
  stage_name=""
}
all_start=$SECONDS

stage "setup"
scripts/setup.sh

# Wine runs in a prefix of its own, made afresh under the build folder, so the tests never see
# or change the user's ~/.wine, and may write the registry. No display: Wine never opens a
# window, and a missing Mono or Gecko is never offered for download.
wine_dir="$PWD/$build_dir/wine"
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
if [ ! -f "$build_dir/build.ninja" ]; then
  # Optimised as the Linux build is, but without debug information, which would take a third
  # of the build's time and nobody reads here.
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DVARNELLE_UI=OFF -DVARNELLE_BENCH=OFF -DVARNELLE_GTEST_SOURCE=/usr/src/googletest \
    "${extra[@]}"
elif [ ${#extra[@]} -gt 0 ]; then
  cmake "$build_dir" "${extra[@]}" > /dev/null
fi

# Everything of the engine-only tree: the engine, its tests and tools, and varnelle-cli where
# the tree has it.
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

# Tests that others add with add_test (the command line's, for instance) run under Wine too.
others=$(ctest --test-dir "$build_dir" -N -E '^engine_tests$' | sed -n 's/^Total Tests: //p')
if [ "${others:-0}" -gt 0 ]; then
  stage "other tests under Wine"
  ctest --test-dir "$build_dir" --output-on-failure --timeout 300 -E '^engine_tests$'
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

stop_wine
stage_end
echo "== Windows: everything passed in $((SECONDS - all_start)) s"
