# The main window on a real X server: its title, icon and fixed size, a second start while it is
# open, and a clean exit when the player closes it.
source "$(dirname "$0")/common.bash"

make_game_folder
watch_maps
start_program "$game"
first=$started_pid
session=$started_runtime

wait_for_window "$first" "the main window never appeared"
stop_watching_maps
window=$window_list
[ "$(wc -l <<<"$window")" -eq 1 ] || fail "expected one window at start-up, got: $(echo $window)"
# Also shows that the watcher sees maps, which the second start below relies on.
[ "$mapped_windows" = "$window" ] ||
    fail "start-up mapped '$(echo $mapped_windows)', not just the main window $window"
[ "$(xdotool getwindowname "$window")" = "Tarvolin" ] ||
    fail "window title is '$(xdotool getwindowname "$window")'"
[ "$(window_size "$window")" = "497x239" ] || fail "window size is $(window_size "$window")"
# The program's own icon, at the sizes a window's icon is drawn in, as the window manager gets it.
new_temp_folder
icons=$new_folder
sizes=$("$python" "$here/x11.py" icon "$window" "$icons" | tr '\n' ' ')
[ "$sizes" = "16x16 32x32 48x48 64x64 " ] || fail "the window icon's sizes: $sizes"
rsvg-convert --width=32 --height=32 --output="$icons/drawn.png" "$here/../../desktop/tarvolin.svg"
differing=$(compare -metric AE -fuzz 1% "$icons/32x32.pam" "$icons/drawn.png" null: 2>&1) || true
[ "$differing" = 0 ] ||
    fail "the 32x32 window icon is not the program's icon: $differing pixels differ"
grep -qx _NET_WM_WINDOW_TYPE_NORMAL <<<"$(window_types "$window")" ||
    fail "the main window is not a normal top-level window: $(window_types "$window")"

# Same user session (same runtime folder) and same display: the second copy must leave at once,
# before it maps anything. The first is idle meanwhile, so any window mapped now is the second's.
watch_maps
start_program "$game" "$session"
second=$started_pid
wait_exit "$second"
stop_watching_maps
[ "$exit_code" -eq 1 ] || fail "a second start exited with $exit_code, not 1"
[ -z "$mapped_windows" ] || fail "windows were mapped while the second copy ran: $mapped_windows"
kill -0 "$first" 2>/dev/null || fail "the first instance ended when the second started"
[ "$(visible_windows "$first")" = "$window" ] ||
    fail "the first instance's windows changed: $(visible_windows "$first")"

screenshot "$window" "$screenshots/window.png"

# What a window manager sends when the player clicks the close button.
"$python" "$here/x11.py" close "$window"
wait_exit "$first"
[ "$exit_code" -eq 0 ] || fail "closing the window exited with $exit_code, not 0"
echo "PASS"
