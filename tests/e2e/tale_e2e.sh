#!/usr/bin/env bash
# The tower hall's torch, door and bell on an 800 x 600 screen in the hall's shot "default" (backdrop point
# (x, y) is pixel (x, y)), heard through OpenAL Soft's wave driver.
#   The torch: the new game finds it put out (its state "out" in the game state). Its flame's region
#   (backdrop 260..291, 180..211) is darker than once a sequence has brought its state "default" back, and
#   the hero's walk to the floor by it (77 from its flame) fires no proximity trigger.
#   The door: the open door raises its dust. Around the foot of its leaf swung open left of the doorway
#   (backdrop 300..369, 330..429, below the hero who stands before the door) nothing moves from one moment
#   to the next while it is shut; once it is open, the dust does.
#   The bell (backdrop 480..519, 170..209): a click plays the hall's tale, which runs the action words the
#   player's road through the chapter does not, to its end (the bell's chart counts it). While the keeper
#   speaks, his subtitle stands in his orange at the top of the picture, and his voice (1100 Hz) is heard.
# The game ends with exit code 0.
# Usage: tale_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600
e2e_record_sound

chapter="$E2E_GAME/pimb/chapter1"
KEEPER_RGB="255 128 0"
# The game draws the pointer, at the top left where nothing is looked at.
sed -i "s|<hwcursor>true</hwcursor>|<hwcursor>false</hwcursor>|" "$E2E_GAME/config.xml"
# The torch is out from the start.
sed -i 's|\(<item idref="items_torch" [^>]*\)visualisation="default"|\1visualisation="out"|' \
    "$chapter/gamestate.xml"
# The keeper's line and the tale's end leave marks.
sed -i 's|<tarqstructure start="note">|<action id="e2e_speak" type="ScriptAction">e2e_mark("speak")</action>&<trigger type="OnStart"><input actionid="speak"/><output listenerid="e2e_speak"/></trigger>|' \
    "$chapter/sequences/hall_tale.xml"
sed -i 's|_globals.tales_told = (_globals.tales_told or 0) + 1|& e2e_mark("told")|' "$chapter/charts/bell.scxml"
# The hero's walk to the floor by the torch, and the torch lit again once he has stepped aside.
sed -i 's|<assetpool>|&<asset id="sequences_e2e_torch" name="to the torch"><action id="walk" type="MoveToPositionAction" locationref="e2e_torch" exactpos="true" exactrot="false"/><action id="done" type="ScriptAction">e2e_mark("torch")</action></asset><asset id="sequences_e2e_lit" name="lit"><action id="aside" type="MoveToPositionAction" locationref="e2e_aside" exactpos="true" exactrot="false"/><action id="lit" type="VisualStateAction" assetid="items_torch" visualstate="default"/><action id="marked" type="ScriptAction">e2e_mark("aside")</action></asset>|' \
    "$chapter/sequences.xml"
sed -i 's|<parameter name="ambience" assetid="sequences_tower_ambience"/>|&<parameter name="e2e_torch" assetid="sequences_e2e_torch"/><parameter name="e2e_lit" assetid="sequences_e2e_lit"/>|' \
    "$chapter/scenes.xml"
sed -i 's|<helper name="positions_start">|<helper name="e2e_torch"><position x="-10" y="0" z="-5"/></helper><helper name="e2e_aside"><position x="-200" y="0" z="70"/></helper>&|' \
    "$E2E_GAME/data/chapter1/scenes.tdf"
for changed in "$chapter/gamestate.xml" "$E2E_GAME/data/chapter1/scenes.tdf" "$chapter/sequences/hall_tale.xml" \
    "$chapter/charts/bell.scxml" "$chapter/sequences.xml" "$chapter/scenes.xml"; do
    grep -q 'e2e_\|visualisation="out"' "$changed" || e2e_fail "$changed was not changed"
done
cat >>"$E2E_GAME/pimb/Functions.lua" <<LUA
sendcmd("game", "StartChapter", "chapter1")
function e2e_mark(name)
    io.open("$E2E_ROOT/mark_" .. name, "w"):close()
