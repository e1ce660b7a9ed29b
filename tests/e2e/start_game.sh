# A player's way into the game with real clicks and keys: pick a mod, tick one of its configs, type
# extra command-line text, pick the engine, list the maps and pick one, press Start. The stand-in
# engine records where and with what it was started, and the launcher must have closed itself.
# Then an engine that cannot be run: Start must say so and leave the window open.
source "$(dirname "$0")/common.bash"
source "$here/window_helpers.bash"
hold_display

# --- The game starts with the player's choices ---
make_start_folder
start_and_measure

pick_mod
measure_check_box 2
check_box_ticked && fail "the second config is ticked before the player ticked it"
click "$(((box_left + box_right) / 2))" "$box_y"
wait_for "the second config's check box did not get ticked" check_box_ticked

text_typed && fail "the command line is not empty at start"
click "$((command_line_left + command_line_width / 2))" "$((command_line_top + combo_height / 2))"
xdotool type -- 'set name "Big Wolf"'
wait_for "the typed command line does not show" text_typed
screenshot "$main" "$screenshots/start_game_mods.png"

show_game_options
pick_engine
list_and_pick_map

screenshot "$main" "$screenshots/start_game.png"
click "$start_center_x" "$start_center_y"
wait_exit "$program"
[ "$exit_code" -eq 0 ] || fail "a successful start exited with $exit_code, not 0"

recorded=$game/args-recorded.txt
wait_for "the engine was not started (no $recorded)" test -f "$recorded"
expected=(
    +set fs_game defrag+set "${standard_rules[@]}"
    +exec b.cfg
    +set name '"Big' 'Wolf"+exec' createmap.tarvolin
)
engine_arguments_are "${expected[@]}" ||
    fail "the engine was not started as the player chose"
cmp -s <(printf 'map q3dm17') "$game/defrag/createmap.tarvolin" ||
    fail "the map command file holds '$(cat "$game/defrag/createmap.tarvolin" 2>/dev/null)'"

# --- An engine that cannot be run: the player is told, and the window stays to choose again ---
make_start_folder
start_and_measure
# With a mod, the engine and a map chosen, Start passes every check it makes before starting the
# engine, and the map command file it writes on the way shows that it got that far: the error can
# only come from the start itself.
pick_mod
show_game_options
pick_engine
list_and_pick_map
# Listed while it could run; now it cannot, as root too: exec needs an execute bit.
chmod 644 "$game/quake3.x86"
click "$start_center_x" "$start_center_y"
wait_for "no error box after a failed start" other_window
box=$popup
[ "$(xdotool getwindowname "$box")" = "Tarvolin" ] ||
    fail "the box is titled '$(xdotool getwindowname "$box")'"
grep -qx _NET_WM_WINDOW_TYPE_DIALOG <<<"$(window_types "$box")" ||
    fail "window $box is not a dialog: $(window_types "$box")"
visible_windows "$program" | grep -qx "$main" || fail "the main window closed on a failed start"
cmp -s <(printf 'map q3dm17') "$game/defrag/createmap.tarvolin" ||
    fail "Start failed before it came to the engine: no map command file"
[ ! -e "$game/args-recorded.txt" ] || fail "something was started from a non-executable engine"
screenshot "$box" "$screenshots/start_fails.png"
# OK is the default button.
xdotool key --window "$box" Return 2>/dev/null || true
wait_for "the error box did not go away" only_main_window
kill -0 "$program" 2>/dev/null || fail "the program ended after a failed start"

"$python" "$here/x11.py" close "$main"
wait_exit "$program"
[ "$exit_code" -eq 0 ] || fail "closing the window exited with $exit_code, not 0"
echo "PASS"
