#!/usr/bin/env bash
# The Debian package, made by cpack from this build: what it holds, what it depends on, and an
# install and a purge with dpkg in a root folder of the test's own, with a dpkg database of its
# own, so that nothing on this machine changes. Afterwards nothing of the package is left.
#   debian_package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/out/varnelle_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack wrote no varnelle_*.deb"
deb=${debs[0]}

# What it holds: the files, no more (folders aside).
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort > "$work/files"
cat > "$work/expected" <<'LIST'
/usr/bin/varnelle
/usr/bin/varnelle-cli
/usr/share/applications/varnelle.desktop
/usr/share/icons/hicolor/scalable/apps/varnelle.svg
/usr/share/mime/packages/varnelle.xml
/usr/share/varnelle/commands.rtf
LIST
diff -u "$work/expected" "$work/files" || fail "the package holds other files than these"
dpkg-deb -c "$deb" | grep -q ' ./usr/bin/varnelle$' || fail "the program is not in /usr/bin"
dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/varnelle" && $1 != "-rwxr-xr-x" {exit 1}' ||
  fail "the program is not executable"

# Its control fields: the libraries the programs link, found by dpkg-shlibdeps.
[ "$(dpkg-deb -f "$deb" Package)" = varnelle ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 zlib1g libhunspell; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Version)" ] || fail "no version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
# No maintainer scripts: the MIME and desktop databases follow by their packages' triggers.
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -Eq 'postinst|prerm|postrm|preinst' &&
  fail "the package has maintainer scripts"
# The desktop entry as installed names the program where the package puts it.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/varnelle.desktop |
  grep -qxF 'Exec="/usr/bin/varnelle" %f' || fail "the desktop entry does not start /usr/bin/varnelle"

# Install and purge in a root of its own. The libraries are this machine's, not in that root's
# database: their dependencies are not checked there.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg=(dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless
      --log=/dev/null)
"${dpkg[@]}" -i "$deb" > "$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "install"; }
while read -r f; do
  [ -f "$root$f" ] || fail "$f is not there after the install"
done < "$work/expected"
"${dpkg[@]}" --purge varnelle > "$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "purge"; }
left=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o ! -type d -print)
[ -z "$left" ] || fail "left after the purge: $left"
left=$(cd "$root" && find ./usr -depth -type d 2>/dev/null || true)
[ -z "$left" ] || fail "folders left after the purge: $left"
echo "Debian package: ok ($(basename "$deb"))"
