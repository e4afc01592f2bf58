#!/usr/bin/env bash
# Makes the README's pictures in docs/ from the demo game, as scripts/run.sh shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh editor
# As scripts/run.sh builds: without the tests in a build folder made here.
NEW_FOLDER_OPTIONS="-DVARNELLE_TESTS=OFF -DVARNELLE_BENCH=OFF" \
  BUILD_TARGETS="screenshots make_demo_game" scripts/build.sh
scripts/make-demo.sh
build/scripts/screenshots "$PWD/demo-game" docs
