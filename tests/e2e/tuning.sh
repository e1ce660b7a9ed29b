# The tuning page with the mouse: pick a cvar, step it up twice with the up-down, drag the track bar
# to its end and step down once, Save; the mod's config holds exactly the value changed. Another mod
# shows its own values, and coming back shows the saved one again.
source "$(dirname "$0")/common.bash"
source "$here/window_helpers.bash"
hold_display

# Relative to the page.
readonly table_left=3 table_top=0 table_height=113 key_width=165 value_width=67
readonly up_down_left=226 up_down_top=116 up_down_width=15 up_down_height=23
readonly bar_left=3 bar_top=120 bar_width=160 bar_height=45
readonly save_left=323 save_top=118 save_width=70 save_height=20

show_page() {
    find_runs "$main" "$pages_left" "$pages_top" "$pages_width" "$((page_y - 4 - pages_top))" x \
        "$ink" 8
    [ "$(run_count)" -ge "$1" ] || fail "tab captions not found: $(echo $found)"
    click "$(run_middle "$1")" "$(((pages_top + page_y) / 2))"
}

# Sets found to the stretches of text down the key column: the title and one per cvar. The line
# under the title is as dark as text, but thinner than any line of text.
table_rows() {
    find_runs "$main" "$((page_x + table_left + 4))" "$((page_y + table_top + 1))" \
        "$((key_width - 8))" "$((table_height - 2))" y "$ink" 0
    found=$(awk '$2 - $1 >= 2' <<<"$found")
}
morvex_shown() {
    table_rows
    [ "$(run_count)" -eq 3 ]
}

# What the value cell of cvar row N (from 1) shows, as stretches of text across it.
value_cell() {
    local rows=$found
    table_rows
    local top bottom
    top=$(run_first $(($1 + 1)))
    bottom=$(run_last $(($1 + 1)))
    # A value that no config sets is drawn in a placeholder's grey, lighter than ink.
    find_runs "$main" "$((page_x + table_left + key_width + 2))" "$top" "$((value_width - 4))" \
        "$((bottom - top + 1))" x "$line" 0
    echo "$found"
    found=$rows
}

select_cvar_row() {
    table_rows
    click "$((page_x + table_left + key_width / 2))" "$(run_middle $(($1 + 1)))"
}

up_down() {
    local y=$((page_y + up_down_top + up_down_height / 4))
    [ "$1" = down ] && y=$((page_y + up_down_top + up_down_height * 3 / 4))
    click "$((page_x + up_down_left + up_down_width / 2))" "$y"
}

saved() {
    local config=$game/defrag/morvex_config.cfg
    [ -f "$config" ] && cmp -s "$config" <(printf '%s\r\n' "$@")
}

make_start_folder
start_and_measure
pick_mod
show_page 3
wait_for "the tuning page did not come up with its two cvars" morvex_shown

select_cvar_row 1
up_down up
up_down up
# The thumb stands at position 2 of 44, near the left end of the bar, at the top of the part the
# page shows; dragging it past the right end takes it to the maximum.
thumb_x=$((page_x + bar_left + 8 + (bar_width - 16) * 2 / 44))
thumb_y=$((page_y + bar_top + 15))
screenshot "$main" "$screenshots/tuning_before_drag.png"
xdotool mousemove "$((window_x + thumb_x))" "$((window_y + thumb_y))" mousedown 1
for x in 40 80 120 160 200; do
    xdotool mousemove "$((window_x + page_x + bar_left + x))" "$((window_y + thumb_y))"
    sleep 0.05
done
xdotool mouseup 1
up_down down
screenshot "$main" "$screenshots/tuning.png"
click "$((page_x + save_left + save_width / 2))" "$((page_y + save_top + save_height / 2))"
# Only the value the player changed: cg_fov, which no config set, stays the game's.
wait_for "Save did not write '$(cat "$game/defrag/morvex_config.cfg" 2>/dev/null)'" saved \
    'seta com_maxfps "245"'

# Selecting the other cvar takes the highlight off the saved one, so its text can be compared.
select_cvar_row 2
saved_value_shown() { [ -n "$(value_cell 1)" ] && [ "$(value_cell 1)" = "$shown" ]; }
sleep 0.2
shown=$(value_cell 1)
[ -n "$shown" ] || fail "the saved cvar's value cell shows nothing"

# The mod's configs now include the saved morvex_config.cfg, which Save made.
three_configs_listed() {
    find_runs "$main" "$((page_x + configs_left + 2))" "$((page_y + mod_list_top + 2))" \
        "$((list_width - 4))" "$((list_height - 4))" y "$ink" 0
    [ "$(run_count)" -eq 3 ]
}
show_page 1
wait_for "the Game Mods page did not list the saved config" three_configs_listed
find_runs "$main" "$((page_x + mod_list_left + 2))" "$((page_y + mod_list_top + 2))" \
    "$((list_width - 4))" "$((list_height - 4))" y "$ink" 0
defrag_row=$(mod_row defrag)
other_row=$((3 - defrag_row))
click "$((page_x + mod_list_left + list_width / 2))" "$(run_middle "$other_row")"
show_page 3
other_value_shown() { [ -n "$(value_cell 1)" ] && [ "$(value_cell 1)" != "$shown" ]; }
wait_for "another mod still shows the saved value" other_value_shown

show_page 1
wait_for "the Game Mods page did not come up" has_ink "$main" \
    "$((page_x + mod_list_left + 2))" "$((page_y + mod_list_top + 2))" 20 20
find_runs "$main" "$((page_x + mod_list_left + 2))" "$((page_y + mod_list_top + 2))" \
    "$((list_width - 4))" "$((list_height - 4))" y "$ink" 0
click "$((page_x + mod_list_left + list_width / 2))" "$(run_middle "$defrag_row")"
wait_for "the mod's configs were not listed again" three_configs_listed
show_page 3
wait_for "coming back to the mod does not show the saved value" saved_value_shown
screenshot "$main" "$screenshots/tuning_back.png"
echo "PASS"
