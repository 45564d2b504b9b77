#!/bin/bash
# piecedrop in a real window under Xvfb, played as a new player would: the texts show, the piece
# falls, the arrows move and turn it, and Esc or the close box ends the program with status 0.
# Usage: window_test.sh PATH/TO/piecedrop
set -u
GAME=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../window/lib.sh"
# The game's layout, from its own header (written into the build tree by layout_facts).
LAYOUT=$(dirname "$GAME")/../layout.env
set -a
source "$LAYOUT"
set +a
CELL=$PIECEDROP_CELL_SIZE
# Well cell (column, row) as drawn at the start: its top-left corner on screen.
cell_x() { echo $((PIECEDROP_WELL_ORIGIN_X + CELL * $1)); }
cell_y() { echo $((PIECEDROP_WELL_ORIGIN_Y + CELL * $1)); }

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
# The three texts, each one glyph high; "SCORE: 0" and the like fit in nine glyphs.
X=$PIECEDROP_TEXT_X
for label_y in "SCORE $PIECEDROP_SCORE_TEXT_Y" "LEVEL $PIECEDROP_LEVEL_TEXT_Y" \
    "LINES $PIECEDROP_LINES_TEXT_Y"; do
    set -- $label_y
    white=$(count_colour "$SHOTS/built.png" FFFFFF "$X" "$2" $((X + 9 * GLYPH_WIDTH - 1)) \
        $(($2 + GLYPH_HEIGHT - 1)) | cut -d' ' -f1)
    if [ "$white" -ge 40 ]; then pass "$1 text drawn in white ($white pixels)"
    else fail "$1 text: only $white white pixels at ($X, $2)"; fi
done
window_key Escape
expect_eq "Esc ends the program with status 0" "$(window_wait_exit 5)" 0

# ---- run 2: known pictures and shapes, so that the piece can be found by its colour ----
# Background dark blue; block cells: moving piece red, settled green, marked yellow. Every shape
# is a bar in box row 4 (columns 1 to 3) in rotations 0 and 2, and upright in box column 2
# (rows 2 to 4) in rotations 1 and 3, so the first piece shows at once at the top of the well.
D=$WINDOW_TMP/game
mkdir -p "$D/$(dirname "$PIECEDROP_BACKGROUND")" "$D/$(dirname "$PIECEDROP_BLOCK_PICTURE")" \
    "$D/$(dirname "$PIECEDROP_SHAPE_FILE")"
cp "$GAME" "$D/"
"$WINDOW_CONVERT" -size "${PIECEDROP_SCREEN_WIDTH}x$PIECEDROP_SCREEN_HEIGHT" xc:'#102030' \
    PNG24:"$D/$PIECEDROP_BACKGROUND"
cell_picture="${CELL}x$CELL"
"$WINDOW_CONVERT" -size "$cell_picture" xc:'#FF0000' -size "$cell_picture" xc:'#00FF00' \
    -size "$cell_picture" xc:'#FFFF00' +append -type TrueColor BMP3:"$D/$PIECEDROP_BLOCK_PICTURE"
DROP_LAYOUT=$LAYOUT PYTHONPATH=$HERE/../scenario "$WINDOW_PYTHON" -c '
import os, sys
from run_scenarios import shapes
cells = {}
for s in range(int(os.environ["PIECEDROP_SHAPE_COUNT"])):
    for r in (0, 2):
        cells.update({(s, r, dx, 4): 1 for dx in (1, 2, 3)})
    for r in (1, 3):
        cells.update({(s, r, 2, dy): 1 for dy in (2, 3, 4)})
open(sys.argv[1], "wb").write(shapes(cells))
' "$D/$PIECEDROP_SHAPE_FILE"

