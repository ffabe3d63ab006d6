#!/usr/bin/env bash
# The workshop's altar and roller chest as a player on an 800 x 600 screen meets them: chapter 1 is started
# from Lua, the hall shows in its shot "default", a click on the hall's left doorway leads into the study and
# one on the study's back doorway (backdrop 270..329 x 300..419) into the workshop.
#
# A click on the altar's stone (workshop backdrop 200..259 x 100..159) starts the altar table in its own scene
# (slate, the discs in the middle, the buttons knopf1..5 down the left and knopf6..10 down the right, at y
# 80, 180, 280, 380, 480). Buttons 2, 5, 7, 9 and 10 pressed, with every disc at home, give "buttons" and
# start the table's second stage: the buttons switch pair by pair and the cylinder rises, then "part2". A
# quicksave while the first pair switches (the test's trigger at the button knopf1's switch) holds
# mg_table_gamestate 1; one while button 4 is pressed in the second stage (its trigger at knopf4) holds 2. A
# click into the border leaves the table for the workshop. Started again, the table comes back in its second
# stage (the discs lit); buttons 5, 7, 8 and 10 with 4 give "win", and the workshop shows the altar's stone
# open.
#
# A click on the roller chest (workshop backdrop 60..219 x 180..279) starts its symbol lock in the workshop.
# The note beside it (240..279 x 235..264) clicked fires "zettel" and goes into the inventory. The rollers
# (x 90, 140, 190) set to the open combination 3, 5, 1 by their down (y 265) and up (y 195) objects play the
# open sound (3520 Hz, in the recording); at its end "win", and the chest shows open (its bright inside).
# With the pointer on the screen's last row, the inventory row shows the note's icon. Through the study and
# back, the workshop shows the chest open and the note gone.
# The charts' words are noted by the test's own lines in copies of the demo's charts.
# Usage: altar_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_no_start_splash
e2e_screen 800x600
e2e_record_sound

HALL_DOORWAY="70 360"
STUDY_WORKSHOP_DOORWAY="300 360"
WORKSHOP_DOORWAY="70 360"
ALTAR_POINT="230 130"
CHEST_POINT="75 220"
NOTE_POINT="260 250"
SLATE_RGB="45 40 60"
DISC_RGB="70 70 90"
LIT_RGB="230 190 60"
CYAN_RGB="120 230 230"
OPEN_RGB="250 210 90"
NOTE_RGB="245 245 230"
saves=$(e2e_user_file savegames)
heard="$E2E_ROOT/notes.txt"

e2e_chapter_notes
e2e_lua_commands 'if tick == 1 then
        sendcmd("camera", "ActivateShot", "default")
        sendcmd("charactermanager", "RemoveCharacter", "characters_keeper")
    end'

charts="$E2E_GAME/pimb/chapter1/charts"
# The altar's words: "buttons" in the parent state, "part2" and the opening where the chart has them.
sed -i 's|<state id="altar">|&<transition event="buttons"><script>e2e_note("buttons")</script></transition>|' \
    "$charts/altar.scxml"
sed -i 's|_globals.altar_raised = true|& e2e_note("part2")|' "$charts/altar.scxml"
sed -i 's|sendcmd("inventory", "AddItem", "items_notizzettel")|& e2e_note("zettel")|' "$charts/rollerchest.scxml"
sed -i 's|_globals.rollerchest = "open"|& e2e_note("win")|' "$charts/rollerchest.scxml"
(($(grep -c e2e_note "$charts/altar.scxml" "$charts/rollerchest.scxml" | awk -F: '{ n += $2 } END { print n }') == 4)) ||
    e2e_fail "the charts were not extended"
# The quicksaves: while knopf1 switches (frames 7 to 10, its time 14 to 20) and while knopf4 goes down in the
# second stage (frames 10 to 15, time 20 to 30).
sed -i 's|<scene assetref="scenes_altar">|&<triggers>\
    <trigger type="patchevent" name="e2e_switching"><patch>knopf1</patch><time>17</time>\
        <script event="activate">sendcmd("tarq", "quicksave") e2e_note("saved")</script></trigger>\
    <trigger type="patchevent" name="e2e_second"><patch>knopf4</patch><time>25</time>\
        <script event="activate">sendcmd("tarq", "quicksave") e2e_note("saved")</script></trigger>\
</triggers>|' "$E2E_GAME/data/chapter1/altar.tdf"
grep -q e2e_switching "$E2E_GAME/data/chapter1/altar.tdf" || e2e_fail "the altar's scene was not extended"

