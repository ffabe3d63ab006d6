# End-to-end harness, sourced by the *_e2e.sh tests: runs the real program on a copy of the demo game
# under the current X display (scripts/with-display.sh provides Xvfb), with HOME in a temporary folder,
# and plays it through xdotool like a player.
#
#   e2e_setup BINARY BUILD_DIR     copies the demo into a fresh working folder, makes a fresh HOME
#   e2e_copy_demo                  replaces the game's folder by a fresh copy of the demo, whose frame cap
#                                  is E2E_FRAME_CAP (20 when unset)
#   e2e_fresh_game                 e2e_copy_demo, and an empty HOME with the game's save folder
#   e2e_display                    without a display, makes one: an Xvfb screen of QUILLMERE_SCREEN's
#                                  size (1280x1024 when unset), as e2e_screen
#   e2e_launch [WRAPPER...]        e2e_display, then starts the game (through the wrapper command when one
#                                  is given, e.g. a debugger with "--args", or env) without waiting
#                                  (E2E_PID); its standard output goes to $E2E_ROOT/output.txt, its
#                                  standard error to $E2E_ROOT/errors.txt
#   e2e_wait_window [WRAPPER...]   waits for the window of the game so started (E2E_WINDOW)
#   e2e_start [WRAPPER...]         e2e_launch, then e2e_wait_window
#   e2e_wait_log TEXT [SECONDS]    waits until the game's log holds the text (fails after the time)
#   e2e_wait_menu [SECONDS]        waits until the main menu shows its book, after the start splash screen
#                                  (fails after the time, default 60 s)
#   e2e_no_start_splash            leaves the start splash screen out of the game's data, for tests of the
#                                  main menu's own first moments
#   e2e_wait_file FILE [SECONDS]   waits until the file exists (fails when the game ends first or after the time)
#   e2e_tower_ticks LUA            the tower room's background sequence, which ticks about once a second
#                                  while chapter 1 runs, runs LUA at each tick (its number in `tick`) and
#                                  then notes the tick for e2e_wait_tick
#   e2e_tower_ticks_on_return      the tower room's background sequence, which ends when the hall is left,
#                                  plays again each time the hall is entered (so that e2e_lua works after
#                                  a trip out of the hall)
#   e2e_wait_tick N [SECONDS]      waits until the tower has ticked N times (fails when the game ends first
#                                  or after the time, default 30 s)
#   e2e_screenshot NAME            captures the screen into $E2E_SHOTS/NAME.png
#   e2e_await_shot NAME SECONDS CHECK...
#                                  captures NAME again and again until the command CHECK... (given the
#                                  shot's name) succeeds; fails (status 1, after CHECK's own words) when it
#                                  does not within the time or the game ends
#   e2e_lua_commands [LUA]         e2e_tower_ticks running the Lua that e2e_lua hands over at the next tick,
#                                  then LUA
#   e2e_ticks_everywhere           the tower's background sequence plays again whenever it ends, so that its
#                                  ticks go on (and e2e_lua works) while other scenes show
#   e2e_chapter_notes              starts chapter 1 from Lua and gives the game's Lua e2e_note(TEXT), which
#                                  adds TEXT as a line to $E2E_ROOT/notes.txt
#   e2e_heard TEXT SECONDS         whether the game noted TEXT within that time
#   e2e_lua LUA [SECONDS]          has the running game run LUA at the tower's next tick and waits until it
#                                  has (fails when the game ends first or after the time, default 30 s)
#   e2e_lua_send LUA               hands LUA over like e2e_lua without waiting (for an effect too short to
#                                  be missed); e2e_lua_wait [SECONDS] then waits until it has run
#   e2e_close_window               closes the window as a player would
#   e2e_wait_exit [SECONDS]        waits for the game to end; its exit code in E2E_EXIT
#   e2e_user_file NAME             path of a file in the game's user folder
#   e2e_fail MESSAGE               prints the message and the log, ends the test with failure
#   e2e_record_sound               the game's sound goes through OpenAL Soft's wave driver into
#                                  $E2E_RECORDING (rewritten at each start); the music, the steps, the
#                                  door's creak and the voices are marked first (e2e_mark_sound), each with
#                                  its own pitch (E2E_MARKS), so that the tests hear them apart
#   e2e_mark_sound FILE PITCH VOLUME
#                                  the game's sound FILE (a path below its data folder, WAV or Ogg Vorbis)
#                                  becomes a steady tone of that pitch (Hz) and volume (0..1), as long as
#                                  the sound was and with its channels and rate
#   e2e_screen WIDTHxHEIGHT        from here on the display is a new Xvfb screen of that size (the game's
#                                  full-screen window takes the screen's size); it ends with the test
#   e2e_colour_near SHOT X Y R G B [TOLERANCE]
#                                  whether the screenshot's pixel has about that colour (0..255, default
#                                  tolerance 40); says what it saw when not
#   e2e_mean_colour SHOT WIDTH HEIGHT LEFT TOP
#                                  "r g b" (0..255), the mean colour of that rectangle
#   e2e_colours_near "R G B" "R G B" [TOLERANCE]
#                                  whether the two colours are about equal (default tolerance 30)
#   e2e_changed_pixels SHOT OTHER WIDTH HEIGHT LEFT TOP [THRESHOLD]
#                                  how many pixels of that rectangle differ by more than the threshold
#                                  (default 20%) between the two screenshots
#   e2e_count_colour SHOT WIDTH HEIGHT LEFT TOP R G B [FUZZ]
#                                  how many pixels of that rectangle have about that colour (0..255,
#                                  default fuzz 10% of the colour space)
#   e2e_count_colours SHOT WIDTH HEIGHT LEFT TOP FUZZ "R G B"...
#                                  the pixels of the box near any of the colours, all together
#   e2e_ink_box SHOT WIDTH HEIGHT LEFT TOP [THRESHOLD]
#                                  "width left top" of the pixels brighter than the threshold (default
#                                  50%) in that rectangle, relative to it; "0" when there are none
#   e2e_colour_box SHOT WIDTH HEIGHT LEFT TOP R G B [FUZZ]
#                                  "width left top" of the pixels of about that colour in that rectangle,
#                                  relative to it; width 0 when there are none
#   e2e_colour_extent SHOT WIDTH HEIGHT LEFT TOP R G B [FUZZ]
#                                  "width height left top" of the same pixels
#   e2e_saved_offset SAVE CHARACTER
#                                  the character's saved "offset" ("x y z") in the save file; nothing when
#                                  it holds none
#   e2e_apart "X Y Z" "X Y Z" DISTANCE
#                                  whether the two places lie more than the distance apart seen from above
#   e2e_recorded_seconds           how many seconds $E2E_RECORDING holds so far
#   e2e_first_heard PITCH...       the second at which each pitch (Hz) is first heard in $E2E_RECORDING
#                                  (a 50 ms window where its level passes 0.05), "none" for one never
#                                  heard; on one line, in the order given
#   e2e_quicksave_and_close        quicksaves (the file in E2E_QUICKSAVE), closes the window and fails
#                                  unless the game then ends with exit code 0
#   e2e_pointer                    the arrow colour of the pointer shown ("RRGGBB"); E2E_POINTERS holds the
#                                  demo's by name
#   e2e_await_pointer SECONDS [not] NAME...
#                                  waits until the pointer shown is one of the demo's named pointers (with
#                                  "not": none of them); status 1 after the time, the last colour seen in
#                                  E2E_POINTER_SEEN (fails when the game ends first)
#   e2e_splashes_shown             how often the game's log says a splash shows
#   e2e_click_through_end_splash N once the log says a splash shows after the N shown before, clicks through
#                                  the end splash's pictures as a player may, until the game has ended
set -euo pipefail

