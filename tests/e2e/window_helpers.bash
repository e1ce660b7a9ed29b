# Sourced after common.bash by the scripts that work the main window with the mouse and keys:
# where its controls are, how to find them on screen, and a game folder to start from.

# <build>/src/tarvolin sits beside <build>/tests, where the stand-in engine is built.
recorder=$(cd "$(dirname "$binary")/.." && pwd)/tests/tarvolin_args_recorder
[ -x "$recorder" ] ||
    fail "the stand-in engine is not built: $recorder (target tarvolin_args_recorder)"

# Where the window places its controls. The origin of a page inside the page control depends on
# the style and the font, so it is measured on screen (measure_page).
readonly pages_left=8 pages_top=35 pages_width=481 pages_height=169
readonly command_line_left=8 command_line_top=210 command_line_width=380
readonly start_center_x=$((394 + 95 / 2)) start_center_y=$((210 + 21 / 2))
readonly combo_height=21
# Relative to the page.
readonly mod_list_left=3 mod_list_top=3 list_width=230 list_height=135 configs_left=239
readonly executable_left=65 executable_top=30 executable_width=405
readonly map_left=65 map_top=57 map_width=324
readonly get_left=395 get_top=57 get_width=75

# Grey levels: text and check marks are darker than ink, frames darker than line, and the
# backgrounds lighter than both.
readonly ink=128 line=230

# `python -c "$runs_py" PICTURE X Y W H AXIS LIMIT GAP` prints, as "first last" lines, the stretches
# of rows (AXIS y) or columns (AXIS x) of the rectangle that hold a pixel darker than LIMIT, joining
# stretches at most GAP apart. PICTURE is an 8-bit grey PGM.
read -r -d '' runs_py <<'PY' || true
import sys

def load(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P5" or fields[3] != b"255":
        sys.exit("not an 8-bit grey PGM: %r" % fields)
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height]

path, x, y, w, h, axis, limit, gap = sys.argv[1:]
x, y, w, h, limit, gap = int(x), int(y), int(w), int(h), int(limit), int(gap)
width, height, pixels = load(path)
columns = range(max(x, 0), min(x + w, width))
rows = range(max(y, 0), min(y + h, height))
if axis == "y":
    marked = [r for r in rows if any(pixels[r * width + c] < limit for c in columns)]
else:
    marked = [c for c in columns if any(pixels[r * width + c] < limit for r in rows)]
found = []
for m in marked:
    if found and m - found[-1][1] <= gap + 1:
        found[-1][1] = m
    else:
        found.append([m, m])
for first, last in found:
    print(first, last)
PY

new_temp_folder
scratch=$new_folder

# Sets found to the stretches (see runs_py) in what the window shows now.
find_runs() {
    local window=$1
    shift
    import -window "$window" -colorspace gray -depth 8 "pgm:$scratch/shot.pgm" 2>/dev/null ||
        fail "cannot read the picture of window $window"
    found=$("$python" -c "$runs_py" "$scratch/shot.pgm" "$@") ||
        fail "cannot measure the picture of window $window"
}
run_count() { if [ -z "$found" ]; then echo 0; else wc -l <<<"$found"; fi; }
# Of stretch N, counted from 1.
run_first() { sed -n "${1}p" <<<"$found" | cut -d' ' -f1; }
run_last() { sed -n "${1}p" <<<"$found" | cut -d' ' -f2; }
run_middle() { echo $((($(run_first "$1") + $(run_last "$1")) / 2)); }

# Whether the window shows text in the rectangle X Y W H.
has_ink() {
    find_runs "$1" "$2" "$3" "$4" "$5" y "$ink" 0
    [ -n "$found" ]
}

