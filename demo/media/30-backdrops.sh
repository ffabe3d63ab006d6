#!/usr/bin/env bash
# The pictures of the chapter's backdrops: the tower hall, the study and the yard, a torch of four frames,
# a glow and a branch. Each region keeps one colour on the whole (tests find regions by it) and carries a
# low texture over it, so that a player tells stone from boards, grass and water.
set -euo pipefail
out="$DEMO_OUT/data/chapter1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Textures are grey relief maps, 50 % grey where the surface keeps its colour: centre shifts a map so that
# its mean is 50 %, and a region dressed with it keeps its colour on the whole.
centre() { # MAP
    local mean
    mean=$(convert "$1" -format '%[fx:mean]' info:)
    convert "$1" -evaluate add "$(awk -v m="$mean" 'BEGIN { print (0.5 - m) * 100 }')%" "$1"
}

# dress PICTURE MAP OUT: the picture (a file, or xc:COLOUR for one colour) made lighter and darker as the
# relief map says (50 % leaves it).
dress() {
    convert -size "$(identify -format %wx%h "$2")" "$1" "$2" \
        -compose Mathematics -define compose:args=1,0,0.5,0 -composite "PNG24:$3"
}

# Dressed stone: blocks in courses of the height given, each block its own shade, lit along its top and
# shaded along its foot, with thin mortar joints between them.
stone() { # COLOUR WIDTH HEIGHT COURSE SEED OUT
    local w=$2 h=$3 course=$4 draw="" x y width shade
    RANDOM=$5
    for ((y = 0; y < h; y += course)); do
        x=$((-(RANDOM % (course * 2))))
        while ((x < w)); do
            width=$((course * 3 / 2 + RANDOM % (course * 3 / 2)))
            shade=$((46 + RANDOM % 9))
            draw+=" fill gray$shade rectangle $((x + 1)),$((y + 1)) $((x + width - 2)),$((y + course - 2))"
            draw+=" fill gray$((shade + 4)) line $((x + 1)),$((y + 1)) $((x + width - 2)),$((y + 1))"
            draw+=" fill gray$((shade - 4)) line $((x + 1)),$((y + course - 2)) $((x + width - 2)),$((y + course - 2))"
            x=$((x + width))
        done
    done
    convert -size "${w}x$h" xc:gray34 -draw "$draw" \
        \( -size "${w}x$h" xc:gray50 -seed "$5" -attenuate 0.25 +noise Gaussian -blur 0x0.6 \) \
        -compose overlay -composite "$work/relief.png"
    centre "$work/relief.png"
    dress "xc:$1" "$work/relief.png" "$6"
}

# Boards running across a floor, wider towards the viewer, with dark seams, staggered ends and grain.
boards() { # COLOUR WIDTH HEIGHT SEED OUT
    local w=$2 h=$3 draw="" x y=0 board=12
    RANDOM=$4
    while ((y < h)); do
        draw+=" fill gray$((46 + RANDOM % 9)) rectangle 0,$y $w,$((y + board))"
        draw+=" fill gray30 line 0,$((y + board)) $w,$((y + board))"
        for ((x = RANDOM % 200; x < w; x += 160 + RANDOM % 160)); do
            draw+=" line $x,$y $x,$((y + board))"
        done
        y=$((y + board + 1))
        board=$((board + 3))
    done
    convert -size "${w}x$h" xc:gray50 -draw "$draw" \
        \( -size "$((w / 16))x$h" xc:gray50 -seed "$4" -attenuate 0.6 +noise Gaussian -resize "${w}x$h!" \) \
        -compose overlay -composite "$work/relief.png"
    centre "$work/relief.png"
    dress "xc:$1" "$work/relief.png" "$5"
}

# Grass: upright blades over patches of lighter and darker green.
grass() { # COLOUR WIDTH HEIGHT SEED OUT
    local w=$2 h=$3
    convert -size "${w}x$((h / 6))" xc:gray50 -seed "$4" -attenuate 0.9 +noise Gaussian -resize "${w}x$h!" \
        \( -size "${w}x$h" xc:gray50 -seed "$4" -attenuate 0.4 +noise Gaussian \) -compose overlay -composite \
        \( -size "$((w / 40))x$((h / 40))" xc:gray50 -seed "$4" -attenuate 0.5 +noise Gaussian \
        -resize "${w}x$h!" \) -compose overlay -composite "$work/relief.png"
    centre "$work/relief.png"
    dress "xc:$1" "$work/relief.png" "$5"
}

