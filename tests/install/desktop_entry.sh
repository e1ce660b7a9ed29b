# `cmake --install` into a game folder: the program, its icons and a menu entry that starts it
# there, checked with the desktop's own tools (desktop-file-validate, and GLib's launcher, which a
# GNOME or Xfce menu uses). Run as `bash desktop_entry.sh <build folder>`.
set -euo pipefail

build=${1:?usage: $0 <build folder>}
build=$(cd "$build" && pwd)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in desktop-file-validate gio identify; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The value of a key in the entry, as written.
key() { sed -n "s/^$1=//p" "$2"; }

# A folder name with characters that the entry format and a shell give a meaning to.
game="$work/Quake III Arena \$HOME \"q\" \`x\` 'y' ; &"
cmake --install "$build" --prefix "$game" >"$work/install.log" 2>&1 ||
    fail "install failed: $(cat "$work/install.log")"

[ -x "$game/tarvolin" ] || fail "the program is not installed into the game folder"
entry=$game/tarvolin.desktop
[ -f "$entry" ] || fail "no tarvolin.desktop in the game folder"
# Neither a program (it would be listed as an engine) nor a folder holding a .pk3 (a mod).
[ ! -x "$entry" ] || fail "the entry is executable"
[ -z "$(find "$game" -name '*.pk3')" ] || fail "the install put an archive into the game folder"

hicolor=$game/share/icons/hicolor
[ -s "$hicolor/scalable/apps/tarvolin.svg" ] || fail "no scalable icon"
for size in 16 32 48 64 128 256; do
    png=$hicolor/${size}x${size}/apps/tarvolin.png
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] ||
        fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$png")"
done

# A catalogue of common cvars for the tuning page; a second install keeps the player's own.
grep -q '^count=[1-9]' "$game/cvarlist.ini" && grep -q '^cvar0=' "$game/cvarlist.ini" ||
    fail "no catalogue of cvars beside the program: $(cat "$game/cvarlist.ini" 2>&1)"
printf '[cvars]\r\ncount=1\r\ncvar0=mine\r\n' >"$game/cvarlist.ini"
cmake --install "$build" --prefix "$game" >"$work/install.log" 2>&1 ||
    fail "a second install failed: $(cat "$work/install.log")"
[ "$(cat "$game/cvarlist.ini")" = "$(printf '[cvars]\r\ncount=1\r\ncvar0=mine\r')" ] ||
    fail "a second install replaced the player's catalogue: $(cat "$game/cvarlist.ini")"

desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry: $(cat "$entry")"
[ "$(key Type "$entry")" = Application ] || fail "Type is '$(key Type "$entry")'"
[ "$(key Name "$entry")" = Tarvolin ] || fail "Name is '$(key Name "$entry")'"
[ "$(key Path "$entry")" = "$game" ] || fail "Path is '$(key Path "$entry")', not the game folder"
[ "$(key Icon "$entry")" = "$hicolor/256x256/apps/tarvolin.png" ] ||
    fail "Icon is '$(key Icon "$entry")'"

# What the player does: copies the entry alone into the applications folder and starts it from
# the menu. A stand-in for the program records where and how it was started.
record=$work/started
printf '#!/bin/sh\n{ pwd; printf "%%s\\n" "$0" "$#"; } >"%s.part" && mv "%s.part" "%s"\n' \
    "$record" "$record" "$record" >"$game/tarvolin"
mkdir -p "$work/data/applications"
cp "$entry" "$work/data/applications/"
(cd / && XDG_DATA_HOME=$work/data gio launch "$work/data/applications/tarvolin.desktop") ||
    fail "GLib cannot start the entry: $(cat "$entry")"
for _ in $(seq 900); do
    [ -f "$record" ] && break
    sleep 0.05
done
[ -f "$record" ] || fail "the menu entry did not start the program"
expected=$(printf '%s\n' "$game" "$game/tarvolin" 0)
[ "$(cat "$record")" = "$expected" ] ||
    fail "started as '$(cat "$record")', expected '$expected' (folder, program, no arguments)"

# A relative --prefix names the folder where cmake runs, and the entry says so in full.
mkdir "$work/here"
(cd "$work/here" && cmake --install "$build" --prefix games/q3 >"$work/install.log" 2>&1) ||
    fail "install with a relative prefix failed: $(cat "$work/install.log")"
relative_entry=$work/here/games/q3/tarvolin.desktop
[ "$(key Path "$relative_entry")" = "$work/here/games/q3" ] ||
    fail "a relative prefix gives Path '$(key Path "$relative_entry")'"
[ "$(key Exec "$relative_entry")" = "\"$work/here/games/q3/tarvolin\"" ] ||
    fail "a relative prefix gives Exec '$(key Exec "$relative_entry")'"

# '%' starts a field code, so it is doubled; the install says that some menus still cannot use it.
percent="$work/100% frags"
cmake --install "$build" --prefix "$percent" >"$work/install.log" 2>&1 ||
    fail "install into a folder with '%' failed: $(cat "$work/install.log")"
desktop-file-validate "$percent/tarvolin.desktop" || fail "the entry for '%' is not valid"
[ "$(key Exec "$percent/tarvolin.desktop")" = "\"$work/100%% frags/tarvolin\"" ] ||
    fail "Exec for '%' is '$(key Exec "$percent/tarvolin.desktop")'"
grep -q "holds a '%'" "$work/install.log" || fail "no warning about '%': $(cat "$work/install.log")"
echo PASS
