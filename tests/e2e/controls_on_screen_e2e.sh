#!/usr/bin/env bash
# The characters' controls on screen (800 x 600, the tower hall's shot "default"; the camera looks across the
# hall from a person's eye height, so a figure before the doorway shows from head to foot):
# - the hero, placed before the doorway side-on and left alone, idles (his figure moves a little) and then
#   plays his auto action: his left arm comes up before him above his shoulders, and goes down again;
# - the keeper, turned side-on toward the door, works his chain: his right arm comes forward and up from his
#   side (its brown shows on the wall before his body), stays up while he swings, and comes down again;
# - "focus" at a point before the hero, toward the camera, turns his face to it: his eyes and his red collar
#   show; "focus" without numbers turns it back;
# - walking, dark blobs go with his feet: the test widens them so that they show beside his feet.
# The start-up Lua asks for chapter1; Lua placed on the tower's background sequence, which ticks about once
# a second, switches the shot and places the hero at its first tick and runs the test's commands later.
# The sequence that places him goes on waiting in the foreground, so he is busy: he does not glance round
# (a glance turns his figure), while his auto action still plays on its own timer. The walks replace it.
# Usage: controls_on_screen_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

pimb="$E2E_GAME/pimb/chapter1"
characters="$E2E_GAME/data/chapter1/characters.tdf"
sed -i 's|<parameter name="ambience" assetid="sequences_tower_ambience"/>|&<parameter name="e2e_place" assetid="sequences_e2e_place"/><parameter name="e2e_walk" assetid="sequences_e2e_walk"/><parameter name="e2e_walk_on" assetid="sequences_e2e_walk_on"/>|' \
    "$pimb/scenes.xml"
sed -i 's|<assetpool>|&<asset id="sequences_e2e_place" name="place"><action id="place" type="PlaceAction" objref="characters_hero" poshelper="op_door"/><action id="turn" type="TurnToAction" charref="characters_keeper" targetref="items_door" turntolerance="5"/><action id="stay" type="WaitAction" duration="600"/></asset><asset id="sequences_e2e_walk" name="walk"><action id="walk" type="MoveToPositionAction" locationref="sp_default" exactpos="false" exactrot="false"/><action id="done" type="ScriptAction">io.open("'"$E2E_ROOT/walked.txt"'", "w"):close()</action></asset><asset id="sequences_e2e_walk_on" name="walk on"><action id="walk" type="MoveToPositionAction" locationref="op_key" exactpos="false" exactrot="false"/><action id="done" type="ScriptAction">io.open("'"$E2E_ROOT/walked_on.txt"'", "w"):close()</action></asset>|' \
    "$pimb/sequences.xml"
sed -i 's|<element bone="\(foot_[lr]\)" width="24" height="36"|<element bone="\1" width="70" height="90"|' "$characters"
for changed in "$pimb/scenes.xml" "$pimb/sequences.xml"; do
    grep -q e2e_ "$changed" || e2e_fail "$changed was not extended"
done
(($(grep -c 'width="70" height="90"' "$characters") == 2)) || e2e_fail "the hero's blobs were not widened"
echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
e2e_lua_commands 'if tick == 1 then
    sendcmd("camera", "ActivateShot", "default")
    sendcmd("game", "PlaySequence", "scenes_tower", "e2e_place")
end'

SKIN="229,184,148"
GREY="115,115,128"
SLEEVE="102,84,64"
watch="$(dirname "$E2E_BINARY")/colour_timeline"

e2e_start
e2e_wait_tick 2 60
# The hero's head and upper body before the doorway (skin, grey side), the space above his shoulders before
# him where his raised arm shows, for 20 seconds, and the wall before the keeper's body at his shoulders'
# height, where his raised arm shows, for 30.
hero="$E2E_ROOT/hero.txt"
arm="$E2E_ROOT/arm.txt"
keeper="$E2E_ROOT/keeper.txt"
"$watch" 20 380 292 40 70 12 "$SKIN" "$GREY" >"$hero" &
hero_watch=$!
"$watch" 20 405 265 40 50 12 "$GREY" >"$arm" &
arm_watch=$!
"$watch" 30 484 316 16 30 12 "$SLEEVE" >"$keeper" &
keeper_watch=$!
wait "$hero_watch" "$arm_watch"

# Left alone he idles, then acts: for 2 seconds or more his arm stays down (under 20 grey pixels above his
# shoulders) while his figure moves (its skin or its grey changes by 15 or more); then the arm shows there
# (100 pixels or more) and goes down again.
read -r action_start action_end <<<"$(awk '
    function moved(from, to,   i, j, low, high) {
        for (j = 2; j <= 3; j++) {
            low = ""; high = ""
            for (i = 1; i <= n; i++) {
                if (at[i] < from || at[i] >= to) continue
                if (low == "" || count[i, j] < low) low = count[i, j]
                if (high == "" || count[i, j] > high) high = count[i, j]
            }
            if (high - low >= 15) return 1
        }
        return 0
    }
    FNR == NR { n++; at[n] = $1; count[n, 2] = $2; count[n, 3] = $3; next }
    !start && $2 < 20 && down == "" { down = $1 }
    !start && $2 >= 100 { if (down != "" && $1 - down >= 2 && moved(down, $1)) start = $1; else down = "" }
    start && !end && $2 < 20 { end = $1 }
    END { print start + 0, end + 0 }' "$hero" "$arm")"