# Where those pieces show: the play columns, the first piece (the bar, box row 4 and columns 1 to
# 3 from the spawn cell) and the preview's bar, each as "COUNT LEFT TOP RIGHT BOTTOM".
PLAY="$(cell_x "$PIECEDROP_FIRST_PLAY_COLUMN") 0 $(($(cell_x $((PIECEDROP_LAST_PLAY_COLUMN + 1))) - 1)) \
$((PIECEDROP_SCREEN_HEIGHT - 1))"
BAR_PIXELS=$((3 * CELL * CELL))
BAR_ROW=$((PIECEDROP_SPAWN_ROW + 4))
BAR_FIRST=$((PIECEDROP_SPAWN_COLUMN + 1))
FIRST_BAR="$BAR_PIXELS $(cell_x $BAR_FIRST) $(cell_y $BAR_ROW) $(($(cell_x $((BAR_FIRST + 3))) - 1)) \
$(($(cell_y $((BAR_ROW + 1))) - 1))"
PREV_X=$PIECEDROP_PREVIEW_X
PREV_Y=$PIECEDROP_PREVIEW_Y
PREVIEW="$PREV_X $PREV_Y $((PREV_X + PIECEDROP_BOX_SIZE * CELL - 1)) $((PREV_Y + PIECEDROP_BOX_SIZE * CELL - 1))"
PREVIEW_BAR="$BAR_PIXELS $((PREV_X + CELL)) $((PREV_Y + 4 * CELL)) $((PREV_X + 4 * CELL - 1)) \
$((PREV_Y + 5 * CELL - 1))"

window_launch "$D/piecedrop" 2>"$WINDOW_TMP/run2.err" || exit 1
sleep 0.3
window_shot "$SHOTS/start.png"
expect_eq "the background fills the window" "$(window_pixel "$SHOTS/start.png" 20 470)" 102030
expect_eq "the first piece stands in well row $BAR_ROW, columns $BAR_FIRST to $((BAR_FIRST + 2))" \
    "$(count_colour "$SHOTS/start.png" FF0000 $PLAY)" "$FIRST_BAR"
expect_eq "the preview shows the next shape at ($PREV_X, $PREV_Y)" \
    "$(count_colour "$SHOTS/start.png" FF0000 $PREVIEW)" "$PREVIEW_BAR"

# Gravity: the first step after one second, then one row every 25 frames (a third of a second).
sleep 1.6
window_shot "$SHOTS/fallen.png"
read -r _ _ top_start _ _ <<<"$(count_colour "$SHOTS/start.png" FF0000 $PLAY)"
read -r count _ top_fallen _ _ <<<"$(count_colour "$SHOTS/fallen.png" FF0000 $PLAY)"
rows=$(( (top_fallen - top_start) / CELL ))
if [ "$count" == "$BAR_PIXELS" ] && [ $(( (top_fallen - top_start) % CELL )) == 0 ] && [ "$rows" -ge 2 ] &&
    [ "$rows" -le 5 ]; then
    pass "the piece fell $rows rows in 1.6 s"
else
    fail "the piece did not fall as it should: top $top_start, then $top_fallen ($count pixels)"
fi

# Left held briefly: one column to the left, whatever row the piece has reached.
read -r _ left_before _ _ _ <<<"$(count_colour "$SHOTS/fallen.png" FF0000 $PLAY)"
window_hold Left 0.1
sleep 0.05
window_shot "$SHOTS/left.png"
read -r _ left_after _ _ _ <<<"$(count_colour "$SHOTS/left.png" FF0000 $PLAY)"
expect_eq "Left moves the piece one column" "$left_after" $((left_before - CELL))

window_hold Right 0.1
window_hold Right 0.1
sleep 0.05
window_shot "$SHOTS/right.png"
read -r _ left_right _ _ _ <<<"$(count_colour "$SHOTS/right.png" FF0000 $PLAY)"
# Two holds 0.1 s apart can fall within one repeat delay (10 frames): one or two columns.
if [ "$left_right" == $((left_after + CELL)) ] || [ "$left_right" == $((left_after + 2 * CELL)) ]; then
    pass "Right moves the piece back to the right"
else
    fail "Right: leftmost piece pixel at $left_right, was $left_after"
fi

window_key Up
sleep 0.05
window_shot "$SHOTS/turned.png"
read -r count left top right bottom <<<"$(count_colour "$SHOTS/turned.png" FF0000 $PLAY)"
expect_eq "Up turns the bar upright: one column wide" "$((right - left + 1))" "$CELL"
expect_eq "the preview still shows rotation 0" \
    "$(count_colour "$SHOTS/turned.png" FF0000 $PREVIEW)" "$PREVIEW_BAR"

window_close_box
expect_eq "the close box ends the program with status 0" "$(window_wait_exit 5)" 0
if [ "$failures" != 0 ]; then
    for run in run1 run2; do grep -v '^$' "$WINDOW_TMP/$run.err" | sed "s/^/  $run stderr: /"; done
fi

echo "$failures failure(s)"
[ "$failures" == 0 ]
