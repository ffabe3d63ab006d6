#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test (window tests under Xvfb), then gives each fuzz target a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
# Printed however the run ends: the time is part of what the command reports.
trap 'elapsed=$((SECONDS - started)); echo "The test command took $((elapsed / 60)) min $((elapsed % 60)) s on $(nproc) cores."' EXIT
bash scripts/setup.sh
bash scripts/check-format.sh
bash scripts/check-rooms.sh

build=build/test
# CI runs no debugger: line tables give the sanitizers' reports their lines, and full debug information
# only makes every object and link of the build larger and slower.
debug_info=()
[[ -z "${CI:-}" ]] || debug_info=(-DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only)
# No test runs the benchmarks: scripts/bench.sh builds them in Release in a tree of their own.
# Joined sources build the whole tree in little more than half the processor time; QUILLMERE_UNITY=OFF
# keeps every source on its own, so that a change to one source rebuilds only that source.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQUILLMERE_SANITIZE=ON -DQUILLMERE_WERROR=ON -DQUILLMERE_FUZZ=ON -DQUILLMERE_BENCH=OFF \
    -DQUILLMERE_UNITY="${QUILLMERE_UNITY:-ON}" "${debug_info[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

source scripts/test-env.sh
# Window and end-to-end tests wait on frames and screenshots; one that fails on a busy machine gets one
# more try, and a fault fails both.
run_tests() { bash scripts/with-display.sh ctest --test-dir "$build" --output-on-failure --timeout 600 \
    --repeat until-pass:2 "$@"; }
# A window test counts as two processors, so that a full run does not starve the frames it waits for. It
# keeps about one core busy: two cores run two at once, or one beside two plain tests, instead of the window
# tests one after the other with a core idle once the plain tests are done.
jobs=$(nproc)
((jobs >= 4)) || jobs=4
failed=0
run_tests -LE e2e -j"$jobs" || failed=1
# The end-to-end tests wait on the game's clock, apart from the tests above, whose full speed would starve
# their frames. Each game keeps most of a core busy: two cores run two at once; more cores keep one of
# every two free for the X servers and screenshot tools, and for a machine that is busy with other work.
games=$(($(nproc) / 2))
((games >= 2)) || games=2
run_tests -L e2e -j"$games" || failed=1
((failed == 0)) || exit 1
# The render settings target loads the GL render system, which needs a display.
bash scripts/with-display.sh bash scripts/fuzz.sh "$build"
