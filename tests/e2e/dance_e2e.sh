#!/usr/bin/env bash
# The yard's dance as a player plays it, on an 800 x 600 screen in the yard's shot "default" (backdrop point
# (x, y) is pixel (x, y)); the hero goes there from the hall. A click on the dance floor (the boards at
# backdrop about 405..505, 394..425) starts it: yellow arrow pairs scroll down the strip at the screen's right
# (x 560..784), a tenth of the screen a second from y 30, one pair every 3 s; a pair is in time while its
# top lies below y 300 and not below y 450. Played without keys, each pair passes the band and is missed: a
# red mark shows in the lower bar (y 531..560) for each, the miss click (2420 Hz) sounds, and the third miss
# makes the dance fail: the crash music (2860 Hz) plays, the hero falls over and the floor's chart hears
# "wrong". Played again with each pair's two arrow keys held together while it is in the band, every pair
# is hit (the hit click, 1980 Hz) and the chart hears "win" once the hero's dance has ended.
# Usage: dance_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600
e2e_record_sound

e2e_chapter_notes
# The tower's background sequence, which hands over the test's Lua, ticks while the yard is shown.
e2e_ticks_everywhere
# The floor's chart notes the dance's verdict.
chart="$E2E_GAME/pimb/chapter1/charts/dancefloor.scxml"
sed -i 's|_globals.dance = "\([a-z]*\)"|& e2e_note("\1")|' "$chart"
(($(grep -c e2e_note "$chart") == 2)) || e2e_fail "the dance floor's chart was not extended"
e2e_lua_commands

# The dance floor's middle, on the lawn right of the pond where the hero walks.
FLOOR="455 410"
MISS_RGB="230 20 20"
MARKS_BOX="224 40 560 525"
ARROW_RGB="255 220 0"
# The pairs' lane down the strip, to the band's end.
LANE="180 470 582 0"

marks() { e2e_count_colour "$1" $MARKS_BOX $MISS_RGB; }
one_mark() { (($(marks "$1") > 600 && $(marks "$1") < 1400)); }
three_marks() { (($(marks "$1") > 2400)); }
# The lowest pixel row of the yellow arrows in the lane; 0 when none shows.
arrows_bottom() {
    local box
    read -r -a lane <<<"$LANE"
    box=$(convert "$E2E_SHOTS/$1.png" -crop "${lane[0]}x${lane[1]}+${lane[2]}+${lane[3]}" +repage -fuzz 15% \
        -fill black +opaque "rgb(${ARROW_RGB// /,})" -fill white -opaque "rgb(${ARROW_RGB// /,})" -format '%@' info:)
    if [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && ((BASH_REMATCH[1] > 10)); then
        echo $((BASH_REMATCH[4] + BASH_REMATCH[2]))
    else
        echo 0
    fi
}
# A pair's arrows (54 px high, drawn 3 px inside) are in time while their lowest row lies in 354..504;
# the test presses within 369..453, well inside.
in_time() {
    local bottom
    bottom=$(arrows_bottom "$1")
    ((bottom >= 369 && bottom <= 453))
}
# chord KEY KEY NAME: waits for the oldest pair in time and holds its two keys together.
chord() {
    e2e_await_shot "$3" 20 in_time || e2e_fail "the pair $3 did not come into time: its arrows end at $(arrows_bottom "$3")"
    xdotool keydown "$1" keydown "$2"
    sleep 0.15
    xdotool keyup "$2" keyup "$1"
    sleep 0.5
}

e2e_start
e2e_wait_tick 2 60
e2e_lua 'sendcmd("scenemanager", "SwitchToScene", "scenes_yard")'
# The yard's sky and lawn: a busy machine takes longer than a few seconds to change the scene.
yard_shows() {
    local sr sb gr gg gb
    read -r sr _ sb <<<"$(e2e_mean_colour "$1" 200 60 200 80)"
    # The lawn right of the well, below the tower's foot, clear of the dance floor and the hero.
    read -r gr gg gb <<<"$(e2e_mean_colour "$1" 240 50 560 475)"
    ((sb > sr + 40 && gg > gr + 40 && gg > gb + 40))
}
e2e_await_shot yard 60 yard_shows || e2e_fail "no yard after the change of scene"
e2e_lua 'sendcmd("camera", "ActivateShot", "default")'
sleep 1

# Without keys: three misses, the marks, the crash and "wrong".
xdotool mousemove --window "$E2E_WINDOW" $FLOOR
sleep 0.5
xdotool click 1
e2e_await_shot first_miss 20 one_mark || e2e_fail "no mark of the first miss: $(marks first_miss) red pixels"
e2e_await_shot failed 15 three_marks || e2e_fail "no marks of three misses: $(marks failed) red pixels"
failed_at=$SECONDS
e2e_heard wrong 20 || e2e_fail "the dance floor's chart heard no wrong: $(cat "$E2E_ROOT/notes.txt" 2>/dev/null)"
sleep 1
e2e_screenshot stopped
(($(marks stopped) < 100)) || e2e_fail "the strip still shows after the dance: $(marks stopped) red pixels"

# With the keys in time: "win".
xdotool click 1
chord Left Right first_pair
chord Up Down second_pair
chord Left Up third_pair
e2e_heard win 30 || e2e_fail "the dance floor's chart heard no win: $(cat "$E2E_ROOT/notes.txt" 2>/dev/null)"
e2e_screenshot won
(($(marks won) < 100)) || e2e_fail "a pair played in time was missed"

! grep -F "MouseOver-Text couldn't be retrieved" "$(e2e_user_file welk.log)" ||
    e2e_fail "the dance floor has no text under the mouse"
e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"

timeline="$E2E_ROOT/timeline.txt"
"$(dirname "$E2E_BINARY")/tone_timeline" "$E2E_RECORDING" 2420 2860 1980 >"$timeline"
[[ -s $timeline ]] || e2e_fail "the recording is empty"
# Columns: time, miss click, crash, hit click: three miss clicks (each a run of loud windows), the crash after
# the first of them, three hit clicks.
verdict=$(awk '
    function onset(column, name) { if ($column > 0.05 && !loud[name]) { count[name]++; if (!first[name]) first[name] = $1 } loud[name] = $column > 0.05 }
    { onset(2, "miss"); onset(3, "crash"); onset(4, "hit") }
    END {
        if (count["miss"] < 3) { print "miss clicks heard " count["miss"] + 0 " times"; exit }
        if (!count["crash"]) { print "no crash music"; exit }
        if (first["crash"] < first["miss"]) { print "the crash came before the first miss"; exit }
        if (count["hit"] < 3) { print "hit clicks heard " count["hit"] + 0 " times"; exit }
        print "ok"
    }' "$timeline")
[[ $verdict == ok ]] || e2e_fail "the dance's sounds: $verdict"
echo "dance: passed"
