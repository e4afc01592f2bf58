#!/usr/bin/env bash
# Sets up, builds, makes the demo game folders and starts the editor on the demo game.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what the editor needs: not the test frameworks, the Windows tool chain or the fuzzer's.
scripts/setup.sh editor
# Only what it runs: the editor and the demo game generator, not the tests and benchmarks. A
# build folder made here is made without them, since their frameworks are not installed;
# scripts/test.sh turns the tests on.
NEW_FOLDER_OPTIONS="-DVARNELLE_TESTS=OFF -DVARNELLE_BENCH=OFF" \
  BUILD_TARGETS="varnelle make_demo_game" scripts/build.sh
# demo-game, and beside it an Enhanced Edition: start it with  build/varnelle --game demo-game-ee
scripts/make-demo.sh
# Always the demo game, whatever game was chosen with File > Game Folder... before. The demo must
# never touch a real game: no Wine prefix is looked at either.
demo=$PWD/demo-game
export WINEPREFIX="$demo/.no-wine-prefix"
exec build/varnelle --game "$demo"
