#!/usr/bin/env bash
# Loads that fail while a game is being entered never leave the player before a black screen: a chapter
# whose resources fail to load (a damaged material among its files), and a quickload from the game's own
# scripts of a save whose chapter does not exist, both bring the main menu's open book with the message in
# red on its left-hand page, and a log line that says what failed. Quitting from the menu then leaves a
# line in the log and ends the game with exit code 0.
# Usage: failed_load_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/book.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

quit_from_menu() {
    local splashes
    splashes=$(e2e_splashes_shown)
    book_click quit
    e2e_click_through_end_splash "$splashes"
    e2e_wait_exit 60
    [[ $E2E_EXIT -eq 0 ]] || e2e_fail "$1: the game ended with exit code $E2E_EXIT"
    grep -qF "Quit from the main menu" "$(e2e_user_file welk.log)" || e2e_fail "$1: no line for the quit"
}

echo "case: a damaged material among the chapter's files"
e2e_fresh_game
# An object that inherits from a name OGRE's script parser cannot read.
printf '\nmaterial damaged : $nothing\n{\n}\n' >>"$E2E_GAME/data/chapter1/items.material"
echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
e2e_start
e2e_wait_log "Couldn't load the resource group 'CHAPTERDATA'"
grep "Couldn't load the resource group 'CHAPTERDATA'" "$(e2e_user_file welk.log)" | grep -qF "items.material" ||
    e2e_fail "a damaged material: the log does not name the file"
book_shows_message damaged_material || e2e_fail "a damaged material: no main menu that says why"
e2e_wait_log "chapter 'chapter1' cannot be started... back to the main menu"
quit_from_menu "a damaged material"

echo "case: a quickload from a script of a save whose chapter does not exist"
e2e_fresh_game
printf '<savegame version="1.03"><name>Quicksave</name><chapter>chapter9</chapter><datetime>1700000000</datetime><gamestate/></savegame>' \
    >"$(e2e_user_file savegames/_system.tsg)"
e2e_chapter_notes
e2e_lua_commands
e2e_start
e2e_wait_tick 2 60
e2e_lua 'sendcmd("tarq", "quickload")'
book_shows_message quickload || e2e_fail "a failed quickload: no main menu that says why"
e2e_wait_log "The save game 'Quicksave' belongs to the chapter 'chapter9', which does not exist."
quit_from_menu "a failed quickload"
echo "failed_load: passed"
