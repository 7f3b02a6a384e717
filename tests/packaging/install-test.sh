#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed programs and files: the
# converter runs there, finds the manual and the sample log in the prefix (also when the prefix
# is moved), writes its settings into a temporary XDG config folder, the window answers --version
# without a display, and the desktop entry, AppStream metadata, MIME type and man pages pass
# their own tools.
set -euo pipefail
build=$1

fail() { echo "FEHLER: $*" >&2; exit 1; }
expect_eq() { [ "$1" == "$2" ] || fail "$3: erwartet '$2', bekommen '$1'"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

app=de.kolvanto.Kolvanto
for file in bin/kolvanto-cli bin/kolvanto share/kolvanto/KVHelp.rtf share/kolvanto/Beispielfahrt.txt \
    share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
    share/icons/hicolor/scalable/apps/$app.svg share/mime/packages/kolvanto.xml \
    share/man/man1/kolvanto.1.gz share/man/man1/kolvanto-cli.1.gz share/doc/kolvanto/copyright; do
    [ -f "$prefix/$file" ] || fail "$file fehlt"
done

export XDG_CONFIG_HOME=$work/config HOME=$work/home
cli=$prefix/bin/kolvanto-cli
expect_eq "$("$cli" --version)" "$("$build/bin/kolvanto-cli" --version)" "kolvanto-cli --version"
expect_eq "$("$prefix/bin/kolvanto" --version)" "kolvanto $("$cli" --version | cut -d' ' -f2)" "kolvanto --version"

paths() {
    printf 'Einstellungsdatei: %s\nHandbuch: %s\nBeispiel-Log: %s' "$XDG_CONFIG_HOME/Kolvanto/Kolvanto.Ini" \
        "$1/share/kolvanto/KVHelp.rtf" "$1/share/kolvanto/Beispielfahrt.txt"
}
expect_eq "$("$cli" --paths)" "$(paths "$prefix")" "kolvanto-cli --paths"

# The installed converter gives the bytes the built one gives, from the installed sample log.
sample=$prefix/share/kolvanto/Beispielfahrt.txt
args=(--decimal-separator , --time-separator : -f csv)
"$build/bin/kolvanto-cli" --ini /dev/null "${args[@]}" "$sample" >"$work/built.csv"
"$cli" "${args[@]}" "$sample" >"$work/installed.csv"
cmp "$work/built.csv" "$work/installed.csv" || fail "die installierte Fassung liefert andere Bytes"

# Settings go to the XDG config folder, made on the first write, and later runs read them.
[ ! -e "$XDG_CONFIG_HOME" ] || fail "der Einstellungsordner ist vor dem ersten Schreiben da"
"$cli" --save-settings --set Setup.DiM=5000
[ -f "$XDG_CONFIG_HOME/Kolvanto/Kolvanto.Ini" ] || fail "keine Einstellungsdatei im XDG-Ordner"
"$build/bin/kolvanto-cli" --ini /dev/null --set Setup.DiM=5000 "${args[@]}" "$sample" >"$work/built.csv"
"$cli" "${args[@]}" "$sample" >"$work/installed.csv"
cmp "$work/built.csv" "$work/installed.csv" || fail "die gespeicherten Einstellungen gelten nicht"

# A moved prefix still finds its data, relative to the program.
mv "$prefix" "$work/woanders"
expect_eq "$("$work/woanders/bin/kolvanto-cli" --paths)" "$(paths "$work/woanders")" "verschobenes Präfix"
prefix=$work/woanders

# The licence: GPL-3.0-or-later in the AppStream metadata and in the machine-readable copyright
# file, which also names the licence of every test log the source tree carries.
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$prefix/share/metainfo/$app.metainfo.xml" ||
    fail "die AppStream-Daten nennen nicht GPL-3.0-or-later"
copyright=$prefix/share/doc/kolvanto/copyright
head -n1 "$copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "copyright ist nicht maschinenlesbar"
grep -qx "License: GPL-3.0+" "$copyright" || fail "copyright nennt GPL-3.0+ nicht"
source=$(cd "$(dirname "$0")/../.." && pwd)
cmp -s "$source/COPYING" /usr/share/common-licenses/GPL-3 || [ ! -f /usr/share/common-licenses/GPL-3 ] ||
    fail "COPYING ist nicht der Text der GPL 3"
for log in "$source"/tests/data/real/*.nmea; do
    name=$(basename "$log")
    covered=
    while read -r pattern; do
        # shellcheck disable=SC2053
        [[ "tests/data/real/$name" == $pattern ]] && covered=yes
    done < <(sed -n 's/^Files: \(tests\/data\/real\/.*\)$/\1/p' "$copyright")
    [ -n "$covered" ] || fail "copyright nennt die Lizenz von tests/data/real/$name nicht"
    grep -q "^| \`$name\` |" "$source/tests/data/real/SOURCES.md" || fail "SOURCES.md nennt $name nicht"
done

desktop-file-validate "$prefix/share/applications/$app.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null ||
    appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml"

# The MIME type: a log named *.nmea, and one found by its first bytes.
mkdir -p "$work/mime/packages"
cp "$prefix/share/mime/packages/kolvanto.xml" "$work/mime/packages/"
update-mime-database "$work/mime" >/dev/null 2>&1
grep -qx 'application/x-nmea:\*\.nmea' "$work/mime/globs" || fail "*.nmea ist nicht application/x-nmea"
grep -qx 'application/x-nmea:\*\.nma' "$work/mime/globs" || fail "*.nma ist nicht application/x-nmea"
grep -aq "application/x-nmea" "$work/mime/magic" && grep -aq "\$GN" "$work/mime/magic" || fail "keine Magie für NMEA-Logs"

for page in kolvanto kolvanto-cli; do
    text=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -P cat -l "$prefix/share/man/man1/$page.1.gz" 2>"$work/man.err")
    [ ! -s "$work/man.err" ] || fail "man $page: $(cat "$work/man.err")"
    grep -q "^       $page - NMEA-Logs in Routendaten umwandeln" <<<"$text" || fail "man $page: kein NAME"
    grep -q "Kolvanto.Ini" <<<"$text" || fail "man $page: keine FILES"
done
grep -q -- "--save-settings" <(LC_ALL=C.UTF-8 man -P cat -l "$prefix/share/man/man1/kolvanto-cli.1.gz") ||
    fail "man kolvanto-cli: die Optionen fehlen"
echo "installiert und geprüft"
