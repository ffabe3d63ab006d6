# The demo's main-menu book on an 800 x 600 screen (e2e_screen 800x600), played like a player; sourced by
# the *_e2e.sh tests after harness.sh. On a larger 4:3 screen the book fills it alike: with BOOK_WIDTH set
# to the screen's width, the places and rectangles below stay those of the 800 x 600 screen, and the pixel
# counts are scaled back to it, so the same thresholds hold.
#
#   POINT[NAME]              "x y" of an entry: the middle of its text, where the open book's right-hand
#                            page spans x 402..770 and y 95..505
#   book_move X Y            moves the pointer there
#   book_pointer_to X Y      moves the pointer there and lets the menu see it
#   book_click NAME          the pointer to the entry, its highlight seen on a screenshot (within 40 s),
#                            then a click
#   book_dark_pixels SHOT WIDTH HEIGHT LEFT TOP
#                            the text's pixels in that rectangle
#   book_pixels SHOT WIDTH HEIGHT LEFT TOP FX
#                            the pixels of that rectangle for which the ImageMagick expression holds
#   book_shows_title SHOT    whether a screenshot within 5 s shows the title on the left-hand page
#   book_opened SHOT         whether the screenshot shows the book open and zoomed in: the title on the
#                            left-hand page, and the page's paper filling the part below the title
#   book_open                the pointer on the closed cover, a click, the book opened within 60 s
#   book_shows_message SHOT  whether a screenshot within 60 s shows the open book with a failure message's
#                            red letters on the left-hand page below the title
declare -A POINT=(
    [cover]="600 300"
    [resume]="586 193"
    [newgame]="586 243" [savegame]="586 243"
    [loadgame]="586 292"
    [preferences]="586 341"
    [quit]="586 390"
    [chapter]="595 189" [first_row]="595 189"
    [save]="512 458" [load]="512 458" [save_settings]="512 458"
    [subtitle]="448 210"
)

BOOK_WIDTH=${BOOK_WIDTH:-800}

# book_crop WIDTH HEIGHT LEFT TOP: the ImageMagick crop of that rectangle of the 800 x 600 screen.
book_crop() {
    echo "$(($1 * BOOK_WIDTH / 800))x$(($2 * BOOK_WIDTH / 800))+$(($3 * BOOK_WIDTH / 800))+$(($4 * BOOK_WIDTH / 800))"
}

# book_count SHOT CROP FX: how many pixels of the crop the expression holds for, as on the 800 x 600 screen.
book_count() {
    convert "$E2E_SHOTS/$1.png" -crop "$2" +repage -fx "($3) ? 1 : 0" \
        -format "%[fx:int(mean * w * h * 640000 / ($BOOK_WIDTH * $BOOK_WIDTH))]" info:
}

book_move() {
    xdotool mousemove --window "$E2E_WINDOW" $(($1 * BOOK_WIDTH / 800)) $(($2 * BOOK_WIDTH / 800))
}

book_pointer_to() {
    book_move "$1" "$2"
    sleep 0.6
}

# The highlight's pixels (clearly green) around the point: SHOT X Y.
book_green_pixels() {
    book_count "$1" "$(book_crop 160 30 $(($2 - 80)) $(($3 - 15)))" 'g > r + 0.2 && g > b + 0.2'
}

book_click() {
    local x y deadline=$((SECONDS + 40)) again=""
    read -r x y <<<"${POINT[$1]}"
    # The book picks on a move only: a page still turning or zooming is picked again by a move beside
    # the point and back. A busy machine turns the pages in fewer, slower frames.
    # The highlight is looked for from the move back on, the last look no sooner than the menu was given to
    # see it before the moves are made again: the highlight shows that the menu has seen the pointer. The
    # move beside is made only for such a try again: a highlight after the move onto the point needs none.
    while true; do
        [[ -z $again ]] || book_pointer_to $((x + 2)) "$y"
        again=1
        book_move "$x" "$y"
        for _ in 1 2 3; do
            sleep 0.2
            e2e_screenshot "over_$1"
            (($(book_green_pixels "over_$1" "$x" "$y") > 20)) && break 2
        done
        ((SECONDS < deadline)) || e2e_fail "'$1' is not highlighted under the pointer"
    done
    xdotool click 1
    sleep 1.2
}

book_dark_pixels() {
    book_count "$1" "$(book_crop "$2" "$3" "$4" "$5")" 'intensity < 0.35'
}

book_shows_title() {
    for _ in $(seq 10); do
        e2e_screenshot "$1"
        (($(book_dark_pixels "$1" 240 60 100 205) > 100)) && return 0
        sleep 0.5
    done
    return 1
}

book_pixels() {
    book_count "$1" "$(book_crop "$2" "$3" "$4" "$5")" "$6"
}

book_opened() {
    (($(book_pixels "$1" 310 140 60 330 'g > 0.75') > 38000 && $(book_dark_pixels "$1" 240 60 100 205) > 100))
}

book_open() {
    local x y
    read -r x y <<<"${POINT[cover]}"
    book_pointer_to "$x" "$y"
    xdotool click 1
    # The zoom takes a second; a loaded machine draws it in fewer, slower frames.
    for _ in $(seq 120); do
        e2e_screenshot open
        book_opened open && return 0
        sleep 0.5
    done
    e2e_fail "the book did not open with its title on the left-hand page"
}

book_shows_message() {
    for _ in $(seq 120); do
        e2e_screenshot "$1"
        book_opened "$1" && (($(book_pixels "$1" 310 140 60 330 'r > g + 0.15 && r > b + 0.15') > 300)) &&
            return 0
        sleep 0.5
    done
    return 1
}

# book_save NAME: from the main page, saves into the first row under NAME and checks that a save holds it.
book_save() {
    book_click savegame
    book_click first_row
    book_click first_row
    xdotool type --delay 100 "$1"
    sleep 0.5
    book_click save
    grep -l "<name[^>]*>$1</name>" "$(e2e_user_file savegames)"/*.tsg >/dev/null 2>&1 || e2e_fail "no save named '$1'"
}
