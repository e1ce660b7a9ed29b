# Sourced by the end-to-end scripts: run as `bash <script> <built tarvolin> <screenshot folder>`.
# Not a test of its own (ctest registers *.sh only). Each script gets an X server of its own with no
# window manager.

set -euo pipefail

binary=${1:?usage: $0 <built tarvolin> <screenshot folder>}
screenshots=${2:?usage: $0 <built tarvolin> <screenshot folder>}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The system's own: a version manager's shim in PATH can take a second to start.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

# Only reached when something is wrong; sanitizer builds on a loaded machine start slowly.
deadline_seconds=45
# Only for a build with LeakSanitizer: what system libraries leak must not hide the program's own.
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp:print_suppressions=0

started_pids=()
temp_folders=()
xvfb_pid=

cleanup() {
    local pid
    for pid in "${started_pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    for pid in "${started_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    # Asked, not killed, so that it removes its lock file and socket.
    if [ -n "$xvfb_pid" ]; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ ${#temp_folders[@]} -gt 0 ]; then
        rm -rf "${temp_folders[@]}"
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Sets new_folder; not called through $( ), so that the clean-up learns of the folder.
new_temp_folder() {
    new_folder=$(mktemp -d)
    temp_folders+=("$new_folder")
}

# The program keeps its map name index in the user's cache folder: each test has its own instead.
new_temp_folder
export XDG_CACHE_HOME=$new_folder

# A cvar catalogue beside the program, as a player's game folder has it; without one the program
# says at start that the tuning page is unavailable.
write_catalogue() {
    printf '%s\r\n' '[cvars]' 'count=2' 'cvar0=com_maxfps' 'cvar1=cg_fov' \
        '[com_maxfps]' 'min=30' 'max=250' 'inc=5' 'description=Frames per second\ncapped here' \
        '[cg_fov]' 'min=90' 'max=130' 'inc=1' 'description=Field of view' >"$1/cvarlist.ini"
}

# Sets game to a game folder as a player has it: the game's own folder, a mod, and a copy of the
# program (which reads descriptions from its own folder, so a link to the build tree would look
# elsewhere).
make_game_folder() {
    new_temp_folder
    game=$new_folder
    mkdir "$game/baseq3" "$game/defrag"
    : >"$game/baseq3/x.pk3"
    : >"$game/defrag/zz.pk3"
    write_catalogue "$game"
    cp "$binary" "$game/tarvolin"
}

# xvfb-run -a picks a display number by looking for a free one and then starting the server, so
# two started at the same moment (ctest -j) can end up sharing one X server, and one of them then
# stops it under the other's feet. Xvfb -displayfd takes a free number itself, atomically.
start_private_display() {
    new_temp_folder
    local ready=$new_folder/display number=
    mkfifo "$ready"
    Xvfb -displayfd 3 -ac -nolisten tcp -screen 0 1280x1024x24 3>"$ready" \
        >"$new_folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t "$deadline_seconds" number <"$ready" || true
    [ -n "$number" ] || fail "Xvfb did not start: $(cat "$new_folder/xvfb.log")"
    export DISPLAY=:$number
}

# Starts the program in the game folder with a runtime folder of its own, so that tests running in
# parallel never share the lock; sets started_pid and started_runtime. A second argument gives the
# runtime folder of an earlier start: the same user session.
start_program() {
    local game=$1 runtime=${2:-}
    if [ -z "$runtime" ]; then
        new_temp_folder
        runtime=$new_folder
    fi
    (cd "$game" && XDG_RUNTIME_DIR=$runtime exec ./tarvolin) &
    started_pid=$!
    started_pids+=("$started_pid")
    started_runtime=$runtime
}

# Runs the command until it succeeds; fails the test with the reason when the deadline passes.
wait_for() {
    local reason=$1
    shift
    local end=$((SECONDS + deadline_seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || fail "$reason (waited ${deadline_seconds} s)"
        sleep 0.05
    done
}

is_gone() { ! kill -0 "$1" 2>/dev/null; }

# Waits for the process to end and sets exit_code; the process must be a child of this shell.
wait_exit() {
    wait_for "process $1 did not exit" is_gone "$1"
    exit_code=0
    wait "$1" || exit_code=$?
}

visible_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }
has_visible_window() { [ -n "$(visible_windows "$1")" ]; }

# Sets window_list to the visible windows of the started program once it has one.
wait_for_window() {
    local pid=$1
    shown_or_gone() { has_visible_window "$pid" || is_gone "$pid"; }
    wait_for "$2" shown_or_gone
    if is_gone "$pid"; then
        wait_exit "$pid"
        fail "$2: the program exited with $exit_code"
    fi
    window_list=$(visible_windows "$pid")
}

window_size() {
    xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: //p'
}

window_types() { "$python" "$here/x11.py" type "$1"; }

# Records every top-level window mapped on the display from now until stop_watching_maps, so that
# a window shown only for a moment is seen too.
watch_maps() {
    new_temp_folder
    maps_file=$new_folder/maps
    "$python" "$here/x11.py" maps >"$maps_file" &
    maps_pid=$!
    started_pids+=("$maps_pid")
    wait_for "the map watcher did not start" grep -sqx ready "$maps_file"
}

# Sets mapped_windows to the windows mapped since watch_maps, one a line; keeps exit_code.
stop_watching_maps() {
    local program_exit_code=${exit_code:-}
    kill -USR1 "$maps_pid"
    wait_exit "$maps_pid"
    [ "$exit_code" -eq 0 ] || fail "the map watcher failed with $exit_code"
    exit_code=$program_exit_code
    mapped_windows=$(grep -vx ready "$maps_file" || true)
}

# Keeps a client connected to the display until the script ends. The server resets itself each
# time its last client leaves and turns away a program that connects meanwhile ("could not connect
# to display"); every xdotool call is a client that comes and goes, so polling for a window while
# the program starts would otherwise race its connection.
hold_display() {
    new_temp_folder
    local ready=$new_folder/hold
    "$python" "$here/x11.py" hold >"$ready" &
    started_pids+=($!)
    wait_for "the display holder did not start" grep -sqx ready "$ready"
}

# A screenshot of the window once something is drawn in it: a window just mapped is one colour.
screenshot() {
    local window=$1 file=$2
    mkdir -p "$screenshots"
    drawn() {
        import -window "$window" "$file" 2>/dev/null &&
            [ "$(identify -format '%k' "$file")" -gt 8 ]
    }
    wait_for "window $window was never drawn" drawn
}

start_private_display

# The standard rules as the engine receives them: they follow the "+set" that ends the mod's
# argument ("defrag+set"), and the record-name format keeps its quotes.
standard_rules=(
    timescale 1 +set g_synchronousClients 1 +set pmove_fixed 0
    +set pmove_msec 8 +set sv_fps 125 +set com_maxfps 125 +set g_speed 320 +set g_gravity 800
    +set g_knockback 1000 +set sv_cheats 0
    +set df_ar_format '"$map.$-route[$gt.$phys.$-mode]$m.$-s.$-ms($pl.$plc)"'
)
