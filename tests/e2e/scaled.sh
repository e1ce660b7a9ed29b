# The main window at 200%, as on a high-density screen: twice the size in screen pixels, with the
# same layout; its picture is the README's 2x picture.
source "$(dirname "$0")/common.bash"

export QT_SCALE_FACTOR=2
make_game_folder
# Something in both lists: the first mod listed, osp, is the one picked at start.
echo DeFRaG >"$game/defrag/description.txt"
mkdir "$game/osp"
: >"$game/osp/zz.pk3"
for config in autoexec.cfg binds.cfg hud.cfg; do
    echo 'seta com_maxfps "125"' >"$game/osp/$config"
done
start_program "$game"
wait_for_window "$started_pid" "the main window never appeared at 200%"
window=$window_list
[ "$(window_size "$window")" = "994x478" ] || fail "window size at 200% is $(window_size "$window")"
[ "$(xdotool getwindowname "$window")" = "Tarvolin" ] ||
    fail "window title is '$(xdotool getwindowname "$window")'"
# Qt hands the window manager the icon's pictures drawn for the doubled scale: 64 pixels of the
# normal scale are 128 here.
sizes=$("$python" "$here/x11.py" icon "$window")
grep -qx 128x128 <<<"$sizes" || fail "no 128x128 window icon at 200%: $(echo $sizes)"
screenshot "$window" "$screenshots/window-2x.png"
[ "$(identify -format '%wx%h' "$screenshots/window-2x.png")" = "994x478" ] ||
    fail "the picture is $(identify -format '%wx%h' "$screenshots/window-2x.png")"

"$python" "$here/x11.py" close "$window"
wait_exit "$started_pid"
[ "$exit_code" -eq 0 ] || fail "closing the window exited with $exit_code, not 0"
echo "PASS"
