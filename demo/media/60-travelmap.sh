#!/usr/bin/env bash
# The study's travel map: a parchment map on the wall with a blue lake and a green wood, and the dot its
# airship's route is drawn with (dark red).
set -euo pipefail
chapter="$DEMO_OUT/data/chapter1"
mkdir -p "$chapter"

convert -size 440x220 'xc:rgb(226,208,160)' \
    -fill 'rgb(90,130,200)' -draw 'ellipse 120,170 50,25 0,360' \
    -fill 'rgb(80,140,70)' -draw 'ellipse 330,180 60,22 0,360' \
    "PNG24:$chapter/travel_map.png"
convert -size 8x8 'xc:rgb(150,20,20)' "PNG24:$chapter/travel_trail.png"
