#!/usr/bin/env bash
# The workshop's wall panel and gate, as a player on an 800 x 600 screen: chapter 1 is started from Lua and
# the hero goes to the workshop, which shows in its shot "default" (the picture's pixels are the screen's). The
# panel's discs (centres 340, 420, 500 at 130, radius 30) show the colour of their symbol at their top:
# red 1, green 2, blue 3; its right symbols are 3, 3, 2. A left click on a disc turns it back a symbol. The
# pegs below (centres 340, 420, 500 at 187) show the verdict after the button (580, 130) is pressed.
# - A click on the panel starts it; left clicks turn the first disc to blue. Escape leaves ("exit").
# - Started again, the discs stand as left: the first disc is still blue, and its peg turns green by
#   itself (the start scores them without a verdict). The other discs turned, the button pressed: all pegs
#   green and "win", once.
# - A click on the gate (590..689, 230..419) starts its stone wheels, whose hint bar shows (400..589,
#   318..327). Each wheel (centres 440 and 520 at 250) turns forth by its right arrow (460 and 540 at 300):
#   the first from green to blue, the second from red to green. The check button (572, 250) goes in and
#   out, and the gate shows open (its light arch) as its event reaches the chart.
# Usage: panel_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600
e2e_record_sound

RED="230 30 30"
GREEN="30 200 30"
BLUE="30 60 230"
PEG_RED="220 20 20"
PEG_GREEN="20 210 40"
PLATE="170 165 150"

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
e2e_lua_notes
# The puzzles' charts note what reaches them.
charts="$E2E_GAME/pimb/chapter1/charts"
sed -i 's|_globals.panel_exits = (_globals.panel_exits or 0) + 1|& e2e_note("exit")|;
        s|_globals.panel_wins = (_globals.panel_wins or 0) + 1|& e2e_note("win")|;
        s|_globals.panel_wrong = (_globals.panel_wrong or 0) + 1|& e2e_note("wrong")|' "$charts/panel.scxml"
sed -i 's|_globals.gate = "open"|& e2e_note("gate open")|' "$charts/gate.scxml"
grep -q 'e2e_note("win")' "$charts/panel.scxml" && grep -q e2e_note "$charts/gate.scxml" ||
    e2e_fail "the puzzles' charts were not extended"
e2e_lua_commands 'if tick == 1 then sendcmd("camera", "ActivateShot", "default") end'

# SHOT X Y COLOUR: the 5 x 5 pixels around the point have about the colour.
colour_at() { (($(e2e_count_colour "$1" 5 5 $(($2 - 2)) $(($3 - 2)) $4 12) >= 20)); }
disc_top() { colour_at "$1" $((260 + 80 * $2)) 110 "$3"; }
peg() { colour_at "$1" $((260 + 80 * $2)) 187 "$3"; }
workshop_shows() { (($(e2e_count_colour "$1" 300 120 306 90 $PLATE 8) > 10000)); }
# Left clicks on disc N until its top shows the colour (a click that only starts the panel turns nothing);
# then the rest of the turn, a second in all.
turn_to() {
    local disc=$1 colour=$2 name=$3
    for _ in $(seq 8); do
        xdotool mousemove --window "$E2E_WINDOW" $((260 + 80 * disc)) 130
        sleep 0.2
        xdotool click 1
        check() { disc_top "$1" "$disc" "$colour"; }
        if e2e_await_shot "$name" 3 check; then
            sleep 1.2
            return 0
        fi
    done
    e2e_fail "disc $disc does not turn to $colour"
}
# EXPECTED WHAT: the notes become the expected within 5 s.
await_notes() {
    for _ in $(seq 50); do
        [[ $(e2e_notes) == "$1" ]] && return 0
        sleep 0.1
    done
    e2e_fail "$2: $(e2e_notes)"
}
click_at() {
    xdotool mousemove --window "$E2E_WINDOW" "$1" "$2"
    sleep 0.2
    xdotool click 1
}

