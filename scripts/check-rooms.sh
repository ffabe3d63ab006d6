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

# The room of a path below source/: graphics/<room>, assets/<room>, or "assets" for the pools themselves.
room_of() {
    local path=$1 top rest
    top=${path%%/*}
    rest=${path#*/}
    if [[ "$rest" == */* ]]; then
        echo "$top/${rest%%/*}"
    else
        echo "$top"
    fi
}

status=0
for stray in source/graphics/*.h source/graphics/*.cpp; do
    [[ -e "$stray" ]] || continue
    echo "check-rooms: $stray stands outside the rooms of source/graphics"
    status=1
done
while IFS= read -r file; do
    from=$(room_of "${file#source/}")
    while IFS= read -r header; do
        to=$(room_of "$header")
        [[ "$to" == "$from" ]] && continue
        if grep -qxF -e "$from $to" -e "$from $header" -e "* $header" <<<"$allowed"; then
            continue
        fi
        echo "check-rooms: $file includes $header, but $from may not use $to"
        status=1
    done < <(sed -n 's/^#include "\(\(graphics\|assets\)\/[^"]*\)".*/\1/p' "$file")
done < <(find source/graphics source/assets -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
exit $status