[[ $action_start != 0 ]] ||
    e2e_fail "no action after 2 s of idling: $(head -n 3 "$hero") / $(tr '\n' ' ' <"$arm" | head -c 400)"
awk -v s="$action_start" -v e="$action_end" 'BEGIN { exit !(e > s) }' ||
    e2e_fail "the hero's arm did not come up before him and down again ($action_start..$action_end s)"

# The face: his eyes' white and his red collar in the head's box, which side-on show neither.
face_counts() {
    echo "$(e2e_count_colour "$1" 40 40 380 290 255 255 255 2) $(e2e_count_colour "$1" 40 40 380 290 217 38 26 5)"
}
turned() {
    local eyes collar
    read -r eyes collar <<<"$(face_counts "$1")"
    ((eyes >= 8 && collar >= 10)) || { echo "$1: $eyes pixels of his eyes, $collar of his collar" >&2; return 1; }
}
straight() {
    local eyes collar
    read -r eyes collar <<<"$(face_counts "$1")"
    ((eyes < 5 && collar < 5)) || { echo "$1: $eyes pixels of his eyes, $collar of his collar" >&2; return 1; }
}
e2e_lua 'sendcmd("tarq", "focus", 90, 60, 50)'
e2e_await_shot focused 10 turned || e2e_fail "the hero's face did not turn to the point before him"
e2e_lua 'sendcmd("tarq", "focus")'
e2e_await_shot unfocused 10 straight || e2e_fail "the hero's face did not turn back"

wait "$keeper_watch"
# The chain: the keeper's raised arm fills the box and swings there; it leaves the box as he lets the chain
# down and comes back as he lifts it again (the two take a second each), and between two such rounds it
# stays up for his two swings or more (3 s).
read -r rounds shortest_up longest_down <<<"$(awk '
    { count[NR] = $2; at[NR] = $1; if ($2 > full) full = $2 }
    END {
        state = ""; runs = 0
        for (i = 1; i <= NR; i++) {
            now = count[i] > full * 2 / 3 ? "up" : count[i] < full / 3 ? "down" : state
            if (now != state) { runs++; kind[runs] = now; from[runs] = at[i]; state = now }
        }
        from[runs + 1] = at[NR]
        rounds = 0; shortest = 99; longest = 0
        for (r = 2; r < runs; r++) {
            span = from[r + 1] - from[r]
            if (kind[r] == "down" && kind[r - 1] == "up" && kind[r + 1] == "up") {
                rounds++; if (span > longest) longest = span }
            if (kind[r] == "up" && kind[r - 1] == "down" && kind[r + 1] == "down" && span < shortest)
                shortest = span
        }
        print rounds, shortest, longest
    }' "$keeper")"
((rounds >= 1)) || e2e_fail "the keeper did not let his chain down and lift it again: $(tr '\n' ' ' <"$keeper" | head -c 600)"
awk -v up="$shortest_up" -v down="$longest_down" 'BEGIN { exit !(up >= 3 && down <= 3) }' ||
    e2e_fail "the keeper's chain was up for only $shortest_up s between rounds, or down for $longest_down s"

e2e_screenshot standing
# Each walk's shot is the first after its end that shows the floor beside his left foot darkened, as the
# blobs below require of it. dark_at X Y SHOT: the shot's rectangle there is as dark as a blob (see blob).
dark_at() {
    local r g b
    read -r r g b <<<"$(e2e_mean_colour "$3" 20 10 "$1" "$2")"
    ((r + g + b < 185))
}
e2e_lua 'sendcmd("game", "PlaySequence", "scenes_tower", "e2e_walk")'
e2e_wait_file "$E2E_ROOT/walked.txt" 30
e2e_await_shot walked 5 dark_at 360 497 || true
e2e_lua 'sendcmd("game", "PlaySequence", "scenes_tower", "e2e_walk_on")'
e2e_wait_file "$E2E_ROOT/walked_on.txt" 30
e2e_await_shot walked_on 5 dark_at 592 527 || true
e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"

# The blobs: the floor beside his left foot where he walked to first (360, 497) is dark while he stands
# there and of the floor's brightness before he comes and once he has gone on; beside his left foot where he
# walked on to (592, 527) it is dark only while he stands there. Brightness is the sum of the mean red, green
# and blue of a 20 x 10 rectangle; the floor's is about 210. Before the doorway, where he stood first, the
# floor is the polished tile, dark with the door it mirrors, so his blob is not looked for there.
brightness() {
    local r g b
    read -r r g b <<<"$(e2e_mean_colour "$1" 20 10 "$2" "$3")"
    echo $((r + g + b))
}
# blob DARK LIGHT X Y: the rectangle is dark (below 185) in the shot DARK, and 30 brighter in LIGHT.
blob() {
    local dark light
    dark=$(brightness "$1" "$3" "$4")
    light=$(brightness "$2" "$3" "$4")
    ((dark < 185 && light >= dark + 30)) ||
        e2e_fail "no blob at $3,$4 in $1 (brightness $dark) that goes with him in $2 ($light)"
}
blob walked standing 360 497
blob walked walked_on 360 497
blob walked_on walked 592 527
echo "controls on screen: passed (action at $action_start s; $rounds rounds of the chain, up $shortest_up s or more, down $longest_down s or less)"
