#!/usr/bin/env bash
# The yard's dance: its floor on the lawn, the strip's scrolling floor (dark blue with lighter bands), its
# bars, hit band and miss marks, the atlas of the four arrows, and its sounds, each of its own pitch so that
# a recording tells them apart: a click for a pair in time (1980 Hz), one for a miss (2420 Hz), the polka
# (587 Hz) and its crash (2860 Hz).
set -euo pipefail
dance="$DEMO_OUT/data/mgdance"
textures="$DEMO_OUT/data/interface/textures"
sound="$DEMO_OUT/data/sound"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$dance" "$textures" "$sound"

convert -size 64x64 'xc:rgb(20,20,70)' -fill 'rgb(45,45,120)' -draw 'rectangle 0,0 63,15' \
    -draw 'rectangle 0,32 63,47' "PNG32:$dance/dance_floor.png"
convert xc:'rgb(80,50,30)' "PNG24:$textures/dance_bar.png"
convert xc:'rgba(255,255,255,0.15)' "PNG32:$textures/dance_zone.png"
convert xc:'rgb(230,20,20)' "PNG24:$textures/dance_miss.png"

# Four arrows of 64 x 64 in a row on the floor's dark blue (a pair's fade sets its alpha as a whole):
# left, right, up, down.
arrow='0,32 28,4 28,20 60,20 60,44 28,44 28,60'
convert -size 64x64 'xc:rgb(20,20,70)' -fill 'rgb(255,220,0)' -draw "polygon $arrow" "$work/left.png"
convert "$work/left.png" -flop "$work/right.png"
convert "$work/left.png" -rotate 90 "$work/up.png"
convert "$work/left.png" -rotate -90 "$work/down.png"
convert "$work/left.png" "$work/right.png" "$work/up.png" "$work/down.png" +append "PNG24:$dance/dance_arrows.png"

# The dance floor on the yard's lawn right of the pond, where the hero walks (backdrop about 405..505,
# 394..425): light boards painted into the yard's picture as the eye sees the ground x 10..160, z -1000..-500
# (scenes.tdf), its boards' joints every 100 along z.
convert "$DEMO_OUT/data/chapter1/yard.png" -fill 'rgb(200,160,105)' \
    -draw 'polygon 405,394 479,394 506,425 407,425' -fill 'rgb(150,110,70)' \
    -draw 'line 405,399 483,399' -draw 'line 406,404 488,404' -draw 'line 406,411 493,411' \
    -draw 'line 406,417 499,417' "PNG24:$DEMO_OUT/data/chapter1/yard.png"

# name seconds pitch: a short mono click.
click() {
    sox -q -n -r 44100 -b 16 -c 1 "$sound/$1" synth "$2" sine "$3" vol 0.5 fade 0.005 "$2" 0.02
}
click tanz_ok_click.wav 0.2 1980
click tanz_fail_click.wav 0.3 2420
# name seconds pitch: stereo music.
sox -q -n -r 44100 -b 16 -c 2 "$work/polka.wav" synth 8 sine 587 vol 0.5
oggenc -Q -q 3 -o "$sound/polka.ogg" "$work/polka.wav"
sox -q -n -r 44100 -b 16 -c 2 "$work/polka_crash.wav" synth 2 sine 2860 vol 0.6 fade 0 2 1
oggenc -Q -q 3 -o "$sound/polka_crash.ogg" "$work/polka_crash.wav"
