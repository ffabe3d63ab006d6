#!/usr/bin/env bash
# The screensaver and the credits roll over the hall, on an 800 x 600 screen, heard through OpenAL Soft's
# wave driver. Chapter 1 is started from Lua and the hall shows in its shot "default". The picture frame's
# logic starts the screensaver ("StartMinigame" from Lua, as a chart would): its red, green and blue
# pictures in order, the first two with their captions in white below, then the hall again. The scroll's
# logic rolls the credits over their purple picture, after the hall's music has faded: the white text comes
# up through the middle column between two screenshots; Escape reaches the scroll's chart as "cancel" and
# the hall comes back. The recording holds the credits' music (the yard's, 770 Hz),
# fading out after Escape rather than stopping at once.
# Usage: interludes_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600
e2e_record_sound

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
e2e_lua_commands 'if tick == 1 then sendcmd("camera", "ActivateShot", "default") end'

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
hall() { e2e_colour_near "$1" 450 50 138 122 102 12; }
purple() { e2e_colour_near "$1" 100 300 128 0 255 30; }
caption() { (($(e2e_count_colour "$1" 800 40 0 560 255 255 255 15) > 30)); }
# "width left top" of the credits' white text in the middle column.
text_box() { e2e_ink_box "$1" 256 600 272 0 90; }
text_shows() { [[ $(text_box "$1") != 0 && -n $(text_box "$1") ]]; }

e2e_start
e2e_wait_tick 2 60
e2e_await_shot hall 20 hall || e2e_fail "no hall"

e2e_lua 'sendcmd("game", "StartMinigame", "items_picture_frame", "minigame")'
e2e_await_shot red 20 red || e2e_fail "no red screensaver picture"
caption red || e2e_fail "no caption under the red picture"
e2e_await_shot green 10 green || e2e_fail "no green picture after the red one"
caption green || e2e_fail "no caption under the green picture"
e2e_await_shot blue 10 blue || e2e_fail "no blue picture after the green one"
e2e_await_shot hall_again 10 hall || e2e_fail "no hall after the screensaver"

e2e_lua 'sendcmd("sound", "PlayMusic", "", 2.0, true, false)
    sendcmd("game", "StartMinigame", "items_credits_scroll", "minigame")'
e2e_await_shot purple 20 purple || e2e_fail "no credits picture"
e2e_await_shot text_first 20 text_shows || e2e_fail "no credits text coming up"
read -r _ _ first_top <<<"$(text_box text_first)"
sleep 1.5
e2e_screenshot text_later
read -r _ _ later_top <<<"$(text_box text_later)"
((later_top < first_top - 40)) || e2e_fail "the credits text did not move up: top $first_top, then $later_top"

sleep 1
xdotool key Escape
e2e_await_shot hall_after_credits 10 hall || e2e_fail "no hall after Escape in the credits"
outcome="$E2E_ROOT/credits.txt"
e2e_lua "local file = io.open('$outcome', 'w') file:write(tostring(_globals.credits)) file:close()"
[[ $(cat "$outcome") == cancel ]] || e2e_fail "the scroll's chart heard '$(cat "$outcome")', not cancel"
sleep 4
e2e_close_window
e2e_wait_exit 60

# The music's 50 ms windows: heard, and fading (windows between a fifth and two thirds of its level).
timeline="$E2E_ROOT/timeline.txt"
"$(dirname "$E2E_BINARY")/tone_timeline" "$E2E_RECORDING" 770 >"$timeline"
awk '{ level[NR] = $2; if ($2 > top) top = $2 }
    END {
        if (top < 0.02) { print "no credits music heard"; exit 1 }
        for (i = 1; i <= NR; ++i) if (level[i] > top * 0.2 && level[i] < top * 0.67) ++fading
        if (fading < 5) { print "the credits music stopped without a fade"; exit 1 }
    }' "$timeline" || e2e_fail "the credits music: see above"
echo "interludes: passed"