e2e_setup() {
    E2E_BINARY=$(realpath "$1")
    E2E_BUILD=$(realpath "$2")
    E2E_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-e2e.XXXXXX")
    E2E_GAME="$E2E_ROOT/game"
    E2E_HOME="$E2E_ROOT/home"
    E2E_SHOTS=${E2E_SHOTS:-$E2E_ROOT/shots}
    mkdir -p "$E2E_HOME" "$E2E_SHOTS"
    e2e_copy_demo
    trap e2e_cleanup EXIT
}

# The games of two tests share two cores: drawn in software at the demo's 60 frames a second, one game
# alone keeps more than one and a half of them busy; at 20 it needs less than one. What the tests check
# goes by the game's clock, not by its frames.
E2E_FRAME_CAP=${E2E_FRAME_CAP:-20}

e2e_copy_demo() {
    rm -rf "$E2E_GAME"
    cp -a "$E2E_BUILD/demo" "$E2E_GAME"
    grep -q "<fpscap>60</fpscap>" "$E2E_GAME/config.xml" || e2e_fail "no frame cap in the demo's config.xml"
    sed -i "s|<fpscap>60</fpscap>|<fpscap>$E2E_FRAME_CAP</fpscap>|" "$E2E_GAME/config.xml"
}

e2e_fresh_game() {
    rm -rf "$E2E_HOME"
    e2e_copy_demo
    mkdir -p "$E2E_HOME" "$(e2e_user_file savegames)"
}

