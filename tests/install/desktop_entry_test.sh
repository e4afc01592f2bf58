#!/usr/bin/env bash
# The desktop entry and the MIME types as an install writes them, in a prefix of the test's own:
# the entry passes desktop-file-validate and opens a file (%f) of either type, and the MIME
# database built from the package file knows both types by their names in any letter case.
#   desktop_entry_test.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --component desktop --prefix "$root/usr" > /dev/null
entry=$root/usr/share/applications/varnelle.desktop
[ -f "$entry" ] || fail "no desktop entry installed"
desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
grep -qxF "Exec=\"$root/usr/bin/varnelle\" %f" "$entry" ||
  fail "the entry does not start the installed program with the file: $(grep ^Exec= "$entry")"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/varnelle.svg" ] || fail "no icon installed"

mime=$root/usr/share/mime
[ -f "$mime/packages/varnelle.xml" ] || fail "no MIME package installed"
out=$(update-mime-database "$mime" 2>&1) || { echo "$out" >&2; fail "update-mime-database refused the MIME package"; }
echo "$out" | grep -qi "error\|warning" && { echo "$out" >&2; fail "update-mime-database warned"; }
# globs2: weight:type:pattern, with ":cs" at the end of a pattern matched in its letter case only.
for glob in "application/x-baldurs-gate-item:*.itm" "application/x-varnelle-package:*.kpx"; do
  grep -qxF "50:$glob" "$mime/globs2" || fail "$glob is not in the MIME database, any case"
done
grep -q "application/x-baldurs-gate-item" "$mime/magic" || fail "no signature for an item file"
# Every type the entry opens is one the database defines.
types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d')
[ "$(echo "$types" | wc -l)" -eq 2 ] || fail "the entry opens $types"
for type in $types; do
  [ -f "$mime/$type.xml" ] || fail "the entry opens $type, which no MIME package defines"
done
echo "desktop entry and MIME types: ok"
