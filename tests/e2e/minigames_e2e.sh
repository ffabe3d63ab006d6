#!/usr/bin/env bash
# The yard's minigames as a player plays them, on an 800 x 600 screen in the yard's shot "default"
# (backdrop point (x, y) is pixel (x, y)); the hero goes there from the hall. The wheel of fortune on the lawn
# shows red under its pointer; a click on it spins it to the colour the hero's chart chose (the third,
# blue), ticking (2200 Hz) as it passes its fields; its chart hears "gameDone" and the wheel stands blue
# under the pointer. A click on the hatch in the lawn plays its clip "open" through the animation minigame:
# its chart hears "done" and the violet leaf has swung up out of its place. The yard is built again after a
# trip to the hall and after a quicksave there is quickloaded: each time the hatch lies open as it was left
# (the wheel stands red again, as each spin starts from its start field). Under the mouse both name
# themselves without a complaint in the log. The signpost beside the wheel stands on the lawn: its dark post
# shows below its board down to the ground.
# Usage: minigames_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600
e2e_record_sound

e2e_chapter_notes
# The tower's background sequence, which hands over the test's Lua, ticks while the yard is shown.
e2e_ticks_everywhere
# The minigames' charts note what they hear.
sed -i 's|_globals.wheel_spins = (_globals.wheel_spins or 0) + 1|& e2e_note("gameDone")|' \
    "$E2E_GAME/pimb/chapter1/charts/wheel.scxml"
sed -i 's|<transition event="done" target="open"/>|<transition event="done" target="open"><script>e2e_note("done")</script></transition>|' \
    "$E2E_GAME/pimb/chapter1/charts/hatch.scxml"
for chart in wheel hatch; do
    grep -q 'e2e_note' "$E2E_GAME/pimb/chapter1/charts/$chart.scxml" || e2e_fail "the $chart's chart was not extended"
done
e2e_lua_commands

RED="230 30 30"
BLUE="30 60 230"
VIOLET="153 31 153"
# Just below the wheel's pointer, and the middle of the wheel and of the hatch: the wheel stands far on the
# lawn, the hatch lies before the well, its hinge right below the eye.
UNDER_POINTER="90 267"
WHEEL="90 302"
HATCH="480 569"
HATCH_BOX="190 56 400 541"
# Between the signpost's board (backdrop rows 292..308) and the lawn under it (row 351).
POST_BOX="20 30 150 315"
POST="89 61 31"

colour_at() {
    local point rgb
    read -r -a point <<<"$2"
    read -r -a rgb <<<"$3"
    e2e_colour_near "$1" "${point[@]}" "${rgb[@]}"
}
violet() {
    e2e_count_colour "$1" $HATCH_BOX $VIOLET
}
# The yard in its shot "default", its wheel and signpost standing, whichever way its hatch lies.
yard_stands() {
    colour_at "$1" "$UNDER_POINTER" "$RED" && (($(e2e_count_colour "$1" $POST_BOX $POST) > 20))
}
# The yard in its shot "default", as the checks below want it.
yard_shows() {
    yard_stands "$1" && (($(violet "$1") > 1500))
}
# Once the yard is built again and stands in its shot "default" (the Lua that asks for the shot runs after
# a load under way): the hatch lies open.
hatch_still_open() {
    local shot=$1 when=$2 shown
    e2e_lua 'sendcmd("camera", "ActivateShot", "default")'
    e2e_await_shot "$shot" 20 yard_stands || e2e_fail "no yard $when"
    shown=$(violet "$shot")
    ((shown < closed / 2)) || e2e_fail "the hatch is shut again $when: $closed violet pixels shut, $shown now"
}

e2e_start
e2e_wait_tick 2 60
xdotool mousemove --window "$E2E_WINDOW" 400 300
e2e_lua 'sendcmd("scenemanager", "SwitchToScene", "scenes_yard")'
e2e_await_pointer 10 wait || e2e_fail "no scene change to the yard began"
e2e_await_pointer 30 not wait || e2e_fail "the curtain did not open onto the yard"
e2e_lua 'sendcmd("camera", "ActivateShot", "default")'
e2e_await_shot yard 10 yard_shows || true
colour_at yard "$UNDER_POINTER" "$RED" || e2e_fail "the wheel does not stand on its red start field"
closed=$(violet yard)
((closed > 1500)) || e2e_fail "no closed hatch in the lawn: $closed violet pixels"
post=$(e2e_count_colour yard $POST_BOX $POST)
((post > 20)) || e2e_fail "the signpost floats over the lawn: $post pixels of its post below its board"

xdotool mousemove --window "$E2E_WINDOW" $WHEEL
sleep 0.5
xdotool click 1
e2e_heard gameDone 20 || e2e_fail "the wheel's chart heard no gameDone: $(cat "$E2E_ROOT/notes.txt" 2>/dev/null)"
sleep 0.5
e2e_screenshot spun
colour_at spun "$UNDER_POINTER" "$BLUE" || e2e_fail "the wheel does not stand on the answer's blue"

xdotool mousemove --window "$E2E_WINDOW" $HATCH
sleep 0.5
xdotool click 1
e2e_heard done 20 || e2e_fail "the hatch's chart heard no done: $(cat "$E2E_ROOT/notes.txt" 2>/dev/null)"
sleep 0.5
e2e_screenshot opened
open=$(violet opened)
((open < closed / 2)) || e2e_fail "the hatch did not swing up: $closed violet pixels before, $open after"

e2e_lua 'sendcmd("scenemanager", "SwitchToScene", "scenes_tower")'
e2e_await_pointer 10 wait || e2e_fail "no scene change to the hall began"
e2e_await_pointer 30 not wait || e2e_fail "the curtain did not open onto the hall"
e2e_lua 'sendcmd("scenemanager", "SwitchToScene", "scenes_yard")'
e2e_await_pointer 10 wait || e2e_fail "no scene change back to the yard began"
e2e_await_pointer 30 not wait || e2e_fail "the curtain did not open onto the yard again"
hatch_still_open back "back from the hall"

rm -f "$(e2e_user_file savegames)/_system.tsg"
e2e_lua 'sendcmd("tarq", "quicksave")'
e2e_wait_file "$(e2e_user_file savegames)/_system.tsg" 30
e2e_lua 'sendcmd("tarq", "quickload")'
e2e_wait_log "LoadEntry" 30
hatch_still_open loaded "in the quickloaded yard"
! grep -F "MouseOver-Text couldn't be retrieved" "$(e2e_user_file welk.log)" ||
    e2e_fail "an object of the yard has no text under the mouse"
e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"

# The wheel passes 24 fields and more before it stands, ticking at each, fast at first and slower at the
# end: windows of 50 ms with a tick over more than a second.
ticks=$("$(dirname "$E2E_BINARY")/tone_timeline" "$E2E_RECORDING" 2200 |
    awk '$2 > 0.05 { if (n++ == 0) first = $1; last = $1 } END { printf "%d %d\n", n, (last - first) * 1000 }')
read -r windows span <<<"$ticks"
((windows >= 8 && span >= 1000)) || e2e_fail "the wheel's ticks: $windows windows over $span ms"
echo "minigames: passed"
