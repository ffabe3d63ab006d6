#!/usr/bin/env bash
# The game's sounds and music: the menu's clicks and page turn, footsteps on wood and on stone and the
# tower door's creak, each a noise shaped like what it is (short WAV files, the steps short Ogg Vorbis files
# decoded whole); and each place's music, a plucked melody over a bass line that repeats, as Ogg Vorbis for
# streaming. The voices are 45-voices.sh's.
set -euo pipefail
out="$DEMO_OUT/data/sound"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# name seconds filters...: a mono 16-bit click of noise shaped by sox's filters, falling off at once.
click() {
    local name=$1 seconds=$2
    shift 2
    sox -q -n -r 44100 -b 16 -c 1 "$out/$name" synth "$seconds" whitenoise vol 0.5 "$@" fade q 0.002 "$seconds" \
        "$(awk -v s="$seconds" 'BEGIN { print s - 0.004 }')" norm -6
}
# name seconds: a mono footstep, a muffled knock that falls off quickly; the rest are sox's filters that
# make the ground (wood low and dull, stone short and bright).
step() {
    local name=$1 seconds=$2
    shift 2
    sox -q -n -r 44100 -b 16 -c 1 "$work/$name.wav" synth "$seconds" pinknoise "$@" fade q 0.003 "$seconds" \
        "$(awk -v s="$seconds" 'BEGIN { print s - 0.005 }')" norm -3
    oggenc -Q -q 3 -o "$out/$name.ogg" "$work/$name.wav"
}

# file beat notes...: one voice of a tune, each note "SEMITONES:BEATS" (semitones from the A of 440 Hz, or
# "r" for a rest) played by the instrument that the function named in $instrument makes.
voice_line() {
    local file=$1 beat=$2 index=0 pitch beats seconds
    shift 2
    local parts=()
    for note in "$@"; do
        IFS=: read -r pitch beats <<<"$note"
        seconds=$(awk -v b="$beats" -v t="$beat" 'BEGIN { print b * t }')
        index=$((index + 1))
        if [[ $pitch == r ]]; then
            sox -q -n -r 44100 -b 16 -c 1 "$work/part$index.wav" trim 0 "$seconds"
        else
            "$instrument" "$work/part$index.wav" "$seconds" "$pitch"
        fi
        parts+=("$work/part$index.wav")
    done
    sox -q "${parts[@]}" "$file"
}
pluck() { # file seconds semitones: a plucked string that rings out
    sox -q -n -r 44100 -b 16 -c 1 "$1" synth "$2" pluck "%$3" vol 0.7 fade q 0.005 "$2" 0.08
}
bass() { # file seconds semitones: a soft low note with its fifth
    sox -q -n -r 44100 -b 16 -c 1 "$1" synth "$2" sine "%$3" sine "%$(($3 + 7))" remix - vol 0.3 \
        fade h 0.08 "$2" 0.3
}
# name repeats beat "melody notes" "bass notes": stereo music, the tune played repeats times over in one
# file, with a little room around it.
music() {
    local name=$1 repeats=$2 beat=$3
    read -ra melody <<<"$4"
    read -ra low <<<"$5"
    instrument=pluck voice_line "$work/melody.wav" "$beat" "${melody[@]}"
    instrument=bass voice_line "$work/bass.wav" "$beat" "${low[@]}"
    sox -q -m "$work/melody.wav" "$work/bass.wav" -c 2 "$work/tune.wav" reverb 30 norm -4
    sox -q "$work/tune.wav" "$work/$name.wav" repeat $((repeats - 1))
    oggenc -Q -q 3 -o "$out/$name.ogg" "$work/$name.wav"
}

# The menu's clicks: a bright tick for an entry hit, a dull knock for a miss.
click menue_klick_ok.wav 0.05 highpass 2000 bandpass 4000 2q
click menue_klick_fail.wav 0.08 lowpass 400
# A page turning: paper rustling past, swelling and fading.
sox -q -n -r 44100 -b 16 -c 1 "$out/blaettern_01.wav" synth 0.45 pinknoise vol 0.5 highpass 900 lowpass 6000 \
    fade h 0.2 0.45 0.25 norm -6
step step_stone 0.09 highpass 1800 bandpass 3000 1q
step step_wood 0.16 lowpass 500 bandpass 180 1q
# The tower door's creak: the hinge's stick and slip, a rasp that slows as the door swings, ringing in the
# wood.
sox -q -n -r 44100 -b 16 -c 1 "$out/door_creak.wav" synth 1.1 square 48-30 bandpass 900 3q bandpass 1400 4q \
    tremolo 7 60 norm -3 fade q 0.05 1.1 0.25

# The main menu's tune, in A minor and a little mysterious; it repeats for a good while, and the menu
# starts it again after a pause.
music artefaktthema 8 0.4 \
    "0:2 3:1 7:1 5:2 3:1 2:1 0:2 -2:1 -4:1 -5:4 -4:2 -2:1 0:1 2:2 3:1 5:1 7:2 5:1 3:1 0:4" \
    "-24:4 -28:4 -26:4 -24:4 -28:4 -26:4 -29:4 -24:4"
# The tower's music, calm, in D; the scenes loop it.
music tower 4 0.5 \
    "-7:2 -4:1 -2:1 0:2 -2:1 -4:1 -5:2 -7:2 -4:2 -7:2 0:2 3:1 0:1 -2:2 -4:1 -5:1 -7:4 r:4" \
    "-31:4 -33:4 -31:4 -36:4 -28:4 -33:4 -31:4 -31:4"
# The yard's music, bright, in G.
music yard 4 0.35 \
    "-2:1 2:1 5:2 7:1 5:1 2:2 3:1 2:1 0:1 -2:1 0:4 -2:1 2:1 5:2 7:1 10:1 7:2 5:1 3:1 2:1 0:1 -2:4" \
    "-26:4 -31:4 -29:4 -33:4 -26:4 -33:4 -31:4 -26:4"
# The credits roll's music (demo/data/screensaver/minigames.tdf), festive, in C.
music credits_music 2 0.3 \
    "3:1 7:1 10:1 15:1 12:2 10:2 8:1 7:1 5:1 3:1 5:4 3:1 7:1 10:1 15:1 12:2 15:2 10:1 8:1 5:1 7:1 3:4" \
    "-33:4 -28:4 -26:4 -33:4 -33:4 -28:4 -26:4 -33:4"
