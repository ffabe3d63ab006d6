#!/usr/bin/env bash
# The study's travel map: a parchment map with a blue lake and a green wood, hung on the study's wall
# (backdrop 340..759, 20..219: the study's picture gets it), and the dot its airship's route is drawn with
# (dark red).
set -euo pipefail
chapter="$DEMO_OUT/data/chapter1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 420x200 'xc:rgb(226,208,160)' \
    -fill 'rgb(90,130,200)' -draw 'ellipse 110,160 50,25 0,360' \
    -fill 'rgb(80,140,70)' -draw 'ellipse 320,165 60,22 0,360' \
    "$work/map.png"
composite -geometry +340+20 "$work/map.png" "$chapter/study.png" "PNG24:$chapter/study.png"
convert -size 8x8 'xc:rgb(150,20,20)' "PNG24:$chapter/travel_trail.png"
