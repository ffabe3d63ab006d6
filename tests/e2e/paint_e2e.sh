#!/usr/bin/env bash
# The painting at the study's easel, as a player on an 800 x 600 screen: chapter 1 is started from Lua, the
# hall shows in its shot "default", and a click on its doorway leads to the study. There the easel's
# canvas (blank, backdrop 440..585 x 50..229) stands beside a frame on the wall (its painting's copy at
# backdrop 343..415 x 41..130, blank too) and the shelf of paint pots. A click on the canvas starts the
# painting; a stroke dragged over the canvas with the button held shows red there. Escape judges the
# picture against the solution (a red block the stroke does not fill): "lose", which the easel's chart
# keeps, the painting ends, the stroke stays on the canvas and the frame shows it as well. Back in the
# hall, the chart's verdict is read. Entered again, the study's frame still shows the painting; a new
# painting on a blank canvas that fills the solution's red block wins.
# Usage: paint_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

HALL_DOORWAY="70 360"
STUDY_DOORWAY="730 360"
BLANK_RGB="235 225 200"
RED_RGB="220 30 30"
# The stroke runs down the canvas at x 520 from y 100 to 200; the frame shows it halved at x 383, y 66..116.
CANVAS_BOX="40 100 500 100"
FRAME_BOX="20 50 373 66"

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
e2e_lua_commands 'if tick == 1 then sendcmd("camera", "ActivateShot", "default") end'
# The easel's verdict is read back in the hall.
e2e_tower_ticks_on_return

study_shows() { e2e_study_shows "$1" && e2e_colour_near "$1" 520 150 $BLANK_RGB 12; }
red_pixels() { e2e_count_colour "$1" $2 $RED_RGB 8; }
stroke_shows() { (($(red_pixels "$1" "$CANVAS_BOX") > 400)); }
frame_shows() { (($(red_pixels "$1" "$FRAME_BOX") > 60)); }

# Enters the study from the hall seen whole (the camera follows the hero once he has walked) and awaits
# the shot NAME until CHECK holds.
enter_study() {
    e2e_lua 'sendcmd("camera", "ActivateShot", "default")'
    sleep 1
    xdotool mousemove --window "$E2E_WINDOW" $HALL_DOORWAY
    sleep 0.5
    xdotool click 1
    e2e_await_shot "$1" 30 "$2" || e2e_fail "the hall's doorway does not lead to the study ($1)"
    # The curtain opens onto the study before the player may act there: the wait pointer shows until it
    # has opened.
    e2e_await_pointer 30 not wait || e2e_fail "the curtain did not open onto the study ($1)"
}
# Leaves the study for the hall (shot NAME) and checks what the easel's chart kept: "verdict count".
verdict() {
    xdotool mousemove --window "$E2E_WINDOW" $STUDY_DOORWAY
    sleep 0.5
    xdotool click 1
    e2e_await_shot "$1" 30 e2e_hall_shows || e2e_fail "the study's doorway does not lead back to the hall ($1)"
    e2e_lua "local file = io.open('$E2E_ROOT/painting.txt', 'w')
        file:write(tostring(_globals.painting), ' ', tostring(_globals.paintings))
        file:close()"
    [[ $(cat "$E2E_ROOT/painting.txt") == "$2" ]] || e2e_fail "the easel kept $(cat "$E2E_ROOT/painting.txt"), not $2"
}
# A click on the easel's canvas starts the painting.
start_painting() {
    xdotool mousemove --window "$E2E_WINDOW" 520 100
    sleep 0.5
    xdotool click 1
    sleep 1
}
# A stroke with the button held from (X0, Y) to (X1, Y), one mouse event every 4 px.
stroke() {
    xdotool mousemove --window "$E2E_WINDOW" "$1" "$3"
    xdotool mousedown 1
    for x in $(seq "$1" 4 "$2"); do
        xdotool mousemove --window "$E2E_WINDOW" "$x" "$3"
        sleep 0.05
    done
    xdotool mouseup 1
}

e2e_start
e2e_wait_tick 2 60
e2e_await_shot hall 20 e2e_hall_shows || e2e_fail "no hall on the screen"
enter_study study study_shows
(($(red_pixels study "$CANVAS_BOX") == 0 && $(red_pixels study "$FRAME_BOX") == 0)) ||
    e2e_fail "the canvas or the frame is painted before the painting"

start_painting
xdotool mousedown 1
for y in $(seq 104 4 200); do
    xdotool mousemove --window "$E2E_WINDOW" 520 "$y"
    sleep 0.05
done
e2e_await_shot stroke 10 stroke_shows || e2e_fail "the stroke does not show red on the canvas"
xdotool mouseup 1
sleep 0.5
e2e_screenshot released
stroke_shows released || e2e_fail "the stroke is gone from the canvas after the release"
! frame_shows released || e2e_fail "the frame shows the stroke before the painting is judged"

xdotool key Escape
e2e_await_shot judged 10 frame_shows || e2e_fail "the frame does not show the painting after it was judged"
stroke_shows judged || e2e_fail "the stroke is gone from the canvas after the painting was judged"
verdict lost "lose 1"

# Back in the study the frame still shows the painting. Painted again, this time over the solution's red
# block (backdrop 460..512 x 70..128) in strokes across it: "win".
enter_study again frame_shows
start_painting
for y in $(seq 76 8 124); do
    stroke 466 506 "$y"
done
sleep 0.5
xdotool key Escape
sleep 1
verdict won "win 2"

e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"
echo "paint: passed"
