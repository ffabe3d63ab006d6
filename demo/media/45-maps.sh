#!/usr/bin/env bash
# The pictures of the two maps. The wall map (maps.tdf "demo_wallmap") is parchment, 4:3, with a tower on
# its left half, a round pond on its right half and a grove at the bottom that shows only once the key is
# taken; each has a highlight picture that lights it up. The scroll map (maps.tdf "demo_scrollmap") is
# four square tiles in four colours that no hall or yard picture has, so a test tells them apart, with
# white marks where the route's clicks belong (maps.tdf); the route's marker is a red dot.
set -euo pipefail
out="$DEMO_OUT/data/chapter1"
mkdir -p "$out"

convert -size 512x384 'xc:rgb(222,200,150)' \
    -stroke 'rgb(90,70,40)' -strokewidth 4 -fill 'rgb(150,120,80)' -draw 'rectangle 96,96 160,288' \
    -fill 'rgb(70,110,170)' -draw 'circle 384,192 384,240' \
    -fill 'rgb(60,120,60)' -draw 'ellipse 256,340 60,24 0,360' \
    -type TrueColor "PNG24:$out/map_wall.png"
# The highlights: bright yellow, blue and green, drawn over the picture at their parts.
convert -size 64x64 'xc:rgb(255,230,0)' "PNG24:$out/map_glow_tower.png"
convert -size 64x64 xc:none -fill 'rgb(0,200,255)' -draw 'circle 32,32 32,0' "PNG32:$out/map_glow_pond.png"
convert -size 64x64 'xc:rgb(0,255,80)' "PNG24:$out/map_glow_grove.png"

tile() {
    local name=$1 colour=$2
    shift 2
    convert -size 256x256 "xc:$colour" -fill white "$@" -type TrueColor "PNG24:$out/$name"
}
tile scrollmap_00.png 'rgb(200,40,160)' -draw 'rectangle 64,51 77,77' -draw 'rectangle 128,154 154,179'
tile scrollmap_01.png 'rgb(40,200,200)' -draw 'rectangle 26,77 51,102'
tile scrollmap_10.png 'rgb(230,130,20)'
tile scrollmap_11.png 'rgb(110,60,200)'
convert -size 32x32 xc:none -fill 'rgb(255,0,0)' -draw 'circle 16,16 16,2' "PNG32:$out/scrollmap_marker.png"
