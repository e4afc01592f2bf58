#!/usr/bin/env bash
# Checks Varnelle's mods with the real installer: for an original game and an Enhanced Edition,
# gives an item of a scratch game new texts, exports it as a mod, installs the mod into a second
# scratch game with WeiDU, non-interactively, and reads the installed item's four texts back with
# varnelle-cli. Too slow for every test run; run it by hand after changing the mod export:
#
#   scripts/check-mod-with-weidu.sh /path/to/weidu [BUILD_DIR]
#
# BUILD_DIR (default build) must hold varnelle-cli and scripts/make_demo_game
# (BUILD_TARGETS="varnelle-cli make_demo_game" scripts/build.sh). Exits non-zero when a text
# installed differs from the text exported.
set -euo pipefail
if [ $# -lt 1 ]; then
  sed -n '2,11p' "$0" >&2
  exit 2
fi
weidu=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${2:-$root/build}")
cli=$build/varnelle-cli
demo=$build/scripts/make_demo_game
for tool in "$weidu" "$cli" "$demo"; do
  [ -x "$tool" ] || { echo "missing: $tool" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# No Wine prefix of the user's is looked at; the games are the ones named with --game.
export WINEPREFIX=$work/no-wine-prefix
failures=0

# The four texts as varnelle-cli shows them, without their strrefs.
texts() { "$cli" --game "$1" show "$2" | sed -E 's/ \(strref -?[0-9]+\)//'; }

# check NAME GAME_KIND ITEM LANGUAGE_INDEX [SET ARGUMENTS...]
check() {
  local name=$1 kind=$2 item=$3 language=$4
  shift 4
  local source=$work/$name-source target=$work/$name-target mods=$work/$name-mods
  echo "=== $name: $item, installed in language $language"
  if [ "$kind" = ee ]; then
    "$demo" --enhanced "$source" > /dev/null
    "$demo" --enhanced "$target" > /dev/null
  else
    "$demo" "$source" > /dev/null
    "$demo" "$target" > /dev/null
  fi
  if [ $# -gt 0 ]; then "$cli" --game "$source" set "$item" "$@" > /dev/null; fi
  mkdir "$mods"
  "$cli" --game "$source" export-mod "$item" "$mods"
  local mod
  mod=$(ls "$mods")
  echo "--- $mod/$mod.tp2"
  cat "$mods/$mod/$mod.tp2"
  echo "--- texts exported, in the language installed"
  local lang_dir=""
  if [ "$kind" = ee ]; then
    # The language the mod offers at that index, as the game's language folder.
    lang_dir=$(grep '^LANGUAGE' "$mods/$mod/$mod.tp2" | sed -n "$((language + 1))p" |
               sed -E 's/^LANGUAGE ~[^~]*~ ~([^~]*)~.*/\1/')
    case $lang_dir in english) lang_dir=en_US ;; french) lang_dir=fr_FR ;; esac
    echo "lang_dir = $lang_dir" > "$source/weidu.conf"
  fi
  texts "$source" "$item" | tee "$work/$name-exported"
  # The item as it was in the second game, so that the installed one is seen to differ.
  rm -f "$target/override/$item.ITM" "$target/Override/$item.ITM"
  cp -r "$mods/$mod" "$target/"
  echo "--- weidu"
  (cd "$target" && "$weidu" "$mod/$mod.tp2" --game . --force-install 0 --no-exit-pause \
     --noautoupdate --language "$language" < /dev/null) > "$work/$name-weidu.log" 2>&1 || {
    cat "$work/$name-weidu.log"
    echo "FAILED: weidu did not install $mod"
    failures=$((failures + 1))
    return 0
  }
  grep -E 'SUCCESSFULLY INSTALLED|NOT INSTALLED|ERROR' "$work/$name-weidu.log" || true
  echo "--- texts installed, read back by varnelle-cli"
  "$cli" --game "$target" show "$item"
  texts "$target" "$item" > "$work/$name-installed"
  if cmp -s "$work/$name-exported" "$work/$name-installed"; then
    echo "OK: the four texts came back byte for byte"
  else
    echo "FAILED: the texts differ"
    diff "$work/$name-exported" "$work/$name-installed" || true
    failures=$((failures + 1))
  fi
}

# Texts with every delimiter of the installer and both kinds of line ends; the original game's
# in windows-1252 (varnelle-cli turns the UTF-8 given here into it).
check original original VNSWORD 0 \
  --unidentified-name 'Sword of "Quotes"' \
  --identified-name 'Blade ~Tilde~ of 100% "all three"' \
  --unidentified-description $'A blade.\r\nIt shines é ~bright~.' \
  --identified-description $'GREYWATER\n\n~"50%"~ Damage: 1D8'
check ee-utf8 ee VNEERING 0 \
  --unidentified-name 'Ring ~of~ "Café"' \
  --identified-name $'Ring of Ćirić — 100% "~"' \
  --unidentified-description $'A copper ring.\nWarm.' \
  --identified-description $'RING\n\nWhoever wears it ~ <CHARNAME> ~ is welcome.'
# An item of the archives whose texts differ between English and French: the mod offers both,
# and the second one, French, is installed.
check ee-french ee SW1H50 1

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "All checks passed."
