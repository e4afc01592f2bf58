#!/usr/bin/env bash
# Sets up, builds, makes the demo game folders and starts the editor on the demo game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Only what it runs: the editor and the demo game generator, not the tests and benchmarks.
BUILD_TARGETS="varnelle make_demo_game" scripts/build.sh
# demo-game, and beside it an Enhanced Edition: start it with  build/varnelle --game demo-game-ee
scripts/make-demo.sh
# Always the demo game, whatever game was chosen with File > Game Folder... before. The demo must
# never touch a real game: no Wine prefix is looked at either.
demo=$PWD/demo-game
export WINEPREFIX="$demo/.no-wine-prefix"
exec build/varnelle --game "$demo"
