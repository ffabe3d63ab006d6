#!/usr/bin/env bash
# The demo's whole road as a new player meets it: a 1024 x 768 screen, the sound through OpenAL Soft's
# wave driver, a fresh user folder, and only the pointer and the keys to play with. The game's Lua is
# asked only to tell what it holds (e2e_lua at the tower's ticks), never to act.
#
# The cover shows its title; a click opens the book; "Neues Spiel" and the chapter row start the game in
# the hall. The pointer over the keeper, the key, the door and the torch shows each one's label
# at the bottom: each label as wide as its word in the game's font, on one scale for all of them. A click
# on the key takes it: it leaves the hall, and the pointer where it lay shows no label. The cloth, taken
# from the inventory row onto the key, polishes it. The key, held onto the door, plays the closing
# cutscene: the keeper's voice (495 Hz) and then the hero's (600 Hz) are heard, and each one's subtitle
# (in his colour) stands at least as long as his voice sounds. Then the doorway, which showed the door's
# colour, shows what lies behind it. A right click on the keeper shows the hero's look at him (a subtitle
# in the hero's colour). The arch leads to the yard, where the hero stands inside the picture; the pointer
# over the tower's doorway, the pond and the well shows their labels (on the hall's scale), and a right click
# on the pond shows the hero's look at it. Escape
# opens the book: a save, back to the game, a load of that save, and "Beenden" ends the game with exit
# code 0. A new start offers "Weiterspielen", which brings the game back to the yard with the door open.
# The log of the whole road has no error and no warning.
#
# Screenshots of the open book, the hall, the dialog, the yard and the hero's line on its pond stay in
# BUILD_DIR/e2e-artefacts/road for a person to look at. A check that fails only at the end (the door seen
# open, the hero in the picture) lets the rest of the road be played first.
# Usage: road_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/book.sh"
e2e_setup "$1" "$2"
e2e_screen 1024x768
BOOK_WIDTH=1024
e2e_record_sound

# Screen places on the 1024 x 768 screen. In the hall's first shot: the objects to point at, each with its
# label (LABEL), and where the pointer rests over nothing. The hero, whom the player steers, is not picked.
declare -A PLACE=([keeper]="665 420" [key]="945 685" [door]="480 400" [torch]="290 165")
declare -A LABEL=([keeper]="Turmwächter" [key]="Schlüssel" [door]="Turmtür" [torch]="Fackel")
TARGETS=(keeper key door torch)
# In the yard's first shot: its objects to point at.
declare -A YARD_PLACE=([tower_door]="880 500" [pond]="300 520" [well]="650 595")
declare -A YARD_LABEL=([tower_door]="Turmeingang" [pond]="Teich" [well]="Brunnen")
YARD_TARGETS=(tower_door pond well)
REST="650 250"
# The label's band at the bottom, and a rectangle of the screen's middle for the hall and the yard.
LABEL_BAND="600 34 212 732"
# The inventory row opens with the pointer on the last pixel row; the cloth and the key in it, then the key
# alone (in the middle slot).
ROW_OPEN="512 767"
CLOTH_ICON="480 705"
KEY_ICON="545 680"
KEY_ALONE_ICON="512 690"
# The dialog's second line ("Auf Wiedersehen.").
DIALOG_BYE="150 744"
# After the cutscene, in the shot on the door: the keeper's body right of the brazier's flame and the arch
# to the yard.
KEEPER_AT_DOOR="765 450"
ARCH_AT_DOOR="915 450"
# Colours: the subtitles of the keeper and the hero, the door's teal lintel, the hero's skin.
KEEPER_RGB="255 128 0"
HERO_RGB="60 140 255"
LINTEL_RGB="31 153 158"
HERO_SKIN_RGB="230 184 148"
# The voices' marks (E2E_MARKS): the keeper opening the door, and every line of the hero's.
KEEPER_VOICE=495
HERO_VOICE=600

artefacts="$E2E_BUILD/e2e-artefacts/road"
rm -rf "$artefacts"
mkdir -p "$artefacts"
# keep NAME: the screenshot NAME stays as an artefact of the test.
keep() { cp "$E2E_SHOTS/$1.png" "$artefacts/"; }
late_failures=()

