#!/usr/bin/env bash
# The two maps of chapter 1 on an 800 x 600 screen (maps.tdf, charts wallmap.scxml and signpost.scxml),
# the hall in its shot "default": the wall map opened first by a click on it in the hall, then from Lua
# as its chart opens it; the scroll map from Lua as the signpost's chart opens it.
# The wall map: its parchment fills 600 x 450 in the middle over the dimmed hall. The pointer on the
# tower lights it yellow; a click in the pond's circle and one on bare parchment close the map and add
# "pond," and "else," to the chart's list; Escape closes it and adds nothing. The grove at the bottom
# lights up (green) only once the key is taken; a click on it adds "grove,". A quicksave holds the list.
# The scroll map: its tiles fill the screen (the upper left one magenta, the one right of it cyan). The
# pointer at the right edge scrolls the map: cyan spreads over the middle. After a fresh start three
# clicks on the route's marks count as right and draw the yellow route line between them; a wrong last
# click after two right ones takes the line away. Escape fires "exit", which closes the map.
# Usage: maps_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

PARCHMENT="222 200 150"
TOWER_GLOW="255 230 0"
GROVE_GLOW="0 255 80"
MAGENTA="200 40 160"
CYAN="40 200 200"
LINE="255 255 0"
PICTURE_TOP="300 60 250 100" # a box of bare parchment high on the map
TOWER_BOX="60 200 220 200"
GROVE_BOX="140 56 330 445"
MIDDLE="200 200 300 200"
ROUTE_BOX="560 300 120 110"

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
e2e_lua_commands 'if tick == 1 then sendcmd("camera", "ActivateShot", "default") end'

map_shows() { (($(e2e_count_colour "$1" $PICTURE_TOP $PARCHMENT 8) > 10000)); }
map_gone() { (($(e2e_count_colour "$1" $PICTURE_TOP $PARCHMENT 8) < 100)); }
tower_lit() { (($(e2e_count_colour "$1" $TOWER_BOX $TOWER_GLOW 8) > 2000)); }
grove_lit() { (($(e2e_count_colour "$1" $GROVE_BOX $GROVE_GLOW 8) > 2000)); }
tiles_show() { (($(e2e_count_colour "$1" $MIDDLE $MAGENTA 8) > 30000)); }
tiles_gone() { (($(e2e_count_colour "$1" $MIDDLE $MAGENTA 8) + $(e2e_count_colour "$1" $MIDDLE $CYAN 8) < 100)); }
scrolled() { (($(e2e_count_colour "$1" $MIDDLE $CYAN 8) > 5000)); }
line_drawn() { (($(e2e_count_colour "$1" $ROUTE_BOX $LINE 8) > 100)); }
line_gone() { (($(e2e_count_colour "$1" $ROUTE_BOX $LINE 8) < 10)); }
open_map() { e2e_lua "sendcmd(\"game\", \"StartMinigame\", \"$1\", \"map\")"; }
click_at() {
    xdotool mousemove --window "$E2E_WINDOW" "$1" "$2"
    sleep 0.3
    xdotool click 1
    sleep 0.3
}

e2e_start
e2e_wait_tick 2 60

# The wall map, opened by a click on it in the hall (backdrop 576..604, 60..80).
click_at 590 70
e2e_await_shot wallmap 20 map_shows || e2e_fail "a click on the map on the wall does not open it"
xdotool mousemove --window "$E2E_WINDOW" 250 300
e2e_await_shot tower 20 tower_lit || e2e_fail "the tower does not light up under the pointer"
xdotool mousemove --window "$E2E_WINDOW" 400 473
sleep 0.5
e2e_screenshot grove_before
! grove_lit grove_before || e2e_fail "the grove lights up before the key is taken"
click_at 550 300
e2e_await_shot pond 20 map_gone || e2e_fail "a click on the pond leaves the map open"
open_map items_wallmap
e2e_await_shot wallmap2 20 map_shows || e2e_fail "the wall map does not show again"
click_at 400 165
e2e_await_shot else 20 map_gone || e2e_fail "a click beside the parts leaves the map open"
open_map items_wallmap
e2e_await_shot wallmap3 20 map_shows || e2e_fail "the wall map does not show a third time"
xdotool key --window "$E2E_WINDOW" Escape
e2e_await_shot escaped 20 map_gone || e2e_fail "Escape leaves the map open"
e2e_lua '_globals.key_taken = true'
open_map items_wallmap
e2e_await_shot wallmap4 20 map_shows || e2e_fail "the wall map does not show with the key taken"
xdotool mousemove --window "$E2E_WINDOW" 400 473
e2e_await_shot grove 20 grove_lit || e2e_fail "the grove does not light up once the key is taken"
click_at 400 473
e2e_await_shot grove_clicked 20 map_gone || e2e_fail "a click on the grove leaves the map open"

# The scroll map.
xdotool mousemove --window "$E2E_WINDOW" 400 300
open_map items_signpost
e2e_await_shot scrollmap 20 tiles_show || e2e_fail "the scroll map's tiles do not show"
click_at 165 150
click_at 330 390
click_at 690 210
e2e_await_shot route 20 line_drawn || e2e_fail "three right clicks draw no route line"
xdotool mousemove --window "$E2E_WINDOW" 799 300
e2e_await_shot scrolled 20 scrolled || e2e_fail "the pointer at the right edge does not scroll the map"
xdotool mousemove --window "$E2E_WINDOW" 400 300
xdotool key --window "$E2E_WINDOW" Escape
e2e_await_shot exited 20 tiles_gone || e2e_fail "Escape leaves the scroll map open"

open_map items_signpost
e2e_await_shot scrollmap2 20 tiles_show || e2e_fail "the scroll map does not show again"
click_at 165 150
click_at 330 390
e2e_await_shot half_route 20 line_drawn || e2e_fail "two right clicks draw no route line"
click_at 500 500
e2e_await_shot fallen_back 20 line_gone || e2e_fail "a wrong last click leaves the route line"
xdotool key --window "$E2E_WINDOW" Escape
e2e_await_shot exited2 20 tiles_gone || e2e_fail "Escape leaves the scroll map open the second time"

saves=$(e2e_user_file savegames)
e2e_lua 'sendcmd("tarq", "quicksave")'
e2e_wait_file "$saves/_system.tsg" 30
e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"
save=$(grep -l "wallmap_choices" "$saves"/* | head -n 1)
[[ -n $save ]] || e2e_fail "no save holds the wall map's choices: $(ls "$saves")"
grep -q "pond,else,grove," "$save" || e2e_fail "the saved choices are not pond, else, grove: $(grep -o 'wallmap_choices[^>]*' "$save")"
grep -q "route_done" "$save" || e2e_fail "the save holds no completed route"
grep -q "scrollmap_left" "$save" || e2e_fail "the save holds no exit of the scroll map"
echo "maps: passed"
