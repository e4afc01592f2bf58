#!/usr/bin/env bash
# Configures and builds Varnelle in build/ (or the folder given in BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
extra=()
if [ "${CI:-}" = "true" ]; then
  extra+=(-DVARNELLE_WERROR=ON)
fi
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja "${extra[@]}" "$@"
elif [ $# -gt 0 ] || [ ${#extra[@]} -gt 0 ]; then
  cmake "$build_dir" "${extra[@]}" "$@" > /dev/null
fi
cmake --build "$build_dir" --parallel "$(nproc)"
