#!/usr/bin/env bash
# Start-up benchmark: builds the game and its bare OGRE peer (bench/startup_peer.cpp) in Release (build/bench),
# then starts each RUNS times (default 5), in turns and in alternating order, on a copy of the demo game under
# a private Xvfb screen and prints, for each run and as medians, the milliseconds from the start of the
# game's process to
#   window       OGRE logs that it creates the render window;
#   main menu    OGRE logs that it has loaded the resource group "GAMEDATA": the set-up's last step then
#                builds the first scene, which loads nothing, and the main menu;
#   menu shown   the main menu writes "menu shown" at the end of the first frame that showed its book: the
#                book's first frame; the game is then ended at once (killed: quitting would show the end
#                splash screen).
# and from the start of the peer's process to
#   peer         the peer writes "peer frame drawn" once it has drawn its one frame of the menu's book.
# The copy of the game has no start splash screen: its pictures stay for the times its data asks (seconds),
# which are no work of the start, and the peer shows none.
# Last it prints the ratio of the medians of the book's first frame and the peer's frame.
# The program reports none of these moments itself: the lines of its log file are stamped as they arrive. (File times
# are no help at this scale: they follow the kernel's clock tick, a few milliseconds behind.) One run
# before the measured ones fills the user folder and the file cache, so the figures are those of a usual
# start, not of the very first one.
# Usage: scripts/bench-startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "Usage: $0 [RUNS]" >&2; exit 2; }

if [[ -z "${QUILLMERE_BENCH_DISPLAY:-}" ]]; then
    build=build/bench
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_TESTS=OFF -DQUILLMERE_BENCH=ON \
        >/dev/null
    cmake --build "$build" -j"${JOBS:-3}" --target quillmere quillmere_demo startup_peer >/dev/null
    # A screen of its own, so that no other window shares the machine's display with the game.
    exec env --unset=DISPLAY QUILLMERE_BENCH_DISPLAY=1 QUILLMERE_BENCH_BUILD="$PWD/$build" \
        bash scripts/with-display.sh bash "$0" "$runs"
fi

build=$QUILLMERE_BENCH_BUILD
root=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-bench.XXXXXX")
trap '[[ -n "${QUILLMERE_BENCH_KEEP:-}" ]] || rm -rf "$root"' EXIT
game=$root/game
home=$root/home
cp -a "$build/demo" "$game"
sed -i '/<minigame name="startsplash"/,/<\/minigame>/d' "$game/data/screensaver/minigames.tdf"
! grep -q startsplash "$game/data/screensaver/minigames.tdf" || { echo "The start splash screen is still there" >&2; exit 1; }
mkdir -p "$home"
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

window_line="_createRenderWindow"
menu_line="Finished loading resource group GAMEDATA"
shown_line="menu shown"
peer_line="peer frame drawn"

# One start of the game; prints "window main-menu menu-shown" in milliseconds, "-" for a moment missed.
run_once() {
    local stamped=$root/stamped.txt log=$home/Documents/Quillmere/welk.log start pid
    rm -f "$log"
    mkdir -p "$(dirname "$log")" # so that tail can watch for the log to appear
    start=$EPOCHREALTIME
    (cd "$game" && HOME=$home exec "$build/quillmere") >/dev/null 2>&1 &
    pid=$!
    # The log file is written line by line as OGRE logs; tail polls it every 2 ms until the game ends, grep passes
    # on only the lines wanted, and the shell stamps that handful of lines as they come.
    tail -F -s 0.002 -n +1 --pid="$pid" "$log" 2>/dev/null |
        grep --line-buffered -F -e "$window_line" -e "$menu_line" -e "$shown_line" |
        while IFS= read -r line; do
            printf '%s %s\n' "$EPOCHREALTIME" "$line"
            [[ $line != *"$shown_line"* ]] || kill -9 "$pid" 2>/dev/null || true
        done >"$stamped" || true
    wait "$pid" || true
    awk -v start="$start" -v window="$window_line" -v menu="$menu_line" -v shown="$shown_line" '
        function at(text,    i) {
            for (i = 1; i <= n; ++i)
                if (index(lines[i], text))
                    return sprintf("%.1f", (times[i] - start) * 1000)
            return "-"
        }
        { times[++n] = $1; lines[n] = $0 }
        END { print at(window), at(menu), at(shown) }' "$stamped"
}

# One start of the peer; prints the milliseconds to its frame, "-" when it did not draw it.
run_peer() {
    local log=$root/peer.log start
    rm -f "$log"
    start=$EPOCHREALTIME
    (cd "$game" && HOME=$home exec "$build/bench/startup_peer" "$log") >/dev/null 2>&1 || true
    # The peer ends right after its frame: its log line is stamped by the end of the process.
    if grep -q -F "$peer_line" "$log" 2>/dev/null; then
        awk -v start="$start" -v now="$EPOCHREALTIME" 'BEGIN { printf "%.1f", (now - start) * 1000 }'
    else
        echo "-"
    fi
}

run_once >/dev/null
run_peer >/dev/null
results=$root/results.txt
row() { printf '%-8s %8s %10s %11s %8s%s\n' "$@"; }
row run window "main menu" "menu shown" peer ""
for run in $(seq "$runs"); do
    # Each side starts first in every other run, so that neither always finds the machine as the other left it.
    if ((run % 2)); then
        read -r window menu shown < <(run_once)
        peer=$(run_peer)
    else
        peer=$(run_peer)
        read -r window menu shown < <(run_once)
    fi
    row "$run" "$window" "$menu" "$shown" "$peer" ""
    echo "$window $menu $shown $peer" >>"$results"
done

# The middle value of a column (the mean of the two middle ones for an even count); "-" marks a failed run.
median() {
    awk -v column="$1" '$column != "-" { print $column }' "$results" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) printf "%.1f", v[(NR + 1) / 2];
                                  else printf "%.1f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
row median "$(median 1)" "$(median 2)" "$(median 3)" "$(median 4)" "   (ms from start, $runs runs)"
awk -v book="$(median 3)" -v peer="$(median 4)" 'BEGIN {
    if (book == "-" || peer == "-" || peer + 0 <= 0)
        print "ratio book'"'"'s first frame / bare OGRE peer'"'"'s frame: not measured"
    else
        printf "ratio book'"'"'s first frame / bare OGRE peer'"'"'s frame: %.2f (goal: at most 1.50; %s)\n",
            book / peer, book / peer <= 1.5 ? "met" : "MISSED" }'
