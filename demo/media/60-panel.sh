#!/usr/bin/env bash
# The workshop's wall panel and gate: the symbol discs' three field colours (one texel each), the panel's
# stone plate, its pegs (red, yellow, green frames of 24 x 24), the gate closed and open, the wheels' arrows,
# the check button (up and pressed frames of 32 x 32) and the hint; and the puzzles' five sounds, each of its
# own pitch.
set -euo pipefail
chapter="$DEMO_OUT/data/chapter1"
sound="$DEMO_OUT/data/sound"
mkdir -p "$chapter" "$sound"

convert xc:'rgb(230,30,30)' xc:'rgb(30,200,30)' xc:'rgb(30,60,230)' +append "PNG24:$chapter/symbol_colours.png"

# The plate: light stone, 300 x 120.
convert -size 300x120 'xc:rgb(170,165,150)' "PNG24:$chapter/panel_plate.png"
convert -size 24x24 'xc:rgb(220,20,20)' 'xc:rgb(240,220,20)' 'xc:rgb(20,210,40)' +append \
    "PNG24:$chapter/panel_pegs.png"

# The gate: dark iron bars on black, 100 x 190, down to the floor line; open, a light arch through it.
convert -size 100x190 'xc:rgb(20,20,24)' -fill 'rgb(90,90,100)' \
    -draw 'rectangle 10,0 17,189' -draw 'rectangle 35,0 42,189' -draw 'rectangle 60,0 67,189' \
    -draw 'rectangle 85,0 92,189' "PNG24:$chapter/gate_closed.png"
convert -size 100x190 'xc:rgb(20,20,24)' -fill 'rgb(250,240,200)' -draw 'rectangle 12,12 87,189' \
    "PNG24:$chapter/gate_open.png"
# Four arrows of 32 x 32 in a row: back and forth under each wheel.
convert -size 160x32 'xc:rgb(96,120,88)' -fill 'rgb(200,190,150)' \
    -draw 'polygon 6,16 30,4 30,28' -draw 'polygon 58,16 34,4 34,28' \
    -draw 'polygon 86,16 110,4 110,28' -draw 'polygon 138,16 114,4 114,28' "PNG24:$chapter/gate_arrows.png"
convert -size 32x32 'xc:rgb(210,200,160)' 'xc:rgb(90,80,60)' +append "PNG24:$chapter/gate_button.png"
convert -size 200x10 'xc:rgb(240,240,240)' "PNG24:$chapter/gate_help.png"

# name seconds pitch: a short mono tone.
puzzle_sound() {
    sox -q -n -r 44100 -b 16 -c 1 "$sound/$1" synth "$2" sine "$3" vol 0.5 fade 0.005 "$2" 0.02
}
puzzle_sound panel_turn.wav 0.2 880
puzzle_sound panel_press.wav 0.2 1320
puzzle_sound panel_peg.wav 0.1 1980
puzzle_sound gate_turn.wav 0.3 440
puzzle_sound gate_click.wav 0.1 2200