# Plaster: broad soft patches and a fine grain.
plaster() { # COLOUR WIDTH HEIGHT SEED OUT
    local w=$2 h=$3
    convert -size "$((w / 50))x$((h / 50))" xc:gray50 -seed "$4" -attenuate 0.4 +noise Gaussian \
        -resize "${w}x$h!" \( -size "${w}x$h" xc:gray50 -seed "$4" -attenuate 0.15 +noise Gaussian \) \
        -compose overlay -composite "$work/relief.png"
    centre "$work/relief.png"
    dress "xc:$1" "$work/relief.png" "$5"
}

# A colour shaded from top to bottom by a gradient of the relief given, e.g. a sky lighter towards the
# horizon.
shaded() { # COLOUR WIDTH HEIGHT TOP BOTTOM OUT
    convert -size "${2}x$3" "gradient:$4-$5" "$work/relief.png"
    centre "$work/relief.png"
    dress "xc:$1" "$work/relief.png" "$6"
}

# The hall: stone walls, a floor of boards, a stone pillar in front, a window of six panes, a doorway, a
# notice board with two dim notes (the texts at the screen's top stay its only bright pixels there) and the
# doorway to the study in the left wall. The wall's top third darkens towards the ceiling, so that no stone
# in the top band is as bright as the texts (tests find them as the only pixels there over half grey); below
# it the wall keeps its colour.
stone 'rgb(138,122,102)' 800 420 32 11 "$work/hall_stones.png"
convert -size 800x140 gradient:gray35-gray50 -size 800x280 xc:gray50 -append "$work/relief.png"
dress "$work/hall_stones.png" "$work/relief.png" "$work/hall_wall.png"
# No stone brighter than the wall's colour: wherever a shot puts the wall at the screen's top, only texts
# are over half grey there.
convert "$work/hall_wall.png" -channel R -evaluate min 54.12% -channel G -evaluate min 47.84% \
    -channel B -evaluate min 40% +channel "$work/hall_wall.png"
boards 'rgb(107,68,35)' 800 180 5 "$work/hall_floor.png"
stone 'rgb(80,80,80)' 80 540 24 13 "$work/hall_pillar.png"
# The window: glass of one blue (tests find the window by it) in a dark frame round it, with two mullions
# and a transom that leave its middle clear.
convert "$work/hall_wall.png" "$work/hall_floor.png" -append +repage \
    "$work/hall_pillar.png" -geometry +100+60 -composite \
    -fill 'rgb(40,30,25)' -draw 'rectangle 360,250 439,419' \
    -fill 'rgb(58,44,34)' -draw 'rectangle 536,96 663,223' \
    -fill 'rgb(48,96,208)' -draw 'rectangle 540,100 659,219' \
    -fill 'rgb(58,44,34)' -draw 'rectangle 582,100 583,219' -draw 'rectangle 616,100 617,219' \
    -draw 'rectangle 540,130 659,131' \
    -fill 'rgb(96,60,30)' -draw 'rectangle 190,170 239,229' \
    -fill 'rgb(120,112,90)' -draw 'rectangle 196,178 216,200' -draw 'rectangle 220,196 234,222' \
    -fill 'rgb(62,44,72)' -draw 'rectangle 45,300 94,419' \
    "PNG24:$out/hall.png"

# The hall door's frame of sandstone either side of the doorway (its leaf is a mesh of the door item).
convert "$out/hall.png" -fill 'rgb(176,136,92)' -draw 'rectangle 350,262 359,419' -draw 'rectangle 440,262 449,419' \
    "PNG24:$out/hall.png"

# The study beside the hall: green plastered walls, a floor of boards, a bookshelf, a desk standing on two legs
# against the back wall and the doorway back to the hall in the right wall.
plaster 'rgb(96,120,88)' 800 600 17 "$work/study_wall.png"
boards 'rgb(120,84,52)' 800 180 19 "$work/study_floor.png"
convert "$work/study_wall.png" "$work/study_floor.png" -geometry +0+420 -composite \
    -fill 'rgb(70,46,30)' -draw 'rectangle 80,120 259,419' \
    -fill 'rgb(150,40,40)' -draw 'rectangle 92,140 247,190' \
    -fill 'rgb(40,70,140)' -draw 'rectangle 92,220 247,270' \
    -fill 'rgb(104,70,44)' -draw 'rectangle 360,330 559,409' -draw 'rectangle 366,410 375,421' \
    -draw 'rectangle 544,410 553,421' \
    -fill 'rgb(62,44,72)' -draw 'rectangle 705,300 754,419' \
    "PNG24:$out/study.png"

