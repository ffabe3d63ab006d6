#!/usr/bin/env bash
# Damaged files as a player's disk or an author's editor makes them, in fresh copies of the demo with a fresh
# HOME (damages of different files share one): every one gives a log line that names the file or id, and
# the game either runs on (and ends with exit code 0 when its window is closed), or goes back to the main
# menu, whose open book says why in red on its left-hand page, or, where it cannot go on, ends with a
# non-zero exit code.
# Cases marked "play" start the first chapter from the start-up Lua, as the main menu's new game does; the
# last case starts a chapter with a broken new game through the menu, clicking like a player.
# Usage: damaged_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/book.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600

# "<a>" levels times, closed again: far deeper than any real file.
deep() {
    local levels=$1 open close
    open=$(printf '<a>%.0s' $(seq "$levels"))
    close=$(printf '</a>%.0s' $(seq "$levels"))
    printf '%s%s' "$open" "$close"
}
DEEP=$(deep 40000)

# Starts the chapter from the start-up Lua; several damages of one game may ask for it.
play() {
    local lua=$E2E_GAME/pimb/Functions.lua line='sendcmd("game", "StartChapter", "chapter1")'
    grep -qxF -- "$line" "$lua" || echo "$line" >>"$lua"
}

# One case: the damage (a shell function), what happens ("runs", "menu" or "fails") and the log line it
# must give; with a fifth word "once", the log holds that line exactly once when the game has ended.
check() {
    check_together "$1" "$3" "$2|$4|${5:-}"
}

# Cases given to one game together: each damages files of its own and gives a log line of its own, so that
# one start of the game checks them all. Each row is "damage|log line|once" (or nothing for the last word).
check_together() {
    local name=$1 outcome=$2 log row damage logged times
    shift 2
    echo "case: $name"
    e2e_fresh_game
    for row in "$@"; do
        damage=${row%%|*}
        "$damage"
    done
    log=$(e2e_user_file welk.log)
    if [[ $outcome != fails ]]; then
        e2e_start
        for row in "$@"; do
            IFS='|' read -r damage logged times <<<"$row"
            e2e_wait_log "$logged"
        done
        if [[ $outcome == menu ]]; then
            book_shows_message "${name// /_}" || e2e_fail "$name: no main menu that says why"
        else
            e2e_wait_log "Finished loading resource group GAMEDATA"
            sleep 1
        fi
        kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "$name: the game ended by itself"
        e2e_close_window
        e2e_wait_exit 60
        [[ $E2E_EXIT -eq 0 ]] || e2e_fail "$name: the game ended with exit code $E2E_EXIT"
        for row in "$@"; do
            IFS='|' read -r damage logged times <<<"$row"
            if [[ $times == once ]]; then
                (($(grep -cF -- "$logged" "$log") == 1)) || e2e_fail "$name: '$logged' is logged more than once"
            fi
        done
    else
        (cd "$E2E_GAME" && HOME="$E2E_HOME" exec "$E2E_BINARY") >"$E2E_ROOT/output.txt" 2>&1 &
        E2E_PID=$!
        e2e_click_through_end_splash 0
        e2e_wait_exit 120
        [[ $E2E_EXIT -ne 0 ]] || e2e_fail "$name: the game ended with exit code 0"
        for row in "$@"; do
            IFS='|' read -r damage logged times <<<"$row"
            grep -qF -- "$logged" "$log" || e2e_fail "$name: no '$logged' in the log"
        done
    fi
}

deep_config() { printf '<config>%s</config>' "$DEEP" >"$(e2e_user_file config.xml)"; }
deep_save() { printf '<savegame version="1.03"><gamestate>%s</gamestate></savegame>' "$DEEP" \
    >"$(e2e_user_file savegames/savegame5.tsg)"; }
