#!/usr/bin/env bash
# A game left by closing the window and taken up again at the next start, played like a player on an
# 800 x 600 screen. A fresh start's main page has nothing to resume: its "Weiterspielen" row stays dimmed
# under the pointer. Through the book the player starts a new game; the game changes (a mark in its
# globals, set at one of the tower's ticks) and the window is closed right after. The next start's
# "Weiterspielen" lights up under the pointer, and a click on it brings the game back in the hall with
# the mark kept and the hero where the closed game left him (a quicksave then holds his offset of then).
# Usage: resume_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/book.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

# No autosave of the timer's while the test plays: the one resumed is the closed window's.
sed -i 's|<autosave>[0-9]*</autosave>|<autosave>0</autosave>|' "$E2E_GAME/config.xml"
grep -q "<autosave>0</autosave>" "$E2E_GAME/config.xml" || e2e_fail "no autosave setting in config.xml"
e2e_lua_commands
# Both starts go to the menu, which takes a click once shown, without the start splash before it.
e2e_no_start_splash
saves=$(e2e_user_file savegames)
mark="$E2E_ROOT/mark.txt"

e2e_start
e2e_wait_log "menu shown"
book_open
read -r x y <<<"${POINT[resume]}"
book_pointer_to $((x + 2)) "$y"
book_pointer_to "$x" "$y"
e2e_screenshot nothing_to_resume
(($(book_green_pixels nothing_to_resume "$x" "$y") == 0)) || e2e_fail "'resume' lights up with no game to resume"
book_click newgame
book_click chapter
e2e_wait_tick 2 60
e2e_lua '_globals.e2e_mark = "kept"'
e2e_close_window
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the closed game ended with exit code $E2E_EXIT"
[[ -s $saves/_autosave.tsg ]] || e2e_fail "closing the window kept no autosave"
closed_at=$(e2e_saved_offset "$saves/_autosave.tsg" characters_hero)
[[ -n $closed_at ]] || e2e_fail "the autosave holds no hero"

rm -f "$E2E_ROOT/ticks.txt"
e2e_start
e2e_wait_log "menu shown"
book_open
book_click resume
# The ticks count on from the closed game's.
e2e_wait_file "$E2E_ROOT/ticks.txt" 60
e2e_lua "local file = io.open(\"$mark\", \"w\") file:write(tostring(_globals.e2e_mark)) file:close()"
[[ $(cat "$mark") == kept ]] || e2e_fail "the resumed game's mark is '$(cat "$mark")', not the closed game's"
e2e_quicksave_and_close
[[ $(e2e_saved_offset "$E2E_QUICKSAVE" characters_hero) == "$closed_at" ]] ||
    e2e_fail "the hero stands at $(e2e_saved_offset "$E2E_QUICKSAVE" characters_hero), not at $closed_at"
echo "resume: passed"
