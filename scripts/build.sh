#!/usr/bin/env bash
# Configures and builds Varnelle in build/ (or the folder given in BUILD_DIR): everything, or only
# the targets named in BUILD_TARGETS ("varnelle make_demo_game"). Arguments go to CMake's
# configuration step; NEW_FOLDER_OPTIONS go to it only when the folder is made (an editor-only
# folder: "-DVARNELLE_TESTS=OFF -DVARNELLE_BENCH=OFF"), so that an existing one keeps its own.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
extra=()
if [ "${CI:-}" = "true" ]; then
  extra+=(-DVARNELLE_WERROR=ON)
fi
if [ ! -f "$build_dir/build.ninja" ]; then
  # shellcheck disable=SC2086  # the options are words
  cmake -S . -B "$build_dir" -G Ninja "${extra[@]}" ${NEW_FOLDER_OPTIONS:-} "$@"
elif [ $# -gt 0 ] || [ ${#extra[@]} -gt 0 ]; then
  cmake "$build_dir" "${extra[@]}" "$@" > /dev/null
fi
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
