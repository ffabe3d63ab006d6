#!/usr/bin/env bash
# The developer's test viewer on an 800 x 600 screen, opened by a script over the hall of chapter 1. Its
# texts are green (0.3, 0.5, 0.3), "EXIT" at the bottom left. A click on "->" below the list (at 0.1375,
# 0.45 of the screen) shows the next ten names. With the ambient light turned up to white (ten presses of
# the numpad's "+") and the light's marker hidden ("l"), the viewer's own group chosen in the group column
# (rows from 0.5 down, 0.04 apart) and its first material clicked (the top row, at 0.05), the plane in the
# middle shows the chessboard of data/test/chess.png, black and white squares. Escape closes the viewer.
# Usage: testviewer_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

TEXT_RGB="77 128 77"
EXIT_BOX="80 30 0 570"
LIST_BOX="300 240 0 30"
RIGHT_POINT="116 281"
FIRST_ROW_POINT="8 41"
MIDDLE_BOX="200 200 300 200"

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
e2e_lua_commands

viewer_shows() { (($(e2e_count_colour "$1" $EXIT_BOX $TEXT_RGB 8) > 30)); }
chess_shows() {
    (($(e2e_count_colour "$1" $MIDDLE_BOX 0 0 0 8) > 5000 && $(e2e_count_colour "$1" $MIDDLE_BOX 255 255 255 8) > 5000))
}
viewer_gone() { ! viewer_shows "$1"; }

click_at() {
    xdotool mousemove --window "$E2E_WINDOW" $1
    sleep 0.3
    xdotool click 1
    sleep 0.3
}

e2e_start
e2e_wait_tick 2 60
e2e_lua 'sendcmd("game", "StartMinigame", "minigames_test")'
e2e_await_shot viewer 20 viewer_shows || e2e_fail "the test viewer did not open"

click_at "$RIGHT_POINT"
e2e_screenshot second_page
changed=$(e2e_changed_pixels viewer second_page $LIST_BOX)
((changed > 200)) || e2e_fail "the list did not change with the page ($changed pixels)"

xdotool mousemove --window "$E2E_WINDOW" 400 580
for _ in $(seq 10); do xdotool key KP_Add; done
xdotool key l
found=
for row in $(seq 1 12); do
    click_at "8 $((300 + 24 * row + 11))"
    click_at "$FIRST_ROW_POINT"
    e2e_screenshot "group_$row"
    if chess_shows "group_$row"; then
        found=$row
        break
    fi
done
[[ -n $found ]] || e2e_fail "no group's first material showed the chessboard"

xdotool key Escape
e2e_await_shot closed 20 viewer_gone || e2e_fail "Escape did not close the viewer"
e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"
echo "testviewer: passed"
