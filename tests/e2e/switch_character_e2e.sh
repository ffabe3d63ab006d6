#!/usr/bin/env bash
# Control handed to the keeper in the tower hall, on an 800 x 600 screen in the hall's shot "default"
# (backdrop point (x, y) is pixel (x, y)), seen from eye height. Lua's "SetCurrentCharacter" makes the
# keeper the player's character (the hero first turns to him); a click on the floor left of and before the
# keeper then walks the keeper there: his figure (his green front, turned to the room at the back wall, then
# his yellow back or brown sides as his last steps leave him turned) leaves his place and comes towards the
# click, while the hero's figure (his red front, blue back or grey sides) stays at his
# start on the left. A quicksave before the click and one after it hold the
# keeper's "offset" moved and the hero's as it was.
# Usage: switch_character_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
# The ticks mark with a file that the keeper has taken over.
keeper_current="$E2E_ROOT/keeper_current"
e2e_lua_commands "if tick == 1 then sendcmd(\"camera\", \"ActivateShot\", \"default\") end
    if sendcmd(\"game\", \"GetCurrentCharacter\") == \"characters_keeper\" then
        io.open(\"$keeper_current\", \"w\"):close()
    end"
saves=$(e2e_user_file savegames)

KEEPER_FRONT_RGB="25 140 51"
KEEPER_RGBS=("$KEEPER_FRONT_RGB" "217 191 25" "102 84 64")
HERO_RGBS=("217 38 25" "26 64 217" "115 115 128")
# The keeper at his place at the back wall, left of the arch's green; the floor where the click sends him,
# with his height above it; the hero at his start.
KEEPER_PLACE_BOX="75 140 480 290"
CLICK_BOX="140 190 260 280"
HERO_BOX="110 240 100 290"

# hero_pixels SHOT: the pixels of the hero's colours at his start.
hero_pixels() {
    e2e_count_colours "$1" $HERO_BOX 6 "${HERO_RGBS[@]}"
}
# The keeper's front has left his place, and he stands at the click whichever way his last step left him
# facing.
keeper_arrived() {
    local place there
    place=$(e2e_count_colour "$1" $KEEPER_PLACE_BOX $KEEPER_FRONT_RGB)
    # Close to his colours only: the door's wood is near his sides' brown.
    there=$(e2e_count_colours "$1" $CLICK_BOX 6 "${KEEPER_RGBS[@]}")
    ((place < 100 && there >= 1000)) && return 0
    echo "the keeper's front has $place pixels at his place, his figure $there at the click" >&2
    return 1
}
# quicksave: a new quicksave; hero_offset and keeper_offset ("x y z") are the offsets it holds.
quicksave() {
    rm -f "$saves/_system.tsg"
    e2e_lua 'sendcmd("tarq", "quicksave")'
    e2e_wait_file "$saves/_system.tsg" 30
    hero_offset=$(e2e_saved_offset "$saves/_system.tsg" characters_hero)
    keeper_offset=$(e2e_saved_offset "$saves/_system.tsg" characters_keeper)
    [[ -n $hero_offset && -n $keeper_offset ]] || e2e_fail "the quicksave holds no offset of hero and keeper"
}

e2e_start
e2e_wait_tick 2
sleep 0.6
e2e_screenshot start
keeper_start=$(e2e_count_colour start $KEEPER_PLACE_BOX $KEEPER_FRONT_RGB)
((keeper_start >= 1000)) || e2e_fail "the keeper's front is not at his place: $keeper_start pixels"
hero_start=$(hero_pixels start)
((hero_start >= 3000)) || e2e_fail "the hero's figure is not at his start: $hero_start pixels"

e2e_lua 'sendcmd("game", "SetCurrentCharacter", "characters_keeper")'
e2e_wait_file "$keeper_current" 30
quicksave
hero_before=$hero_offset
keeper_before=$keeper_offset

xdotool mousemove --window "$E2E_WINDOW" 330 445
sleep 0.5
xdotool click 1
e2e_await_shot walked 20 keeper_arrived || e2e_fail "the click did not walk the keeper there"
hero_after=$(hero_pixels walked)
((hero_after * 10 >= hero_start * 8)) ||
    e2e_fail "the hero did not stay at his start: $hero_start pixels of his figure before, $hero_after after"

quicksave
e2e_apart "$keeper_before" "$keeper_offset" 50 ||
    e2e_fail "the keeper's saved offset '$keeper_offset' is not away from '$keeper_before'"
! e2e_apart "$hero_before" "$hero_offset" 1 || e2e_fail "the hero's saved offset moved from '$hero_before' to '$hero_offset'"

e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"
echo "switch_character: passed"