end
-- One step a tick: the shot, the dark torch, the walk past it, the torch lit, the door shut and opened.
e2e_step = 0
function e2e_next(tick)
    local step = e2e_step
    if tick == 1 then
        sendcmd("camera", "ActivateShot", "default")
    elseif tick == 2 then
        e2e_mark("dark")
    elseif tick == 3 then
        sendcmd("game", "PlaySequence", "scenes_tower", "e2e_torch")
    elseif step == 0 and io.open("$E2E_ROOT/mark_torch") then
        e2e_step = 1
    elseif step == 1 then
        if _globals.torch_flares then
            e2e_mark("flared")
        end
        e2e_mark("passed")
        sendcmd("game", "PlaySequence", "scenes_tower", "e2e_lit")
    elseif step == 2 then
        -- The hero first steps aside, out of the door's picture, where his glances would count as changes.
        if not io.open("$E2E_ROOT/mark_aside") then
            return
        end
        e2e_mark("lit")
    elseif step == 3 then
        e2e_mark("shut")
    elseif step == 4 then
        -- The door opens only once both shots of it shut are taken: a slow machine takes them late.
        if not io.open("$E2E_ROOT/mark_shut_seen") then
            return
        end
        sendcmd("game", "PlaySequence", "items_door", "opened")
    elseif step == 5 then
        e2e_mark("opened")
    end
    if step >= 1 then
        e2e_step = step + 1
    end
end
LUA
e2e_tower_ticks 'e2e_next(tick)'

mark() { e2e_wait_file "$E2E_ROOT/mark_$1" "${2:-30}"; }
brightness() {
    local r g b
    read -r r g b <<<"$(e2e_mean_colour "$1" 20 20 266 186)"
    echo $((r + g + b))
}
# The hatch and a rim of 20 pixels around it.
door_changes() { e2e_changed_pixels "$1" "$2" 70 100 300 330 10; }

e2e_start
mark dark 60
sleep 0.5
e2e_screenshot dark
mark passed 60
[[ ! -e "$E2E_ROOT/mark_flared" ]] || e2e_fail "the put-out torch flared as the hero walked past it"
mark lit 20
sleep 0.5
e2e_screenshot lit
mark shut 20
e2e_screenshot shut_a
sleep 0.4
e2e_screenshot shut_b
touch "$E2E_ROOT/mark_shut_seen"
mark opened 20
sleep 1
e2e_screenshot open_a
sleep 0.4
e2e_screenshot open_b

xdotool mousemove --window "$E2E_WINDOW" 500 190
sleep 0.5
xdotool click 1
mark speak 60
sleep 0.5
e2e_screenshot speaking
mark told 60
sleep 0.5
e2e_screenshot told
e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"

dark=$(brightness dark)
lit=$(brightness lit)
((dark + 60 < lit)) || e2e_fail "the put-out torch's flame is not dark: $dark against $lit lit"
shut=$(door_changes shut_a shut_b)
open=$(door_changes open_a open_b)
((shut < 20 && open > shut + 30)) || e2e_fail "no dust rises at the open door: $shut pixels change while shut, $open open"

top="800x150+0+0"
keeper_top() {
    convert "$E2E_SHOTS/$1.png" -crop "$top" +repage -fuzz 6% -fill black +opaque "rgb(${KEEPER_RGB// /,})" \
        -fill white -opaque "rgb(${KEEPER_RGB// /,})" -format '%[fx:int(mean*w*h+0.5)]' info:
}
(($(keeper_top speaking) > $(keeper_top told) + 20)) || e2e_fail "no subtitle in the keeper's orange at the top"
timeline="$E2E_ROOT/timeline.txt"
"$(dirname "$E2E_BINARY")/tone_timeline" "$E2E_RECORDING" 1100 >"$timeline"
awk '$2 > 0.05 { found = 1 } END { exit !found }' "$timeline" || e2e_fail "the keeper's voice was not heard"
echo "tale: passed"