# No autosave of the timer's while the test plays: the one resumed is the quit game's.
sed -i 's|<autosave>[0-9]*</autosave>|<autosave>0</autosave>|' "$E2E_GAME/config.xml"
grep -q "<autosave>0</autosave>" "$E2E_GAME/config.xml" || e2e_fail "no autosave setting in config.xml"
e2e_lua_commands
e2e_ticks_everywhere
answer="$E2E_ROOT/answer.txt"

# ask LUA_EXPRESSION: what the game's Lua makes of it, as a string.
ask() {
    rm -f "$answer"
    e2e_lua "local file = io.open(\"$answer\", \"w\") file:write(tostring($1)) file:close()" 60
    cat "$answer"
}
# await_lua LUA_EXPRESSION SECONDS: waits until the expression is true; fails after the time.
await_lua() {
    local deadline=$((SECONDS + $2))
    until [[ $(ask "$1") == true ]]; do
        ((SECONDS < deadline)) || return 1
        sleep 0.5
    done
}
# move X Y: the pointer there, moved from beside it so that the game sees a move onto it. Before a screenshot
# awaited for what the pointer there shows, which the pointer before did not, nothing more is needed.
move() {
    xdotool mousemove $(($1 + 3)) "$2"
    sleep 0.3
    xdotool mousemove "$1" "$2"
}
# point X Y: the pointer moved there, and the game given the time to see it before a click or a screenshot.
point() {
    move "$1" "$2"
    sleep 0.6
}
label_width() {
    local width
    read -r width _ <<<"$(e2e_ink_box "$1" $LABEL_BAND 75)"
    echo "${width:-0}"
}
has_label() { (($(label_width "$1") > 0)); }
no_label() { (($(label_width "$1") == 0)); }
# point_anew NAME X Y: the pointer over nothing until no label shows, then at X Y until a label shows, in the
# screenshot NAME: a label lags behind the pointer on a loaded machine, and the one before must not count.
point_anew() {
    move $REST
    e2e_await_shot "$1_before" 10 no_label || e2e_fail "a label stays with the pointer over nothing"
    move "$2" "$3"
    e2e_await_shot "$1" 10 has_label
}
# word_width WORD: the word's width in the game's font at 100 points.
word_width() {
    convert -font DejaVu-Sans -pointsize 100 label:"$1" -trim -format %w info:
}
# same_scale "NAME WIDTH WORD_WIDTH"...: whether each label's width against its word's is on one scale for all,
# within a tenth; else fails naming the labels off it.
same_scale() {
    local verdict
    verdict=$(printf '%s\n' "$@" | awk '
        { name[NR] = $1; ratio[NR] = $2 / $3; sum += ratio[NR] }
        END {
            mean = sum / NR
            for (i = 1; i <= NR; ++i) if (ratio[i] < mean * 0.9 || ratio[i] > mean * 1.1) bad = bad " " name[i]
            print bad == "" ? "ok" : "the label of" bad " is not its word"
        }')
    [[ $verdict == ok ]] || e2e_fail "$verdict (label and word widths: $*)"
}
# find_labels PREFIX PLACES LABELS TARGET...: each target's label under the pointer at its place, in the
# screenshot PREFIX+TARGET, added to the widths, all of them on one scale.
find_labels() {
    local prefix=$1 target
    local -n places=$2 labels=$3
    shift 3
    for target; do
        point_anew "$prefix$target" ${places[$target]} || e2e_fail "no label with the pointer over the $target"
        widths+=("$target $(label_width "$prefix$target") $(word_width "${labels[$target]}")")
    done
    same_scale "${widths[@]}"
}
# in_yard_door_open SAVE: whether the save holds a game in the yard with the door open.
in_yard_door_open() {
    grep -q 'currentscene sceneid="scenes_yard"' "$1" && grep -q 'door_open I="S" V="B">true' "$1"
}
# The cover's gold title, on the 800 x 600 screen's places as book.sh counts.
cover_title() { (($(book_pixels "$1" 175 25 430 219 'r > 0.7 && g > 0.55 && b < 0.45') > 300)); }
# The dialog's lines: white text across the bottom.
dialog_lines() { (($(e2e_ink_box "$1" 900 50 50 700 75 | cut -d' ' -f1) > 100)); }
# The inventory row: the cloth's icon, the key's, the polished key's (media/40-gui.sh).
cloth_icon() { (($(e2e_count_colour "$1" 1024 160 0 608 176 48 112 6) > 150)); }
polished() { ! cloth_icon "$1" && (($(e2e_count_colour "$1" 1024 160 0 608 64 224 208 6) > 150)); }
# The lintel's box ("width left top") in a screenshot, and whether it is as wide as the shot on the door
# shows it.
lintel() { e2e_colour_box "$1" 1024 768 0 0 $LINTEL_RGB 6; }
close_on_door() { (($(lintel "$1" | cut -d' ' -f1) > 330)); }
# The hero's subtitle: his colour's pixels grown over those of the shot before, from above his head, which
# the eye-height camera shows at the picture's middle, down; the window above stays out.
hero_speaks() { (($(e2e_count_colour "$1" 1024 558 0 210 $HERO_RGB 8) > before_blue + 100)); }
hero_silent() { ! hero_speaks "$1"; }

e2e_start
e2e_wait_menu
e2e_await_shot cover 20 cover_title || e2e_fail "the cover shows no title"
book_open
keep open
book_click newgame
book_click chapter
e2e_wait_tick 2 90

# The hall: each object's label under the pointer, none over nothing.
point $REST
e2e_await_shot hall 20 no_label || e2e_fail "a label shows with the pointer over nothing in the hall"
keep hall
widths=()
find_labels over_ PLACE LABEL "${TARGETS[@]}"

# The dialog: a click on the keeper, the hero walks over and the panel rises; "Auf Wiedersehen." ends it.
point ${PLACE[keeper]}
xdotool click 1
e2e_await_shot dialog 30 dialog_lines || e2e_fail "no dialog with the keeper"
keep dialog
# The lines may show while a line is still spoken: a click then only cuts it short, so the farewell is
# clicked again until the dialog ends.
for _ in 1 2 3 4; do
    point $DIALOG_BYE
    xdotool click 1
    point $REST
    e2e_await_shot dialog_gone 8 no_label && break
done
no_label dialog_gone || e2e_fail "the dialog does not end"

# The key taken with a click: gone from the hall and from the pointer's reach. A line of the dialog's end
# may still be spoken: a click then only cuts it short, and the key is clicked again.
for _ in 1 2 3; do
    point ${PLACE[key]}
    xdotool click 1
    await_lua "_globals.key_taken == true" 15 && break
done
await_lua "_globals.key_taken == true" 1 || e2e_fail "the key clicked was not taken"
point $REST
point ${PLACE[key]}
e2e_await_shot key_taken 10 no_label || e2e_fail "the key taken still shows its label in the hall"

# The cloth taken from the inventory row onto the key: the key polished.
move $ROW_OPEN
e2e_await_shot row 10 cloth_icon || e2e_fail "the inventory row shows no cloth"
point $CLOTH_ICON
xdotool click 1
point $KEY_ICON
xdotool click 1
point $ROW_OPEN
e2e_await_shot polished 20 polished || e2e_fail "the cloth held onto the key did not polish it"
# The hero says so; a click while he speaks would only cut his line short, not take the key.
before_blue=0
e2e_await_shot polished_said 30 hero_silent || e2e_fail "the hero's line on the polished key does not end"

# The key held onto the door: the cutscene. Its subtitles are watched from the click on (colour_timeline,
# columns: seconds, the keeper's colour, the hero's), its voices are in the recording from then on. The
# subtitles stand above the speakers' heads, which the eye-height camera shows at its middle: the band
# watched lies there, below the torch and above the brazier's orange flame.
point $KEY_ALONE_ICON
xdotool click 1
point ${PLACE[door]}
watch="$(dirname "$E2E_BINARY")/colour_timeline"
"$watch" 45 0 170 1024 200 12 "${KEEPER_RGB// /,}" "${HERO_RGB// /,}" >"$E2E_ROOT/subtitles.txt" &
watcher=$!
used_at=$(e2e_recorded_seconds)
xdotool click 1
e2e_await_shot door_closed 60 close_on_door || e2e_fail "the camera did not come close to the door"
await_lua "_globals.door_open == true" 60 || e2e_fail "the cutscene did not open the door"
# The fade back from black.
sleep 2
e2e_screenshot door_open
# Both lines were spoken before the black in which the door opened, and the black showed neither colour:
# later looks could lengthen no subtitle's run nor lower the least of a colour seen, so the watch ends here
# rather than at its 45 s, which stay its bound for a slow cutscene.
watched=0
kill $watcher 2>/dev/null || true
wait $watcher || watched=$?
((watched == 0 || watched == 143)) || e2e_fail "the subtitles could not be watched"
# The doorway below the lintel, above the hero's head: the door's colour, then what lies behind it.
read -r width left top <<<"$(lintel door_closed)"
doorway="$((width * 2 / 5)) $((width * 3 / 10)) $((left + width * 3 / 10)) $((top + width * 7 / 20))"
closed_colour=$(e2e_mean_colour door_closed $doorway)
open_colour=$(e2e_mean_colour door_open $doorway)
e2e_colours_near "$closed_colour" "$open_colour" 30 &&
    late_failures+=("the doorway looks the same once the door is open ($closed_colour, then $open_colour)")

# Each voice against its subtitle: the longest run of 50 ms windows that hear it, and the longest time
# between two looks that did not see the subtitle's colour (beyond the least of it seen while watching)
# with looks between that all did: a loaded machine looks only every few tenths of a second.
voices=$("$(dirname "$E2E_BINARY")/tone_timeline" "$E2E_RECORDING" $KEEPER_VOICE $HERO_VOICE | awk -v from="$used_at" '
    function run(column, after,    i, start, longest, end) {
        for (i = 1; i <= n; ++i) {
            if (t[i] < after || level[i, column] <= 0.05) { start = ""; continue }
            if (start == "") start = t[i]
            if (t[i] + 0.05 - start > longest) { longest = t[i] + 0.05 - start; end = t[i] }
        }
        last = end
        return longest + 0
    }
    $1 >= from { ++n; t[n] = $1; level[n, 1] = $2; level[n, 2] = $3 }
    END { keeper = run(1, from); printf "%.2f %.2f\n", keeper, run(2, last) }')
read -r keeper_voice hero_voice <<<"$voices"
subtitles=$(awk '
    function run(column,    i, start, longest) {
        for (i = 1; i <= n; ++i) {
            if (count[i, column] > least[column] + 60) {
                if (start == "") start = t[i > 1 ? i - 1 : i]
                continue
            }
            if (start != "" && t[i] - start > longest) longest = t[i] - start
            start = ""
        }
        if (start != "" && t[n] - start > longest) longest = t[n] - start
        return longest + 0
    }
    { ++n; t[n] = $1; for (c = 1; c <= 2; ++c) { count[n, c] = $(c + 1); if (n == 1 || $(c + 1) < least[c]) least[c] = $(c + 1) } }
    END { printf "%.2f %.2f\n", run(1), run(2) }' "$E2E_ROOT/subtitles.txt")
read -r keeper_subtitle hero_subtitle <<<"$subtitles"
awk -v v="$keeper_voice" 'BEGIN { exit !(v > 0.5) }' || e2e_fail "the keeper's voice was not heard in the cutscene"
awk -v v="$hero_voice" 'BEGIN { exit !(v > 0.3) }' || e2e_fail "the hero's voice was not heard after the keeper's"
awk -v s="$keeper_subtitle" -v v="$keeper_voice" 'BEGIN { exit !(s + 0.3 >= v) }' ||
    e2e_fail "the keeper's subtitle stood $keeper_subtitle s, his voice sounded $keeper_voice s"
awk -v s="$hero_subtitle" -v v="$hero_voice" 'BEGIN { exit !(s + 0.3 >= v) }' ||
    e2e_fail "the hero's subtitle stood $hero_subtitle s, his voice sounded $hero_voice s"

# A right click on the keeper: the hero's look at him, in the hero's colour.
point $KEEPER_AT_DOOR
e2e_await_shot keeper_again 10 has_label || e2e_fail "no label with the pointer over the keeper after the cutscene"
before_blue=$(e2e_count_colour keeper_again 1024 558 0 210 $HERO_RGB 8)
xdotool click 3
e2e_await_shot examined 20 hero_speaks || e2e_fail "a right click on the keeper shows no line of the hero's"
# The player hears the line out: a walk out begun while the hero still speaks has the change of scene place
# him in the middle of his line, which the log warns of.
e2e_await_shot examined_said 30 hero_silent || e2e_fail "the hero's line on the keeper does not end"

# Through the arch into the yard, where the hero stands inside the picture.
point $ARCH_AT_DOOR
e2e_await_shot arch 10 has_label || e2e_fail "no label with the pointer over the arch to the yard"
xdotool click 1
await_lua "(_globals.yard_visits or 0) >= 1" 60 || e2e_fail "the arch does not lead to the yard"
point $REST
sleep 2
e2e_screenshot yard
keep yard
# His skin away from the picture's edges.
skin=$(e2e_count_colour yard 755 310 40 40 $HERO_SKIN_RGB 3)
((skin > 300)) || late_failures+=("the hero does not stand inside the yard's picture ($skin pixels of his skin)")
yard_colour=$(e2e_mean_colour yard 1024 768 0 0)
# The yard's objects, each found by its label, on the hall's labels' scale; a right click on the pond shows
# the hero's look at it.
find_labels yard_over_ YARD_PLACE YARD_LABEL "${YARD_TARGETS[@]}"
point ${YARD_PLACE[pond]}
before_blue=$(e2e_count_colour yard_over_pond 1024 558 0 210 $HERO_RGB 8)
xdotool click 3
e2e_await_shot pond_examined 20 hero_speaks || e2e_fail "a right click on the pond shows no line of the hero's"
keep pond_examined
# Escape would only cut the line short.
e2e_await_shot pond_said 30 hero_silent || e2e_fail "the hero's line on the pond does not end"
point $REST
shows_yard() { e2e_colours_near "$(e2e_mean_colour "$1" 1024 768 0 0)" "$yard_colour" 20; }

# The menu's save, back to the game, and a load of the save.
xdotool key Escape
book_shows_title ingame || e2e_fail "Escape shows no main page"
book_save "Hof 1"
saves=$(e2e_user_file savegames)
book_click resume
xdotool key Escape
book_shows_title load_ahead || e2e_fail "Escape shows no main page after the save"
book_click loadgame
book_click first_row
book_click load
point $REST
e2e_await_shot loaded 60 shows_yard || e2e_fail "the load does not show the yard"

# "Beenden": the game ends, its log so far without error or warning.
xdotool key Escape
book_shows_title quit_ahead || e2e_fail "Escape shows no main page after the load"
book_click quit
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"
in_yard_door_open "$saves/_autosave.tsg" || e2e_fail "the game quit after the load was not in the yard with the door open"
# clean_log NAME: no error or warning in the game's log, kept as NAME.
clean_log() {
    cp "$(e2e_user_file welk.log)" "$E2E_ROOT/$1"
    local found
    found=$(grep -E '>>> (ERROR|WARNING):|^[0-9:]+ (Warning|WARNING|Error|ERROR)\b|OGRE EXCEPTION' "$E2E_ROOT/$1" || true)
    [[ -z $found ]] || e2e_fail "the $1 has errors or warnings: $found"
}
clean_log "first log"

# A new start offers "Weiterspielen", which brings the game back to the yard with the door open.
rm -f "$E2E_ROOT/ticks.txt"
e2e_start
e2e_wait_menu
book_open
book_click resume
point $REST
e2e_await_shot resumed 60 shows_yard || e2e_fail "the resumed game does not show the yard"
rm -f "$saves/_autosave.tsg"
e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the resumed game ended with exit code $E2E_EXIT"
in_yard_door_open "$saves/_autosave.tsg" || e2e_fail "the resumed game was not in the yard with the door open"
clean_log "second log"

((${#late_failures[@]} == 0)) || e2e_fail "$(printf '%s; ' "${late_failures[@]}")"
echo "road: passed"
