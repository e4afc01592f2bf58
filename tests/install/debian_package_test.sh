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

# What it holds: the files, no more (folders aside). (Outputs go to files first: a reader that
# stops early would break dpkg-deb's pipe.)
dpkg-deb -c "$deb" > "$work/contents"
awk '$1 !~ /^d/ {print $6}' "$work/contents" | sed 's|^\./|/|' | sort > "$work/files"
cat > "$work/expected" <<'LIST'
/usr/bin/varnelle
/usr/bin/varnelle-cli
/usr/share/applications/varnelle.desktop
/usr/share/icons/hicolor/scalable/apps/varnelle.svg
/usr/share/mime/packages/varnelle.xml
/usr/share/varnelle/commands.rtf
LIST
diff -u "$work/expected" "$work/files" || fail "the package holds other files than these"
for program in varnelle varnelle-cli; do
  grep -Eq "^-rwxr-xr-x .* \./usr/bin/$program\$" "$work/contents" ||
    fail "$program is not an executable in /usr/bin"
done

# Its control fields: the libraries the programs link, found by dpkg-shlibdeps.
[ "$(dpkg-deb -f "$deb" Package)" = varnelle ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libhunspell; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Version)" ] || fail "no version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
# No maintainer scripts: the MIME and desktop databases follow by their packages' triggers.
dpkg-deb --ctrl-tarfile "$deb" | tar -t > "$work/control"
grep -Eq 'postinst|prerm|postrm|preinst' "$work/control" && fail "the package has maintainer scripts"
# The desktop entry as installed names the program where the package puts it.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/varnelle.desktop > "$work/entry"
grep -qxF 'Exec="/usr/bin/varnelle" %f' "$work/entry" ||
  fail "the desktop entry does not start /usr/bin/varnelle"

# The packages that keep the MIME and desktop databases, where this machine has them, watch the
# folders the package fills: their triggers run when it comes and goes.
for watch in shared-mime-info:/usr/share/mime/packages desktop-file-utils:/usr/share/applications; do
  triggers=/var/lib/dpkg/info/${watch%%:*}.triggers
  [ -f "$triggers" ] || continue
  grep -Eqx "interest(-noawait)? ${watch#*:}" "$triggers" || fail "${watch%%:*} does not watch ${watch#*:}"
  grep -q "^${watch#*:}/" "$work/files" || fail "the package puts nothing in ${watch#*:}"
done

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
