#!/usr/bin/env bash
# The start-up of the Windows face under Wine: whole processes of varnelle.exe, from their start to
# their first paint (VARNELLE_EXIT_AFTER_SHOW), beside an empty Win32 window built the same way
# (bench/empty_win32_window.cpp), interleaved at random, the median of REPS starts of each.
# bench/run.sh runs it inside Xvfb; the Wine prefix is a scratch one under the Windows build
# folder, and the Wine server stays up between the starts, as it does on a desktop.
#   bench/windows-startup.sh WINDOWS_BUILD_FOLDER
set -euo pipefail
dir=$(realpath "$1")
reps=${REPS:-5}
app=$dir/varnelle.exe
empty=$dir/bench/varnelle_empty_win32_window.exe
maker=$dir/scripts/make_demo_game.exe
for f in "$app" "$empty" "$maker"; do
  if [ ! -f "$f" ]; then
    echo "$f is missing: build it with scripts/build-windows.sh" >&2
    exit 1
  fi
done

export WINEPREFIX=$dir/wine-bench/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
if [ ! -d "$WINEPREFIX" ]; then
  mkdir -p "$WINEPREFIX"
  wine wineboot --init > /dev/null 2>&1
fi
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
game="Z:$dir/wine-bench/demo-game"
[ -d "$dir/wine-bench/demo-game" ] || wine "$maker" "$game" > /dev/null

# start PROGRAM ARGUMENTS...: microseconds from the start to the end of the process, which
# must leave after its first paint (with no display it never paints: a minute ends it).
start() {
  local t0 t1 status=0
  t0=$(date +%s%N)
  VARNELLE_EXIT_AFTER_SHOW=1 timeout 60 wine "$@" > /dev/null 2>&1 || status=$?
  t1=$(date +%s%N)
  if [ "$status" -ne 0 ]; then
    echo "$(basename "$1") did not leave after its first paint (status $status)" >&2
    exit 1
  fi
  echo $(((t1 - t0) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] / 1000 }'; }

start "$app" --game "$game" > /dev/null  # the first start of each fills the caches
start "$empty" > /dev/null
: > "$dir/wine-bench/app.times"
: > "$dir/wine-bench/empty.times"
for ((k = 0; k < reps; ++k)); do
  if ((RANDOM % 2)); then
    start "$app" --game "$game" >> "$dir/wine-bench/app.times"
    start "$empty" >> "$dir/wine-bench/empty.times"
  else
    start "$empty" >> "$dir/wine-bench/empty.times"
    start "$app" --game "$game" >> "$dir/wine-bench/app.times"
  fi
done
app_ms=$(median < "$dir/wine-bench/app.times")
empty_ms=$(median < "$dir/wine-bench/empty.times")
awk -v a="$app_ms" -v e="$empty_ms" -v n="$reps" 'BEGIN {
  r = a / e
  printf "start-up of varnelle.exe under Wine to the first paint (demo game): %.1f ms, limit " \
         "%.1f ms (empty Win32 window built the same way), ratio %.2f, target 1.2 — %s " \
         "(median of %d)\n", a, e, r, r <= 1.2 ? "met" : "MISSED", n
}'
