#!/usr/bin/env bash
# The cauldron in the study and its brewing scene: the cauldron's picture in the study, the painted room
# around the big cauldron (four 1024 x 1024 quarters with a clear hole where the liquid lies), the potion's
# and the pot's glow, the liquid's and its particles' textures, the shelf and the instruction box, the seven
# ingredients' icons and the cooking sounds, each a tone of its own pitch so that a recording tells them
# apart. The recipe's spoken steps are among chapter 1's voices (45-voices.sh).
set -euo pipefail
chapter="$DEMO_OUT/data/chapter1"
sound="$DEMO_OUT/data/sound"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$chapter" "$sound"

# The cauldron in the study, 80 x 80: a black iron pot with a cyan brew.
convert -size 80x80 xc:none -fill 'rgb(28,28,32)' -draw 'ellipse 40,48 36,28 0,360' \
    -fill 'rgb(0,200,255)' -draw 'ellipse 40,34 28,10 0,360' "PNG32:$chapter/cauldron.png"

# The brewing scene's room: a dark stone wall, the cauldron's iron rim and a clear hole where the liquid
# shows (around the screen's cauldron centre, left of the middle), cut into the backdrop's quarters.
convert -size 2048x2048 'xc:rgb(58,52,66)' \
    -fill 'rgb(40,34,30)' -draw 'rectangle 0,1300 2047,2047' \
    -fill 'rgb(24,24,28)' -draw 'ellipse 745,760 700,560 0,360' \
    -fill none -draw 'ellipse 745,760 600,460 0,360' "PNG32:$work/room.png"
convert "$work/room.png" \( -size 2048x2048 xc:white -fill black -draw 'ellipse 745,760 600,460 0,360' \) \
    -alpha off -compose copy_opacity -composite "PNG32:$work/room_cut.png"
number=1
for offset in +0+0 +1024+0 +0+1024 +1024+1024; do
    convert "$work/room_cut.png" -crop "1024x1024$offset" +repage \
        "PNG32:$chapter/zaubererschule_detail_kochtopf_back0$number.png"
    number=$((number + 1))
done

# The glows: soft white light, strongest in the middle.
glow() { # file
    convert -size 1024x1024 radial-gradient:'rgba(255,255,255,0.9)'-'rgba(255,255,255,0)' \
        -define dds:compression=none -define dds:mipmaps=0 "$1"
}
glow "$chapter/zaubererschule_detail_kochtopf_light_potion.dds"
glow "$chapter/zaubererschule_detail_kochtopf_lightpatch.dds"

# The liquid: a light ground that the brew's colour tints, and a swirl of lighter streaks that turns.
# The ground is round: clear outside the circle the plane's square holds.
convert -size 128x128 'xc:rgb(210,210,210)' +noise Gaussian -blur 0x2 \
    \( -size 128x128 xc:black -fill white -draw 'circle 64,64 64,2' \) -alpha off -compose copy_opacity \
    -composite "PNG32:$chapter/mixture_base.png"
convert -size 128x128 xc:white -stroke 'rgb(170,170,170)' -strokewidth 6 -fill none \
    -draw 'arc 24,24 104,104 0,180' -draw 'arc 40,40 88,88 180,360' "PNG24:$chapter/mixture_swirl.png"
# The particles: round soft blobs, a ring for the splash and its ripples.
convert -size 64x64 radial-gradient:white-none "PNG32:$chapter/mixture_blob.png"
convert -size 64x64 xc:none -fill none -stroke white -strokewidth 5 -draw 'circle 32,32 32,6' \
    "PNG32:$chapter/mixture_ring.png"

# The instruction box (parchment) and the shelf (dark planks), and the never shown end screen.
convert -size 256x256 'xc:rgb(226,206,160)' "PNG24:$chapter/kochtopf_spalte1.png"
convert -size 256x256 'xc:rgb(96,64,40)' -fill 'rgb(70,46,28)' \
    -draw 'rectangle 0,60 255,67' -draw 'rectangle 0,140 255,147' -draw 'rectangle 0,220 255,227' \
    "PNG24:$chapter/kochtopf_spalte2.png"
convert -size 256x256 'xc:rgb(20,60,20)' "PNG24:$chapter/kochtopf_endscreen.png"

# The ingredients' icons, each a blob of its own colour with a dark outline.
icon() { # item colour
    convert -size 64x64 xc:none -fill "$2" -stroke black -strokewidth 2 -draw 'ellipse 32,32 26,20 0,360' \
        -define dds:compression=none "$chapter/icon_$1.dds"
}
icon items_geisterpilze '#e8e8ff'
icon items_schimmelschleim_extrakt '#70a030'
icon items_hirschkaefergeweihpulver '#a05020'
icon items_pfefferminze '#20c060'
icon items_asthmatische_speckmaden '#f0c0a0'
icon items_knochenwuermer '#f0f0c0'
icon items_schweissaxerln '#c03030'

# The cooking sounds: the boiling water (low and wavering) and the stirring, both played in a loop, and an
# ingredient's plop and hiss.
cook() { # file seconds pitch [effects]
    local file=$1 seconds=$2 pitch=$3
    shift 3
    sox -q -n -r 44100 -b 16 -c 1 "$sound/$file" synth "$seconds" sine "$pitch" "$@" vol 0.5 \
        fade 0.01 "$seconds" 0.05
}
cook kochen_wasser.wav 4 240 tremolo 6 40
cook kochen_zutat.wav 0.4 1900
cook kochen_zischen.wav 0.6 2300
cook kochen_umruehren.wav 2 1050