# Sets position_x and position_y. With no window manager a window has no frame, so this is where
# its client area starts on the screen.
position_of() {
    local position
    position=$(xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([0-9]*,[0-9]*\).*/\1/p')
    [ -n "$position" ] || fail "no position for window $1"
    position_x=${position%,*}
    position_y=${position#*,}
}

# Clicks at a point of the main window. A measurement that found nothing must not turn into a
# click somewhere.
click() {
    [[ $1 =~ ^[0-9]+$ && $2 =~ ^[0-9]+$ ]] || fail "nowhere to click: '$1','$2'"
    xdotool mousemove "$((window_x + $1))" "$((window_y + $2))" click 1
}

# Sets page_x and page_y to the current page's origin in the window. Looking up from just below
# the page control, the last frames met are the page's bottom edge and then the mod list's;
# looking in from the left, the page's left edge and then the mod list's.
measure_page() {
    local column=$((pages_left + mod_list_left + list_width - 30)) count
    find_runs "$main" "$column" "$pages_top" 1 "$((pages_height + 3))" y "$line" 0
    count=$(run_count)
    [ "$count" -ge 2 ] || fail "no page frame below the tabs: $(echo $found)"
    page_y=$(($(run_first $((count - 1))) - (mod_list_top + list_height - 1)))
    find_runs "$main" 0 "$((page_y + 100))" "$((pages_left + 20))" 1 x "$line" 0
    [ "$(run_count)" -ge 2 ] || fail "no list frame right of the page frame: $(echo $found)"
    page_x=$(($(run_first 2) - mod_list_left))
    # Were the origin wrong, every click below would land somewhere else: the config list's frame
    # must be where it puts it.
    find_runs "$main" 0 "$((page_y + 100))" "$((page_x + configs_left + 2))" 1 x "$line" 0
    grep -qx "$((page_x + configs_left)) $((page_x + configs_left))" <<<"$found" ||
        fail "the config list is not where page origin $page_x,$page_y puts it: $(echo $found)"
}

# Sets popup to a visible window of the program other than the main window.
other_window() {
    popup=$(visible_windows "$program" | grep -vx "$main" | head -n 1) || true
    [ -n "$popup" ]
}
only_main_window() { [ "$(visible_windows "$program")" = "$main" ]; }

# Opens the drop-down at page-relative LEFT,TOP that is WIDTH wide, waits until it lists COUNT
# entries, points at entry INDEX (from 1) and takes it with Return.
#
# For a moment after it opens, a drop-down ignores button releases, so that the release of the
# opening click does not pick the entry under the pointer; a click on an entry would be ignored as
# well if it came too soon, and how soon is too soon depends on how fast the program runs. Pointing
# highlights an entry whenever it comes, and Return takes the highlighted one. The pointer leaves
# the list first: the entry it opened under may be the one wanted, and pointing at it again without
# a move would not be seen.
pick_from_drop_down() {
    local left=$1 top=$2 width=$3 count=$4 index=$5
    click "$((page_x + left + width / 2))" "$((page_y + top + combo_height / 2))"
    wait_for "the drop-down at $left,$top did not open" other_window
    xdotool mousemove 0 0
    entries_listed() {
        find_runs "$popup" 0 0 "$width" 1000 y "$ink" 0
        [ "$(run_count)" -eq "$count" ]
    }
    wait_for "the drop-down at $left,$top does not list $count entries" entries_listed
    local entry_y
    entry_y=$(run_middle "$index")
    position_of "$popup"
    xdotool mousemove "$((position_x + width / 2))" "$((position_y + entry_y))"
    # The highlight is a band across the whole entry, so it shows at the right end of the list too,
    # where no entry's text reaches. Some styles shade it from top to bottom, and a row or two of
    # the shading may come out lighter than ink.
    highlighted() {
        find_runs "$popup" "$((width - 40))" 0 30 1000 y "$ink" 2
        [ "$(run_count)" -eq 1 ] && [ "$(run_first 1)" -le "$entry_y" ] &&
            [ "$entry_y" -le "$(run_last 1)" ]
    }
    wait_for "entry $index of the drop-down at $left,$top did not get highlighted" highlighted
    xdotool key Return
    wait_for "the drop-down at $left,$top did not close" only_main_window
}

# What a closed drop-down shows, as stretches of text along its line.
shown_text() {
    find_runs "$main" "$((page_x + $1 + 3))" "$((page_y + $2 + 3))" "$(($3 - 30))" \
        "$((combo_height - 6))" x "$ink" 0
    echo "$found"
}

# Sets game to a game folder with maps in the base game and in one mod, two configs in the mod,
# the stand-in engine as the only engine, and the program.
make_start_folder() {
    new_temp_folder
    game=$new_folder
    mkdir "$game/baseq3" "$game/defrag"
    "$python" - "$game" <<'PY'
import sys
import zipfile

game = sys.argv[1]
for archive, maps in [("baseq3/pak0.pk3", ["q3dm17", "q3dm1"]),
                      ("defrag/zz-defrag.pk3", ["st1"])]:
    with zipfile.ZipFile(game + "/" + archive, "w") as pk3:
        for name in maps:
            pk3.writestr("maps/" + name + ".bsp", b"IBSP")
PY
    : >"$game/defrag/a.cfg"
    : >"$game/defrag/b.cfg"
    write_catalogue "$game"
    cp "$recorder" "$game/quake3.x86"
    chmod 755 "$game/quake3.x86"
    cp "$binary" "$game/tarvolin"
}

# The mod list's row (from 1) of a mod folder: mods are listed by folder name, letters compared
# as capitals and everything else by its code, names the same but for case by their code.
mod_row() {
    "$python" - "$game" "$1" <<'PY'
import glob
import os
import sys

game, wanted = sys.argv[1:]
mods = [e for e in os.listdir(game) if os.path.isdir(os.path.join(game, e))
        and glob.glob(glob.escape(os.path.join(game, e)) + "/*.pk3")]
def capitals(name):
    return "".join(c.upper() if len(c.upper()) == 1 else c for c in name)
mods.sort(key=lambda name: (capitals(name), name))
print(mods.index(wanted) + 1)
PY
}

start_and_measure() {
    start_program "$game"
    program=$started_pid
    wait_for_window "$program" "the main window never appeared"
    main=$window_list
    [ "$(wc -l <<<"$main")" -eq 1 ] || fail "expected one window at start-up, got: $(echo $main)"
    # Measuring a window not yet drawn would find nothing.
    screenshot "$main" "$scratch/drawn.png"
    position_of "$main"
    window_x=$position_x
    window_y=$position_y
    measure_page
}

configs_listed() {
    find_runs "$main" "$((page_x + configs_left + 2))" "$((page_y + mod_list_top + 2))" \
        "$((list_width - 4))" "$((list_height - 4))" y "$ink" 0
    [ "$(run_count)" -eq 2 ]
}

# On the Game Mods page; leaves found at the rows of the mod's two configs. The first mod listed
# is chosen at start, and it may be this one.
pick_mod() {
    local row
    row=$(mod_row defrag) || fail "defrag is not among the game folder's mods"
    find_runs "$main" "$((page_x + mod_list_left + 2))" "$((page_y + mod_list_top + 2))" \
        "$((list_width - 4))" "$((list_height - 4))" y "$ink" 0
    [ "$(run_count)" -eq 2 ] || fail "the mod list shows $(run_count) rows, not 2: $(echo $found)"
    click "$((page_x + mod_list_left + list_width / 2))" "$(run_middle "$row")"
    wait_for "the mod's two configs were not listed" configs_listed
}

game_options_shown() {
    has_ink "$main" "$((page_x + get_left + 3))" "$((page_y + get_top + 3))" \
        "$((get_width - 6))" "$((combo_height - 6))"
}

show_game_options() {
    game_options_shown && fail "the Get button shows before its page was picked"
    # The tab captions, each a stretch of text in the band above the page's top frame, which lies
    # just above the page's origin.
    find_runs "$main" "$pages_left" "$pages_top" "$pages_width" "$((page_y - 4 - pages_top))" x \
        "$ink" 8
    [ "$(run_count)" -ge 2 ] || fail "tab captions not found: $(echo $found)"
    click "$(run_middle 2)" "$(((pages_top + page_y) / 2))"
    wait_for "the Game Options page did not come up" game_options_shown
}

engine_shown() {
    [ -n "$(shown_text "$executable_left" "$executable_top" "$executable_width")" ]
}

# The only engine is chosen at start; the player picks it all the same.
pick_engine() {
    wait_for "the engine box does not show the engine chosen at start" engine_shown
    pick_from_drop_down "$executable_left" "$executable_top" "$executable_width" 1 1
    wait_for "the engine box does not show the engine" engine_shown
}

# On the Game Options page.
list_and_pick_map() {
    local placeholder
    placeholder=$(shown_text "$map_left" "$map_top" "$map_width")
    [ -n "$placeholder" ] || fail "the map box shows nothing"
    click "$((page_x + get_left + get_width / 2))" "$((page_y + get_top + combo_height / 2))"
    # The placeholder, then q3dm1, q3dm17 and st1: sorted, from both archives. Before Get the list
    # holds the placeholder alone.
    pick_from_drop_down "$map_left" "$map_top" "$map_width" 4 3
    map_changed() { [ "$(shown_text "$map_left" "$map_top" "$map_width")" != "$placeholder" ]; }
    wait_for "the map box still shows the placeholder" map_changed
}

# With found at the config rows (configs_listed): sets row_top and row_bottom to config row N (from
# 1), and box_left, box_right and box_y to its check box, all in window coordinates. A tick would
# join the box's sides, so the sides are measured across row M (N when not given), which must not
# be ticked; the boxes of all rows stand in one column.
measure_check_box() {
    local unticked=${2:-$1}
    row_top=$(run_first "$1")
    row_bottom=$(run_last "$1")
    box_y=$(((row_top + row_bottom) / 2))
    local across=$((($(run_first "$unticked") + $(run_last "$unticked")) / 2))
    # The check box is the first frame on the row, left of the name; across its middle only its
    # two sides are drawn.
    find_runs "$main" "$((page_x + configs_left + 2))" "$across" "$((list_width - 4))" 1 x \
        "$line" 0
    [ "$(run_count)" -ge 3 ] || fail "no check box on config row $unticked: $(echo $found)"
    box_left=$(run_last 1)
    box_right=$(run_first 2)
}

check_box_ticked() {
    has_ink "$main" "$((box_left + 1))" "$row_top" "$((box_right - box_left - 1))" \
        "$((row_bottom - row_top + 1))"
}

text_typed() {
    has_ink "$main" "$((command_line_left + 3))" "$((command_line_top + 3))" \
        "$((command_line_width - 30))" "$((combo_height - 6))"
}

# Whether the stand-in engine was started once, in the game folder, outside the launcher's session,
# with exactly these arguments; says what differs when not.
engine_arguments_are() {
    "$python" - "$game/args-recorded.txt" "$(cd "$game" && pwd -P)" "$$" "$@" <<'PY'
import os
import sys

path, folder, test_pid, *expected = sys.argv[1:]
data = open(path, "rb").read()
records, pos = [], 0
while pos < len(data):
    colon = data.index(b":", pos)
    end = colon + 1 + int(data[pos:colon])
    if data[end:end + 1] != b"\n":
        sys.exit("malformed record at byte %d of %s" % (pos, path))
    records.append(data[colon + 1:end].decode())
    pos = end + 1
if len(records) < 3:
    sys.exit("too few records: %r" % records)
started_in, _parent, session, *arguments = records
problems = []
if started_in != folder:
    problems.append("started in %r, not in the game folder %r" % (started_in, folder))
# The launcher runs in this script's session; the game must not, so that closing the player's
# terminal does not end it.
if int(session) == os.getsid(int(test_pid)):
    problems.append("the engine runs in the launcher's session %s" % session)
if arguments != expected:
    problems.append("arguments\n  %r\nnot\n  %r" % (arguments, expected))
for problem in problems:
    print(problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
}
