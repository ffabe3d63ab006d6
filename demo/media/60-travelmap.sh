#!/usr/bin/env bash
# The workshop's travel map: a desk on two legs against the workshop's back wall (backdrop 160..389,
# 290..421) with a parchment map lying on it, a blue lake and a green wood (backdrop 170..379, 300..399: the
# workshop's picture gets both), and the dot its airship's route is drawn with (dark red).
set -euo pipefail
chapter="$DEMO_OUT/data/chapter1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 210x100 'xc:rgb(226,208,160)' \
    -fill 'rgb(90,130,200)' -draw 'ellipse 55,80 25,12 0,360' \
    -fill 'rgb(80,140,70)' -draw 'ellipse 160,82 30,11 0,360' \
    "$work/map.png"
convert "$chapter/workshop.png" -fill 'rgb(104,70,44)' -draw 'rectangle 160,290 389,409' \
    -draw 'rectangle 166,410 175,421' -draw 'rectangle 374,410 383,421' "$work/desk.png"
composite -geometry +170+300 "$work/map.png" "$work/desk.png" "PNG24:$chapter/workshop.png"
convert -size 4x4 'xc:rgb(150,20,20)' "PNG24:$chapter/travel_trail.png"
