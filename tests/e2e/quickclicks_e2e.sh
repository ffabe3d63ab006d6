#!/usr/bin/env bash
# Thirty quick clicks on the hall's floor, as an impatient player on an 800 x 600 screen: chapter 1 is
# started from Lua and the hall shows in its shot "default", seen from eye height (pixel (x, y) below the
# horizon is floor point ((x - 400) * d / 988.97, 0, 1000 - d), d = 187904 / (y - 300)), the keeper sent out
# so that every click lands on the floor. Each click replaces the walk of the one before, which turns him
# again and again. The hero (his red front, blue back or grey sides) is seen in every screenshot taken while
# the clicks come and after them, and he ends where the last click pointed, within one and a half of his stop
# distance, as his quicksaved "offset" tells within 20 s. The log names no action "unknown" and warns of no
# walk that a click replaced.
# Usage: quickclicks_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
e2e_lua_commands 'if tick == 1 then
        sendcmd("camera", "ActivateShot", "default")
        sendcmd("charactermanager", "RemoveCharacter", "characters_keeper")
    end'

# The hero's colours (figures.material): front, back and sides.
HERO_RGBS=("217 38 25" "26 64 217" "115 115 128")
# Below the torch, whose red is the front's: the floor and the lower walls he may stand before.
HERO_BOX="800 380 0 220"
# The last click, and where on the floor it points.
LAST_POINT="300 540"
LAST_FLOOR="-79.2 0 217.1"
# A walk ends where his feet come together: within one and a half of his stop distance (25).
ARRIVAL=37.5

# hero_pixels SHOT: the pixels of his colours.
hero_pixels() {
    e2e_count_colours "$1" $HERO_BOX 6 "${HERO_RGBS[@]}"
}

e2e_start
e2e_wait_tick 2 60
# The hall fades in from black: on a busy machine a second after the tick may still be within the fade.
e2e_await_shot before 30 e2e_hall_shows || e2e_fail "the hall is not shown fully lit"
seen=$(hero_pixels before)
((seen > 300)) || e2e_fail "no hero in the hall before the clicks ($seen pixels)"

# The screenshots go on beside the clicks until clicked.txt shows up.
(
    shot=0
    while [[ ! -e $E2E_ROOT/clicked.txt ]]; do
        e2e_screenshot "during_$((shot += 1))"
    done
) &
shooter=$!
# Points spread over the floor, left and right, near and far, so that the walks turn.
points=(200 450 600 560 150 530 450 420 650 540 250 500 500 440 120 560 380 520 680 430
    220 540 560 470 300 430 460 570 160 480 620 520 350 450 500 540 240 420 580 560
    180 500 420 440 660 500 280 560 520 430 140 440 440 560 600 430 200 520 360 480)
for ((click = 0; click < 29; ++click)); do
    xdotool mousemove --window "$E2E_WINDOW" "${points[2 * click]}" "${points[2 * click + 1]}" click 1
    sleep 0.15
done
xdotool mousemove --window "$E2E_WINDOW" $LAST_POINT click 1
sleep 3
touch "$E2E_ROOT/clicked.txt"
wait "$shooter"
for ((after = 1; after <= 5; ++after)); do
    sleep 0.5
    e2e_screenshot "after_$after"
done

# On a busy machine the game's clock runs slower than the wall's, and the last walk may still go on:
# quicksaves, once a second for up to 20 s, tell where he stands until it is the last click's point.
save="$(e2e_user_file savegames)/_system.tsg"
for ((wait = 0; wait < 20; ++wait)); do
    rm -f "$save"
    e2e_lua 'sendcmd("tarq", "quicksave")'
    e2e_wait_file "$save" 30
    sleep 0.2
    hero=$(e2e_saved_offset "$save" characters_hero)
    [[ -n $hero ]] && ! e2e_apart "$hero" "$LAST_FLOOR" $ARRIVAL && break
    sleep 1
done
e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"

# The screenshots are a hundred or so: they are read once the game has ended, on both of its cores, half
# each. seen_in SHOT...: "NAME PIXELS" for each screenshot.
seen_in() {
    local shot name
    for shot in "$@"; do
        name=$(basename "$shot" .png)
        echo "$name $(hero_pixels "$name")"
    done
}
taken=("$E2E_SHOTS"/during_*.png "$E2E_SHOTS"/after_*.png)
half=$(((${#taken[@]} + 1) / 2))
seen_in "${taken[@]:0:half}" >"$E2E_ROOT/seen_1.txt" &
counter=$!
seen_in "${taken[@]:half}" >"$E2E_ROOT/seen_2.txt"
wait $counter
shots=0
while read -r name seen; do
    ((seen > 300)) || e2e_fail "the hero is not seen in screenshot $name ($seen pixels)"
    ((shots += 1))
done < <(cat "$E2E_ROOT/seen_1.txt" "$E2E_ROOT/seen_2.txt")
((shots > 15)) || e2e_fail "only $shots screenshots during and after the clicks"
[[ -n $hero ]] || e2e_fail "the quicksave holds no offset of the hero"
! e2e_apart "$hero" "$LAST_FLOOR" $ARRIVAL || e2e_fail "the hero stands at $hero, not at the last click's $LAST_FLOOR"
log=$(e2e_user_file welk.log)
! grep -F "action 'unknown'" "$log" || e2e_fail "the log names an action 'unknown'"
! grep -F "aborted processing of action 'walk to the clicked point'" "$log" ||
    e2e_fail "the log warns of walks that the next click replaced"
echo "quickclicks: passed ($shots screenshots)"
