#!/usr/bin/env bash
# Makes the demo game folders in the repository, when they are not there yet (build/ must hold
# make_demo_game): demo-game, an original game, and demo-game-ee, an Enhanced Edition.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -d demo-game ]; then
  build/scripts/make_demo_game "$PWD/demo-game" data/commands.rtf
fi
if [ ! -d demo-game-ee ]; then
  build/scripts/make_demo_game --enhanced "$PWD/demo-game-ee"
fi
