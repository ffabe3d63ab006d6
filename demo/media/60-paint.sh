#!/usr/bin/env bash
# The painting at the study's easel: the easel and the frame on the wall, the five paint pots on their
# shelf, the blank canvas, the brush's dab, one picture of each colour, the picture to be painted and the
# canvas texture that keeps the painting. The textures of 1024 x 1024 are uncompressed DDS, so that the
# painting can be read and written; the painted area is their top left 740 x 910.
set -euo pipefail
chapter="$DEMO_OUT/data/chapter1"
mkdir -p "$chapter"

BLANK='rgb(235,225,200)'

# The easel behind the canvas (backdrop 430..596 x 40..421): a dark frame and two legs that stand on the floor
# before the desk.
convert -size 167x382 xc:none -fill 'rgb(90,55,30)' \
    -draw 'rectangle 0,0 166,199' -draw 'rectangle 20,200 35,381' -draw 'rectangle 131,200 146,381' \
    "PNG32:$chapter/paint_easel.png"
# The frame on the wall (backdrop 335..423 x 32..139) round the painting's copy.
convert -size 89x108 'xc:rgb(170,130,40)' "PNG24:$chapter/paint_frame.png"
# The pots on a shelf (backdrop 600..634 x 55..229): red, green, white, orange, purple from the top.
convert -size 35x175 'xc:rgb(90,55,30)' \
    -fill 'rgb(220,30,30)' -draw 'rectangle 5,5 29,28' \
    -fill 'rgb(40,160,50)' -draw 'rectangle 5,40 29,63' \
    -fill 'rgb(245,245,245)' -draw 'rectangle 5,75 29,98' \
    -fill 'rgb(240,140,20)' -draw 'rectangle 5,110 29,133' \
    -fill 'rgb(130,50,160)' -draw 'rectangle 5,145 29,168' \
    "PNG24:$chapter/paint_pots.png"

convert -size 16x16 "xc:$BLANK" "PNG24:$chapter/paint_blank.png"
# A round dab, opaque inside and clear outside, so that dabs over dabs keep the layer's alpha whole.
convert -size 64x64 xc:none +antialias -fill white -draw 'circle 31.5,31.5 31.5,2' \
    "PNG32:$chapter/paint_brush.png"
for colour in 'red 220,30,30' 'green 40,160,50' 'white 245,245,245' 'orange 240,140,20' 'purple 130,50,160'; do
    set -- $colour
    convert -size 8x8 "xc:rgb($2)" "PNG24:$chapter/paint_$1.png"
done

# dds TARGET CONVERT-ARGUMENTS...
dds() {
    local target=$1
    shift
    convert "$@" -alpha set -define dds:compression=none -define dds:mipmaps=0 "$target"
}
# To be painted: the blank canvas with a red block in its upper left quarter.
dds "$chapter/mg_paint_solution.dds" -size 1024x1024 "xc:$BLANK" -fill 'rgb(220,30,30)' \
    -draw 'rectangle 100,100 369,399'
dds "$chapter/leinwand.dds" -size 1024x1024 "xc:$BLANK"
