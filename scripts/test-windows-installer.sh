#!/usr/bin/env bash
# The Windows installer's test under Wine: installs Varnelle-VERSION-setup.exe silently, checks
# the files, the Start menu entry, the uninstaller's entry in Add/Remove Programs and the "Open
# with" entries, then uninstalls silently and checks that nothing is left but what the user made
# (a file of their own in the program's folder, their settings, another program's association).
#   scripts/test-windows-installer.sh SETUP.EXE FOLDER
# FOLDER holds the files the installer must install. Runs in the Wine prefix of WINEPREFIX,
# which must be a scratch one (scripts/build-windows.sh sets it up); prints what failed and
# exits non-zero on any failure.
set -euo pipefail
setup=$1
files=$2
: "${WINEPREFIX:?WINEPREFIX must name a scratch Wine prefix}"
version=$(basename "$setup" | sed -n 's/^Varnelle-\(.*\)-setup\.exe$/\1/p')
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
drive_c=$WINEPREFIX/drive_c
program_dir="$drive_c/Program Files/Varnelle"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Varnelle.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnelle'
classes='HKLM\Software\Classes'
failures=0

fail() {
  echo "installer test: $*" >&2
  failures=$((failures + 1))
}
expect() {  # expect WHAT TEXT: TEXT must be in the output of the last registry query
  grep -qF -- "$2" <<< "$registry" || fail "$1: \"$2\" not found in:"$'\n'"$registry"
}
refuse() {  # refuse WHAT TEXT: TEXT must not be in it
  if grep -qF -- "$2" <<< "$registry"; then fail "$1: \"$2\" found in:"$'\n'"$registry"; fi
}
# Every query in one run of Wine's command interpreter, which costs a second or more a start.
query() {
  local batch="$WINEPREFIX/../query.bat" key
  echo "@echo off" > "$batch"
  for key in "$@"; do printf 'reg query "%s"\r\n' "$key" >> "$batch"; done
  registry=$(wine cmd /c "Z:$batch" 2>&1 | tr -d "\r" || true)
}
# What is on the prefix's drive (less the folders for temporary files) and which registry keys
# exist, once every Wine process has ended and the registry is on disk.
wait_for_wine() {
  if ! timeout 120 "$wineserver" -w; then
    echo "installer test: Wine's processes were still running after 2 minutes" >&2
    exit 1
  fi
}
snapshot() {
  wait_for_wine
  (cd "$drive_c" && find . ! -path './users/*/Temp*' ! -path './windows/temp*' | LC_ALL=C sort) > "$1.files"
  cat "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" | sed -n 's/^\(\[.*\]\).*/\1/p' | LC_ALL=C sort -u \
    > "$1.keys"
}

# The user's file of an earlier run of this test stays after its uninstall, by design: gone
# first, so that the install starts with no program folder.
rm -rf "$program_dir"
# What the user had before: another program that opens .itm files by default, and their own
# settings of Varnelle.
user_state=$WINEPREFIX/../user-state.bat
cat > "$user_state" <<'BAT'
reg add "HKLM\Software\Classes\.itm" /ve /d OtherEditor.Item /f
reg add "HKLM\Software\Classes\.itm\OpenWithProgids" /v OtherEditor.Item /t REG_NONE /f
reg add "HKCU\Software\Varnelle" /v UserChoice /d kept /f
BAT
sed -i 's/$/\r/' "$user_state"
wine cmd /c "Z:$user_state" > /dev/null
before=$WINEPREFIX/../before
snapshot "$before"

echo "   installing $(basename "$setup") silently"
wine "$setup" /S
wait_for_wine

for f in varnelle.exe varnelle-cli.exe commands.rtf; do
  cmp -s "$files/$f" "$program_dir/$f" || fail "$f is not installed as built in $program_dir"
done
[ -f "$program_dir/uninstall.exe" ] || fail "no uninstall.exe in $program_dir"
if [ ! -f "$shortcut" ]; then
  fail "no Start menu entry $shortcut"
elif ! strings -a "$shortcut" | grep -qF 'C:\Program Files\Varnelle\varnelle.exe'; then
  fail "the Start menu entry does not start C:\\Program Files\\Varnelle\\varnelle.exe"
