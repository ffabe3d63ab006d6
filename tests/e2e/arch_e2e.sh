#!/usr/bin/env bash
# Leaving the hall through its arch to the yard, as a player on an 800 x 600 screen, heard through the wave
# driver: chapter 1 is started from Lua and the hall shows in its shot "default" (backdrop point (x, y) is
# pixel (x, y)), the keeper sent out so that nobody but the hero moves. The hall's wind whistles on without
# a break (its two files made a steady 1760 Hz tone for this test, its own fades taken out), so that only
# the change of scene can fade it.
# A click on the arch (backdrop 560..619, 300..419): the hero walks over to it before the hall is half dark,
# then the picture darkens and the yard shows. A quicksave there has him where the arch's spawn point
# "sp_yard_arch" (at the tower's doorway, (219.5, 0, 11)) sent him, on his way to its target (129.5, 0, 51),
# not where the border's spawn point (-109.6, 0, 277.3) and its target (-69.1, 0, 316.7) would. In the recording the wind dies
# away over most of a second while the picture darkens, and is not heard again.
# Usage: arch_e2e.sh BINARY BUILD_DIR
source "$(dirname "$0")/harness.sh"
e2e_setup "$1" "$2"
e2e_screen 800x600
e2e_record_sound

for file in wind_01.wav wind_02.wav; do
    sox -q -n -r 44100 -b 16 -c 1 "$E2E_GAME/data/sound/$file" synth 3 sine 1760 vol 0.4
done
scenes="$E2E_GAME/data/chapter1/scenes.tdf"
sed -i -e 's|<break min="2" max="6"/>|<break min="0" max="0"/>|' \
    -e 's|<fading in="0.5" out="0.8"/>|<fading in="0" out="0"/>|' "$scenes"
grep -q '<break min="0" max="0"/>' "$scenes" || e2e_fail "the wind's breaks were not taken out"

echo 'sendcmd("game", "StartChapter", "chapter1")' >>"$E2E_GAME/pimb/Functions.lua"
# The tower's background ticks on after the hall is left, for the quicksave in the yard.
again='<script>sendcmd("game", "PlayBackgroundSequence", "scenes_tower", "ambience", 1)</script>'
sed -i "s|<state id=\"door\">|&<transition event=\"sequence.Done\">$again</transition>|" \
    "$E2E_GAME/pimb/chapter1/charts/tower.scxml"
grep -q 'event="sequence.Done">' "$E2E_GAME/pimb/chapter1/charts/tower.scxml" || e2e_fail "the tower's chart was not extended"
e2e_lua_commands 'if tick == 1 then
        sendcmd("camera", "ActivateShot", "default")
        sendcmd("charactermanager", "RemoveCharacter", "characters_keeper")
    end'

# The hero's blue back (figures.material); the arch's green (media/30-backdrops.sh).
HERO_RGB="26 64 217"
ARCH_RGB="50 110 60"
# His way across the floor to the arch, right of the pillar and of where he starts: on a slow machine a
# screenshot may come only every second or so, and a box of the arch's front alone can miss him there.
ARCH_WAY_BOX="460 240 210 300"
ARCH_POINT="590 340"

brightness() { read -r r g b <<<"$(e2e_mean_colour "$1" 200 100 200 50)"; echo $((r + g + b)); }
hall_shows() { e2e_colour_near "$1" 590 360 $ARCH_RGB 20 && e2e_hall_shows "$1"; }
# The hero on his way to the arch while the wall is still about as bright as before the click.
# The fade may have begun as the hero arrives, and a busy machine sees him only then: his blue darkens
# with the picture. Half dark is too late.
out_at_arch() {
    local now r g b
    now=$(brightness "$1")
    if ((now * 2 <= lit)); then
        echo "the picture was half dark before the hero was seen on his way to the arch" >&2
        return 1
    fi
    read -r r g b <<<"$HERO_RGB"
    (($(e2e_count_colour "$1" $ARCH_WAY_BOX $((r * now / lit)) $((g * now / lit)) $((b * now / lit))) > 200))
}
dark() { (($(brightness "$1") < 60)); }
# The yard's sky blue above, its grass green below.
yard_shows() {
    local sky grass
    sky=$(e2e_mean_colour "$1" 200 60 200 80)
    grass=$(e2e_mean_colour "$1" 200 100 400 330)
    read -r sr _ sb <<<"$sky"
    read -r gr gg gb <<<"$grass"
    ((sb > sr + 40 && gg > gr + 40 && gg > gb + 40))
}

