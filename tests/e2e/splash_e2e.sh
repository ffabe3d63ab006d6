#!/usr/bin/env bash
# The splash screens as a player meets them on an 800 x 600 screen. The game starts on the start splash's
# first picture (magenta, filling the screen), then its second (cyan), then the book of the main menu. A
# second start, clicked once in each picture's stay, reaches the menu sooner than the first took. "Beenden"
# shows the end splash's pictures (yellow, then orange) and the game ends with exit code 0.
# Usage: splash_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/book.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

# Each picture stays 4 s instead of 1.5: on a slow machine a screenshot may take a second or two, and the
# clicks must still fall into a picture's stay and save more than that.
splashes="$E2E_GAME/data/screensaver/minigames.tdf"
sed -i 's|maxduration="1.5"|maxduration="4"|' "$splashes"
(($(grep -c 'maxduration="4"' "$splashes") == 2)) || e2e_fail "the splash screens' stays were not lengthened"

# The pictures' colours (demo/media/45-interludes.sh) and the closed cover's (40-mainmenu.sh).
shows() {
    local shot=$1 colour=$2 r g b
    read -r r g b <<<"$colour"
    e2e_colour_near "$shot" 400 300 "$r" "$g" "$b" 30 && e2e_colour_near "$shot" 5 5 "$r" "$g" "$b" 30
}
first() { shows "$1" "255 0 255"; }
second() { shows "$1" "0 255 255"; }
end_first() { shows "$1" "255 255 0"; }
end_second() { shows "$1" "255 128 0"; }
cover() { e2e_colour_near "$1" 600 300 120 45 30 20; }
now() { date +%s.%N; }

# Seconds from the first picture on the screen to the menu shown.
time_to_menu() {
    local start=$1
    e2e_wait_log "menu shown" 30
    awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'
}

e2e_start
e2e_await_shot first 30 first || e2e_fail "no first splash picture"
seen=$(now)
e2e_await_shot second 10 second || e2e_fail "no second splash picture after the first"
e2e_await_shot menu 10 cover || e2e_fail "no menu after the splash pictures"
untouched=$(time_to_menu "$seen")
kill -9 "$E2E_PID"
e2e_wait_exit 10
rm -f "$(e2e_user_file welk.log)" # the second start's "menu shown" only

e2e_start
e2e_await_shot first_again 30 first || e2e_fail "no first splash picture at the second start"
seen=$(now)
sleep 0.6 # into the first picture's stay
xdotool click 1
e2e_await_shot second_again 10 second || e2e_fail "no second splash picture after the click"
sleep 0.3
xdotool click 1
e2e_await_shot menu_again 10 cover || e2e_fail "no menu after the clicked splash"
clicked=$(time_to_menu "$seen")
awk -v a="$clicked" -v b="$untouched" 'BEGIN { exit !(a + 1.0 < b) }' ||
    e2e_fail "the clicks did not shorten the splash: ${clicked} s to the menu, ${untouched} s without"

book_open
book_click quit
e2e_await_shot end_first 20 end_first || e2e_fail "no end splash after Beenden"
e2e_await_shot end_second 10 end_second || e2e_fail "no second end splash picture"
e2e_wait_exit 30
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the game ended with exit code $E2E_EXIT"
echo "splash: ${untouched} s to the menu untouched, ${clicked} s clicked"