deep_tdf() { printf '<tarqdata>%s</tarqdata>' "$DEEP" >"$E2E_GAME/data/common/deep.tdf"; }
deep_gamestate() { printf '<gamestate>%s</gamestate>' "$DEEP" >"$E2E_GAME/pimb/chapter1/gamestate.xml"; play; }
deep_pool() { printf '<asset id="items_deep">%s</asset>' "$DEEP" >"$E2E_GAME/pimb/chapter1/items/deep.xml"; play; }
deep_chart() { printf '<scxml>%s</scxml>' "$DEEP" >"$E2E_GAME/pimb/chapter1/charts/door.scxml"; play; }
empty_ogre_cfg() { : >"$(e2e_user_file ogre.cfg)"; }
garbage_ogre_cfg() { head -c 300 "$E2E_BINARY" >"$(e2e_user_file ogre.cfg)"; }
bad_resource() { printf '[INTERFACEDATA]\nBogus=nowhere\n' >>"$E2E_GAME/resources.cfg"; }
missing_asset_file() { rm "$E2E_GAME/pimb/chapter1/charts/key.scxml"; play; }
unknown_start_scene() {
    sed -i 's|<startscene>scenes_tower</startscene>|<startscene>scenes_nowhere</startscene>|' \
        "$E2E_GAME/data/common/quillmere.tdf"
    play
}
# Replaces text in a file of the copy, failing when the text is not there (the damage would not be made).
damage() {
    local file=$E2E_GAME/$1
    grep -qF -- "$2" "$file" || e2e_fail "no '$2' in $1 to damage"
    sed -i "s|$2|$3|g" "$file"
}
topic_for_nobody() {
    damage pimb/chapter1/topics.xml 'playercharref="characters_hero"' 'playercharref="characters_nobody"'
    play
}
unknown_topic() {
    damage pimb/chapter1/characters.xml 'topicref="topics_bye"' 'topicref="topics_farewell"'
    play
}
removed_pool_file() { rm "$E2E_GAME/pimb/chapter1/items/key.xml"; play; }
unknown_sequence() {
    damage pimb/chapter1/gamestate.xml 'sequenceref="sequences_take_key"' 'sequenceref="sequences_nowhere"'
    play
}
unknown_navmesh() {
    damage pimb/chapter1/gamestate.xml 'navmeshref="tower_walk.mesh"' 'navmeshref="nowhere.mesh"'
    play
}
wait_soon() {
    damage pimb/chapter1/sequences/tower_ambience.xml 'duration="1.0"' 'duration="soon"'
    play
}
fpscap_fast() { damage config.xml "<fpscap>$E2E_FRAME_CAP</fpscap>" '<fpscap>fast</fpscap>'; }
autosave_negative() { damage config.xml '<autosave>10</autosave>' '<autosave>-5</autosave>'; play; }
bad_video_mode() {
    printf 'Render System=OpenGL Rendering Subsystem\n\n[OpenGL Rendering Subsystem]\nVideo Mode=%s\n' \
        '12345 x 678' >"$(e2e_user_file ogre.cfg)"
}
empty_gamestate() { : >"$E2E_GAME/pimb/chapter1/gamestate.xml"; play; }
empty_gamestate_no_menu() {
    rm "$E2E_GAME/data/interface/mainmenu.tdf"
    empty_gamestate
}

# ogre.cfg, the game folder's config.xml and gamestate.xml take one damage per start; the damages of other
# files go with them. The removed pool file stays apart from the removed chart: without the key's pool the
# key's chart is never read.
check_together "damaged files read at the start" runs \
    "deep_config|config.xml nests elements 40001 levels deep|" \
    "empty_ogre_cfg|ogre.cfg cannot be used|" \
    "deep_save|savegame5.tsg nests elements 40002 levels deep|" \
    "deep_tdf|deep.tdf nests elements 40001 levels deep|" \
    "bad_resource|resources.cfg: the resource location Bogus=nowhere|"
check_together "garbage settings and a chapter that starts nowhere without a pool file" runs \
    "garbage_ogre_cfg|ogre.cfg cannot be used|" \
    "fpscap_fast|config.xml: the setting 'fpscap' is 'fast'|once" \
    "unknown_start_scene|starts in the scene 'scenes_nowhere'|" \
    "removed_pool_file|gamestate.xml names the item 'items_key', which no pool holds|once"
check_together "damaged files of the chapter and a video mode the render system lacks" runs \
    "bad_video_mode|ogre.cfg: the video mode '12345 x 678'|once" \
    "missing_asset_file|charts/key.scxml cannot be read|" \
    "deep_pool|items/deep.xml nests elements 40001 levels deep|" \
    "deep_chart|charts/door.scxml nests elements 40001 levels deep|" \
    "topic_for_nobody|topics.xml names the character 'characters_nobody', which no pool holds|once" \
    "unknown_topic|characters.xml names the topic 'topics_farewell', which no pool holds|once" \
    "unknown_sequence|gamestate.xml names the sequence 'sequences_nowhere', which no pool holds|once" \
    "unknown_navmesh|The state of the scene 'scenes_tower' names the navmesh 'nowhere.mesh', which the scene does not have|once" \
    "wait_soon|The wait 'pause' of the sequence 'sequences_tower_ambience' (row 5) has the duration 'soon'|once" \
    "autosave_negative|config.xml: the setting 'autosave' is -5|once"
check "deep gamestate.xml" deep_gamestate menu "gamestate.xml nests elements 40001 levels deep"
check "empty gamestate.xml" empty_gamestate menu "chapter 'chapter1' cannot be started... back to the main menu"
grep -qF "gamestate.xml in row" "$(e2e_user_file welk.log)" || e2e_fail "the empty gamestate.xml is not named"
check "empty gamestate.xml without a main menu" empty_gamestate_no_menu fails \
    "chapter 'chapter1' cannot be started... quitting!"

echo "case: a new game of a chapter with an empty gamestate.xml, from the main menu"
e2e_fresh_game
: >"$E2E_GAME/pimb/chapter1/gamestate.xml"
# The menu, which takes a click once shown, without the start splash before it.
e2e_no_start_splash
e2e_start
e2e_wait_log "menu shown"
book_open
book_click newgame
book_click chapter
book_shows_message from_menu || e2e_fail "the menu's new game: no main menu that says why"
e2e_wait_log "chapter1/gamestate.xml in row"
splashes=$(e2e_splashes_shown)
book_click quit
e2e_click_through_end_splash "$splashes"
e2e_wait_exit 60
[[ $E2E_EXIT -eq 0 ]] || e2e_fail "the menu's new game: the game ended with exit code $E2E_EXIT"
echo "damaged: passed"
