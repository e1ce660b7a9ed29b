# What a player chose comes back the next time: in one run the player picks a mod, ticks a config,
# types a command line, saves the choices as a profile and presses Start; the next run shows the
# same mod, tick, profile and history, and its Start starts the engine with those choices.
source "$(dirname "$0")/common.bash"
source "$here/window_helpers.bash"
hold_display

readonly profiles_left=8 profiles_top=8 profiles_width=481
# On the Program Options page, inside the profiles box at 3,3.
readonly name_left=6 name_top=35 name_width=224 create_left=6 create_top=62 create_height=25

profile_shown() {
    find_runs "$main" "$((profiles_left + 3))" "$((profiles_top + 3))" \
        "$((profiles_width - 30))" "$((combo_height - 6))" x "$ink" 0
    echo "$found"
}

show_program_options() {
    find_runs "$main" "$pages_left" "$pages_top" "$pages_width" "$((page_y - 4 - pages_top))" x \
        "$ink" 8
    [ "$(run_count)" -ge 4 ] || fail "tab captions not found: $(echo $found)"
    click "$(run_middle 4)" "$(((pages_top + page_y) / 2))"
    name_field_shown() {
        find_runs "$main" "$((page_x + name_left))" "$((page_y + name_top + 3))" "$name_width" 1 x \
            "$line" 0
        [ -n "$found" ]
    }
    wait_for "the Program Options page did not come up" name_field_shown
}

# --- First run: choose, keep as a profile, Start ---
make_start_folder
start_and_measure
[ ! -e "$game/Tarvolin.ini" ] || fail "a settings file exists before the first Start"
custom_shown=$(profile_shown)
[ -n "$custom_shown" ] || fail "the profile box shows nothing at start"

pick_mod
measure_check_box 2
click "$(((box_left + box_right) / 2))" "$box_y"
wait_for "the second config's check box did not get ticked" check_box_ticked
click "$((command_line_left + command_line_width / 2))" "$((command_line_top + combo_height / 2))"
xdotool type -- 'set name "Big Wolf"'
wait_for "the typed command line does not show" text_typed

show_program_options
click "$((page_x + name_left + name_width / 2))" "$((page_y + name_top + combo_height / 2))"
xdotool type -- 'wolf'
click "$((page_x + create_left + name_width / 2))" "$((page_y + create_top + create_height / 2))"
profile_named() { [ "$(profile_shown)" != "$custom_shown" ]; }
wait_for "the profile box does not show the new profile" profile_named
wolf_shown=$(profile_shown)
grep -qx 'Profile0=|wolf|quake3.x86|defrag|b.cfg|.' "$game/Tarvolin.ini" ||
    fail "the new profile was not written at once: $(cat "$game/Tarvolin.ini")"
screenshot "$main" "$screenshots/remember_first_run.png"

click "$start_center_x" "$start_center_y"
wait_exit "$program"
[ "$exit_code" -eq 0 ] || fail "a successful start exited with $exit_code, not 0"
wait_for "the engine was not started" test -f "$game/args-recorded.txt"
for expected_line in 'Exe=quake3.x86' 'Mod=defrag' 'Configs=|b.cfg|' 'Profile=wolf' \
    'String0=set name "Big Wolf"' 'String1=' 'Count=1'; do
    grep -qxF "$expected_line"$'\r' "$game/Tarvolin.ini" ||
        fail "Start did not save '$expected_line': $(cat "$game/Tarvolin.ini")"
done
rm "$game/args-recorded.txt"

# --- Second run: everything comes back as the player left it ---
start_and_measure
wait_for "the remembered mod's configs are not listed" configs_listed
rows=$found
measure_check_box 1
check_box_ticked && fail "a config the player never ticked is ticked"
found=$rows
measure_check_box 2 1
check_box_ticked || fail "the remembered config is not ticked"
[ "$(profile_shown)" = "$wolf_shown" ] || fail "the profile box does not show the remembered profile"
text_typed && fail "the command line is not empty at start"
screenshot "$main" "$screenshots/remember_second_run.png"

# The history: the drop-down of the command line lists the line typed in the first run.
click "$((command_line_left + command_line_width - 8))" "$((command_line_top + combo_height / 2))"
wait_for "the command-line history did not open" other_window
history_listed() {
    find_runs "$popup" 0 0 "$((command_line_width - 20))" 1000 y "$ink" 0
    [ "$(run_count)" -eq 1 ]
}
wait_for "the command-line history does not list one line" history_listed
screenshot "$popup" "$screenshots/remember_history.png"
xdotool key Escape
wait_for "the history did not close" only_main_window

show_game_options
wait_for "the engine box does not show the remembered engine" engine_shown

click "$start_center_x" "$start_center_y"
wait_exit "$program"
[ "$exit_code" -eq 0 ] || fail "the second start exited with $exit_code, not 0"
wait_for "the engine was not started the second time" test -f "$game/args-recorded.txt"
expected=(
    +set fs_game defrag+set "${standard_rules[@]}"
    +exec b.cfg +
)
engine_arguments_are "${expected[@]}" || fail "the second run did not start the remembered choices"
echo "PASS"
