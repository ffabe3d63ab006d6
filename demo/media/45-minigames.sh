#!/usr/bin/env bash
# The pictures of the yard's minigames: the wheel of fortune's four field colours, one texel each.
set -euo pipefail
chapter="$DEMO_OUT/data/chapter1"
mkdir -p "$chapter"

convert xc:'rgb(230,30,30)' xc:'rgb(30,200,30)' xc:'rgb(30,60,230)' xc:'rgb(240,220,30)' +append \
    "PNG24:$chapter/wheel_colours.png"

# The wheel's tick as it passes a field: a short mono click of its own pitch (2200 Hz).
sound="$DEMO_OUT/data/sound"
mkdir -p "$sound"
sox -q -n -r 44100 -b 16 -c 1 "$sound/gluecksrad_drehen.wav" synth 0.06 sine 2200 vol 0.6 fade 0.003 0.06 0.01
