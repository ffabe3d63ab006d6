#!/usr/bin/env bash
# The chest on the hall's wall opened with a lock pick, as a player on an 800 x 600 screen: chapter 1 is
# started from Lua and the hall shows in its shot "default". A click on the chest (a plum box, backdrop
# 680..749 x 105..164) starts the lock pick "chest_lock" in the scene "scenes_lock", whose lock (grey
# steel, backdrop 100..699 x 150..449) fills the middle of the screen. A press at the left border loses:
# the hall comes back and the chest stays locked. Started again, the pick is dragged with the button held
# (the lock reads the mouse's movement, 800 px across the screen for the lock's width, 600 px down for its
# height) in two strokes: in low through the first barrier's hole (u 0.3), lower through the second's (u
# 0.6), then up to the keyhole's level, which lifts both barriers (the hit sound, 2640 Hz), down again so
# that they fall back (the reset sound, 1170 Hz), up again and on to the lock's far side: "win", the
# solved sound (3100 Hz) and the hall again, with the chest open.
# Usage: lockpick_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600
e2e_record_sound

CHEST_RGB="120 40 110"
CHEST_BOX="70 60 680 105"
STEEL_RGB="150 150 160"
LOCK_BOX="600 300 100 150"
CHEST_POINT="715 135"
WALL_RGB="138 122 102"

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
# The test's Lua runs again when the hall comes back.
e2e_tower_ticks_on_return
e2e_lua_commands 'if tick == 1 then
        sendcmd("camera", "ActivateShot", "default")
        sendcmd("charactermanager", "RemoveCharacter", "characters_keeper")
    end'

chest_shows() { (($(e2e_count_colour "$1" $CHEST_BOX $CHEST_RGB 8) > 2000)); }
lock_shows() { (($(e2e_count_colour "$1" $LOCK_BOX $STEEL_RGB 8) > 50000)); }
# Back in the hall, which the camera may show closer now: its wall, no lock.
hall_shows() { (($(e2e_count_colour "$1" 800 600 0 0 $WALL_RGB 8) > 50000 && $(e2e_count_colour "$1" $LOCK_BOX $STEEL_RGB 8) < 1000)); }

# Moves the mouse by (dx, dy) in steps of at most 8 px across and 6 px down, one event a step.
drag() {
    local dx=$1 dy=$2 step_x step_y
    while ((dx != 0 || dy != 0)); do
        step_x=$((dx > 8 ? 8 : (dx < -8 ? -8 : dx)))
        step_y=$((dy > 6 ? 6 : (dy < -6 ? -6 : dy)))
        xdotool mousemove_relative -- "$step_x" "$step_y"
        dx=$((dx - step_x))
        dy=$((dy - step_y))
        sleep 0.05
    done
}
open_lock() {
    xdotool mousemove --window "$E2E_WINDOW" $CHEST_POINT
    sleep 0.5
    xdotool click 1
    e2e_await_shot "$1" 30 lock_shows || e2e_fail "the chest's lock does not show ($1)"
}
chest_state() {
    e2e_lua "local file = io.open('$E2E_ROOT/chest.txt', 'w')
        file:write(tostring(_globals.chest), ' ', tostring(_globals.chest_tries))
        file:close()"
    cat "$E2E_ROOT/chest.txt"
}

e2e_start
e2e_wait_tick 2 60
e2e_await_shot hall 20 chest_shows || e2e_fail "no chest on the hall's wall"

# A press at the border loses.
open_lock lock_first
xdotool mousemove --window "$E2E_WINDOW" 20 300
sleep 0.3
xdotool click 1
e2e_await_shot lost 30 hall_shows || e2e_fail "the hall does not come back after the lock was lost"
[[ $(chest_state) == "locked 1" ]] || e2e_fail "after losing the chest is: $(cat "$E2E_ROOT/chest.txt")"

# Picked open in two strokes; the tip starts at u 0.05, v 0.5.
# The chest used again, as its click does (the camera follows the hero now).
e2e_lua_send 'sendcmd("game", "StartMinigame", "items_chest", "lock")'
e2e_await_shot lock_second 30 lock_shows || e2e_fail "the chest's lock does not show again"
xdotool mousemove --window "$E2E_WINDOW" 150 200
sleep 0.3
xdotool mousedown 1
drag 160 0   # u 0.25
drag 0 36    # v 0.56
drag 80 0    # u 0.35: through the first hole
drag 160 0   # u 0.55
drag 0 36    # v 0.62
xdotool mouseup 1
sleep 0.3
xdotool mousemove --window "$E2E_WINDOW" 150 300
sleep 0.3
xdotool mousedown 1
drag 80 0    # u 0.65: through the second hole
drag 160 0   # u 0.85
drag 0 -72   # v 0.5: both barriers rise
sleep 0.5
# v 0.62 at one go: the first barrier falls from 0.03 to rest (a fall in small steps is too soft to hear).
xdotool mousemove_relative -- 0 72
sleep 0.5
drag 0 -72   # v 0.5
drag 120 0   # u 1.0: through
xdotool mouseup 1
e2e_await_shot won 30 hall_shows || e2e_fail "the hall does not come back after the lock was picked"
[[ $(chest_state) == "open 1" ]] || e2e_fail "after picking the lock the chest is: $(cat "$E2E_ROOT/chest.txt")"

e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"

timeline="$E2E_ROOT/timeline.txt"
"$(dirname "$E2E_BINARY")/tone_timeline" "$E2E_RECORDING" 2640 1170 3100 >"$timeline"
[[ -s $timeline ]] || e2e_fail "the recording is empty"
# Columns: time, hit, reset, solved: each heard, the hit before the reset, the solved sound last.
verdict=$(awk '
    $2 > 0.05 && hit == "" { hit = $1 }
    $3 > 0.05 && reset == "" { reset = $1 }
    $4 > 0.05 && solved == "" { solved = $1 }
    END {
        if (hit == "") { print "no hit sound"; exit }
        if (reset == "") { print "no reset sound"; exit }
        if (solved == "") { print "no solved sound"; exit }
        if (!(hit < reset && reset < solved)) { print "out of order: hit " hit ", reset " reset ", solved " solved; exit }
        print "ok"
    }' "$timeline")
[[ $verdict == ok ]] || e2e_fail "the lock's sounds: $verdict"
echo "lockpick: passed"