e2e_start
e2e_wait_tick 2 60
e2e_await_shot hall 20 hall_shows || e2e_fail "no hall with its arch"
lit=$(brightness hall)

xdotool mousemove --window "$E2E_WINDOW" $ARCH_POINT
sleep 0.5
xdotool click 1
e2e_await_shot walked_out 20 out_at_arch || e2e_fail "the hero was not seen on his way to the arch"
e2e_await_shot darkened 10 dark || e2e_fail "the screen never went dark after the walk to the arch"
e2e_await_shot yard 10 yard_shows || e2e_fail "no yard after the screen went dark"

sleep 2
e2e_quicksave_and_close
hero=$(e2e_saved_offset "$E2E_QUICKSAVE" characters_hero)
[[ -n $hero ]] || e2e_fail "the quicksave holds no offset of the hero"
# On his way from the arch's spawn point to its target (within 10 of it), right of the border's spawn point
# and its target, which lie at x -69.1 and less; or arrived near the target, within one and a half of his
# stop distance (25) as the quick-clicks test counts it: a walk also ends where a slow frame's stride has
# carried him past its end.
read -r hx _ hz <<<"$hero"
awk -v x="$hx" -v z="$hz" 'BEGIN {
    ax = 219.5; az = 11; bx = 129.5; bz = 51; dx = bx - ax; dz = bz - az
    t = ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)
    t = t < 0 ? 0 : (t > 1 ? 1 : t)
    ex = x - ax - t * dx; ez = z - az - t * dz
    arrived = (x - bx) ^ 2 + (z - bz) ^ 2 < 37.5 ^ 2
    exit !(arrived || (ex * ex + ez * ez < 10 * 10 && x > 120))
}' || e2e_fail "the hero stands at $hero, not on his way from the arch's spawn point in the yard"

# The wind: steady in the hall, then fading over most of a second, then gone for good.
timeline="$E2E_ROOT/timeline.txt"
"$(dirname "$E2E_BINARY")/tone_timeline" "$E2E_RECORDING" 1760 >"$timeline"
[[ -s $timeline ]] || e2e_fail "the recording is empty"
read -r steady last fading after <<<"$(awk '
    { level[NR] = $2 }
    END {
        # The loudest level heard, then the last window at 80 % of it.
        for (i = 1; i <= NR; ++i) if (level[i] > top) top = level[i]
        for (i = 1; i <= NR; ++i) if (level[i] > 0.8 * top) last = i
        # The windows on the way down to 10 %, and whether anything is heard after.
        for (i = last + 1; i <= NR && level[i] > 0.1 * top; ++i) ++fading
        for (; i <= NR; ++i) if (level[i] > 0.2 * top) ++after
        printf "%f %d %d %d\n", top, last, fading, after
    }' "$timeline")"
awk -v s="$steady" 'BEGIN { exit !(s > 0.02) }' || e2e_fail "no wind heard in the hall"
((fading >= 8)) || e2e_fail "the wind stopped within $((fading * 50)) ms (at $((last * 50)) ms), without its fade"
((fading <= 30)) || e2e_fail "the wind took $((fading * 50)) ms to die away"
((after == 0)) || e2e_fail "the wind was heard again in $after windows after its fade"

log=$(e2e_user_file welk.log)
if grep -F ">>> ERROR" "$log"; then
    e2e_fail "leaving through the arch gave the error lines above"
fi
echo "arch: passed"
