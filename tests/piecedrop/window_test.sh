#!/bin/bash
# piecedrop in a real window under Xvfb, played as a new player would: the texts show, the piece
# falls, the arrows move and turn it, and Esc or the close box ends the program with status 0.
# Usage: window_test.sh PATH/TO/piecedrop
set -u
GAME=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../window/lib.sh"

failures=0
pass() { echo "ok   - $*"; }
fail() { echo "FAIL - $*"; failures=$((failures + 1)); }
expect_eq() { # NAME GOT WANTED
    if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: got '$2', wanted '$3'"; fi
}

# Prints "COUNT LEFT TOP RIGHT BOTTOM" of the pixels of colour RRGGBB inside the box X0 Y0 X1 Y1
# (both corners included) of a screenshot, or "0" when there are none.
count_colour() { # FILE RRGGBB X0 Y0 X1 Y1
    "$WINDOW_CONVERT" "$1" ppm:- | "$WINDOW_PYTHON" -c '
import sys
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace(): at += 1
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
width = int(fields[1]); pixels = data[at + 1:]
want = bytes.fromhex(sys.argv[1]); x0, y0, x1, y1 = map(int, sys.argv[2:6])
found = [(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)
         if pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] == want]
if not found: print(0)
else: print(len(found), min(p[0] for p in found), min(p[1] for p in found),
            max(p[0] for p in found), max(p[1] for p in found))
' "$2" "$3" "$4" "$5" "$6"
}

window_start_display || exit 1
SHOTS=$WINDOW_TMP/shots
mkdir -p "$SHOTS"

# ---- run 1: the game as built; the texts show, Esc ends it ----
window_launch "$GAME" 2>"$WINDOW_TMP/run1.err" || exit 1
sleep 0.5
window_shot "$SHOTS/built.png"
# The three texts at x 400: SCORE at y 20, LEVEL at 73, LINES at 125, each 16 pixels high.
for label_y in "SCORE 20" "LEVEL 73" "LINES 125"; do
    set -- $label_y
    white=$(count_colour "$SHOTS/built.png" FFFFFF 400 "$2" 471 $(($2 + 15)) | cut -d' ' -f1)
    if [ "$white" -ge 40 ]; then pass "$1 text drawn in white ($white pixels)"
    else fail "$1 text: only $white white pixels at (400, $2)"; fi
done
window_key Escape
expect_eq "Esc ends the program with status 0" "$(window_wait_exit 5)" 0

# ---- run 2: known pictures and shapes, so that the piece can be found by its colour ----
# Background dark blue; block cells: moving piece red, settled green, marked yellow. Every shape
# is a bar in box row 4 (columns 1 to 3) in rotations 0 and 2, and upright in box column 2
# (rows 2 to 4) in rotations 1 and 3, so the first piece shows at once at the top of the well.
D=$WINDOW_TMP/game
mkdir -p "$D/gfx" "$D/block"
cp "$GAME" "$D/"
"$WINDOW_CONVERT" -size 640x480 xc:'#102030' PNG24:"$D/gfx/bg.png"
"$WINDOW_CONVERT" -size 26x26 xc:'#FF0000' -size 26x26 xc:'#00FF00' -size 26x26 xc:'#FFFF00' \
    +append -type TrueColor BMP3:"$D/gfx/block.bmp"
"$WINDOW_PYTHON" -c '
import struct, sys
values = [0] * 700
def put(s, r, dx, dy): values[((dy * 5 + dx) * 7 + s) * 4 + r] = 1
for s in range(7):
    for r in (0, 2):
        for dx in (1, 2, 3): put(s, r, dx, 4)
    for r in (1, 3):
        for dy in (2, 3, 4): put(s, r, 2, dy)
open(sys.argv[1], "wb").write(struct.pack("<700i", *values))
' "$D/block/blocks.txt"

window_launch "$D/piecedrop" 2>"$WINDOW_TMP/run2.err" || exit 1
sleep 0.3
window_shot "$SHOTS/start.png"
expect_eq "the background fills the window" "$(window_pixel "$SHOTS/start.png" 20 470)" 102030
# Well cell (x, y) is drawn at (26x - 22, 26y - 90); the play columns span x 82 to 341.
expect_eq "the first piece stands in well row 4, columns 8 to 10" \
    "$(count_colour "$SHOTS/start.png" FF0000 82 0 341 479)" "2028 186 14 263 39"
expect_eq "the preview shows the next shape at (393, 170)" \
    "$(count_colour "$SHOTS/start.png" FF0000 393 170 522 299)" "2028 419 274 496 299"

# Gravity: the first step after one second, then one row every 25 frames (a third of a second).
sleep 1.6
window_shot "$SHOTS/fallen.png"
read -r _ _ top_start _ _ <<<"$(count_colour "$SHOTS/start.png" FF0000 82 0 341 479)"
read -r count _ top_fallen _ _ <<<"$(count_colour "$SHOTS/fallen.png" FF0000 82 0 341 479)"
rows=$(( (top_fallen - top_start) / 26 ))
if [ "$count" == 2028 ] && [ $(( (top_fallen - top_start) % 26 )) == 0 ] && [ "$rows" -ge 2 ] &&
    [ "$rows" -le 5 ]; then
    pass "the piece fell $rows rows in 1.6 s"
else
    fail "the piece did not fall as it should: top $top_start, then $top_fallen ($count pixels)"
fi

# Left held briefly: one column to the left, whatever row the piece has reached.
read -r _ left_before _ _ _ <<<"$(count_colour "$SHOTS/fallen.png" FF0000 82 0 341 479)"
window_hold Left 0.1
sleep 0.05
window_shot "$SHOTS/left.png"
read -r _ left_after _ _ _ <<<"$(count_colour "$SHOTS/left.png" FF0000 82 0 341 479)"
expect_eq "Left moves the piece one column" "$left_after" $((left_before - 26))

window_hold Right 0.1
window_hold Right 0.1
sleep 0.05
window_shot "$SHOTS/right.png"
read -r _ left_right _ _ _ <<<"$(count_colour "$SHOTS/right.png" FF0000 82 0 341 479)"
# Two holds 0.1 s apart can fall within one repeat delay (10 frames): one or two columns.
if [ "$left_right" == $((left_after + 26)) ] || [ "$left_right" == $((left_after + 52)) ]; then
    pass "Right moves the piece back to the right"
else
    fail "Right: leftmost piece pixel at $left_right, was $left_after"
fi

window_key Up
sleep 0.05
window_shot "$SHOTS/turned.png"
read -r count left top right bottom <<<"$(count_colour "$SHOTS/turned.png" FF0000 82 0 341 479)"
expect_eq "Up turns the bar upright: one column wide" "$((right - left + 1))" 26
expect_eq "the preview still shows rotation 0" \
    "$(count_colour "$SHOTS/turned.png" FF0000 393 170 522 299)" "2028 419 274 496 299"

window_close_box
expect_eq "the close box ends the program with status 0" "$(window_wait_exit 5)" 0
if [ "$failures" != 0 ]; then
    for run in run1 run2; do grep -v '^$' "$WINDOW_TMP/$run.err" | sed "s/^/  $run stderr: /"; done
fi

echo "$failures failure(s)"
[ "$failures" == 0 ]
