# shellcheck shell=bash
# Where the games' falling pieces show on screen, and readers of them from a screenshot (see
# read_pieces.py). Source after lib.sh.

# piecedrop: the visible play cells of the well (column 4, row 4 on) and the centre colour of
# the falling piece's cells.
PD_WELL_LEFT=82
PD_WELL_TOP=14
PD_CELL=26
PD_COLUMNS=10
PD_ROWS=18
PD_PIECE_CENTRE=FABA34
# flipdrop: the column through the falling block's left tiles once it has slid in, the well's
# first and last pixel rows, the tile size.
FD_BLOCK_X=208
FD_WELL_TOP=16
FD_WELL_BOTTOM=431
FD_TILE=32

PIECES_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# SHOT: piecedrop's falling piece as cells from its top-left corner, or "none".
read_piece() { read_piece_as cells "$1"; }
# SHOT: the visible row (0 the highest) of the top of piecedrop's falling piece, or "none".
read_piece_top() { read_piece_as top "$1"; }
read_piece_as() {
    "$WINDOW_PYTHON" "$PIECES_DIR/read_pieces.py" "$1" "$2" "$PD_WELL_LEFT" "$PD_WELL_TOP" \
        "$PD_CELL" "$PD_COLUMNS" "$PD_ROWS" "$PD_PIECE_CENTRE"
}

# SHOT: flipdrop's falling block, its tiles' hues clockwise from the top-left, or "none".
read_block() {
    "$WINDOW_PYTHON" "$PIECES_DIR/read_pieces.py" block "$1" "$FD_BLOCK_X" "$FD_WELL_TOP" \
        "$FD_WELL_BOTTOM" "$FD_TILE"
}
