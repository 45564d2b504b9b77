#!/bin/bash
# The games seed their generator from the system's millisecond timer: over several real starts
# in a window under Xvfb, the first pieces differ.
# Usage: seeds_test.sh PATH/TO/piecedrop PATH/TO/flipdrop
set -u
PIECEDROP=$1
FLIPDROP=$2
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"

# piecedrop: the visible play cells of the well (column 4, row 4 on), the centre colour of the
# falling piece's cells, and when the first piece has come wholly into view and not yet landed.
PD_WELL_LEFT=82
PD_WELL_TOP=14
PD_CELL=26
PD_COLUMNS=10
PD_ROWS=18
PD_PIECE_CENTRE=FABA34
PD_STARTS=5 # all alike by chance: (1/7)^4
PD_SHOT_AFTER=3.5
# flipdrop: the column through the falling block's left tiles once it has slid in, the well's
# first and last pixel rows, and when to look after S.
FD_BLOCK_X=208
FD_WELL_TOP=16
FD_WELL_BOTTOM=431
FD_TILE=32
FD_STARTS=12 # the first tile alike by chance: (1/2)^11
FD_SHOT_AFTER=1.0

failures=0
pass() { echo "ok   - $*"; }
fail() { echo "FAIL - $*"; failures=$((failures + 1)); }

read_pieces() { "$WINDOW_PYTHON" "$HERE/read_pieces.py" "$@"; }

# NAME SEEN...: passes when every start showed a piece and not all of them the same.
expect_varied() {
    local name=$1
    shift
    if printf '%s\n' "$@" | grep -qx none; then
        fail "$name: some start showed no piece: $(printf '[%s] ' "$@")"
    elif [ "$(printf '%s\n' "$@" | sort -u | wc -l)" -lt 2 ]; then
        fail "$name: every start the same: $(printf '[%s] ' "$@")"
    else
        pass "$name: $(printf '[%s] ' "$@")"
    fi
}

window_start_display || exit 1
SHOTS=$WINDOW_TMP/shots
mkdir -p "$SHOTS"

shapes=()
for start in $(seq 1 "$PD_STARTS"); do
    window_launch "$PIECEDROP" 2>>"$WINDOW_TMP/piecedrop.err" || exit 1
    sleep "$PD_SHOT_AFTER"
    window_shot "$SHOTS/piecedrop.$start.png"
    shapes+=("$(read_pieces cells "$SHOTS/piecedrop.$start.png" "$PD_WELL_LEFT" "$PD_WELL_TOP" \
        "$PD_CELL" "$PD_COLUMNS" "$PD_ROWS" "$PD_PIECE_CENTRE")")
    window_key Escape
    [ "$(window_wait_exit 5)" == 0 ] || fail "piecedrop start $start: Esc did not end it with status 0"
done
expect_varied "piecedrop: the first shape varies between starts" "${shapes[@]}"

tiles=()
for start in $(seq 1 "$FD_STARTS"); do
    window_launch "$FLIPDROP" 2>>"$WINDOW_TMP/flipdrop.err" || exit 1
    window_hold s 0.1
    sleep "$FD_SHOT_AFTER"
    window_shot "$SHOTS/flipdrop.$start.png"
    read -r top_left _ < <(read_pieces block "$SHOTS/flipdrop.$start.png" "$FD_BLOCK_X" \
        "$FD_WELL_TOP" "$FD_WELL_BOTTOM" "$FD_TILE")
    tiles+=("$top_left")
    window_hold Escape 0.1
    [ "$(window_wait_exit 5)" == 0 ] || fail "flipdrop start $start: Esc did not end it with status 0"
done
expect_varied "flipdrop: the first block's top-left colour varies between starts" "${tiles[@]}"

echo "$failures failure(s)"
[ "$failures" == 0 ]
