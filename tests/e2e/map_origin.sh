# The map drop-down as the player works it after Get: typing into the closed list picks a map by
# the start of its name, and pointing at an entry of the open list shows where that map comes
# from. The picture of that tooltip over the window is the README's.
source "$(dirname "$0")/common.bash"
source "$here/window_helpers.bash"
hold_display

# q3dm17 three times: in two archives of baseq3 and, written in capitals, in the mod's.
make_start_folder
"$python" - "$game" <<'PY'
import sys
import zipfile

game = sys.argv[1]
for archive, maps in [("baseq3/pak8.pk3", ["q3dm17"]),
                      ("defrag/zz-defrag.pk3", ["st1", "Q3DM17"])]:
    with zipfile.ZipFile(game + "/" + archive, "w") as pk3:
        for name in maps:
            pk3.writestr("maps/" + name + ".bsp", b"IBSP")
PY
start_and_measure
pick_mod
show_game_options

placeholder=$(shown_text "$map_left" "$map_top" "$map_width")
[ -n "$placeholder" ] || fail "the map box shows nothing"
click "$((page_x + get_left + get_width / 2))" "$((page_y + get_top + combo_height / 2))"
# Get keeps the focus; the map box is the control before it.
xdotool key shift+Tab
xdotool type --delay 50 st
map_changed() { [ "$(shown_text "$map_left" "$map_top" "$map_width")" != "$placeholder" ]; }
wait_for "typing the start of a map's name into the closed list picked nothing" map_changed
only_main_window || fail "typing into the closed list opened something"

# Open, then typed into: the first q3dm17 is highlighted.
click "$((page_x + map_left + map_width / 2))" "$((page_y + map_top + combo_height / 2))"
wait_for "the map drop-down did not open" other_window
list=$popup
# Away from the list, so that pointing at an entry later is a move the list sees; still over the
# window, as with no window manager the keys go to the window under the pointer.
xdotool mousemove "$((window_x + 2))" "$((window_y + 2))"
# The highlight is a band across the entry; measured where no name reaches and left of the scroll
# bar, which six entries in five rows bring.
highlighted_row() {
    find_runs "$list" "$((map_width - 80))" 0 30 1000 y "$ink" 2
    [ "$(run_count)" -eq 1 ]
}
wait_for "the open list does not highlight the map picked" highlighted_row
picked_y=$(run_middle 1)
moved() { highlighted_row && [ "$(run_middle 1)" != "$picked_y" ]; }
# Keys typed the moment the list shows can come before it holds the keyboard, so the name is typed
# again until the highlight moves; after the pause a new search starts, with the same result.
type_into_list() {
    xdotool type --delay 50 q3dm17
    sleep 0.5
    moved
}
wait_for "typing into the open list did not move the highlight" type_into_list
row_y=$(run_middle 1)

# Pointed at, the entry shows its origins: a heading and the three archives, one a line.
position_of "$list"
xdotool mousemove "$((position_x + map_width / 3))" "$((position_y + row_y))"
tooltip_shown() {
    tip=$(visible_windows "$program" | grep -vx "$main" | grep -vx "$list" | head -n 1) || true
    [ -n "$tip" ]
}
wait_for "pointing at a map showed no tooltip" tooltip_shown
screenshot "$tip" "$scratch/tip.png"
# Inside the tooltip's frame, which is as dark as text.
tip_size=$(window_size "$tip")
find_runs "$tip" 3 3 "$((${tip_size%x*} - 6))" "$((${tip_size#*x} - 6))" y "$ink" 0
[ "$(run_count)" -eq 4 ] || fail "the tooltip shows $(run_count) lines, not 4: $(echo $found)"

# The window, the open list and the tooltip together as on the screen, on white rather than the
# bare screen's black where the tooltip reaches past the window.
rectangles=$(for window in "$main" "$list" "$tip"; do
    position_of "$window"
    echo "$position_x $position_y $(window_size "$window" | tr x ' ')"
done)
[ "$(wc -l <<<"$rectangles")" -eq 3 ] || fail "cannot tell where the windows are: $rectangles"
read -r left top right bottom < <(awk 'NR == 1 { l = $1; t = $2; r = $1 + $3; b = $2 + $4 }
    { if ($1 < l) l = $1; if ($2 < t) t = $2; if ($1 + $3 > r) r = $1 + $3; if ($2 + $4 > b) b = $2 + $4 }
    END { print l, t, r, b }' <<<"$rectangles")
import -window root "$scratch/screen.png" || fail "cannot take a picture of the screen"
layers=()
while read -r x y w h; do
    layers+=("(" "$scratch/screen.png" -crop "${w}x${h}+$x+$y" +repage ")")
    layers+=(-geometry "+$((x - left))+$((y - top))" -composite)
done <<<"$rectangles"
mkdir -p "$screenshots"
convert -size "$((right - left))x$((bottom - top))" xc:white "${layers[@]}" \
    "$screenshots/map-origin.png" || fail "cannot put the picture of the tooltip together"

xdotool key Escape
wait_for "the map drop-down did not close" only_main_window
"$python" "$here/x11.py" close "$main"
wait_exit "$program"
[ "$exit_code" -eq 0 ] || fail "closing the window exited with $exit_code, not 0"
echo "PASS"
