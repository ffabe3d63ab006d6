#!/usr/bin/env bash
# The test viewer's own pictures, in the data's "test" folder (no resource location of the game): the
# chessboard under a viewed texture, eight by eight squares of black and white, and the light's marker, a
# yellow glow fading to clear.
set -euo pipefail
out="$DEMO_OUT/data/test"
mkdir -p "$out"
convert -size 2x2 xc:white -fill black -draw "point 0,0" -draw "point 1,1" -scale 64x64 "$out/square.png"
convert -size 256x256 "tile:$out/square.png" -type TrueColor "PNG24:$out/chess.png"
rm "$out/square.png"
convert -size 64x64 'radial-gradient:rgba(255,230,80,1)-rgba(255,230,80,0)' "PNG32:$out/light.png"
