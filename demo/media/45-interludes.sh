#!/usr/bin/env bash
# The pictures of the full-screen interludes, each a flat colour of its own so that a look at the screen
# tells which one shows: the start and end splash screens (a 4:3 picture on a texture of 512), the
# screensaver's three pictures (16:10) and the credits roll's two backgrounds and its text.
set -euo pipefail
out="$DEMO_OUT/data/screensaver"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# name colour width height: the picture in the texture's top left corner, the rest of the 512 square black.
picture() {
    convert -size 512x512 xc:black -fill "$2" -draw "rectangle 0,0 $(($3 - 1)),$(($4 - 1))" "PNG24:$out/$1"
}
picture splash_start1.png 'rgb(255,0,255)' 512 384
picture splash_start2.png 'rgb(0,255,255)' 512 384
picture splash_end1.png 'rgb(255,255,0)' 512 384
picture splash_end2.png 'rgb(255,128,0)' 512 384
picture screensaver_1.png 'rgb(250,0,0)' 512 320
picture screensaver_2.png 'rgb(0,250,0)' 512 320
picture screensaver_3.png 'rgb(0,0,250)' 512 320

# The credits' backgrounds: a 4:3 and a 16:9 picture.
convert -size 512x384 'xc:rgb(128,0,255)' "PNG24:$out/credits_1.png"
convert -size 512x288 'xc:rgb(0,128,128)' "PNG24:$out/credits_2.png"
# The credits' text: empty above, so that it comes in from below, then white lines on nothing.
convert -size 256x1024 xc:none -font "$font" -pointsize 24 -fill white \
    -annotate +20+660 'Die Quillmere' -annotate +20+720 'Programm' -annotate +20+760 'Das Team' \
    -annotate +20+820 'Musik' -annotate +20+860 'Ein Ton' -draw 'rectangle 20,900 235,940' \
    "PNG32:$out/credits_text.png"


# What a player clicks in the study to see them: a gilded picture frame round a blue painting on the wall
# (80 x 70) and a parchment scroll with dark rolled ends on the bookshelf (60 x 30).
chapter="$DEMO_OUT/data/chapter1"
mkdir -p "$chapter"
convert -size 80x70 'xc:rgb(200,160,40)' -fill 'rgb(60,90,150)' -draw 'rectangle 8,8 71,61' \
    "PNG24:$chapter/picture_frame.png"
convert -size 60x30 'xc:rgb(235,220,170)' -fill 'rgb(50,30,15)' -draw 'rectangle 0,0 5,29' \
    -draw 'rectangle 54,0 59,29' "PNG24:$chapter/credits_scroll.png"
