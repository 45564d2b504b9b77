# Reads a falling piece off a game's screenshot. Modes:
#   cells SHOT LEFT TOP SIZE COLUMNS ROWS RRGGBB
#       the cells of a grid (SIZE pixels square, the first at LEFT,TOP) whose centre pixel is
#       RRGGBB, moved to the grid's top-left corner: "dx,dy dx,dy ...", or "none"
#   top SHOT LEFT TOP SIZE COLUMNS ROWS RRGGBB
#       the grid row of the highest of those cells, or "none"
#   block SHOT X TOP BOTTOM TILE
#       a 2x2 block of TILE-pixel tiles whose left column X crosses: going down X from TOP to
#       BOTTOM to the first tile met, the hues of its tiles clockwise from the top-left, each
#       "red" (red well above blue) or "blue" (the other way round); or "none"
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_pixels import read_ppm  # noqa: E402

HUE_MARGIN = 64  # a tile's hue against the well's near-grey background


def pixel(picture, x, y):
    width, _, pixels = picture
    at = (y * width + x) * 3
    return pixels[at:at + 3]


def cells_of(picture, left, top, size, columns, rows, colour):
    want = bytes.fromhex(colour)
    return [(column, row) for row in range(rows) for column in range(columns)
            if pixel(picture, left + size * column + size // 2,
                     top + size * row + size // 2) == want]


def top_row(picture, *grid):
    found = cells_of(picture, *grid)
    return str(min(r for _, r in found)) if found else "none"


def cells(picture, *grid):
    found = cells_of(picture, *grid)
    if not found:
        return "none"
    x0 = min(c for c, _ in found)
    y0 = min(r for _, r in found)
    return " ".join(f"{c - x0},{r - y0}" for c, r in sorted(found, key=lambda p: (p[1], p[0])))


def hue(rgb):
    red, _, blue = rgb
    if red > blue + HUE_MARGIN:
        return "red"
    if blue > red + HUE_MARGIN:
        return "blue"
    return None


def block(picture, x, top, bottom, tile):
    for y in range(top, bottom + 1):
        if hue(pixel(picture, x, y)):
            inside = y + tile // 4  # clear of the tile's edge
            corners = [(x, inside), (x + tile, inside), (x + tile, inside + tile),
                       (x, inside + tile)]
            return " ".join(hue(pixel(picture, cx, cy)) or "none" for cx, cy in corners)
    return "none"


def main():
    mode, shot = sys.argv[1], sys.argv[2]
    numbers = [int(a) for a in sys.argv[3:7 if mode == "block" else 8]]
    picture = read_ppm(shot)
    if mode == "cells":
        print(cells(picture, *numbers, sys.argv[8]))
    elif mode == "top":
        print(top_row(picture, *numbers, sys.argv[8]))
    elif mode == "block":
        print(block(picture, *numbers))
    else:
        sys.exit(f"read_pieces: unknown mode {mode}")


main()
