#!/usr/bin/env bash
# The notice board's minigame, played as a player on an 800 x 600 screen with the sound going to the wave
# driver: chapter 1 is started from Lua and the hall shows in its shot "default", where the board hangs on
# the wall left of the torch (backdrop 190..239, 170..229, its click box about 195..235, 180..220). A click
# on it starts the dummy minigame "minigames_noticeboard": its header "Minigame - noticeboard" shows in
# white at the top middle of the screen and its list of keys below at the left. Tab hides both, Tab shows
# them again; Escape leaves the main menu closed while the minigame runs (the hall and the list stay).
# Three releases of the cheat key (F12) in its window reach the board's chart, which notes them; key 1
# fires "win", on which the chart ends the minigame (its text goes) and keeps the word. A quicksave then
# holds both in _globals.
# Usage: minigame_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600
e2e_record_sound

BOARD_POINT="215 200"
# Where the header and the list are drawn: the header centred on the first lines, the list from 0.1 down at
# the left, short of the board.
HEADER_BOX="300 40 250 0"
LIST_BOX="180 90 0 55"

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
e2e_lua_commands 'if tick == 1 then sendcmd("camera", "ActivateShot", "default") end'

white_in() { e2e_count_colour "$1" $2 255 255 255 8; }
text_shows() { (($(white_in "$1" "$HEADER_BOX") > 40 && $(white_in "$1" "$LIST_BOX") > 100)); }
text_gone() { (($(white_in "$1" "$HEADER_BOX") == 0 && $(white_in "$1" "$LIST_BOX") == 0)); }

e2e_start
e2e_wait_tick 2 60
e2e_await_shot hall 20 e2e_hall_shows || e2e_fail "no hall on the screen"
text_gone hall || e2e_fail "white in the text's regions before the board was clicked"

xdotool mousemove --window "$E2E_WINDOW" $BOARD_POINT
sleep 0.5
xdotool click 1
e2e_await_shot board 20 text_shows || e2e_fail "the click on the board shows no minigame text"

xdotool key --window "$E2E_WINDOW" Tab
e2e_await_shot hidden 10 text_gone || e2e_fail "Tab does not hide the minigame's text"
xdotool key --window "$E2E_WINDOW" Tab
e2e_await_shot shown 10 text_shows || e2e_fail "a second Tab does not show the minigame's text again"

xdotool key --window "$E2E_WINDOW" Escape
sleep 1.5
e2e_screenshot escaped
e2e_hall_shows escaped && text_shows escaped || e2e_fail "Escape left the minigame for the main menu"

# The cheat window runs in periods of 2.6 s from the minigame's start, and three releases must fall into
# one: five releases within 1.2 s put three into one period wherever a period's end falls between them.
for _ in 1 2 3 4 5; do
    xdotool key --window "$E2E_WINDOW" F12
    sleep 0.3
done
sleep 0.5
xdotool key --window "$E2E_WINDOW" 1
e2e_await_shot won 20 text_gone || e2e_fail "key 1 does not end the minigame"

saves=$(e2e_user_file savegames)
e2e_lua 'sendcmd("tarq", "quicksave")'
e2e_wait_file "$saves/_system.tsg" 30
e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"

save="$saves/_system.tsg"
grep -q '<noticeboard I="S" V="S">win</noticeboard>' "$save" ||
    e2e_fail "the quicksave does not hold the board's outcome: $(grep -o '<noticeboard[^<]*<' "$save")"
grep -q '<noticeboard_cheat I="S" V="B">true</noticeboard_cheat>' "$save" ||
    e2e_fail "the cheat key did not reach the board's chart"
echo "minigame: passed"
