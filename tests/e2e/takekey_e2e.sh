#!/usr/bin/env bash
# The golden key taken with a click, as a player on an 800 x 600 screen: chapter 1 is started from Lua and
# the hall shows in its shot "default", the keeper sent out of the hall, and the key on the floor shows
# (its gold about backdrop 685..720, 535..551). The pointer on the key and a click: the hero walks over, and the key's
# sequence sends "scenemanager" "RemoveItemFromScene" and "inventory" "AddItem", so the key's gold leaves
# its region of the hall. The inventory row, opened with the pointer on
# the screen's last pixel row, shows the key's icon. A quicksave holds the key in the hero's inventory, no
# element for it under "itemmanager", where the lamp, still in the hall, has its own, and no place for it
# in the hall. A quickload leaves the floor there empty. Once the key is used up (taken from the inventory), a
# click where it lay gives it no second time.
# Usage: takekey_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

# The key's gold as the hall shows it (items.material) and its icon's (media/40-gui.sh).
KEY_RGB="217 179 26"
ICON_RGB="255 215 0"
KEY_BOX="45 30 680 528"
KEY_POINT="703 543"
ROW="800 120 0 480"

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
e2e_lua_commands 'if tick == 1 then
        sendcmd("camera", "ActivateShot", "default")
        sendcmd("charactermanager", "RemoveCharacter", "characters_keeper")
    end'
# The ticks go on after the quickload.
e2e_ticks_everywhere

# Checks for e2e_await_shot, given the shot's name.
key_shows() { (($(e2e_count_colour "$1" $KEY_BOX $KEY_RGB 12) > 20)); }
key_gone() { (($(e2e_count_colour "$1" $KEY_BOX $KEY_RGB 12) == 0)); }
icon_in_row() { (($(e2e_count_colour "$1" $ROW $ICON_RGB 6) > 150)); }

e2e_start
e2e_wait_tick 2 60
e2e_await_shot hall 20 key_shows || e2e_fail "no key on the floor"

xdotool mousemove --window "$E2E_WINDOW" $KEY_POINT
sleep 0.5
xdotool click 1
e2e_await_shot taken 20 key_gone || e2e_fail "the key clicked is still in the hall"
xdotool mousemove --window "$E2E_WINDOW" 400 599
e2e_await_shot row 20 icon_in_row || e2e_fail "the inventory row shows no key"
# The hero walked over before the key left the hall: a key pocketed first leaves the walk without a target.
! grep -q "the InteractionTarget is in the inventory" "$(e2e_user_file welk.log)" ||
    e2e_fail "the key was pocketed before the hero walked to it"

saves=$(e2e_user_file savegames)
# quicksave NAME: the quicksave, kept as NAME in the test's folder.
quicksave() {
    rm -f "$saves/_system.tsg"
    e2e_lua 'sendcmd("tarq", "quicksave")'
    e2e_wait_file "$saves/_system.tsg" 30
    sleep 0.5
    cp "$saves/_system.tsg" "$E2E_ROOT/$1.tsg"
}

quicksave taken
save="$E2E_ROOT/taken.tsg"
items=$(sed -n '/<itemmanager/,/<\/itemmanager>/p' "$save")
grep -q "<items_lamp" <<<"$items" || e2e_fail "the lamp in the hall has no element under itemmanager: $items"
! grep -q "<items_key" <<<"$items" || e2e_fail "the key taken still has an element under itemmanager: $items"
grep -q 'itemid="items_key"' "$save" || e2e_fail "the key is not in the saved inventory"
! grep -q 'sceneobject itemref="items_key"' "$save" || e2e_fail "the saved hall still holds the key taken"

# The load brings the keeper back; he is sent out again, in the same shot, to see the floor.
e2e_lua 'sendcmd("tarq", "quickload")'
e2e_lua 'sendcmd("camera", "ActivateShot", "default")
    sendcmd("charactermanager", "RemoveCharacter", "characters_keeper")'
sleep 1
e2e_screenshot loaded
key_gone loaded || e2e_fail "the quickload brings the key taken back to the floor"

# Used up: a click where it lay must not give it again.
e2e_lua 'sendcmd("inventory", "RemoveItem", "items_key")'
xdotool mousemove --window "$E2E_WINDOW" $KEY_POINT
sleep 0.5
xdotool click 1
sleep 3
quicksave used
! grep -q 'itemid="items_key"' "$E2E_ROOT/used.tsg" || e2e_fail "a click where the key lay gave it again"
e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"
echo "takekey: passed"
