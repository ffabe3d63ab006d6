#!/usr/bin/env bash
# The autosave at its shortest interval (10 played seconds) in the running game: chapter 1 is started from
# Lua and the player stands in the hall, so the game is saveable once the curtain has opened; an autosave
# appears. While the scene manager is busy (interaction blocked from Lua, one of the flags that also hold
# while the curtain is down for a change), none does.
# Usage: autosave_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"

sed -i "s|<autosave>[0-9]*</autosave>|<autosave>10</autosave>|" "$E2E_GAME/config.xml"
grep -q "<autosave>10</autosave>" "$E2E_GAME/config.xml" || e2e_fail "no autosave setting in config.xml"
saves=$(e2e_user_file savegames)

run_for_autosave() { # run_for_autosave LUA SECONDS [TICK]: whether an autosave appeared within the seconds
    # (and, given TICK, before the tower's tick TICK); the tower's tick when it appeared in AUTOSAVE_TICK
    local lua=$1 seconds=$2 tick=${3:-}
    cp "$E2E_ROOT/Functions.lua" "$E2E_GAME/pimb/Functions.lua"
    cat >>"$E2E_GAME/pimb/Functions.lua" <<LUA
sendcmd("game", "StartChapter", "chapter1")
$lua
LUA
    rm -f "$saves/_autosave.tsg" "$E2E_ROOT/ticks.txt"
    e2e_start
    local found=1
    for _ in $(seq $((seconds * 10))); do
        if [[ -e $saves/_autosave.tsg ]]; then
            found=0
            break
        fi
        [[ -z $tick ]] || ! grep -qx "tick $tick" "$E2E_ROOT/ticks.txt" 2>/dev/null || break
        sleep 0.1
    done
    AUTOSAVE_TICK=$(grep -c '^tick ' "$E2E_ROOT/ticks.txt" 2>/dev/null) || true
    e2e_close_window
    e2e_wait_exit 60
    [[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"
    return $found
}

e2e_tower_ticks 'if e2e_tick_hook then e2e_tick_hook(tick) end'
cp "$E2E_GAME/pimb/Functions.lua" "$E2E_ROOT/Functions.lua"
run_for_autosave "" 45 || e2e_fail "no autosave while the player stood in the hall"
# The tower ticks once a played second, as the autosave timer counts: blocked, the game is watched until
# half the interval (5 played seconds) past the tick at which the unblocked one saved.
((AUTOSAVE_TICK > 0)) || e2e_fail "the tower did not tick before the autosave"
# From the tower's first tick on, interaction is blocked, as while the curtain is down for a change.
if run_for_autosave 'function e2e_tick_hook() sendcmd("scenemanager", "BlockInteraction", true) end' 30 \
    $((AUTOSAVE_TICK + 5)); then
    e2e_fail "an autosave was written while interaction was blocked"
fi
echo "autosave: passed"
