#!/usr/bin/env bash
# The demo game generator says how it is used when asked, and refuses what looks like an option,
# without ever writing a game into a folder named like one.
#   make_demo_game_test.sh MAKE_DEMO_GAME
set -euo pipefail
maker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

for asked in --help -h; do
  status=0
  out=$("$maker" "$asked" 2> err) || status=$?
  [ "$status" -eq 0 ] || fail "$asked: exit status $status"
  grep -qF "usage: make_demo_game FOLDER" <<< "$out" || fail "$asked printed no usage: $out"
  [ ! -s err ] || fail "$asked wrote to standard error: $(cat err)"
done
for wrong in --enhance -x "--enhanced"; do
  status=0
  "$maker" "$wrong" > out 2> err || status=$?
  [ "$status" -eq 2 ] || fail "$wrong: exit status $status, not 2"
  grep -qF "usage: make_demo_game FOLDER" err || fail "$wrong printed no usage"
done
rm -f out err
[ -z "$(ls -A)" ] || fail "a folder was written: $(ls -A)"