note_lies() { (($(e2e_count_colour "$1" 40 30 240 235 $NOTE_RGB 8) > 600)); }
# The slate room and the dark discs in its middle.
altar_shows() {
    (($(e2e_count_colour "$1" 300 60 250 10 $SLATE_RGB 5) > 15000 &&
        $(e2e_count_colour "$1" 200 200 300 200 $DISC_RGB 5) > 20000))
}
# The discs lit, in the second stage.
altar_lit() { (($(e2e_count_colour "$1" 200 200 300 200 $LIT_RGB 5) > 20000)); }
altar_open() { (($(e2e_count_colour "$1" 48 48 206 106 $CYAN_RGB 8) > 1500)); }
chest_open() { (($(e2e_count_colour "$1" 140 80 70 190 $OPEN_RGB 8) > 4000)); }
note_in_row() { (($(e2e_count_colour "$1" 800 120 0 480 $NOTE_RGB 8) > 400)); }
click() {
    xdotool mousemove --window "$E2E_WINDOW" "$1" "$2"
    sleep 0.3
    xdotool click 1
}
# X Y SHOT CHECK FAULT: a click on a doorway shows the room its check knows.
pass_doorway() {
    click "$1" "$2"
    e2e_await_shot "$3" 30 "$4" || e2e_fail "$5"
}
heard_count() {
    local count
    count=$(grep -cx "$1" "$heard" 2>/dev/null) || true
    echo "${count:-0}"
}
await_heard() { # word count seconds
    for _ in $(seq $(($3 * 10))); do
        (($(heard_count "$1") >= $2)) && return 0
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended by itself"
        sleep 0.1
    done
    e2e_fail "no '$1' ($2) within $3 s; heard: $(tr '\n' ' ' <"$heard" 2>/dev/null)"
}
# Waits until the player may act in the room: the game chooses the pointer every frame, and neither the wait
# nor the skip pointer shows once the curtain has opened and nothing holds the player (nor the leave
# pointer, which would hide them).
await_play() {
    e2e_await_pointer 30 not wait skip leave || e2e_fail "$1 (the pointer stayed $E2E_POINTER_SEEN)"
}
# X Y FAULT: the pointer moved onto a table's button shows that it may be pressed. First, on the bare slate
# (TABLE_POINT), the pointer shows neither "wait" nor "use": the curtain has opened and the table has seen the
# pointer move (until then the room's last pointer, the altar's "use", may stand).
TABLE_POINT="150 150"
await_button() {
    xdotool mousemove --window "$E2E_WINDOW" $TABLE_POINT
    e2e_await_pointer 30 not wait use || e2e_fail "$3 (the pointer stayed $E2E_POINTER_SEEN on the slate)"
    xdotool mousemove --window "$E2E_WINDOW" "$1" "$2"
    e2e_await_pointer 30 use || e2e_fail "$3 (the pointer stayed $E2E_POINTER_SEEN)"
}
# The note may be taken from the running symbol lock: over it the lock's "take" pointer shows, which no
# thing in the workshop's room has. The pointer goes back and forth by a pixel, so that the lock, once
# started, sees it move.
await_note() {
    local seen="" x=${NOTE_POINT% *} y=${NOTE_POINT#* } step
    for step in $(seq 300); do
        xdotool mousemove --window "$E2E_WINDOW" $((x + step % 2)) "$y"
        sleep 0.1
        seen=$(e2e_pointer)
        [[ $seen == "${E2E_POINTERS[take]}" ]] && return 0
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the game ended by itself"
    done
    e2e_fail "the note beside the roller chest may not be taken (the pointer stayed $seen)"
}
saved_stage() {
    grep -o '<mg_table_gamestate[^>]*>[0-9]*' "$saves/_system.tsg" | sed 's/.*>//'
}

e2e_start
e2e_wait_tick 2 60
pass_doorway $HALL_DOORWAY study e2e_study_shows "the hall's doorway does not lead to the study"
# The curtain opens onto the study before the player may act there.
await_play "the player may not act in the study"
pass_doorway $STUDY_WORKSHOP_DOORWAY workshop e2e_workshop_shows "the study's doorway does not lead to the workshop"
e2e_await_shot note 10 note_lies || e2e_fail "no note lies beside the roller chest"
await_play "the player may not act in the workshop"

# The altar table: the first set of buttons.
click $ALTAR_POINT
e2e_await_shot altar 30 altar_shows || e2e_fail "the altar's stone does not open the altar table"
await_button 74 204 "the altar table's first button may not be pressed"
for button in "74 204" "74 504" "726 204" "726 404" "726 504"; do
    click $button
done
await_heard buttons 1 20
await_heard saved 1 20
e2e_wait_file "$saves/_system.tsg" 30
[[ $(saved_stage) == 1 ]] || e2e_fail "the quicksave during the switch holds the stage '$(saved_stage)'"
rm -f "$saves/_system.tsg"
await_heard part2 1 20
[[ $(grep -n . "$heard" | tr '\n' ' ') == *"buttons"*"part2"* ]] || e2e_fail "part2 came before buttons"
sleep 1
click 74 404
await_heard saved 2 20
e2e_wait_file "$saves/_system.tsg" 30
[[ $(saved_stage) == 2 ]] || e2e_fail "the quicksave in the second stage holds the stage '$(saved_stage)'"
sleep 1
click 400 8
e2e_await_shot back 30 e2e_workshop_shows || e2e_fail "the border does not lead back to the workshop"
await_play "the player may not act in the workshop after the table"
# Started again, the table stands in its second stage with button 4 down; 5, 7, 8 and 10 open the altar.
click $ALTAR_POINT
e2e_await_shot second 30 altar_lit || e2e_fail "the altar table does not come back lit in its second stage"
await_button 74 504 "the altar table's button 5 may not be pressed in its second stage"
for button in "74 504" "726 204" "726 304" "726 504"; do
    click $button
done
e2e_await_shot altar_open 30 altar_open || e2e_fail "the altar's stone does not show open after the table"

# The roller chest: the note taken, then the rollers set to 3, 5, 1.
click $CHEST_POINT
await_note
click $NOTE_POINT
await_heard zettel 1 10
for roll in "90 265" "90 265" "90 265" "140 195" "140 195" "140 195" "190 265"; do
    click $roll
    sleep 0.5
done
await_heard win 1 20
e2e_await_shot opened 20 chest_open || e2e_fail "the roller chest does not show open"
xdotool mousemove --window "$E2E_WINDOW" 600 599
e2e_await_shot row 10 note_in_row || e2e_fail "the inventory row shows no note"

# Back from the study, the workshop still shows the chest open and no note beside it.
pass_doorway $WORKSHOP_DOORWAY study_again e2e_study_shows "the workshop's doorway does not lead to the study"
await_play "the player may not act in the study again"
pass_doorway $STUDY_WORKSHOP_DOORWAY again e2e_workshop_shows "the study's doorway does not lead to the workshop again"
e2e_await_shot again 20 chest_open || e2e_fail "the roller chest shows shut when the workshop is entered again"
! note_lies again || e2e_fail "the taken note lies beside the chest again"

e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"

timeline="$E2E_ROOT/timeline.txt"
"$(dirname "$E2E_BINARY")/tone_timeline" "$E2E_RECORDING" 3520 >"$timeline"
[[ -s $timeline ]] || e2e_fail "the recording is empty"
# The open sound heard for about its 0.6 s.
open=$(awk '$2 > 0.05 { if (first == "") first = $1; last = $1 } END { if (first != "") print last - first }' "$timeline")
[[ -n $open ]] || e2e_fail "the open sound is not in the recording"
awk -v d="$open" 'BEGIN { exit !(d > 0.4 && d < 0.9) }' || e2e_fail "the open sound lasted $open s"
echo "altar: passed"