# The torch: four frames of 32 x 32, two in a row, on the wall it hangs on: a wooden shaft in an iron
# bracket, its head glowing in a colour of each frame's own.
frames=()
for glow in 'rgb(230,30,30)' 'rgb(240,140,30)' 'rgb(200,40,20)' 'rgb(250,200,40)'; do
    frames+=("$work/torch${#frames[@]}.png")
    convert "$out/hall.png" -crop 32x32+260+180 +repage \
        -fill 'rgb(100,66,36)' -draw 'polygon 14,12 18,12 17,31 15,31' \
        -fill 'rgb(50,50,56)' -draw 'rectangle 11,20 20,23' -draw 'rectangle 14,23 17,28' \
        -fill 'rgb(60,40,25)' -draw 'rectangle 12,8 19,13' \
        -fill "$glow" -draw 'ellipse 16,7 5,4 0,360' "${frames[-1]}"
done
montage "${frames[@]}" -tile 2x2 -geometry +0+0 "PNG24:$out/torch.png"

# The torch's flare: three frames of bright violet, then a blank one.
convert -size 64x64 xc:none \
    -fill 'rgb(250,40,250)' -draw 'rectangle 0,0 31,31' \
    -fill 'rgb(250,120,250)' -draw 'rectangle 32,0 63,31' \
    -fill 'rgb(220,60,220)' -draw 'rectangle 0,32 31,63' \
    "PNG32:$out/torch_flare.png"

# The light the torch throws on the wall: white in the middle, fading out.
convert -size 128x128 radial-gradient:white-black "PNG24:$out/glow.png"

# The yard: a sky lighter towards the horizon, grass, the stone tower with its doorway, and the pond in the
# lawn (backdrop 153..350, 379..498): a rim of stones round water darker in the middle with the sky's light
# on it, which the pond's surface shows rippled.
shaded 'rgb(120,180,235)' 800 300 gray45 gray55 "$work/yard_sky.png"
grass 'rgb(60,150,50)' 800 300 3 "$work/yard_grass.png"
stone 'rgb(150,140,130)' 200 420 20 23 "$work/yard_tower.png"
convert -size 198x120 radial-gradient:'rgb(30,70,90)'-'rgb(70,120,130)' \
    -fill 'rgba(210,235,255,0.35)' -draw 'ellipse 80,22 45,4 0,360' -draw 'ellipse 130,36 30,3 0,360' \
    \( -size 198x120 xc:black -fill white -draw 'ellipse 98,59 97,58 0,360' \) \
    -alpha off -compose copy_opacity -composite "$work/yard_pond.png"
convert "$work/yard_sky.png" "$work/yard_grass.png" -append +repage \
    "$work/yard_tower.png" -geometry +520+60 -composite \
    -fill 'rgb(40,30,25)' -draw 'rectangle 590,290 649,479' \
    -fill 'rgb(105,95,80)' -draw 'ellipse 251,438 104,65 0,360' \
    -draw "$(awk 'BEGIN { srand(29); for (k = 0; k < 48; ++k) { t = 6.2832 * k / 48;
        printf "fill gray%d ellipse %d,%d 6,4 0,360 ", 38 + int(rand() * 14), 251 + 101 * cos(t), 438 + 62 * sin(t) } }')" \
    "$work/yard_pond.png" -geometry +153+379 -composite \
    "PNG24:$out/yard.png"

# A branch that hangs into the yard's view, in front of everything.
convert -size 200x120 xc:none \
    -fill 'rgb(20,60,20)' -draw 'ellipse 60,30 70,22 0,360' -draw 'ellipse 150,50 50,18 0,360' \
    "PNG32:$out/yard_branch.png"

# The hall's arch to the yard in the back wall right of the door: the yard's green seen through it.
convert "$out/hall.png" -fill 'rgb(50,110,60)' -draw 'rectangle 560,300 619,419' "PNG24:$out/hall.png"

# The torch put out: a charred stub, nearly black.
convert -size 32x32 'xc:rgb(25,20,18)' "PNG24:$out/torch_out.png"

# The bell on the hall's back wall: a brass bell on a dark bracket.
convert -size 40x40 xc:none \
    -fill 'rgb(60,45,30)' -draw 'rectangle 17,0 22,8' \
    -fill 'rgb(200,160,60)' -draw 'path "M 8,34 C 10,10 30,10 32,34 Z"' \
    -fill 'rgb(120,90,30)' -draw 'circle 20,36 20,39' \
    "PNG32:$out/bell.png"

# The study's doorway to the workshop in its back wall, left of the desk.
convert "$out/study.png" -fill 'rgb(62,44,72)' -draw 'rectangle 270,300 329,419' "PNG24:$out/study.png"

# The workshop behind the study: blue-grey stone walls, a floor of slabs and the doorway back to the study
# in the left wall.
convert -size 800x600 'xc:rgb(100,112,170)' \
    -fill 'rgb(84,84,90)' -draw 'rectangle 0,420 799,599' \
    -fill 'rgb(62,44,72)' -draw 'rectangle 45,300 94,419' \
    "PNG24:$out/workshop.png"
