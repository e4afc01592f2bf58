#!/usr/bin/env bash
# Sets up, builds and runs every test; exits non-zero on any failure.
#   scripts/test.sh          the test suite
#   scripts/test.sh --full   also the whole suite again under AddressSanitizer and
#                            UndefinedBehaviorSanitizer, the engine built for Windows and its
#                            tests run under Wine, and every fuzz target for 10 seconds
#                            (what CI runs)
set -euo pipefail
cd "$(dirname "$0")/.."
full=false
[ "${1:-}" = "--full" ] && full=true

# Each stage says how long it took, so that a CI log shows where its time goes.
source scripts/stages.sh

stage "setting up"
if $full; then
  scripts/setup.sh tests windows fuzz
else
  scripts/setup.sh tests
fi

stage "the build"
if $full; then
  # CI's build, in a folder of its own so that a developer's build/ keeps its debug information:
  # optimised as build/ is, without the debug information nobody reads here (a third of the
  # build's time).
  build_dir=build-full
  options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG")
else
  build_dir=build
  options=()
  # A build folder that scripts/run.sh made has no tests: they are turned on.
  if grep -qs '^VARNELLE_TESTS:BOOL=OFF' build/CMakeCache.txt; then
    options+=(-DVARNELLE_TESTS=ON)
  fi
fi
BUILD_DIR=$build_dir scripts/build.sh "${options[@]}"

stage "the tests"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300

if $full; then
  stage "the sanitizer build and its tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
  # Unoptimised, with the line tables that make the sanitizers' stack traces name each file and
  # line, and no more debug information than that.
  BUILD_DIR=build-asan scripts/build.sh -DVARNELLE_SANITIZE=ON -DVARNELLE_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # The Debian package's test builds and installs a package from the sanitized build: it checks
  # the packaging, which the first run of the suite did, and no memory of the program's own.
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 600 \
    --exclude-regex '^debian_package$'

  stage "the Windows build and its tests under Wine"
  scripts/build-windows.sh

  # A short run of every target, to catch what a change broke; the long runs that search are
  # scripts/fuzz.sh 120 (see README).
  stage "fuzzing, ${FUZZ_SECONDS:-10} seconds a target"
  scripts/fuzz.sh "${FUZZ_SECONDS:-10}"
fi
stages_total "all took"
