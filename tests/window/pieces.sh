# shellcheck shell=bash
# Where the games' falling pieces show on screen, and readers of them from a screenshot (see
# read_pieces.py). Source after lib.sh; LAYOUT names the build's layout.env.
set -a
# shellcheck disable=SC1090
source "$LAYOUT"
set +a

# piecedrop: the visible play cells of the well (the first play column, the first row that can
# be completed, on), and the centre colour of the falling piece's cells (the generator's art).
PD_CELL=$PIECEDROP_CELL_SIZE
PD_WELL_LEFT=$((PIECEDROP_WELL_ORIGIN_X + PD_CELL * PIECEDROP_FIRST_PLAY_COLUMN))
PD_WELL_TOP=$((PIECEDROP_WELL_ORIGIN_Y + PD_CELL * PIECEDROP_FIRST_COUNTED_ROW))
PD_COLUMNS=$((PIECEDROP_LAST_PLAY_COLUMN - PIECEDROP_FIRST_PLAY_COLUMN + 1))
PD_ROWS=$((PIECEDROP_LAST_PLAY_ROW - PIECEDROP_FIRST_COUNTED_ROW + 1))
PD_PIECE_CENTRE=FABA34
# flipdrop: the pixel column through the middle of the falling block's left tiles, and the
# first and last pixel rows it can cover (its first row to the bottom of its lowest landing).
FD_TILE=$FLIPDROP_TILE_SIZE
FD_BLOCK_X=$((FLIPDROP_WELL_DRAW_X + FD_TILE * FLIPDROP_FALL_COLUMN + FD_TILE / 2))
FD_WELL_TOP=$((FLIPDROP_WELL_DRAW_Y + FD_TILE * FLIPDROP_FALL_ROW))
FD_WELL_BOTTOM=$((FLIPDROP_WELL_DRAW_Y + FD_TILE * (FLIPDROP_LOWEST_LANDING_ROW + FLIPDROP_BLOCK_SIZE) - 1))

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
