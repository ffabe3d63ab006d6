#!/usr/bin/env bash
# Plays the demo for a long while like a restless player, on the sanitizer build under its own Xvfb screen:
# random clicks and keys, the menu opened and closed, saves and loads, minigames started and left. Then it
# reports crashes, sanitizer reports, the game's resident memory at the start, middle and end, and the log
# lines that repeat most. Not part of the test command: it takes its minutes.
# Usage: scripts/soak.sh [MINUTES] [BUILD_DIR]    (defaults: 15, build/test; SOAK_SEED seeds the player)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-15}
build=$(realpath "${2:-build/test}")
RANDOM=${SOAK_SEED:-$$}
[[ -x $build/quillmere ]] || {
    echo "soak: no $build/quillmere; build the targets quillmere and quillmere_demo first" >&2
    exit 2
}
source scripts/test-env.sh
source tests/e2e/harness.sh
e2e_setup "$build/quillmere" "$build"
# The reports and logs are what the soak is for: they stay, also when the script ends early.
E2E_KEEP=1
# The numbered logs of earlier runs exist only when the game was started again.
shopt -s nullglob
e2e_screen 800x600
# Sanitizer reports go to files of their own, so that none is lost among the game's output.
export ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$E2E_ROOT/asan"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}${UBSAN_OPTIONS:+:}print_stacktrace=1:log_path=$E2E_ROOT/ubsan"

# The demo's own ways into its minigames, as its charts start them.
mapfile -t MINIGAMES < <(grep -rhoE 'sendcmd\("game", "StartMinigame", "[^"]+", "[^"]+"\)' demo/pimb | sort -u)
LUA_ACTIONS=(
    'sendcmd("tarq", "quicksave")'
    'sendcmd("tarq", "quickload")'
    'sendcmd("tarq", "autosave")'
    'sendcmd("tarq", "autoload")'
    "${MINIGAMES[@]}"
)
KEYS=(Escape Escape space Return Tab i F1 Left Right Up Down a s)

e2e_chapter_notes
e2e_lua_commands
e2e_ticks_everywhere
crashes=0
quits=0
starts=0
# Each action with the clock time the game's log uses, so that a crash can be traced to what came before.
did() {
    printf '%(%T)T %s\n' -1 "$*" >>"$E2E_ROOT/actions.txt"
}
launch() {
    starts=$((starts + 1))
    did "start $starts"
    e2e_start
}
launch

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$E2E_PID/status" 2>/dev/null || echo "?"; }
# Hands Lua to the game at its next tick; skipped while the last one waits (a minigame may hold the ticks).
lua() {
    [[ -e $E2E_ROOT/command.lua ]] && return 0
    did "lua $1"
    printf '%s\n' "$1" >"$E2E_ROOT/command.new"
    mv "$E2E_ROOT/command.new" "$E2E_ROOT/command.lua"
}
act() {
    local x=$((RANDOM % 800)) y=$((RANDOM % 600)) roll=$((RANDOM % 100))
    if ((roll < 50)); then
        local button=$((roll % 5 == 0 ? 3 : 1))
        did "click $button at $x $y"
        xdotool mousemove --window "$E2E_WINDOW" "$x" "$y" click "$button" 2>/dev/null || true
    elif ((roll < 62)); then
        did "move to $x $y"
        xdotool mousemove --window "$E2E_WINDOW" "$x" "$y" 2>/dev/null || true
    elif ((roll < 85)); then
        local key=${KEYS[RANDOM % ${#KEYS[@]}]}
        did "key $key"
        xdotool key "$key" 2>/dev/null || true
    else
        lua "${LUA_ACTIONS[RANDOM % ${#LUA_ACTIONS[@]}]}"
    fi
}

sleep 20 # the start splash, the menu and the chapter's first frames
rss_start=$(rss)
rss_middle="?"
total=$((minutes * 60))
start=$SECONDS
half_done=""
actions=0
while ((SECONDS - start < total)); do
    if ! kill -0 "$E2E_PID" 2>/dev/null; then
        E2E_EXIT=0
        wait "$E2E_PID" || E2E_EXIT=$?
        echo "soak: the game ended after $((SECONDS - start)) s with exit code $E2E_EXIT; started again"
        cp "$(e2e_user_file welk.log)" "$E2E_ROOT/welk.run$starts.log" 2>/dev/null || true
        # A click on the menu's quit ends the game as it should.
        if ((E2E_EXIT == 0)) && grep -qF "Quit from the main menu" "$(e2e_user_file welk.log)"; then
            quits=$((quits + 1))
        else
            crashes=$((crashes + 1))
        fi
        launch
        sleep 20
        continue
    fi
    if [[ -z $half_done ]] && ((SECONDS - start >= total / 2)); then
        rss_middle=$(rss)
        half_done=1
    fi
    act
    actions=$((actions + 1))
    sleep "0.$((RANDOM % 5 + 1))"
done
rss_end=$(rss)
e2e_close_window
e2e_wait_exit 120 || true
# Closing the window ends the game with 0; anything else (a sanitizer's abort at the end) is a crash too.
[[ ${E2E_EXIT:-} == 0 ]] || crashes=$((crashes + 1))

log=$(e2e_user_file welk.log)
reports=$(cat "$E2E_ROOT"/asan* "$E2E_ROOT"/ubsan* 2>/dev/null | grep -cE 'ERROR: AddressSanitizer|runtime error:' || true)
echo "soak: $minutes min, $actions actions, $starts start(s), $quits quit(s) from the menu, $crashes crash(es)," \
    "last exit code ${E2E_EXIT:-?}"
echo "soak: sanitizer reports: $reports"
echo "soak: resident memory (KiB) at start $rss_start, middle $rss_middle, end $rss_end"
echo "soak: log lines that repeat most (count, line without its time):"
# OGRE's lines start with a time stamp; the program's end with where they were written. Lists here are cut
# by sed, which reads to the end: head would leave the command before it writing into a closed pipe, and
# end the soak with that signal.
sed -E 's/^[0-9:.]+: //' "$log" "$E2E_ROOT"/welk.run*.log 2>/dev/null | sort | uniq -c | sort -rn | sed -n '1,15p'
if ((reports > 0)); then
    cat "$E2E_ROOT"/asan* "$E2E_ROOT"/ubsan* 2>/dev/null | sed -n '1,60p'
fi
echo "soak: the game's folder, log, reports and actions (actions.txt) stay in $E2E_ROOT"
((crashes == 0 && reports == 0))
