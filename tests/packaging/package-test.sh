#!/usr/bin/env bash
# Builds the Debian package from the build folder with CPack and inspects it: its name, its
# files, and the dependencies dpkg-shlibdeps found.
set -euo pipefail
build=$1

fail() { echo "FEHLER: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }

version=$("$build/bin/kolvanto-cli" --version | cut -d' ' -f2)
deb=$work/kolvanto_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "kein $(basename "$deb"): $(ls "$work")"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
app=de.kolvanto.Kolvanto
for file in ./usr/bin/kolvanto ./usr/bin/kolvanto-cli ./usr/share/kolvanto/KVHelp.rtf \
    ./usr/share/kolvanto/Beispielfahrt.txt ./usr/share/applications/$app.desktop \
    ./usr/share/metainfo/$app.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/$app.svg \
    ./usr/share/mime/packages/kolvanto.xml ./usr/share/man/man1/kolvanto.1.gz \
    ./usr/share/man/man1/kolvanto-cli.1.gz ./usr/share/doc/kolvanto/copyright \
    ./usr/share/doc/kolvanto/changelog.gz; do
    grep -qx -- "$file" <<<"$files" || fail "$file fehlt im Paket"
done
! grep -q -- "Kolvanto.Ini" <<<"$files" || fail "das Paket bringt eine Kolvanto.Ini mit"

info=$(dpkg-deb -I "$deb")
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" == kolvanto ] || fail "Package: $(field Package)"
[ "$(field Version)" == "$version" ] || fail "Version: $(field Version)"
[ -n "$(field Maintainer)" ] || fail "kein Maintainer"
[ "$(field Section)" == science ] || fail "Section: $(field Section)"
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    grep -q "\b$library\b (>=" <<<"$depends" || fail "Depends ohne $library: $depends"
done
grep -q "^ Description: convert NMEA logs" <<<"$info" || fail "keine Beschreibung"
echo "Paket $(basename "$deb") geprüft"
