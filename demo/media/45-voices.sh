#!/usr/bin/env bash
# The voices of chapter 1's spoken lines, spoken in German by espeak-ng: every line that the leaf-id list
# names gets the file of its leaf in the speech folder, in a voice of its speaker (the keeper old and slow,
# the hero young, a line without speaker a narrator's), so that a subtitle stands as long as its line is
# spoken. A listed line that the spoken texts lack stops the build.
set -euo pipefail
speech="$DEMO_OUT/data/lang/de/chapter1/speech"
mkdir -p "$speech"

# id|speaker|text of each spoken line, its XML entities resolved.
lines=$(perl -0777 -ne '
    my %entity = (amp => "&", lt => "<", gt => ">", quot => "\"", apos => "'"'"'");
    while (/<asset\s+id="([^"]+)"([^>]*)>\s*<content>(.*?)<\/content>/gs) {
        my ($id, $attributes, $text) = ($1, $2, $3);
        my ($speaker) = $attributes =~ /speakerref="([^"]*)"/;
        $text =~ s/&(\w+);/$entity{$1}/g;
        $text =~ s/\s+/ /g;
        print "$id|", ($speaker // ""), "|$text\n";
    }' "$DEMO_SOURCE/pimb/chapter1/spokentexts.xml")

while IFS=';' read -r id leaf; do
    [[ -n "$id" ]] || continue
    line=$(awk -F'|' -v id="$id" '$1 == id' <<<"$lines")
    [[ -n "$line" ]] || { echo "no spoken text '$id' for the voice '$leaf'" >&2; exit 1; }
    IFS='|' read -r _ speaker text <<<"$line"
    case $speaker in
    characters_keeper) voice=(-v de+grandpa -p 30 -s 135) ;;
    characters_hero) voice=(-v de+m3 -p 55 -s 160) ;;
    *) voice=(-v de+f3 -p 50 -s 150) ;;
    esac
    espeak-ng "${voice[@]}" -w "$speech/$leaf.wav" "$text"
done <"$DEMO_SOURCE/data/lang/de/chapter1_leafids.txt"