e2e_cleanup() {
    if [[ -n "${E2E_PID:-}" ]] && kill -0 "$E2E_PID" 2>/dev/null; then
        kill -9 "$E2E_PID" 2>/dev/null || true
    fi
    [[ -z "${E2E_XVFB:-}" ]] || kill "$E2E_XVFB" 2>/dev/null || true
    [[ -n "${E2E_KEEP:-}" ]] || rm -rf "$E2E_ROOT"
}

# The pitch and volume that mark each sound whose own is no single tone; a voice not named here speaks at
# the last one's.
declare -A E2E_MARKS=(
    [sound/artefaktthema.ogg]="440 0.5" [sound/tower.ogg]="660 0.5" [sound/yard.ogg]="770 0.5"
    [sound/credits_music.ogg]="1100 0.5" [sound/door_creak.wav]="880 0.6"
    [sound/menue_klick_ok.wav]="1320 0.5" [sound/menue_klick_fail.wav]="330 0.5" [sound/blaettern_01.wav]="990 0.5"
    [sound/step_stone.ogg]="1480 0.6" [sound/step_wood.ogg]="370 0.6"
    [lang/de/chapter1/speech/keeper_tower.wav]="550 0.8" [lang/de/chapter1/speech/keeper_open.wav]="495 0.8"
    [lang/de/chapter1/speech/keeper_tale.wav]="1100 0.8" [lang/de/chapter1/speech/*.wav]="600 0.8"
)

# Making a mark takes five programs, and the tests mark the same sounds alike: each mark is made once per
# sound's content and kept in the build folder for every test after.
e2e_mark_sound() {
    local file="$E2E_GAME/data/$1" marks="$E2E_BUILD/e2e-marks" sum mark
    [[ -f $file ]] || e2e_fail "no sound $1 to mark"
    sum=$(cksum <"$file")
    mark="$marks/${sum// /-}-$2-$3.${file##*.}"
    if [[ ! -f $mark ]]; then
        mkdir -p "$marks"
        e2e_make_mark "$file" "$2" "$3" "$mark.$$"
        mv "$mark.$$" "$mark" # whole or not at all, for a test marking the same sound at once
    fi
    cp "$mark" "$file"
}

e2e_make_mark() {
    local file=$1 seconds channels rate tone="$E2E_ROOT/mark.wav"
    seconds=$(soxi -D "$file") && channels=$(soxi -c "$file") && rate=$(soxi -r "$file") ||
        e2e_fail "no sound $file to mark"
    sox -q -n -r "$rate" -b 16 -c "$channels" "$tone" synth "$seconds" sine "$2" vol "$3" fade 0.005 "$seconds" 0.02
    case $file in
    *.ogg) oggenc -Q -q 3 -o "$4" "$tone" && rm -f "$tone" ;;
    *) mv "$tone" "$4" ;;
    esac
}

# Two programs a sound still cost seconds on cores busy with two games: the marked sounds of a recording are
# also kept together, under one checksum of all their sources and marks, and copied into the game at once.
e2e_record_sound() {
    local data="$E2E_GAME/data" sound file key kept
    local -A marks=()
    for sound in "${!E2E_MARKS[@]}"; do
        [[ $sound == *'*'* ]] || marks[$sound]=${E2E_MARKS[$sound]}
    done
    for file in "$data"/lang/de/chapter1/speech/*.wav; do
        sound=${file#"$data/"}
        [[ -n ${marks[$sound]:-} ]] || marks[$sound]=${E2E_MARKS[lang/de/chapter1/speech/*.wav]}
    done
    key=$({ (cd "$data" && cksum -- "${!marks[@]}") && for sound in "${!marks[@]}"; do
        echo "$sound ${marks[$sound]}"
    done; } | cksum) || e2e_fail "a sound to mark is missing"
    kept="$E2E_BUILD/e2e-marks/set-${key// /-}"
    mkdir -p "$E2E_BUILD/e2e-marks"
    # Tests started at once on a fresh build would each make the same set: the first makes it while the
    # others wait for it.
    {
        flock 9
        if [[ ! -d $kept ]]; then
            for sound in "${!marks[@]}"; do
                e2e_mark_sound "$sound" ${marks[$sound]}
            done
            mkdir -p "$kept.$$"
            (cd "$data" && cp --parents -- "${!marks[@]}" "$kept.$$/")
            mv -T "$kept.$$" "$kept" # whole or not at all, for a test ended while making it
        fi
    } 9>"$kept.lock"
    cp -r "$kept/." "$data/"
    E2E_RECORDING="$E2E_ROOT/recording.wav"
    printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$E2E_RECORDING" >"$E2E_ROOT/alsoft.conf"
    export ALSOFT_CONF="$E2E_ROOT/alsoft.conf"
    unset ALSOFT_DRIVERS # it would override the configuration
}

e2e_user_file() {
    echo "$E2E_HOME/Documents/Quillmere/$1"
}

e2e_fail() {
    echo "FAIL: $*" >&2
    local log
    log=$(e2e_user_file welk.log)
    [[ -f "$log" ]] && tail -n 40 "$log" >&2
    [[ -f "$E2E_ROOT/output.txt" ]] && tail -n 40 "$E2E_ROOT/output.txt" >&2
    [[ -f "$E2E_ROOT/errors.txt" ]] && tail -n 40 "$E2E_ROOT/errors.txt" >&2
    exit 1
}

# The GL driver leaks from libraries that OGRE unloads at shutdown, where no suppression can name them;
# the unit tests keep the leak check on for our own code.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

e2e_display() {
    [[ -n "${DISPLAY:-}" ]] || e2e_screen "${QUILLMERE_SCREEN:-1280x1024}"
}

e2e_launch() {
    e2e_display
    (cd "$E2E_GAME" && HOME="$E2E_HOME" exec "$@" "$E2E_BINARY") >"$E2E_ROOT/output.txt" 2>"$E2E_ROOT/errors.txt" &
    E2E_PID=$!
}

e2e_start() {
    e2e_launch "$@"
    e2e_wait_window "$@"
}

e2e_wait_window() {
    # A wrapper's child owns the window; the screen is this test's own, so the title alone finds it.
    local owner=(--pid "$E2E_PID")
    [[ $# -eq 0 ]] || owner=()
    E2E_WINDOW=""
    for _ in $(seq 600); do
        E2E_WINDOW=$(xdotool search --onlyvisible "${owner[@]}" --name '^The Quillmere$' 2>/dev/null | head -n 1 || true)
        [[ -n "$E2E_WINDOW" ]] && return 0
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended before its window appeared"
        sleep 0.1
    done
    e2e_fail "no window 'The Quillmere' after 60 s"
}

e2e_wait_log() {
    local text=$1 seconds=${2:-60} log
    log=$(e2e_user_file welk.log)
    for _ in $(seq $((seconds * 10))); do
        grep -qF -- "$text" "$log" 2>/dev/null && return 0
        sleep 0.1
    done
    e2e_fail "no '$text' in the log after $seconds s"
}

e2e_wait_menu() {
    e2e_wait_log "menu shown" "${1:-60}"
}

e2e_no_start_splash() {
    local minigames="$E2E_GAME/data/screensaver/minigames.tdf"
    sed -i '/<minigame name="startsplash"/,/<\/minigame>/d' "$minigames"
    ! grep -q startsplash "$minigames" || e2e_fail "the start splash screen was not left out"
}

e2e_wait_file() {
    local file=$1 seconds=${2:-30}
    for _ in $(seq $((seconds * 10))); do
        [[ -e $file ]] && return 0
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended by itself"
        sleep 0.1
    done
    e2e_fail "no $file after $seconds s"
}

# Waits until the game's standard output holds at least COUNT lines that start with PREFIX: a slow frame
# must not merge the next step's input with this one.
e2e_await_output() {
    local prefix=$1 count=$2 seconds=${3:-60}
    for _ in $(seq $((seconds * 10))); do
        (($(grep -c -F -- "$prefix" "$E2E_ROOT/output.txt" 2>/dev/null || true) >= count)) && return 0
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended by itself"
        sleep 0.1
    done
    e2e_fail "fewer than $count lines '$prefix' from the game within $seconds s"
}

e2e_tower_ticks() {
    local sequence="$E2E_GAME/pimb/chapter1/sequences/tower_ambience.xml"
    sed -i 's|_globals.tower_ticks = (_globals.tower_ticks or 0) + 1|& e2e_on_tick(_globals.tower_ticks)|' "$sequence"
    grep -q e2e_on_tick "$sequence" || e2e_fail "the tower's sequence was not extended"
    cat >>"$E2E_GAME/pimb/Functions.lua" <<LUA
function e2e_on_tick(tick)
    $1
    local file = io.open("$E2E_ROOT/ticks.txt", "a")
    file:write("tick ", tick, "\n")
    file:close()
end
LUA
}

e2e_tower_ticks_on_return() {
    local tower="$E2E_GAME/pimb/chapter1/charts/tower.scxml"
    sed -i 's|<state id="door">|&<transition event="scene.Enter" target="ambience"/>|' "$tower"
    grep -q '<state id="door"><transition' "$tower" || e2e_fail "the tower's chart was not extended"
}

e2e_wait_tick() {
    local seconds=${2:-30}
    for _ in $(seq $((seconds * 10))); do
        grep -qx "tick $1" "$E2E_ROOT/ticks.txt" 2>/dev/null && return 0
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended by itself"
        sleep 0.1
    done
    e2e_fail "no tick $1 of the tower within $seconds s"
}

# The screen as it stands last before the tower's tick NEXT: what the tick before switched is drawn by
# then however slowly frames come, and nothing of tick NEXT yet (its line is written before its frame).
e2e_screenshot_before_tick() {
    local name=$1 next=$2 seconds=${3:-30} candidate="$E2E_SHOTS/.$1.png"
    for _ in $(seq $((seconds * 4))); do
        e2e_capture "$candidate"
        if grep -qx "tick $next" "$E2E_ROOT/ticks.txt" 2>/dev/null; then
            [[ -e "$E2E_SHOTS/$name.png" ]] || e2e_fail "tick $next came before a screenshot of $name"
            rm -f "$candidate"
            return 0
        fi
        mv "$candidate" "$E2E_SHOTS/$name.png"
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended by itself"
    done
    e2e_fail "no tick $next within $seconds s"
}

e2e_screenshot() {
    e2e_capture "$E2E_SHOTS/$1.png"
}

# Shots are taken again and again beside the running game, whose cores they share: our own tool writes the
# screen's pixels unfiltered with the fastest compression, in a fraction of ImageMagick's import's time,
# and renames the file into place whole, so that a check may read it at once.
e2e_capture() {
    "$(dirname "$E2E_BINARY")/screen_shot" "$1"
}

e2e_await_shot() {
    local name=$1 seconds=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    while true; do
        e2e_screenshot "$name"
        "$@" "$name" 2>/dev/null && return 0
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended by itself"
        ((SECONDS < deadline)) || break
        sleep 0.1
    done
    "$@" "$name" || true
    return 1
}

e2e_lua_commands() {
    cat >>"$E2E_GAME/pimb/Functions.lua" <<LUA
function e2e_run_command()
    local file = io.open("$E2E_ROOT/command.lua")
    if not file then return end
    file:close()
    local ran, failure = pcall(dofile, "$E2E_ROOT/command.lua")
    if not ran then
        file = io.open("$E2E_ROOT/command_failure.txt", "w")
        file:write(tostring(failure))
        file:close()
    end
    os.remove("$E2E_ROOT/command.lua")
end
LUA
    e2e_tower_ticks "e2e_run_command() ${1:-}"
}

e2e_ticks_everywhere() {
    local chart="$E2E_GAME/pimb/chapter1/charts/tower.scxml"
    local again='<script>sendcmd("game", "PlayBackgroundSequence", "scenes_tower", "ambience", 1)</script>'
    sed -i "s|<state id=\"door\">|&<transition event=\"sequence.Done\">$again</transition><transition event=\"game.Started\">$again</transition>|" \
        "$chart"
    grep -q 'event="sequence.Done">' "$chart" || e2e_fail "the tower's chart was not extended"
}

e2e_chapter_notes() {
    echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
    e2e_lua_notes
}

e2e_heard() {
    for _ in $(seq $(($2 * 10))); do
        grep -qxF -- "$1" "$E2E_ROOT/notes.txt" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

e2e_lua() {
    e2e_lua_send "$1"
    e2e_lua_wait "${2:-30}"
}

e2e_lua_send() {
    E2E_LUA=$1
    printf '%s\n' "$1" >"$E2E_ROOT/command.new"
    mv "$E2E_ROOT/command.new" "$E2E_ROOT/command.lua"
}

e2e_lua_wait() {
    local seconds=${1:-30}
    for _ in $(seq $((seconds * 10))); do
        if [[ ! -e $E2E_ROOT/command.lua ]]; then
            [[ ! -e $E2E_ROOT/command_failure.txt ]] ||
                e2e_fail "'$E2E_LUA' failed: $(cat "$E2E_ROOT/command_failure.txt")"
            return 0
        fi
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended by itself"
        sleep 0.1
    done
    e2e_fail "the game did not run '$E2E_LUA' within $seconds s"
}

e2e_close_window() {
    "$(dirname "$E2E_BINARY")/close_window" "$E2E_WINDOW"
}

e2e_wait_exit() {
    local seconds=${1:-60}
    for _ in $(seq $((seconds * 10))); do
        if ! kill -0 "$E2E_PID" 2>/dev/null; then
            E2E_EXIT=0
            wait "$E2E_PID" || E2E_EXIT=$?
            E2E_PID=""
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "the game did not end within $seconds s"
}

e2e_screen() {
    [[ -z "${E2E_XVFB:-}" ]] || kill "$E2E_XVFB" 2>/dev/null || true
    local display_file
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$display_file" 2>/dev/null &
    E2E_XVFB=$!
    for _ in $(seq 100); do
        [[ -s $display_file ]] && break
        sleep 0.1
    done
    [[ -s $display_file ]] || e2e_fail "no Xvfb screen of $1"
    export DISPLAY=":$(head -n 1 "$display_file")"
    rm -f "$display_file"
}

e2e_colour_near() {
    local seen
    seen=$(convert "$E2E_SHOTS/$1.png" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:)
    read -r r g b <<<"$seen"
    local tolerance=${7:-40}
    ((r >= $4 - tolerance && r <= $4 + tolerance && g >= $5 - tolerance && g <= $5 + tolerance &&
        b >= $6 - tolerance && b <= $6 + tolerance)) && return 0
    echo "$1 at $2,$3 is $seen, not $4 $5 $6" >&2
    return 1
}

# The hall's, the study's and the workshop's back walls at (300, 100) of an 800 x 600 screen, fully lit. The
# fade between two locations passes through colours near both, and a click in it is not taken: 16 keeps its
# frames out.
e2e_hall_shows() { e2e_colour_near "$1" 300 100 138 122 102 16; }
e2e_study_shows() { e2e_colour_near "$1" 300 100 96 120 88 16; }
e2e_workshop_shows() { e2e_colour_near "$1" 300 100 100 112 170 16; }

e2e_mean_colour() {
    convert "$E2E_SHOTS/$1.png" -crop "${2}x${3}+${4}+${5}" +repage -resize 1x1\! \
        -format "%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]" info:
}

e2e_colours_near() {
    local r1 g1 b1 r2 g2 b2
    read -r r1 g1 b1 <<<"$1"
    read -r r2 g2 b2 <<<"$2"
    local t=${3:-30}
    ((r1 >= r2 - t && r1 <= r2 + t && g1 >= g2 - t && g1 <= g2 + t && b1 >= b2 - t && b1 <= b2 + t))
}

e2e_changed_pixels() {
    convert "$E2E_SHOTS/$1.png" "$E2E_SHOTS/$2.png" -crop "${3}x${4}+${5}+${6}" +repage \
        -compose difference -composite -colorspace gray -threshold "${7:-20}%" -format "%[fx:int(mean*w*h+0.5)]" info:
}

e2e_count_colour() {
    e2e_count_colours "$1" "$2" "$3" "$4" "$5" "${9:-10}" "$6 $7 $8"
}

# One reading of the shot serves every colour: the shots of a busy test are many. Each colour's pixels turn
# magenta, all others black; the mean red then counts them.
e2e_count_colours() {
    local rgb r g b counts=()
    for rgb in "${@:7}"; do
        read -r r g b <<<"$rgb"
        counts+=('(' mpr:box -fuzz "$6%" -fill magenta -opaque "rgb($r,$g,$b)" -fill black +opaque magenta ')')
    done
    convert "$E2E_SHOTS/$1.png" -crop "${2}x${3}+${4}+${5}" +repage -write mpr:box +delete "${counts[@]}" \
        -format '%[fx:int(mean.r*w*h+0.5)]\n' info: | awk '{ total += $1 } END { print total + 0 }'
}

e2e_ink_box() {
    convert "$E2E_SHOTS/$1.png" -crop "${2}x${3}+${4}+${5}" +repage -colorspace gray -threshold "${6:-50}%" \
        -format '%@' info: 2>/dev/null | sed -E 's/^([0-9]+)x[0-9]+\+([0-9]+)\+([0-9]+)$/\1 \2 \3/'
}

e2e_colour_box() {
    local width left top
    read -r width _ left top <<<"$(e2e_colour_extent "$@")"
    echo "$width $left $top"
}

e2e_colour_extent() {
    # Every other pixel turns black first, so that white of the picture's own does not count.
    convert "$E2E_SHOTS/$1.png" -crop "${2}x${3}+${4}+${5}" +repage -fuzz "${9:-10}%" \
        -fill black +opaque "rgb($6,$7,$8)" -fill white -opaque "rgb($6,$7,$8)" -format '%@' info: 2>/dev/null |
        sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/'
}

e2e_saved_offset() {
    sed -n "s/.*<$2 offset=\"\([^\"]*\)\".*/\1/p" "$1" | head -n 1
}

e2e_apart() {
    local ax az bx bz
    read -r ax _ az <<<"$1"
    read -r bx _ bz <<<"$2"
    awk -v a="$ax" -v b="$az" -v c="$bx" -v d="$bz" -v r="$3" 'BEGIN { exit !(((c - a) ^ 2 + (d - b) ^ 2) > r ^ 2) }'
}

e2e_recorded_seconds() {
    # Stereo 32-bit floats at 44.1 kHz after a 44-byte header (OpenAL Soft's wave file, platform notes).
    awk -v bytes="$(stat -c %s "$E2E_RECORDING")" 'BEGIN { printf "%.2f", (bytes - 44) / 8 / 44100 }'
}

e2e_first_heard() {
    "$(dirname "$E2E_BINARY")/tone_timeline" "$E2E_RECORDING" "$@" | awk -v pitches=$# '
        { for (i = 2; i <= pitches + 1; ++i) if ($i > 0.05 && !(i in first)) first[i] = $1 }
        END { for (i = 2; i <= pitches + 1; ++i) printf "%s%s", (i in first ? first[i] : "none"), (i <= pitches ? " " : "\n") }'
}

e2e_quicksave_and_close() {
    E2E_QUICKSAVE="$(e2e_user_file savegames)/_system.tsg"
    e2e_lua 'sendcmd("tarq", "quicksave")'
    e2e_wait_file "$E2E_QUICKSAVE" 30
    e2e_close_window
    e2e_wait_exit 60
    [[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"
}

# The game's Lua gets e2e_note(TEXT), which appends the text as a line to $E2E_ROOT/notes.txt; e2e_notes
# prints the lines noted so far, each followed by a blank.
e2e_lua_notes() {
    cat >>"$E2E_GAME/pimb/Functions.lua" <<LUA
function e2e_note(text)
    local file = io.open("$E2E_ROOT/notes.txt", "a")
    file:write(text, "\n")
    file:close()
end
LUA
}

e2e_notes() {
    tr '\n' ' ' <"$E2E_ROOT/notes.txt" 2>/dev/null || true
}

e2e_splashes_shown() {
    local count
    count=$(grep -c "splash shown" "$(e2e_user_file welk.log)" 2>/dev/null || true)
    echo "${count:-0}"
}

# Each click ends a picture's stay; a click before the splash shows would go to the menu.
e2e_click_through_end_splash() {
    for _ in $(seq 600); do
        (($(e2e_splashes_shown) > $1)) && break
        kill -0 "$E2E_PID" 2>/dev/null || return 0
        sleep 0.1
    done
    (($(e2e_splashes_shown) > $1)) || return 0
    for _ in $(seq 300); do
        kill -0 "$E2E_PID" 2>/dev/null || return 0
        xdotool click 1 2>/dev/null || true
        sleep 0.2
    done
}

# The demo's pointers each draw their arrow in a colour of their own: "wait" from the request of a scene
# change until the curtain has opened, "skip" while the player may not act, "leave" over an exit in the
# border (before all others), "use" and "take" over what may be used or taken.
declare -A E2E_POINTERS=([wait]=808080 [skip]=404040 [leave]=30C0F0 [use]=40D040 [take]=F0C020)

e2e_pointer() {
    "$(dirname "$E2E_BINARY")/cursor_colour"
}

e2e_await_pointer() {
    local seconds=$1 wanted=1 name found
    shift
    [[ $1 != not ]] || { wanted=0 && shift; }
    for _ in $(seq $((seconds * 10))); do
        E2E_POINTER_SEEN=$(e2e_pointer)
        found=0
        for name in "$@"; do
            [[ $E2E_POINTER_SEEN != "${E2E_POINTERS[$name]}" ]] || found=1
        done
        ((found != wanted)) || return 0
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended by itself"
        sleep 0.1
    done
    return 1
}
