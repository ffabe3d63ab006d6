#!/usr/bin/env bash
# The workshop's altar and roller chest: the altar table's room, its discs (lit and dark, each with a notch),
# its mirror cylinder's top, glow, rusty and striped side, the buttons' sixteen frames and their glow; the
# workshop's pictures of the altar's stone, the roller chest (shut and open) and the note, the rollers'
# symbols, the note's inventory icon; and the sounds of both, each of its own pitch.
set -euo pipefail
chapter="$DEMO_OUT/data/chapter1"
sound="$DEMO_OUT/data/sound"
mkdir -p "$chapter" "$sound"

# The altar table's room: dark slate.
convert -size 800x600 'xc:rgb(45,40,60)' "PNG24:$chapter/altar_room.png"

# The discs: a round face with a wedge at its +u edge that shows how far a disc has turned.
disc() { # face notch file
    convert -size 128x128 "xc:$1" -fill "$2" -draw 'polygon 128,52 128,76 88,64' "PNG24:$chapter/$3"
}
disc 'rgb(230,190,60)' 'rgb(90,40,10)' altar_disc_lit.png
disc 'rgb(70,70,90)' 'rgb(200,200,220)' altar_disc_dark.png

# The cylinder: its top plain grey or glowing white-blue; its side rusty, or its own stripes.
convert -size 32x32 'xc:rgb(150,150,160)' "PNG24:$chapter/altar_cylinder_top.png"
convert -size 32x32 'xc:rgb(200,240,255)' "PNG24:$chapter/altar_cylinder_glow.png"
convert -size 32x32 'xc:rgb(140,70,30)' "PNG24:$chapter/altar_cylinder_rust.png"
convert -size 64x64 'xc:rgb(120,160,200)' -fill 'rgb(230,240,250)' -draw 'rectangle 0,0 7,63' \
    -draw 'rectangle 32,0 39,63' "PNG24:$chapter/altar_cylinder_side.png"

# The buttons' frames, 48 x 48 each, four to a row: 0..6 from dark to bright red (stage 0, released to
# pressed), 7..9 violet (the switch to the second look; 4 and 9 are buttons 3 and 8 later), 10..15 from dark
# to bright blue (the second look, released to pressed).
frames=()
for i in $(seq 0 15); do
    if ((i <= 6)); then colour="rgb($((60 + 30 * i)),20,20)"
    elif ((i <= 9)); then colour="rgb(150,60,170)"
    else colour="rgb(20,$((40 + 30 * (i - 10))),210)"; fi
    frames+=("xc:$colour")
done
convert -size 48x48 "${frames[@]:0:4}" +append \( -size 48x48 "${frames[@]:4:4}" +append \) \
    \( -size 48x48 "${frames[@]:8:4}" +append \) \( -size 48x48 "${frames[@]:12:4}" +append \) -append \
    "PNG24:$chapter/altar_buttons.png"
# A button's glow: a soft yellow ring.
convert -size 64x64 xc:none -fill 'rgba(255,230,80,0.8)' -draw 'circle 32,32 32,2' "PNG32:$chapter/altar_button_glow.png"

# In the workshop: the altar's stone shut and open (bright cyan), the roller chest shut (dark wood) and open
# (its inside bright), the note.
convert -size 60x60 'xc:rgb(110,100,120)' -fill 'rgb(230,190,60)' -draw 'circle 30,30 30,14' \
    "PNG24:$chapter/altar_stone.png"
convert -size 60x60 'xc:rgb(110,100,120)' -fill 'rgb(120,230,230)' -draw 'rectangle 6,6 53,53' \
    "PNG24:$chapter/altar_stone_open.png"
convert -size 160x100 'xc:rgb(90,55,30)' "PNG24:$chapter/rollerchest.png"
convert -size 160x100 'xc:rgb(90,55,30)' -fill 'rgb(250,210,90)' -draw 'rectangle 10,10 149,89' \
    "PNG24:$chapter/rollerchest_open.png"
convert -size 40x30 'xc:rgb(245,245,230)' "PNG24:$chapter/zettel.png"
# The rollers' eight symbols, one texel each.
convert xc:'rgb(230,30,30)' xc:'rgb(30,200,30)' xc:'rgb(30,60,230)' xc:'rgb(240,220,30)' \
    xc:'rgb(240,240,240)' xc:'rgb(20,20,20)' xc:'rgb(200,40,200)' xc:'rgb(30,200,200)' +append \
    "PNG24:$chapter/lock_roller_symbols.png"
# The note's icon in the inventory: a cream sheet with lines.
convert -size 64x64 xc:none -fill 'rgb(245,245,230)' -stroke black -draw 'rectangle 10,6 53,57' \
    -draw 'line 16,20 47,20' -draw 'line 16,32 47,32' -draw 'line 16,44 40,44' \
    -define dds:compression=none "$chapter/icon_items_notizzettel.dds"

# name seconds pitch: a short mono tone.
tone() {
    sox -q -n -r 44100 -b 16 -c 1 "$sound/$1" synth "$2" sine "$3" vol 0.5 fade 0.005 "$2" 0.02
}
tone altar_wheel1.wav 0.3 440
tone altar_wheel2.wav 0.3 494
tone altar_wheel3.wav 0.3 554
tone altar_wheels.wav 0.4 370
tone altar_button_on.wav 0.12 1320
tone altar_button_off.wav 0.12 990
tone altar_button_switch.wav 0.12 1760
tone altar_cylinder.wav 0.5 330
tone roller_up.wav 0.12 1480
tone roller_down.wav 0.12 1240
tone roller_open.wav 0.6 3520
