#!/bin/bash
# flipdrop in a real window under Xvfb, played as a new player would: the waiting overlay, S to
# start, the block sliding in and falling, the arrow keys, a sound on the audio output, Esc held.
# Usage: window_test.sh PATH/TO/flipdrop (its gfx/ and sfx/ beside it)
set -u
GAME=$1
GAME_DIR=$(cd "$(dirname "$GAME")" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../window/lib.sh"
# The game's layout, from its own header (written into the build tree by layout_facts).
set -a
source "$GAME_DIR/../layout.env"
set +a
PY=$WINDOW_PYTHON
C=$WINDOW_CONVERT

# How many pixels differ between two screenshots within a W x H box at X,Y.
region_diff() { # A B X Y W H
    local a b
    a=$WINDOW_TMP/crop_a.png
    b=$WINDOW_TMP/crop_b.png
    "$C" "$1" -crop "$5x$6+$3+$4" +repage "$a"
    "$C" "$2" -crop "$5x$6+$3+$4" +repage "$b"
    compare -metric AE "$a" "$b" null: 2>&1 | cut -d' ' -f1
}
# Bytes of the audio output written so far, and whether any sample from OFFSET on is not silent.
audio_size() { stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
audio_sounds_from() { # OFFSET
    "$PY" -c 'import sys
data = open(sys.argv[1], "rb").read()[int(sys.argv[2]):]
print("sound" if any(data) else "silence")' "$SDL_DISKAUDIOFILE" "$1"
}
# Well cell (column, row) as drawn: its top-left corner on screen.
TILE=$FLIPDROP_TILE_SIZE
cell_x() { echo $((TILE * $1 + FLIPDROP_WELL_DRAW_X)); }
cell_y() { echo $((TILE * $1 + FLIPDROP_WELL_DRAW_Y)); }
BLOCK=$((FLIPDROP_BLOCK_SIZE * TILE)) # the block's side in pixels
MIDDLE_ROW=$((FLIPDROP_SCREEN_HEIGHT / 2))

window_start_display || exit 1

# An opaque point of the overlay picture, on the row through the middle of the window.
read -r OX OY OCOLOUR < <("$C" "$GAME_DIR/$FLIPDROP_WAIT_OVERLAY" \
    -crop "${FLIPDROP_SCREEN_WIDTH}x1+0+$MIDDLE_ROW" +repage txt:- |
    "$PY" -c 'import re, sys
opaque = []
for line in sys.stdin:
    m = re.match(r"(\d+),0: .*#([0-9A-F]{6})([0-9A-F]{2})?", line)
    if m and (m.group(3) in (None, "FF")) and m.group(2) != sys.argv[2]:
        opaque.append((int(m.group(1)), m.group(2)))
x, colour = opaque[len(opaque) // 2]
print(x, sys.argv[1], colour)' "$MIDDLE_ROW" "$FLIPDROP_TRANSPARENT")
[ -n "${OCOLOUR:-}" ] || { echo "FAIL - the overlay picture has no opaque pixel on row $MIDDLE_ROW"; exit 1; }

window_launch "$GAME" || exit 1
sleep 0.8
window_shot "$WINDOW_TMP/waiting.png"
expect_eq "the overlay shows while waiting ($OX,$OY)" "$(window_pixel "$WINDOW_TMP/waiting.png" "$OX" "$OY")" "$OCOLOUR"

# S starts: the overlay goes and the block slides in from the preview.
window_key s
sleep 0.15
window_shot "$WINDOW_TMP/started.png"
expect_ne "S takes the overlay away" "$(window_pixel "$WINDOW_TMP/started.png" "$OX" "$OY")" "$OCOLOUR"
sleep 1.5 # the slide takes 32 frames of about 33 ms
window_shot "$WINDOW_TMP/slid.png"
COLUMN=$FLIPDROP_FALL_COLUMN
COLUMNS="$COLUMN-$((COLUMN + FLIPDROP_BLOCK_SIZE - 1))"
START_BOX="$(cell_x "$COLUMN") $(cell_y "$FLIPDROP_FALL_ROW") $BLOCK $BLOCK"
changed=$(region_diff "$WINDOW_TMP/started.png" "$WINDOW_TMP/slid.png" $START_BOX)
[ "$changed" -gt 500 ] && pass "the block slides in over columns $COLUMNS ($changed pixels)" \
    || fail "the block did not arrive at columns $COLUMNS ($changed pixels changed)"
sleep 0.5
window_shot "$WINDOW_TMP/falling.png"
changed=$(region_diff "$WINDOW_TMP/slid.png" "$WINDOW_TMP/falling.png" $START_BOX)
[ "$changed" -gt 0 ] && pass "the block falls ($changed pixels)" || fail "the block does not move down"

# Right held moves it two columns to the right, Left held brings it back.
RIGHT=$((COLUMN + FLIPDROP_MOVE_COLUMNS))
RIGHT_COLUMNS="$RIGHT-$((RIGHT + FLIPDROP_BLOCK_SIZE - 1))"
RIGHT_BOX="$(cell_x "$RIGHT") $(cell_y "$FLIPDROP_FALL_ROW") $BLOCK $((BLOCK + TILE))"
window_hold Right 0.25
sleep 0.8 # a glide of 16 frames
window_shot "$WINDOW_TMP/right.png"
changed=$(region_diff "$WINDOW_TMP/falling.png" "$WINDOW_TMP/right.png" $RIGHT_BOX)
[ "$changed" -gt 500 ] && pass "Right moves the block to columns $RIGHT_COLUMNS ($changed pixels)" \
    || fail "Right did not move the block ($changed pixels changed in columns $RIGHT_COLUMNS)"
window_hold Left 0.25
sleep 0.8
window_shot "$WINDOW_TMP/left.png"
changed=$(region_diff "$WINDOW_TMP/right.png" "$WINDOW_TMP/left.png" $RIGHT_BOX)
[ "$changed" -gt 500 ] && pass "Left moves it back ($changed pixels)" \
    || fail "Left did not move the block ($changed pixels changed in columns $RIGHT_COLUMNS)"

# Up turns the block and plays the place sound; nothing else sounds while it falls slowly.
sleep 0.5
quiet_from=$(audio_size)
sleep 0.3
expect_eq "the audio output is silent while nothing happens" "$(audio_sounds_from "$quiet_from")" "silence"
turn_from=$(audio_size)
window_key Up
sleep 0.4
window_shot "$WINDOW_TMP/turned.png"
expect_eq "Up plays the place sound on the audio output" "$(audio_sounds_from "$turn_from")" "sound"

# Down drops it fast onto the floor, where it lands in the lowest rows.
LOW=$FLIPDROP_LOWEST_LANDING_ROW
FLOOR_BOX="$(cell_x "$COLUMN") $(cell_y "$LOW") $BLOCK $BLOCK"
window_key Down
sleep 2.5 # about 43 frames down at 8.3 pixels a frame
window_shot "$WINDOW_TMP/landed.png"
changed=$(region_diff "$WINDOW_TMP/turned.png" "$WINDOW_TMP/landed.png" $FLOOR_BOX)
[ "$changed" -gt 500 ] && pass "Down drops the block to rows $LOW-$((LOW + FLIPDROP_BLOCK_SIZE - 1)) ($changed pixels)" \
    || fail "the block did not land on the floor ($changed pixels changed)"
SCORE_BOX="$FLIPDROP_TEXT_X $FLIPDROP_SCORE_TEXT_Y $((FLIPDROP_SCREEN_WIDTH - FLIPDROP_TEXT_X)) $FLIPDROP_TEXT_HEIGHT"
changed=$(region_diff "$WINDOW_TMP/turned.png" "$WINDOW_TMP/landed.png" $SCORE_BOX)
[ "$changed" -gt 0 ] && pass "the landing adds to the score ($changed pixels)" \
    || fail "the score did not change"

# Esc held ends the program with status 0.
window_hold Escape 0.3
expect_eq "Esc held ends the program with status 0" "$(window_wait_exit 5)" 0

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; screenshots in $WINDOW_TMP" >&2
    WINDOW_KEEP_TMP=1
    exit 1
fi
echo "all checks passed"
