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
took() { echo "   ($1 took $((SECONDS - stage_start)) s)"; stage_start=$SECONDS; }
stage_start=$SECONDS

scripts/setup.sh
took "setting up"
scripts/build.sh
took "the build"
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
took "the tests"

if $full; then
  echo "== The tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  BUILD_DIR=build-asan scripts/build.sh -DVARNELLE_SANITIZE=ON -DVARNELLE_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 600
  took "the sanitizer build and its tests"

  echo "== The engine built for Windows, its tests under Wine"
  scripts/build-windows.sh
  took "the Windows build and its tests under Wine"

  # A short run of every target, to catch what a change broke; the long runs that search are
  # scripts/fuzz.sh 120 (see README).
  echo "== Fuzzing, ${FUZZ_SECONDS:-10} seconds a target"
  scripts/fuzz.sh "${FUZZ_SECONDS:-10}"
  took "fuzzing"
fi
echo "   (all took $SECONDS s)"
