#!/usr/bin/env bash
# The pictures of the chapter's backdrops: the tower hall, the study and the yard, drawn in flat colours so
# that a look at the screen tells one region from another, a torch of four frames, a glow and a branch.
set -euo pipefail
out="$DEMO_OUT/data/chapter1"
mkdir -p "$out"

# The hall: walls, floor, a pillar in front, a blue window, a doorway, a notice board with two dim notes (the
# texts at the screen's top stay its only bright pixels there) and the doorway to the study in the left wall.
convert -size 800x600 'xc:rgb(138,122,102)' \
    -fill 'rgb(107,68,35)' -draw 'rectangle 0,420 799,599' \
    -fill 'rgb(40,30,25)' -draw 'rectangle 360,250 439,419' \
    -fill 'rgb(48,96,208)' -draw 'rectangle 540,100 659,219' \
    -fill 'rgb(80,80,80)' -draw 'rectangle 100,60 179,599' \
    -fill 'rgb(96,60,30)' -draw 'rectangle 190,170 239,229' \
    -fill 'rgb(120,112,90)' -draw 'rectangle 196,178 216,200' -draw 'rectangle 220,196 234,222' \
    -fill 'rgb(62,44,72)' -draw 'rectangle 45,300 94,419' \
    "PNG24:$out/hall.png"

# The hall door's frame of sandstone either side of the doorway (its leaf is a mesh of the door item).
convert "$out/hall.png" -fill 'rgb(176,136,92)' -draw 'rectangle 350,262 359,419' -draw 'rectangle 440,262 449,419' \
    "PNG24:$out/hall.png"

# The study beside the hall: green walls, a floor of boards, a bookshelf, a desk and the doorway back to
# the hall in the right wall.
convert -size 800x600 'xc:rgb(96,120,88)' \
    -fill 'rgb(120,84,52)' -draw 'rectangle 0,420 799,599' \
    -fill 'rgb(70,46,30)' -draw 'rectangle 80,120 259,419' \
    -fill 'rgb(150,40,40)' -draw 'rectangle 92,140 247,190' \
    -fill 'rgb(40,70,140)' -draw 'rectangle 92,220 247,270' \
    -fill 'rgb(104,70,44)' -draw 'rectangle 360,330 559,409' \
    -fill 'rgb(62,44,72)' -draw 'rectangle 705,300 754,419' \
    "PNG24:$out/study.png"

# The torch: four frames of 32 x 32, two in a row, each of its own colour.
convert -size 64x64 'xc:rgb(230,30,30)' \
    -fill 'rgb(30,200,30)' -draw 'rectangle 32,0 63,31' \
    -fill 'rgb(30,30,230)' -draw 'rectangle 0,32 31,63' \
    -fill 'rgb(230,230,30)' -draw 'rectangle 32,32 63,63' \
    "PNG24:$out/torch.png"

# The torch's flare: three frames of bright violet, then a blank one.
convert -size 64x64 xc:none \
    -fill 'rgb(250,40,250)' -draw 'rectangle 0,0 31,31' \
    -fill 'rgb(250,120,250)' -draw 'rectangle 32,0 63,31' \
    -fill 'rgb(220,60,220)' -draw 'rectangle 0,32 31,63' \
    "PNG32:$out/torch_flare.png"

# The light the torch throws on the wall: white in the middle, fading out.
convert -size 128x128 radial-gradient:white-black "PNG24:$out/glow.png"

# The yard: sky, grass and the tower with its doorway.
convert -size 800x600 'xc:rgb(120,180,235)' \
    -fill 'rgb(60,150,50)' -draw 'rectangle 0,300 799,599' \
    -fill 'rgb(150,140,130)' -draw 'rectangle 520,60 719,479' \
    -fill 'rgb(40,30,25)' -draw 'rectangle 590,360 649,479' \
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