e2e_start
e2e_wait_tick 2 60
e2e_lua_send 'sendcmd("scenemanager", "GoToScene", "scenes_workshop")'
e2e_await_shot workshop 30 workshop_shows || e2e_fail "the workshop does not show"
e2e_screenshot workshop
for disc in 1 2 3; do
    disc_top workshop $disc "$RED" || e2e_fail "disc $disc does not start at red"
    peg workshop $disc "$PEG_RED" || e2e_fail "peg $disc does not start red"
done

# Started by a click on the panel's plate; the first disc turned back to 3 (blue); Escape leaves.
click_at 380 95
sleep 2
turn_to 1 "$BLUE" disc1_blue
disc_top disc1_blue 2 "$RED" || e2e_fail "the second disc turned with the first"
xdotool key Escape
await_notes "exit " "Escape gave"

# Started again: the first disc stands as left and its peg turns green by itself.
click_at 380 95
peg1_green() { peg "$1" 1 "$PEG_GREEN"; }
e2e_await_shot restarted 15 peg1_green || e2e_fail "the first peg does not turn green after the new start"
disc_top restarted 1 "$BLUE" || e2e_fail "the first disc does not stand as left"
turn_to 2 "$BLUE" disc2_blue
turn_to 3 "$GREEN" disc3_green
click_at 580 130
all_green() { peg "$1" 1 "$PEG_GREEN" && peg "$1" 2 "$PEG_GREEN" && peg "$1" 3 "$PEG_GREEN"; }
e2e_await_shot solved 15 all_green || e2e_fail "the pegs do not all turn green"
await_notes "exit win " "after the press the panel gave"

# The gate: started by a click on it, its hint shows; each wheel a step forth, then the check button.
click_at 640 300
# The hero, walking up to the gate, can stand before a part of the bar (1,900 pixels): most of it shows.
hint_shows() { (($(e2e_count_colour "$1" 190 10 400 318 240 240 240 5) > 900)); }
e2e_await_shot gate 20 hint_shows || e2e_fail "the gate's stone wheels do not start"
colour_at gate 440 232 "$GREEN" || e2e_fail "the first wheel does not start at green"
colour_at gate 520 232 "$RED" || e2e_fail "the second wheel does not start at red"
click_at 460 300
wheel1_blue() { colour_at "$1" 440 232 "$BLUE"; }
e2e_await_shot wheel1 10 wheel1_blue || e2e_fail "the first wheel does not turn to blue"
sleep 1
click_at 540 300
wheel2_green() { colour_at "$1" 520 232 "$GREEN"; }
e2e_await_shot wheel2 10 wheel2_green || e2e_fail "the second wheel does not turn to green"
sleep 1
click_at 572 250
gate_open() { (($(e2e_count_colour "$1" 100 170 590 230 250 240 200 8) > 8000)); }
e2e_await_shot gate_open 15 gate_open || e2e_fail "the gate does not open"
await_notes "exit win gate open " "after the check the charts heard"
hint_gone() { ! hint_shows "$1"; }
e2e_await_shot gate_done 10 hint_gone || e2e_fail "the gate's hint stays after the stone wheels ended"

e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"

# The panel's turns (880 Hz), its pegs (1980 Hz) and the gate's check button (2200 Hz) were heard.
timeline="$E2E_ROOT/timeline.txt"
"$(dirname "$E2E_BINARY")/tone_timeline" "$E2E_RECORDING" 880 1980 2200 >"$timeline"
verdict=$(awk '$2 > 0.05 { turn = 1 } $3 > 0.05 { peg = 1 } $4 > 0.05 { click = 1 }
    END { print (turn ? "" : "no turn ") (peg ? "" : "no peg ") (click ? "" : "no click") }' "$timeline")
[[ -z ${verdict// /} ]] || e2e_fail "the puzzles' sounds: $verdict"
echo "panel: passed"
