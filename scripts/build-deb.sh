#!/usr/bin/env bash
# Builds the program for release in build-deb/ and makes its Debian package there:
# build-deb/varnelle_VERSION_ARCH.deb, installed with  sudo apt install ./build-deb/varnelle_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package
BUILD_DIR=build-deb BUILD_TARGETS="varnelle varnelle-cli" scripts/build.sh \
  -DCMAKE_BUILD_TYPE=Release -DVARNELLE_TESTS=OFF -DVARNELLE_BENCH=OFF
cd build-deb
cpack -G DEB
ls "$PWD"/varnelle_*.deb
