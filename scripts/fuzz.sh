#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of seconds (30 by
# default), starting from the seed corpora in fuzz/corpus/. Prints, per target, the executions,
# the coverage, the peak memory and the findings; exits non-zero when any target found a crash,
# a hang, a leak, or an input that made it use more memory than the limits below (1 GiB in all,
# 128 MiB in one allocation: a reader whose memory grows with what a file claims, not with what
# it holds, is caught).
# Targets run side by side, one a core (FUZZ_JOBS=1 for one at a time).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}

if [ ! -f "$build_dir/build.ninja" ]; then
  # Optimised, with the line tables a finding's stack trace needs and no more debug information.
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
    -DVARNELLE_FUZZ=ON -DVARNELLE_UI=OFF -DVARNELLE_TESTS=OFF -DVARNELLE_BENCH=OFF > /dev/null
fi
cmake --build "$build_dir" --parallel "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

# One target a core at a time (FUZZ_JOBS), each for the whole time given: the same search as one
# after the other, in less time.
jobs=${FUZZ_JOBS:-$(nproc)}
run_target() {
  local t=$1 work="$build_dir/corpus/$1" seeds=() status=0
  mkdir -p "$work" "$build_dir/findings/$t"
  [ -d "fuzz/corpus/$t" ] && seeds=("fuzz/corpus/$t")
  "$build_dir/fuzz/$t" "$work" "${seeds[@]}" -max_total_time="$seconds" -timeout=2 \
    -rss_limit_mb=1024 -malloc_limit_mb=128 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$build_dir/findings/$t/" > "$build_dir/$t.log" 2>&1 || status=$?
  echo "$status" > "$build_dir/$t.status"
}
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$t" &
done
wait

failed=0
printf '%-22s %12s %8s %8s %8s  %s\n' target executions cov features peak_mb findings
for t in "${targets[@]}"; do
  log="$build_dir/$t.log"
  status=$(cat "$build_dir/$t.status")
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(echo "$last" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*' || echo "?")
  ft=$(echo "$last" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*' || echo "?")
  peak=$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  if [ "$status" -ne 0 ]; then
    findings="FOUND: $(grep -m1 -E 'ERROR:|runtime error|Timeout|out-of-memory|malloc' "$log" || echo "exit $status")"
    failed=1
  else
    findings="none"
  fi
  printf '%-22s %12s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${peak:-?}" \
    "$findings"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
  fi
done
exit $failed
