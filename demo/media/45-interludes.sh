#!/usr/bin/env bash
# The pictures of the full-screen interludes, each a flat colour of its own so that a look at the screen
# tells which one shows: the start and end splash screens (a 4:3 picture on a texture of 512), the
# screensaver's three pictures (16:10) and the credits roll's two backgrounds and its text; and the credits'
# music, a tone of its own pitch; and the picture frame and the scroll on the hall's walls that start them.
set -euo pipefail
out="$DEMO_OUT/data/screensaver"
sound="$DEMO_OUT/data/sound"
mkdir -p "$out" "$sound"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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

# The credits' music: stereo, 15 s at its own pitch.
sox -q -n -r 44100 -b 16 -c 2 "$work/credits_music.wav" synth 15 sine 620 vol 0.5
oggenc -Q -q 3 -o "$sound/credits_music.ogg" "$work/credits_music.wav"

# What the hall's walls show of them: a golden picture frame around a small landscape, and a rolled-up
# parchment scroll.
hall="$DEMO_OUT/data/chapter1"
mkdir -p "$hall"
convert -size 64x64 'xc:rgb(200,160,60)' -fill 'rgb(90,140,200)' -draw 'rectangle 8,8 55,55' \
    -fill 'rgb(70,130,60)' -draw 'rectangle 8,36 55,55' "PNG24:$hall/picture_frame.png"
convert -size 48x48 xc:none -fill 'rgb(235,220,170)' -draw 'rectangle 6,10 41,37' \
    -fill 'rgb(150,110,60)' -draw 'rectangle 2,6 45,12' -draw 'rectangle 2,35 45,41' \
    "PNG32:$hall/credits_scroll.png"
