#!/usr/bin/env bash
# The study beside the hall, reached as a player on an 800 x 600 screen: chapter 1 is started from Lua and
# the hall shows in its shot "default". A click on the doorway in the hall's left wall (backdrop 45..94,
# 300..419), made as a quick hand makes it (the pointer moved there and clicked in one go, so that the click
# may come in the frame of the move), shows the study (its green wall); a click on the study's doorway in
# its right wall (backdrop 705..754, 300..419) shows the hall again (its brown wall), and nothing of it was
# looked for before it was built: while it is built the hero still stands at its origin, within the reach
# of the torch, which flares as he comes near.
# Usage: study_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

HALL_DOORWAY="70 360"
STUDY_DOORWAY="730 360"

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
e2e_lua_commands 'if tick == 1 then sendcmd("camera", "ActivateShot", "default") end'


e2e_start
e2e_wait_tick 2 60
e2e_await_shot hall 20 e2e_hall_shows || e2e_fail "no hall on the screen"

xdotool mousemove --window "$E2E_WINDOW" $HALL_DOORWAY click 1
e2e_await_shot study 30 e2e_study_shows || e2e_fail "the hall's doorway does not lead to the study"

# The curtain opens onto the study before the player may act there.
sleep 2
xdotool mousemove --window "$E2E_WINDOW" $STUDY_DOORWAY
sleep 0.5
xdotool click 1
e2e_await_shot back 30 e2e_hall_shows || e2e_fail "the study's doorway does not lead back to the hall"

e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"
log=$(e2e_user_file welk.log)
if grep -F ">>> ERROR" "$log"; then
    e2e_fail "going back to the hall gave the error lines above"
fi
echo "study: passed"
