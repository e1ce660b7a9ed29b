# What start-up has to tell comes after the window: a mod whose description cannot be opened is
# listed under its folder name and reported once the main window is on screen; started from a
# folder without mods or engines, the player is told where the program looked. Either box, once
# dismissed, leaves the window running.
source "$(dirname "$0")/common.bash"

# Starts the program from FOLDER, waits for the main window and one box over it, checks the box,
# saves its picture as PICTURE, dismisses it and leaves the main window in $main.
box_after_window() {
    local folder=$1 picture=$2
    watch_maps
    (cd "$folder" && XDG_RUNTIME_DIR=$runtime exec "$game/tarvolin") &
    program=$!
    started_pids+=("$program")
    two_windows() { [ "$(visible_windows "$program" | wc -l)" -eq 2 ] || is_gone "$program"; }
    wait_for "the window and the box never stood together" two_windows
    is_gone "$program" && fail "the program ended instead of showing its window"
    stop_watching_maps
    main= box=
    local window
    for window in $(visible_windows "$program"); do
        if [ "$(window_size "$window")" = "497x239" ]; then main=$window; else box=$window; fi
    done
    [ -n "$main" ] || fail "no main window among $(visible_windows "$program")"
    [ -n "$box" ] || fail "no box among $(visible_windows "$program")"
    # The main window was on screen first.
    [ "$(head -n 1 <<<"$mapped_windows")" = "$main" ] ||
        fail "mapped in this order: $(echo $mapped_windows); the main window $main comes first"
    [ "$(xdotool getwindowname "$box")" = "Tarvolin" ] ||
        fail "the box is titled '$(xdotool getwindowname "$box")'"
    grep -qx _NET_WM_WINDOW_TYPE_DIALOG <<<"$(window_types "$box")" ||
        fail "window $box is not a dialog: $(window_types "$box")"
    screenshot "$box" "$screenshots/$picture"
    # OK is the default button. The box may be gone before xdotool sends the key release, which it
    # then reports as an error; what is left on screen tells whether the key did its work.
    xdotool key --window "$box" Return 2>/dev/null || true
    only_main() { [ "$(visible_windows "$program")" = "$main" ]; }
    wait_for "the box did not close, or the window went with it" only_main
}

close_main() {
    "$python" "$here/x11.py" close "$main"
    wait_exit "$program"
    [ "$exit_code" -eq 0 ] || fail "closing the window exited with $exit_code, not 0"
}

make_game_folder
new_temp_folder
runtime=$new_folder
# Permission bits do not stop root, and the tests may run as root; a FIFO is refused by any user.
mkfifo "$game/defrag/description.txt"
box_after_window "$game" startup_description.png
close_main

new_temp_folder
elsewhere=$new_folder
box_after_window "$elsewhere" startup_elsewhere.png
close_main
[ ! -e "$game/Tarvolin.ini" ] || fail "closing the window wrote Tarvolin.ini"
echo "PASS"
