#!/usr/bin/env bash
# The recipe scroll's page and tick. The page is parchment, 3:4 like the page panel, with three steps: an
# empty box at each step's tick place (x 0.1 of the page, y 0.2, 0.45 and 0.7) and a few strokes of
# writing beside it. The tick is a green check mark on a clear ground, a colour nothing else of the hall
# has, so that a test counts ticks by their pixels.
set -euo pipefail
out="$DEMO_OUT/data/chapter1"
mkdir -p "$out"

draw=()
for top in 102 230 358; do
    draw+=(-stroke 'rgb(90,70,40)' -strokewidth 3 -fill none -draw "rectangle 38,$top 89,$((top + 51))")
    for line in 0 1; do
        y=$((top + 16 + line * 20))
        draw+=(-stroke 'rgb(110,90,60)' -strokewidth 4 -draw "line 110,$y $((330 - line * 60)),$y")
    done
done
convert -size 384x512 'xc:rgb(232,214,168)' "${draw[@]}" -type TrueColor "PNG24:$out/recipe_page.png"
convert -size 64x64 xc:none -stroke 'rgb(0,160,0)' -strokewidth 10 -fill none \
    -draw "polyline 8,34 26,54 58,10" "PNG32:$out/recipe_tick.png"
