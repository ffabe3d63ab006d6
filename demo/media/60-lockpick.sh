#!/usr/bin/env bash
# The chest in the hall and its lock: the chest's picture, the lock scene's room, the lock's face with its
# keyhole at the left edge's middle, the atlas of the two barriers with their holes, the pick, and the
# lock's three sounds (a barrier starts to rise, one falls back, the lock opens), each of its own pitch.
set -euo pipefail
chapter="$DEMO_OUT/data/chapter1"
sound="$DEMO_OUT/data/sound"
mkdir -p "$chapter" "$sound"

# A plum chest with a light lock plate, 70 x 60.
convert -size 70x60 'xc:rgb(120,40,110)' -fill 'rgb(230,220,160)' -draw 'rectangle 29,22 40,37' \
    "PNG24:$chapter/chest.png"

# The room behind the lock: dark wood.
convert -size 800x600 'xc:rgb(50,35,25)' "PNG24:$chapter/lock_room.png"

# The lock's face, 600 x 300 (the lock area), grey steel with a black keyhole at the left edge's middle.
convert -size 600x300 'xc:rgb(150,150,160)' -fill black -draw 'rectangle 0,140 12,159' \
    "PNG24:$chapter/lock_background.png"

# Two barriers of 30 x 300 side by side, brass, each image the barrier's full length from the top; a
# barrier shows the top part of its image as long as it is. The holes (black): the first barrier's 18 ..
# 47 from its top (it is 120 long, the hole's centre 87 above its lower end, 30 high), the second's 36 ..
# 65 of 135.
convert -size 60x300 'xc:rgb(200,160,60)' -fill black \
    -draw 'rectangle 0,18 29,47' -draw 'rectangle 30,36 59,65' \
    "PNG24:$chapter/lock_barriers.png"

# The pick: a light steel bar, opaque.
convert -size 64x8 'xc:rgb(230,230,240)' "PNG32:$chapter/lock_pin.png"

# name seconds pitch: a short mono click.
lock_sound() {
    sox -q -n -r 44100 -b 16 -c 1 "$sound/$1" synth "$2" sine "$3" vol 0.5 fade 0.005 "$2" 0.02
}
lock_sound lock_hit.wav 0.15 2640
lock_sound lock_reset.wav 0.15 1170
lock_sound lock_solved.wav 0.4 3100
