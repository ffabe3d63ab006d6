#!/usr/bin/env bash
# The screensaver and the credits roll as a player finds them, on an 800 x 600 screen, heard through
# OpenAL Soft's wave driver. Chapter 1 is started from Lua and the hall shows in its shot "default"; a
# click on the hall's doorway (backdrop 45..94, 300..419) shows the study. A click on the study's picture
# frame (a blue painting in gold, backdrop 660..739, 130..199), whose name shows in white at the bottom
# while the pointer is over it, shows the screensaver: its red, green and
# blue pictures in order, the first two with their captions in white below, then the study again. A click
# on the scroll on the bookshelf (parchment, backdrop 150..209, 330..359) fades the study's music and rolls the
# credits over their purple picture: the white text comes up through the middle column between two
# screenshots; Escape brings the study back, and back in the hall the scroll's chart is found to have
# heard "cancel". The recording holds the credits' own music (1100 Hz), fading out after Escape rather
# than stopping at once.
# Usage: interludes_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600
e2e_record_sound

HALL_DOORWAY="70 360"
STUDY_DOORWAY="730 360"
FRAME="700 165"
SCROLL="180 345"
CREDITS_PITCH=1100

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
# The hall's background sequence, whose ticks run the test's Lua, ends when the hall is left; here it plays
# again when the hall comes back from the study.
tower="$E2E_GAME/pimb/chapter1/charts/tower.scxml"
sed -i 's|<state id="door">|&<transition event="scene.Enter" target="ambience"/>|' "$tower"
grep -q '<state id="door"><transition event="scene.Enter"' "$tower" || e2e_fail "the tower's chart was not extended"
e2e_lua_commands 'if tick == 1 then sendcmd("camera", "ActivateShot", "default") end'
# The last picture shows only as the one before fades into it, and is blue enough for the check below only in
# the fade's second half: the demo's fade of a second gives a busy machine's screenshots half a second to
# catch it. The fade of four seconds keeps the order of the pictures and their captions as they are.
saver="$E2E_GAME/data/screensaver/minigames.tdf"
sed -i '/<minigame name="screensaver"/s|fadetime="1"|fadetime="4"|' "$saver"
grep -q '<minigame name="screensaver" [^>]*fadetime="4"' "$saver" ||
    e2e_fail "the screensaver's fade was not made longer"

# Checks for e2e_await_shot, given the shot's name (demo/media/45-interludes.sh, 30-backdrops.sh).
centre_is() { e2e_colour_near "$1" 400 300 "$2" "$3" "$4" 40; }
red() { centre_is "$1" 250 0 0; }
green() { centre_is "$1" 0 250 0; }
# The last picture shows only as the one before fades into it.
blue() {
    local r g b
    read -r r g b <<<"$(e2e_mean_colour "$1" 20 20 390 290)"
    ((b > 125 && b > g && r < 40))
}
# The hall's brown wall, which the camera may show closer once the hero has walked.
hall() { (($(e2e_count_colour "$1" 800 600 0 0 138 122 102 8) > 50000)); }
# The study's green wall, its framed painting and the scroll on the bookshelf.
study() {
    e2e_colour_near "$1" 300 100 96 120 88 12 && e2e_colour_near "$1" $FRAME 60 90 150 20 &&
        e2e_colour_near "$1" $SCROLL 235 220 170 20
}
purple() { e2e_colour_near "$1" 100 300 128 0 255 30; }
# White text in the bottom band, where it is centred: a caption, or the name of what lies under the
# pointer. The band leaves out its right end, where the hero who comes in may stand with his white eyes.
caption() { (($(e2e_count_colour "$1" 480 40 100 560 255 255 255 15) > 30)); }
# "width left top" of the credits' white text in the middle column.
text_box() { e2e_ink_box "$1" 256 600 272 0 90; }
text_shows() { [[ $(text_box "$1") != 0 && -n $(text_box "$1") ]]; }
click_at() {
    xdotool mousemove --window "$E2E_WINDOW" $1
    sleep 0.5
    xdotool click 1
}

e2e_start
e2e_wait_tick 2 60
e2e_await_shot hall 20 hall || e2e_fail "no hall"
click_at "$HALL_DOORWAY"
e2e_await_shot study 30 study || e2e_fail "no study with its picture frame and scroll"
# The curtain opens onto the study before the player may act there: the wait pointer shows until it
# has opened.
e2e_await_pointer 30 not wait || e2e_fail "the curtain did not open onto the study"

caption study 2>/dev/null && e2e_fail "white text at the study's bottom with the pointer over nothing"
xdotool mousemove --window "$E2E_WINDOW" $FRAME
e2e_await_shot frame_named 10 caption || e2e_fail "no name under the picture frame"
click_at "$FRAME"
e2e_await_shot red 20 red || e2e_fail "no red screensaver picture after a click on the picture frame"
caption red || e2e_fail "no caption under the red picture"
e2e_await_shot green 10 green || e2e_fail "no green picture after the red one"
caption green || e2e_fail "no caption under the green picture"
e2e_await_shot blue 10 blue || e2e_fail "no blue picture after the green one"
e2e_await_shot study_again 10 study || e2e_fail "no study after the screensaver"

click_at "$SCROLL"
e2e_await_shot purple 20 purple || e2e_fail "no credits picture after a click on the scroll"
e2e_await_shot text_first 20 text_shows || e2e_fail "no credits text coming up"
read -r _ _ first_top <<<"$(text_box text_first)"
sleep 1.5
e2e_screenshot text_later
read -r _ _ later_top <<<"$(text_box text_later)"
((later_top < first_top - 40)) || e2e_fail "the credits text did not move up: top $first_top, then $later_top"

sleep 1
xdotool key Escape
e2e_await_shot study_after_credits 10 study || e2e_fail "no study after Escape in the credits"
sleep 4
click_at "$STUDY_DOORWAY"
e2e_await_shot hall_again 30 hall || e2e_fail "no hall through the study's doorway"
outcome="$E2E_ROOT/credits.txt"
e2e_lua "local file = io.open('$outcome', 'w') file:write(tostring(_globals.credits)) file:close()" 60
[[ $(cat "$outcome") == cancel ]] || e2e_fail "the scroll's chart heard '$(cat "$outcome")', not cancel"
e2e_close_window
e2e_wait_exit 60
! grep -E "picture_frame|credits_scroll|credits_music" "$(e2e_user_file welk.log)" | grep -iE "error|warn" ||
    e2e_fail "the log complains about the study's picture frame, its scroll or the credits' music"

# The credits' music in 50 ms windows: heard, and fading (windows between a fifth and two thirds of its
# level).
timeline="$E2E_ROOT/timeline.txt"
"$(dirname "$E2E_BINARY")/tone_timeline" "$E2E_RECORDING" $CREDITS_PITCH >"$timeline"
awk '{ level[NR] = $2; if ($2 > top) top = $2 }
    END {
        if (top < 0.02) { print "no credits music heard"; exit 1 }
        for (i = 1; i <= NR; ++i) if (level[i] > top * 0.2 && level[i] < top * 0.67) ++fading
        if (fading < 5) { print "the credits music stopped without a fade"; exit 1 }
    }' "$timeline" || e2e_fail "the credits music: see above"
echo "interludes: passed"
