#!/usr/bin/env bash
# Checks Varnelle's mods with the real installer: for an original game and an Enhanced Edition,
# gives items of a scratch game new texts, exports them as a mod, installs the mod into a second
# scratch game with WeiDU, non-interactively, and reads the installed items' four texts back with
# varnelle-cli: one item of each kind of game; 20 items in two languages, each language installed
# and read back; items sharing a text; female wording, which the second game's dialogF.tlk must
# then hold; and an original game's mod installed in an Enhanced Edition. Too slow for every test
# run; run it by hand after changing the mod export:
#
#   scripts/check-mod-with-weidu.sh /path/to/weidu [BUILD_DIR]
#
# BUILD_DIR (default build) must hold varnelle-cli and scripts/make_demo_game
# (BUILD_TARGETS="varnelle-cli make_demo_game" scripts/build.sh). Exits non-zero when a text
# installed differs from the text exported.
set -euo pipefail
if [ $# -lt 1 ]; then
  sed -n '2,15p' "$0" >&2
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

# The four texts as varnelle-cli shows them, without their strrefs: texts GAME ITEM [LOCALE].
texts() {
  "$cli" --game "$1" ${3:+--language "$3"} show "$2" | sed -E 's/ \(strref -?[0-9]+\)//'
}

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

# make_game KIND FOLDER: a scratch game, "ee" an Enhanced Edition, else an original game.
make_game() {
  if [ "$1" = ee ]; then "$demo" --enhanced "$2" > /dev/null; else "$demo" "$2" > /dev/null; fi
}

# install NAME MOD TARGET LANGUAGE_INDEX: installs the mod folder MOD into the game TARGET with
# WeiDU in the mod's language of that index; false (and counted) when WeiDU fails.
install() {
  local name=$1 mod=$2 target=$3 language=$4
  local base
  base=$(basename "$mod")
  cp -r "$mod" "$target/"
  (cd "$target" && "$weidu" "$base/$base.tp2" --game . --force-install 0 --no-exit-pause \
     --noautoupdate --language "$language" < /dev/null) > "$work/$name-weidu.log" 2>&1 || {
    cat "$work/$name-weidu.log"
    echo "FAILED: weidu did not install $base"
    failures=$((failures + 1))
    return 1
  }
  grep -E 'SUCCESSFULLY INSTALLED|NOT INSTALLED|ERROR' "$work/$name-weidu.log" || true
}

# same NAME WHAT EXPECTED INSTALLED: compares two files of texts.
same() {
  if cmp -s "$3" "$4"; then
    echo "OK: $2 came back byte for byte"
  else
    echo "FAILED: $2 differ"
    diff "$3" "$4" || true
    failures=$((failures + 1))
  fi
}

# The game as a player with a female main character sees it: a copy whose dialog.tlk in LOCALE
# is its dialogF.tlk.
female_view() {
  rm -rf "$2"
  cp -r "$1" "$2"
  cp "$2/lang/$3/dialogF.tlk" "$2/lang/$3/dialog.tlk"
}

# Twenty items of an Enhanced Edition, each with its own texts in English and in French (every
# delimiter, tokens, both line ends); the mod installed in each language in turn, every item's
# four texts read back in that language.
twenty() {
  echo "=== twenty: 20 items in two languages"
  local source=$work/twenty-source mods=$work/twenty-mods items=() n
  make_game ee "$source"
  for n in $(seq -w 1 20); do
    cp "$source/override/VNEERING.ITM" "$source/override/VNI$n.ITM"
    "$cli" --game "$source" --language en_US set "VNI$n" --unidentified-name "Thing $n" \
      --identified-name "Ring $n ~of~ \"Café\" 100%" \
      --unidentified-description $'A copper ring.\r\nNumber '"$n." \
      --identified-description $'RING '"$n"$'\n\nWhoever wears it ~ <CHARNAME> ~ is welcome.' \
      > /dev/null
    "$cli" --game "$source" --language fr_FR set "VNI$n" --unidentified-name "Chose $n" \
      --identified-name "Anneau $n « café »" \
      --unidentified-description "Un anneau, numéro $n." \
      --identified-description $'ANNEAU '"$n"$'\n\nBienvenue, <CHARNAME>.' > /dev/null
    items+=("VNI$n")
  done
  mkdir "$mods"
  "$cli" --game "$source" export-mod "${items[@]}" "$mods" --mod-name twenty
  echo "--- twenty/twenty.tp2 (its first lines)"
  sed -n '1,16p' "$mods/twenty/twenty.tp2"
  local index=0 locale target
  for locale in en_US fr_FR; do
    target=$work/twenty-$locale
    make_game ee "$target"
    echo "lang_dir = $locale" > "$target/weidu.conf"
    echo "--- weidu, language $index ($locale)"
    if install "twenty-$locale" "$mods/twenty" "$target" "$index"; then
      : > "$work/twenty-$locale-exported"
      : > "$work/twenty-$locale-installed"
      for n in "${items[@]}"; do
        texts "$source" "$n" "$locale" >> "$work/twenty-$locale-exported"
        texts "$target" "$n" "$locale" >> "$work/twenty-$locale-installed"
      done
      "$cli" --game "$target" --language "$locale" show VNI20
      same twenty "the 80 texts in $locale" "$work/twenty-$locale-exported" \
        "$work/twenty-$locale-installed"
    fi
    index=$((index + 1))
  done
}

# Two items sharing their identified name: the mod holds it once, and the installed items name
# one string.
shared() {
  echo "=== shared: two items sharing a text"
  local source=$work/shared-source mods=$work/shared-mods target=$work/shared-target
  make_game ee "$source"
  make_game ee "$target"
  cp "$source/override/VNEERING.ITM" "$source/override/VNSHA.ITM"
  cp "$source/override/VNEERING.ITM" "$source/override/VNSHB.ITM"
  "$cli" --game "$source" set VNSHA --identified-name 'Twin Ring ~of~ "Shared" 100%' > /dev/null
  "$cli" --game "$source" set VNSHB --identified-name 'Twin Ring ~of~ "Shared" 100%' \
    --identified-description $'TWIN\n\nThe other one.' > /dev/null
  mkdir "$mods"
  "$cli" --game "$source" export-mod VNSHA VNSHB "$mods" --mod-name shared
  echo "--- shared/tra/english/setup.tra"
  cat "$mods/shared/tra/english/setup.tra"
  local count
  count=$(grep -c 'Twin Ring' "$mods/shared/tra/english/setup.tra" || true)
  if [ "$count" = 1 ]; then
    echo "OK: the shared text is written once"
  else
    echo "FAILED: the shared text is written $count times"
    failures=$((failures + 1))
  fi
  echo "--- weidu"
  install shared "$mods/shared" "$target" 0 || return 0
  { texts "$source" VNSHA; texts "$source" VNSHB; } > "$work/shared-exported"
  { texts "$target" VNSHA; texts "$target" VNSHB; } > "$work/shared-installed"
  "$cli" --game "$target" show VNSHA
  "$cli" --game "$target" show VNSHB
  same shared "the texts of both items" "$work/shared-exported" "$work/shared-installed"
  local a b
  a=$("$cli" --game "$target" show VNSHA | sed -n 2p | sed -E 's/.*strref (-?[0-9]+).*/\1/')
  b=$("$cli" --game "$target" show VNSHB | sed -n 2p | sed -E 's/.*strref (-?[0-9]+).*/\1/')
  if [ "$a" = "$b" ]; then
    echo "OK: both items name string $a"
  else
    echo "FAILED: the items name strings $a and $b"
    failures=$((failures + 1))
  fi
}

# The rapier's identified description has its own wording in dialogF.tlk; the second game's
# dialogF.tlk has none (a copy of its dialog.tlk), so that the wording it holds after the install
# can only have come from the mod.
female() {
  echo "=== female: wording of the female table"
  local source=$work/female-source mods=$work/female-mods target=$work/female-target
  make_game ee "$source"
  make_game ee "$target"
  cp "$target/lang/en_US/dialog.tlk" "$target/lang/en_US/dialogF.tlk"
  mkdir "$mods"
  "$cli" --game "$source" export-mod SW1H50 RING50 "$mods" --mod-name female --language en_US
  echo "--- female/tra/english/setup.tra"
  cat "$mods/female/tra/english/setup.tra"
  echo "--- weidu"
  install female "$mods/female" "$target" 0 || return 0
  { texts "$source" SW1H50; texts "$source" RING50; } > "$work/female-exported"
  { texts "$target" SW1H50; texts "$target" RING50; } > "$work/female-installed"
  same female "the texts of dialog.tlk" "$work/female-exported" "$work/female-installed"
  female_view "$source" "$work/female-source-f" en_US
  female_view "$target" "$work/female-target-f" en_US
  { texts "$work/female-source-f" SW1H50; texts "$work/female-source-f" RING50; } \
    > "$work/female-f-exported"
  { texts "$work/female-target-f" SW1H50; texts "$work/female-target-f" RING50; } \
    > "$work/female-f-installed"
  echo "--- dialogF.tlk of the second game, read back"
  "$cli" --game "$work/female-target-f" show SW1H50
  same female "the texts of dialogF.tlk" "$work/female-f-exported" "$work/female-f-installed"
}

# An original game's mod, its texts in windows-1252, installed in an Enhanced Edition, whose
# tables hold UTF-8.
original_in_ee() {
  echo "=== original-in-ee: an original game's mod in an Enhanced Edition"
  local source=$work/oee-source mods=$work/oee-mods target=$work/oee-target
  make_game original "$source"
  make_game ee "$target"
  "$cli" --game "$source" set VNSWORD --identified-name $'Épée de Grève ~100%~' \
    --identified-description $'GREYWATER\r\n\r\nForgée — « naïve ».' \
    > /dev/null
  mkdir "$mods"
  "$cli" --game "$source" export-mod VNSWORD "$mods" --mod-name oee
  echo "--- oee/oee.tp2"
  cat "$mods/oee/oee.tp2"
  echo "--- weidu"
  install original-in-ee "$mods/oee" "$target" 0 || return 0
  texts "$source" VNSWORD > "$work/oee-exported"
  texts "$target" VNSWORD > "$work/oee-installed"
  "$cli" --game "$target" show VNSWORD
  same original-in-ee "the four texts, as UTF-8" "$work/oee-exported" "$work/oee-installed"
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
twenty
shared
female
original_in_ee

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "All checks passed."
