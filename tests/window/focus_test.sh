#!/bin/bash
# Keys held across a focus change, in a real window under Xvfb with X auto-repeat on: a key that
# went down before the change is neither held nor pressed until it is released and pressed again.
# Usage: focus_test.sh PATH/TO/piecedrop PATH/TO/flipdrop
set -u
PIECEDROP=$1
FLIPDROP=$2
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
LAYOUT=$(dirname "$PIECEDROP")/../layout.env
source "$HERE/pieces.sh"

POINTER_IN_GAME_X=300 # inside piecedrop's well, away from the other window
POINTER_IN_GAME_Y=300
PD_FALLING=0.8 # after the start, the first piece is about to fall
PD_FAST_ROWS_IN=0.3
PD_FAST_ROWS=3 # Space held: a step every 5 frames; else one in 25
FD_SLID_IN=1.0 # after S, the block has slid in
FD_TRIES=6 # new starts until a block whose turn shows (not all one colour)
# Long enough for X's first auto-repeat (660 ms after the press), and for several more.
FIRST_REPEAT_ARRIVES=0.75
REPEATS_ARRIVE=1.2

running() { [ ! -s "$WINDOW_STATUS_FILE" ]; }

window_start_display || exit 1
xset r on

# NAME QUIT...: Esc goes down in another window and is held while the game gets focus back; the
# game must still run after the repeats and after the release. Then QUIT (a real Esc) ends it.
esc_held_elsewhere() {
    local name=$1
    shift
    window_focus_away || return 1
    window_keydown Escape
    sleep 0.2
    window_focus_back
    sleep "$REPEATS_ARRIVE"
    local held_ended=1
    running && held_ended=0
    window_keyup Escape
    if [ "$held_ended" == 1 ]; then
        fail "$name: Esc held since before focus came ended the game"
        return 0
    fi
    pass "$name: Esc held since before focus came is not held"
    sleep 0.2
    if ! running; then
        fail "$name: Esc released after focus came ended the game"
        return 0
    fi
    pass "$name: nor pressed, once released"
    "$@"
    expect_eq "$name: Esc pressed afresh ends it with status 0" "$(window_wait_exit 5)" 0
}

window_launch "$PIECEDROP" 2>>"$WINDOW_TMP/piecedrop.err" || exit 1
sleep 0.3
esc_held_elsewhere piecedrop window_key Escape

window_launch "$FLIPDROP" 2>>"$WINDOW_TMP/flipdrop.err" || exit 1
sleep 0.3
esc_held_elsewhere flipdrop window_hold Escape 0.1

# piecedrop: the pointer leaving the window and coming back is no focus change; Space held all
# the while goes on making the piece fall fast.
window_launch "$PIECEDROP" 2>>"$WINDOW_TMP/piecedrop.err" || exit 1
window_other || exit 1
xdotool windowraise "$WINDOW_OTHER"
xdotool mousemove --window "$GAME_WIN" "$POINTER_IN_GAME_X" "$POINTER_IN_GAME_Y"
sleep "$PD_FALLING"
window_keydown space
xdotool mousemove --window "$WINDOW_OTHER" 1 1
xdotool mousemove --window "$GAME_WIN" "$POINTER_IN_GAME_X" "$POINTER_IN_GAME_Y"
sleep "$FIRST_REPEAT_ARRIVES"
window_shot "$WINDOW_TMP/space.1.png"
sleep "$PD_FAST_ROWS_IN"
window_shot "$WINDOW_TMP/space.2.png"
window_keyup space
fast_from=$(read_piece_top "$WINDOW_TMP/space.1.png")
fast_to=$(read_piece_top "$WINDOW_TMP/space.2.png")
if [ "$fast_from" != none ] && [ "$fast_to" != none ] &&
    [ $((fast_to - fast_from)) -ge "$PD_FAST_ROWS" ]; then
    pass "piecedrop: Space held while the pointer left and came back still falls fast" \
        "(row $fast_from to $fast_to)"
else
    fail "piecedrop: Space held while the pointer left and came back: the piece went from row" \
        "$fast_from to $fast_to in $PD_FAST_ROWS_IN s, wanted $PD_FAST_ROWS rows or more"
fi
window_key Escape
expect_eq "piecedrop: Esc ends it with status 0" "$(window_wait_exit 5)" 0

# flipdrop: Up held in the game turns the block; held on across focus going and coming back, it
# must not turn it again. Tiles are read clockwise from the top-left; a turn moves each one on.
turned() { local a b c d; read -r a b c d <<<"$1"; echo "$d $a $b $c"; }

SHOTS=$WINDOW_TMP/shots
mkdir -p "$SHOTS"
tried=0
before=
while [ "$tried" -lt "$FD_TRIES" ]; do
    tried=$((tried + 1))
    window_launch "$FLIPDROP" 2>>"$WINDOW_TMP/flipdrop.err" || exit 1
    window_hold s 0.1
    sleep "$FD_SLID_IN"
    window_shot "$SHOTS/before.$tried.png"
    before=$(read_block "$SHOTS/before.$tried.png")
    [ "$before" != "$(turned "$before")" ] && break
    window_hold Escape 0.1
    window_wait_exit 5 >/dev/null
    before=
done
if [ -z "$before" ] || [ "$before" == none ]; then
    fail "flipdrop: no block whose turn shows in $FD_TRIES starts (last read: '$before')"
else
    window_keydown Up
    sleep 0.2
    window_shot "$SHOTS/once.png"
    expect_eq "flipdrop: Up turns the block" "$(read_block "$SHOTS/once.png")" "$(turned "$before")"
    window_focus_away
    sleep 0.3
    window_focus_back
    sleep "$REPEATS_ARRIVE"
    window_keyup Up
    sleep 0.1
    window_shot "$SHOTS/after.png"
    expect_eq "flipdrop: Up held across a focus change turns it once only" \
        "$(read_block "$SHOTS/after.png")" "$(turned "$before")"
    window_key Up
    sleep 0.1
    window_shot "$SHOTS/again.png"
    expect_eq "flipdrop: Up pressed again turns it again" "$(read_block "$SHOTS/again.png")" \
        "$(turned "$(turned "$before")")"
    window_hold Escape 0.1
    expect_eq "flipdrop: Esc ends it with status 0" "$(window_wait_exit 5)" 0
fi

echo "$failures failure(s)"
[ "$failures" == 0 ]
