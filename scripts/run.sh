#!/usr/bin/env bash
# Sets up, builds, makes a demo game folder and starts the editor on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Only what it runs: the editor and the demo game generator, not the tests and benchmarks.
BUILD_TARGETS="varnelle make_demo_game" scripts/build.sh
demo=$PWD/demo-game
if [ ! -d "$demo" ]; then
  build/scripts/make_demo_game "$demo" data/commands.rtf
fi
cd "$demo"
# The demo must never touch a real game: no Wine prefix is looked at, so the program uses the
# working directory, the demo folder, as its game folder.
export WINEPREFIX="$demo/.no-wine-prefix"
exec "$OLDPWD/build/varnelle"
