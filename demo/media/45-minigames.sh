#!/usr/bin/env bash
# The pictures of the yard's minigames: the wheel of fortune's four field colours, one texel each.
set -euo pipefail
chapter="$DEMO_OUT/data/chapter1"
mkdir -p "$chapter"

convert xc:'rgb(230,30,30)' xc:'rgb(30,200,30)' xc:'rgb(30,60,230)' xc:'rgb(240,220,30)' +append \
    "PNG24:$chapter/wheel_colours.png"
