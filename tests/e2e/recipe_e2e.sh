#!/usr/bin/env bash
# The recipe scroll read by a player on an 800 x 600 screen: chapter 1 is started from Lua and the hall
# shows in its shot "default", the keeper sent out so that nothing stands before the key. A click on the
# scroll (a parchment strip about backdrop 700..740, 48..72) opens its page: parchment at the left, 360 x
# 480 from (40, 60), with a green tick in the box of the first step ("read from the scroll") and none in the
# second ("key taken", boxes of 48 x 48 at (76, 156) and (76, 276)). A click anywhere closes the page; the
# key taken with a click, the page opened again shows both ticks, and a right click closes it.
# Usage: recipe_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

# The scroll's parchment (recipe.material), the page's (media/45-recipe.sh) and the tick's green.
SCROLL_RGB="237 219 171"
PAGE_RGB="232 214 168"
TICK_RGB="0 160 0"
SCROLL_BOX="60 40 690 40"
SCROLL_POINT="720 60"
PAGE_BOX="360 480 40 60"
FIRST_BOX="48 48 76 156"
SECOND_BOX="48 48 76 276"
KEY_RGB="217 179 26"
KEY_BOX="45 30 680 528"
KEY_POINT="703 543"

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
e2e_lua_commands 'if tick == 1 then
        sendcmd("camera", "ActivateShot", "default")
        sendcmd("charactermanager", "RemoveCharacter", "characters_keeper")
    end'

# Checks for e2e_await_shot, given the shot's name.
scroll_shows() { (($(e2e_count_colour "$1" $SCROLL_BOX $SCROLL_RGB 4) > 300)); }
page_shows() { (($(e2e_count_colour "$1" $PAGE_BOX $PAGE_RGB 4) > 100000)); }
page_gone() { (($(e2e_count_colour "$1" $PAGE_BOX $PAGE_RGB 4) < 1000)); }
key_gone() { (($(e2e_count_colour "$1" $KEY_BOX $KEY_RGB 12) == 0)); }
ticks() { echo "$(e2e_count_colour "$1" $FIRST_BOX $TICK_RGB 8) $(e2e_count_colour "$1" $SECOND_BOX $TICK_RGB 8)"; }
ticked() { (($1 > 150)); }

click_at() {
    xdotool mousemove --window "$E2E_WINDOW" $1
    sleep 0.5
    xdotool click "${2:-1}"
}

e2e_start
e2e_wait_tick 2 60
e2e_await_shot hall 20 scroll_shows || e2e_fail "no scroll on the hall's wall"

click_at "$SCROLL_POINT"
e2e_await_shot page 20 page_shows || e2e_fail "the click on the scroll opened no page"
read -r first second <<<"$(ticks page)"
ticked "$first" || e2e_fail "the step read from the scroll has no tick ($first green pixels)"
! ticked "$second" && ((second == 0)) || e2e_fail "the key's step is ticked before the key is taken ($second)"

click_at "600 300"
e2e_await_shot closed 20 page_gone || e2e_fail "the click on the page did not close it"

click_at "$KEY_POINT"
e2e_await_shot taken 20 key_gone || e2e_fail "the key clicked is still in the hall"

click_at "$SCROLL_POINT"
e2e_await_shot again 20 page_shows || e2e_fail "the scroll did not open its page again"
read -r first second <<<"$(ticks again)"
ticked "$first" && ticked "$second" || e2e_fail "the page does not tick both steps done ($first, $second)"

click_at "300 500" 3
e2e_await_shot closed_again 20 page_gone || e2e_fail "the right click on the page did not close it"

e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"
echo "recipe: passed"