fi
cli_version=$(wine "C:\\Program Files\\Varnelle\\varnelle-cli.exe" --version 2>&1 | tr -d "\r" || true)
[ "$cli_version" = "varnelle-cli $version" ] ||
  fail "the installed varnelle-cli.exe --version says \"$cli_version\", not \"varnelle-cli $version\""

query "$uninstall_key" "$classes\\.itm" "$classes\\.itm\\OpenWithProgids" \
  "$classes\\.kpx\\OpenWithProgids" "$classes\\Varnelle.Item\\shell\\open\\command" \
  "$classes\\Varnelle.Package\\shell\\open\\command" \
  "$classes\\Applications\\varnelle.exe\\shell\\open\\command"
expect "Add/Remove Programs" 'UninstallString    REG_SZ    "C:\Program Files\Varnelle\uninstall.exe"'
expect "Add/Remove Programs" 'QuietUninstallString    REG_SZ    "C:\Program Files\Varnelle\uninstall.exe" /S'
expect "Add/Remove Programs" "DisplayVersion    REG_SZ    $version"
expect "Add/Remove Programs" 'DisplayName    REG_SZ    Varnelle'
expect "the default program of .itm stays" '(Default)    REG_SZ    OtherEditor.Item'
expect "Open with .itm" 'OtherEditor.Item    REG_NONE'
expect "Open with .itm" 'Varnelle.Item    REG_NONE'
expect "Open with .kpx" 'Varnelle.Package    REG_NONE'
expect "the open command" '(Default)    REG_SZ    "C:\Program Files\Varnelle\varnelle.exe" "%1"'
[ "$(grep -c 'varnelle.exe" "%1"' <<< "$registry")" -eq 3 ] ||
  fail "not three open commands (item, package, application) in:"$'\n'"$registry"

# The user's own file in the program's folder, made after the install.
echo "my notes" > "$program_dir/my notes.txt"

echo "   uninstalling silently"
wine "C:\\Program Files\\Varnelle\\uninstall.exe" /S
# The uninstaller runs from a copy of itself in the temporary folder and returns at once; the
# copy has finished when every Wine process has ended.
after=$WINEPREFIX/../after
snapshot "$after"
expected_files=$(printf '%s\n' "./Program Files/Varnelle" "./Program Files/Varnelle/my notes.txt")
added_files=$(LC_ALL=C comm -13 "$before.files" "$after.files")
[ "$added_files" = "$expected_files" ] ||
  fail "after the uninstall, the drive holds these new files, not only the user's:"$'\n'"$added_files"
removed_files=$(LC_ALL=C comm -23 "$before.files" "$after.files")
[ -z "$removed_files" ] || fail "the install and uninstall removed:"$'\n'"$removed_files"
# Wine writes a key that has subkeys only when it has values too: a key that held the
# uninstalled keys and none else appears, though it was there before.
added_keys=$(LC_ALL=C comm -13 "$before.keys" "$after.keys" | awk -v before="$before.keys" '
  BEGIN { while ((getline key < before) > 0) { sub(/\]$/, "", key); had[key] = 1 } }
  { key = $0; sub(/\]$/, "", key)
    for (k in had) if (index(k, key "\\\\") == 1) next
    print }')
[ -z "$added_keys" ] || fail "registry keys left after the uninstall:"$'\n'"$added_keys"
# Its copy in the temporary folder goes when Windows next starts.
grep -q 'PendingFileRenameOperations.*nsu.*Un\.exe' "$WINEPREFIX/system.reg" ||
  fail "the uninstaller's copy in the temporary folder is not set to go at the next start"

query "$classes\\.itm" "$classes\\.itm\\OpenWithProgids" 'HKCU\Software\Varnelle'
expect "the default program of .itm stays" '(Default)    REG_SZ    OtherEditor.Item'
expect "the other program's Open with stays" 'OtherEditor.Item    REG_NONE'
refuse "Open with .itm after the uninstall" 'Varnelle.Item'
expect "the user's settings stay" 'UserChoice    REG_SZ    kept'

if [ "$failures" -gt 0 ]; then
  echo "installer test: $failures failures" >&2
  exit 1
fi
echo "   installed, checked, uninstalled: ok"
