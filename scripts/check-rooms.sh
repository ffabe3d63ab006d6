#!/usr/bin/env bash
# Fails when a file of a room inside source/graphics or source/assets includes a room, or a header of one,
# that the drawing in CONTRIBUTING.md ("Rooms") does not allow. The drawing is the block between the lines
# "<!-- rooms -->" and "<!-- /rooms -->": each line "FROM: TO ...", where FROM is a room or "*" (every room)
# and TO a room or one header; text after "#" is a comment.
set -euo pipefail
cd "$(dirname "$0")/.."

allowed=$(awk '/<!-- rooms -->/ {on = 1; next} /<!-- \/rooms -->/ {on = 0} on && /:/ {
    sub(/#.*/, ""); split($0, side, ":"); from = side[1]; gsub(/[ \t]/, "", from)
    n = split(side[2], to, /[ \t]+/)
    for (i = 1; i <= n; i++) if (to[i] != "") print from " " to[i]
}' CONTRIBUTING.md)
if [[ -z "$allowed" ]]; then
    echo "check-rooms: no drawing found in CONTRIBUTING.md" >&2
    exit 1
fi

status=0
for stray in source/graphics/*.h source/graphics/*.cpp; do
    [[ -e "$stray" ]] || continue
    echo "check-rooms: $stray stands outside the rooms of source/graphics"
    status=1
done
# One pass over every include, as a shell loop per include took half a minute; grep's status 1 only says
# that no file includes any of them.
{ grep -rH --include='*.h' --include='*.cpp' '^#include "\(graphics\|assets\)/[^"]*"' source/graphics source/assets ||
    (($? == 1)); } | sort -s -t: -k1,1 |
    awk -v allowed="$allowed" '
        # The room of a path below source/: graphics/<room>, assets/<room>, or "assets" for the pools.
        function room(path, top, rest) {
            top = path
            sub(/\/.*/, "", top)
            rest = substr(path, length(top) + 2)
            if (index(rest, "/") == 0)
                return top
            sub(/\/.*/, "", rest)
            return top "/" rest
        }
        BEGIN {
            n = split(allowed, pairs, "\n")
            for (i = 1; i <= n; i++)
                ok[pairs[i]] = 1
        }
        {
            file = $0
            sub(/:#include .*/, "", file)
            header = $0
            sub(/^[^:]*:#include "/, "", header)
            sub(/".*/, "", header)
            from = room(substr(file, length("source/") + 1))
            to = room(header)
            if (to == from || (from " " to) in ok || (from " " header) in ok || ("* " header) in ok)
                next
            print "check-rooms: " file " includes " header ", but " from " may not use " to
            bad = 1
        }
        END { exit bad }
    ' || status=1
exit $status
