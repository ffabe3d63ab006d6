#!/usr/bin/env bash
# The cauldron in the study brewed as a player on an 800 x 600 screen: chapter 1 is started from Lua, the
# hall shows in its shot "default" and a click on its doorway (backdrop 45..94, 300..419) leads to the
# study. A click on the cauldron there (a black pot with a cyan brew, backdrop 560..639, 440..519) shows the
# brewing scene: the cyan liquid left of the middle, the shelf of ingredients at the right. The ghost
# mushrooms are taken from the shelf (a click on them hangs them at the pointer), carried over the liquid
# and dropped in: they leave the shelf and the plop (1900 Hz) and hiss (2300 Hz) sound. Circles of the
# pointer clockwise over the liquid stir it: the stirring sounds (1050 Hz) and the brew turns green, as the
# recipe's first step wants. The peppermint dropped next is wrong: the cauldron's chart hears it, counts the
# mistake and ends the brewing, and the study's camera and picture are back with the cauldron in it.
# Usage: alchemy_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600
e2e_record_sound

HALL_DOORWAY="70 360"
STUDY_DOORWAY="730 360"
CAULDRON_POINT="600 480"
CAULDRON_BOX="80 80 560 440"
BREW_RGB="0 200 255"
# The brewing scene: the liquid's middle, the ingredients' places on the shelf (slot centres at 4:3).
LIQUID_BOX="160 120 200 200"
CENTRE_X=298
CENTRE_Y=300
MUSHROOMS_POINT="684 308"
MUSHROOMS_BOX="40 40 664 288"
MUSHROOMS_RGB="232 232 255"
MINT_POINT="678 454"
SHELF_BOX="180 360 610 220"
SHELF_RGB="96 64 40"

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
# The chart's count is read in the hall on the way back from the study.
e2e_tower_ticks_on_return
e2e_lua_commands 'if tick == 1 then sendcmd("camera", "ActivateShot", "default") end'

# The hero comes in beside the cauldron and stands partly before it, and may hide most of its brew: a
# hundred of its pixels tell the study from the hall and the brewing scene, which have none there.
study_shows() {
    e2e_study_shows "$1" && (($(e2e_count_colour "$1" $CAULDRON_BOX $BREW_RGB 10) > 100))
}
shelf_shows() { (($(e2e_count_colour "$1" $SHELF_BOX $SHELF_RGB 8) > 20000)); }
mushrooms_on_shelf() { (($(e2e_count_colour "$1" $MUSHROOMS_BOX $MUSHROOMS_RGB 8) > 300)); }
mushrooms_gone() { ! mushrooms_on_shelf "$1"; }
# The liquid's mean colour: cyan at first, green once stirred.
liquid_is() { # shot "R G B"
    local mean
    mean=$(e2e_mean_colour "$1" $LIQUID_BOX)
    e2e_colours_near "$mean" "$2" 60 || { echo "the liquid's mean colour is $mean" >&2; return 1; }
}
liquid_cyan() { liquid_is "$1" "0 150 190"; }
liquid_green() { liquid_is "$1" "0 190 0"; }

click_at() { # x y
    xdotool mousemove --window "$E2E_WINDOW" "$1" "$2"
    sleep 0.3
    xdotool click 1
}
# Carries what hangs at the pointer from (x1, y1) to (x2, y2) in 20 moves.
carry() {
    local step
    for step in $(seq 1 20); do
        xdotool mousemove --window "$E2E_WINDOW" $(($1 + ($3 - $1) * step / 20)) $(($2 + ($4 - $2) * step / 20))
        sleep 0.03
    done
}
# Circles of radius 180 px round the cauldron's centre, clockwise on the screen, 24 moves a circle 40 ms
# apart: one xdotool chain, so that the pace (which the stirring's sound needs) holds on a busy machine too.
stir() { # circles
    local moves
    moves=$(awk -v circles="$1" -v w="$E2E_WINDOW" -v cx=$CENTRE_X -v cy=$CENTRE_Y 'BEGIN {
        for (s = 0; s <= circles * 24; ++s) {
            a = s * 3.14159265 / 12
            printf "mousemove --window %s %d %d sleep 0.04 ", w, cx + 180 * sin(a), cy - 180 * cos(a)
        }
    }')
    # shellcheck disable=SC2086 # the chain is words on purpose
    xdotool $moves
}

e2e_start
e2e_wait_tick 2 60
e2e_await_shot hall 20 e2e_hall_shows || e2e_fail "no hall on the screen"
click_at $HALL_DOORWAY
e2e_await_shot study 30 study_shows || e2e_fail "the hall's doorway does not lead to a study with a cauldron"
# The curtain opens onto the study before the player may act there: the wait pointer shows until it
# has opened.
e2e_await_pointer 30 not wait || e2e_fail "the curtain did not open onto the study"

click_at $CAULDRON_POINT
e2e_await_shot brewing 30 shelf_shows || e2e_fail "the cauldron's brewing scene does not show its shelf"
e2e_await_shot shelf 10 mushrooms_on_shelf || e2e_fail "no ghost mushrooms on the shelf"
liquid_cyan shelf || e2e_fail "the brew is not cyan at first"

click_at $MUSHROOMS_POINT
carry $MUSHROOMS_POINT $CENTRE_X $CENTRE_Y
xdotool click 1
e2e_await_shot dropped 10 mushrooms_gone || e2e_fail "the ghost mushrooms are still on the shelf after the drop"

xdotool mousemove --window "$E2E_WINDOW" $CENTRE_X $((CENTRE_Y - 180))
sleep 0.3
stir 8
e2e_await_shot stirred 10 liquid_green || e2e_fail "the brew does not turn green when stirred"

click_at $MINT_POINT
carry $MINT_POINT $CENTRE_X $CENTRE_Y
xdotool click 1
e2e_await_shot back 30 study_shows || e2e_fail "the study does not come back after a wrong ingredient"

click_at $STUDY_DOORWAY
e2e_await_shot hall_again 30 e2e_hall_shows || e2e_fail "the study's doorway does not lead back to the hall"
e2e_lua "local file = io.open('$E2E_ROOT/cauldron.txt', 'w')
    file:write(tostring(_globals.cauldron_mistakes), ' ', tostring(_globals.potion))
    file:close()"
[[ $(cat "$E2E_ROOT/cauldron.txt") == "1 nil" ]] || e2e_fail "the cauldron's chart counted: $(cat "$E2E_ROOT/cauldron.txt")"

e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"

read -r plop hiss stir <<<"$(e2e_first_heard 1900 2300 1050)"
for sound in plop hiss stir; do
    [[ ${!sound} != none ]] || e2e_fail "no $sound in the recording"
done
# The ingredient's sounds come before the stirring's.
awk -v plop="$plop" -v hiss="$hiss" -v stir="$stir" 'BEGIN { exit !(plop < stir && hiss < stir) }' ||
    e2e_fail "the cauldron's sounds are out of order: plop $plop, hiss $hiss, stirring $stir"
echo "alchemy: passed"
