# A mod whose description cannot be opened: start-up shows one error box and, once it is
# dismissed, ends with code 0 without the main window ever appearing.
source "$(dirname "$0")/common.bash"

make_game_folder
# Permission bits do not stop root, and the tests may run as root; a FIFO is refused by any user.
mkfifo "$game/defrag/description.txt"

watch_maps
start_program "$game"
program=$started_pid

wait_for_window "$program" "no window appeared"
box=$window_list
[ "$(wc -l <<<"$box")" -eq 1 ] || fail "expected only the error box, got windows: $(echo $box)"
[ "$(xdotool getwindowname "$box")" = "Tarvolin" ] ||
    fail "the box is titled '$(xdotool getwindowname "$box")'"
[ "$(window_size "$box")" != "497x239" ] || fail "the main window appeared instead of an error box"
grep -qx _NET_WM_WINDOW_TYPE_DIALOG <<<"$(window_types "$box")" ||
    fail "window $box is not a dialog: $(window_types "$box")"

screenshot "$box" "$screenshots/startup_error.png"

# OK is the default button. The box may be gone before xdotool sends the key release, which it then
# reports as an error; the exit code below tells whether the key did its work.
xdotool key --window "$box" Return 2>/dev/null || true
wait_exit "$program"
[ "$exit_code" -eq 0 ] || fail "dismissing the error exited with $exit_code, not 0"

stop_watching_maps
[ "$mapped_windows" = "$box" ] ||
    fail "windows mapped: '$(echo $mapped_windows)'; only the error box $box should have been"
echo "PASS"
