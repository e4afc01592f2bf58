#!/usr/bin/env bash
# Takes the README's pictures of the Windows face: varnelle.exe under Wine inside Xvfb, its main
# window with a demo item open, its Open Game Item dialog with a filter typed, the All Languages
# window and the game view of an Enhanced Edition's item.
# Wine draws the windows' frames itself (no window manager runs in Xvfb), as Windows would.
#   scripts/screenshots-windows.sh [OUTPUT_FOLDER]     docs/ by default
# Needs the Windows build (scripts/build-windows.sh; BUILD_DIR, build-windows by default). The
# Wine prefix and the demo game are scratch ones under the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath "${BUILD_DIR:-build-windows}")
mkdir -p "${1:-docs}"
out=$(realpath "${1:-docs}")
for f in varnelle.exe scripts/make_demo_game.exe; do
  if [ ! -f "$build_dir/$f" ]; then
    echo "$build_dir/$f is missing: build it with scripts/build-windows.sh" >&2
    exit 1
  fi
done
if [ -z "${VARNELLE_IN_XVFB:-}" ]; then
  export VARNELLE_IN_XVFB=1
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" "$0" "$out"
fi

work=$build_dir/wine-pictures
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
trap '"$wineserver" -k 2>/dev/null || true' EXIT
if [ ! -d "$WINEPREFIX" ]; then
  mkdir -p "$WINEPREFIX"
  wine wineboot --init > /dev/null 2>&1
  # Not left to a window manager: Wine draws each window's caption and frame.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f > /dev/null
  # The symbols of the caption buttons, which this Wine does not find among its own fonts.
  cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
fi
# The game view hidden, as at a first start, whatever the last pictures left.
wine reg add 'HKCU\Software\Varnelle\Varnelle\view' /v game /d 0 /f > /dev/null
# The demo game where a Windows user might have a game: C:\Games\Demo.
rm -rf "$WINEPREFIX/drive_c/Games"
game='C:\Games\Demo'
wine "$build_dir/scripts/make_demo_game.exe" "$game" > /dev/null

# wait_for TITLE: the X window of the first window whose title starts with TITLE.
wait_for() {
  local id
  id=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1" | head -n 1)
  if [ -z "$id" ]; then
    echo "no window \"$1\" appeared" >&2
    exit 1
  fi
  echo "$id"
}
# settle WINDOW: waits until its picture has stopped changing (a loaded machine paints slowly).
settle() {
  local previous="" current k
  for ((k = 0; k < 30; ++k)); do
    sleep 1
    current=$(import -window "$1" ppm:- | md5sum)
    [ "$current" = "$previous" ] && return
    previous=$current
  done
}
# shoot WINDOW FILE: its picture once settled, without the time it was taken in the file, so
# that an unchanged window gives an unchanged file.
shoot() {
  settle "$1"
  import -window "$1" -define png:exclude-chunks=date,time "$2"
}

wine "$build_dir/varnelle.exe" --game "$game" "$game\\Override\\VNSWORD.ITM" &
main=$(wait_for "Varnelle - ")
shoot "$main" "$out/windows-main-window.png"

# Open Game Item, by its shortcut, with a filter typed as a user would.
xdotool windowfocus --sync "$main"
xdotool key ctrl+shift+o
dialog=$(wait_for "Open Game Item")
settle "$dialog"
xdotool type --delay 200 sword
shoot "$dialog" "$out/windows-game-item-dialog.png"
"$wineserver" -k 2>/dev/null || true

# An Enhanced Edition's item in every language: Language > All Languages...
ee='C:\Games\DemoEE'
wine "$build_dir/scripts/make_demo_game.exe" --enhanced "$ee" > /dev/null
# start_ee: the demo Enhanced Edition's ring open, its window focused as $main.
start_ee() {
  wine "$build_dir/varnelle.exe" --game "$ee" "$ee\\override\\VNEERING.ITM" &
  main=$(wait_for "Varnelle - ")
  xdotool windowfocus --sync "$main"
}
start_ee
xdotool key alt+l
sleep 1
xdotool key a
dialog=$(wait_for "All Languages")
shoot "$dialog" "$out/windows-all-languages.png"
"$wineserver" -k 2>/dev/null || true

# View > Game View beside the same item, the caret in its identified description, a colour
# range and a token the game does not know typed at its end.
start_ee
xdotool key alt+v
sleep 1
xdotool key g
settle "$main"
xdotool key Tab Tab Tab ctrl+End
xdotool type --delay 100 ' It glows ^Rred^- when <FOO> is near.'
shoot "$main" "$out/windows-game-view.png"
echo "Pictures of the Windows face written to $out"
