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
# A build folder that scripts/run.sh made has no tests: they are turned on.
options=()
if grep -qs '^VARNELLE_TESTS:BOOL=OFF' build/CMakeCache.txt; then
  options+=(-DVARNELLE_TESTS=ON)
fi
scripts/build.sh "${options[@]}"

stage "the tests"
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300

if $full; then
  stage "the sanitizer build and its tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
  BUILD_DIR=build-asan scripts/build.sh -DVARNELLE_SANITIZE=ON -DVARNELLE_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 600

  stage "the Windows build and its tests under Wine"
  scripts/build-windows.sh

  # A short run of every target, to catch what a change broke; the long runs that search are
  # scripts/fuzz.sh 120 (see README).
  stage "fuzzing, ${FUZZ_SECONDS:-10} seconds a target"
  scripts/fuzz.sh "${FUZZ_SECONDS:-10}"
fi
stages_total "all took"
