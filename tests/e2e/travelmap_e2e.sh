#!/usr/bin/env bash
# The workshop's travel map as a player starts it, on an 800 x 600 screen in the workshop's shot "default"
# (backdrop point (x, y) is pixel (x, y)). The map lies on the desk (map 170..379, 300..399; desk 160..389,
# 290..409); a click on the desk's rim sends the airship off from about (190, 340) to the right, and the
# route it has flown is drawn behind it in dark red dots: the red grows, in pixels and in length, along
# its way. When it lands, after 8 s, the journey ends: its route stays on the map, whole, and the white
# airship has arrived and shows no more, at its start or anywhere on the map. A second click on the desk
# sends it off again from its start.
# Usage: travelmap_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
# The tower's background sequence, which hands over the test's Lua, ticks while the workshop is shown.
e2e_ticks_everywhere
e2e_lua_commands
# The landing is noted as it comes.
e2e_lua_notes
sed -i 's|_globals.airship_landed = true|& e2e_note("landed")|' "$E2E_GAME/data/chapter1/travelmap.tdf"
grep -qF 'e2e_note("landed")' "$E2E_GAME/data/chapter1/travelmap.tdf" || e2e_fail "the landing is not noted"

DESK="275 404"
MAP_BOX="210 100 170 300"
# The map right of where the hero's arm reaches.
FAR_BOX="170 100 210 300"
# Away from the map, so that the pointer hides none of it.
ASIDE="700 500"
TRAIL_RGB="150 20 20"
AIRSHIP_RGB="255 255 255"
MAP_RGB="226 208 160"

trail() { e2e_count_colour "$1" $MAP_BOX $TRAIL_RGB 8; }
# "width left top" of the route within the map.
route() { e2e_colour_box "$1" $MAP_BOX $TRAIL_RGB 8; }
map_shows() { (($(e2e_count_colour "$1" $MAP_BOX $MAP_RGB 8) > 10000)); }
begun() { (($(trail "$1") > 0)); }
airship() { e2e_count_colour "$1" $MAP_BOX $AIRSHIP_RGB 8; }

e2e_start
e2e_wait_tick 2 60
# Gone there as a player goes, the hero stands clear of the desk.
e2e_lua 'sendcmd("scenemanager", "GoToScene", "scenes_workshop")'
sleep 3
e2e_lua 'sendcmd("camera", "ActivateShot", "default")'
e2e_await_shot workshop 20 map_shows || e2e_fail "no travel map on the workshop's desk"
(($(trail workshop) == 0)) || e2e_fail "a route is on the map before the journey: $(trail workshop) pixels"

xdotool mousemove --window "$E2E_WINDOW" $DESK
sleep 0.5
xdotool click 1
xdotool mousemove --window "$E2E_WINDOW" $ASIDE
e2e_await_shot early 10 begun || e2e_fail "no route on the map after the airship set off"
sleep 2
e2e_screenshot later
read -r -a early <<<"$(route early)"
read -r -a later <<<"$(route later)"
(($(trail later) > $(trail early))) || e2e_fail "the route did not grow: $(trail early) pixels, then $(trail later)"
((later[0] > early[0] + 20)) || e2e_fail "the route did not grow along the way: ${early[0]} px long, then ${later[0]}"
((early[1] < 40 && later[1] < 40)) || e2e_fail "the route does not start where the airship set off: at ${early[1]}, then ${later[1]}"
# The landing comes 8 s after the set-off; the whole route is still there after it, and grows no more.
e2e_heard landed 20 || e2e_fail "the airship did not land"
sleep 0.5
e2e_screenshot landed
read -r -a landed <<<"$(route landed)"
(($(trail landed) > $(trail later))) || e2e_fail "the route went at the landing: $(trail later) pixels, then $(trail landed)"
((landed[0] > later[0] + 20)) || e2e_fail "the route is not whole after the landing: ${later[0]} px long, then ${landed[0]}"
sleep 1
e2e_screenshot still_landed
# The hero may point at the map meanwhile, his arm over the route's start: the rest of it is compared.
far_trail() { e2e_count_colour "$1" $FAR_BOX $TRAIL_RGB 8; }
(($(far_trail still_landed) == $(far_trail landed))) ||
    e2e_fail "the route changed after the landing: $(far_trail landed) pixels, then $(far_trail still_landed)"
(($(airship workshop) > 0 && $(airship still_landed) == 0)) ||
    e2e_fail "the airship did not leave the map at its landing: $(airship workshop) pixels, then $(airship still_landed)"

xdotool mousemove --window "$E2E_WINDOW" $DESK
sleep 0.5
xdotool click 1
xdotool mousemove --window "$E2E_WINDOW" $ASIDE
sent_again() { (($(airship "$1") > 0)); }
e2e_await_shot again 10 sent_again || e2e_fail "the airship did not show again for a second journey"

! grep -F "MouseOver-Text couldn't be retrieved" "$(e2e_user_file welk.log)" ||
    e2e_fail "an object of the workshop has no text under the mouse"
e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"
echo "travelmap: passed"
