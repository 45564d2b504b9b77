// Landing: the block's tiles go into the well, each flipping the runs that it brackets.
#include "flipdrop/flipdrop.h"

namespace flipdrop {

int LandBlock() {
    // Each tile walks right after it is written, before the next one.
    for (int dy = 0; dy < kBlockSize; ++dy) {
        for (int dx = 0; dx < kBlockSize; ++dx) {
            well(pieceColumn + dx, pieceRow + dy) = block(dx, dy);
            FlipAround(dx, dy, block(dx, dy));
        }
    }

    if (well(kGameOverColumn, kGameOverRow) > kEmpty) gameState = kWaiting;

    // The walks read pieceColumn and pieceRow, which the next block changes.
    TakeNextBlock();
    PlayOnFreeChannel(placeSound, TChannel{});
    score = SaturatingAdd(score, static_cast<int64_t>(kLandingPointsPerLevel) * level);
    return 0;
}

// Every direction leads away from the block: never straight up, never across it.
int FlipAround(int dx, int dy, int colour) {
    if (dx == 0) FlipWalk(dx, dy, colour, -1, 0);
    if (dx == 1) FlipWalk(dx, dy, colour, +1, 0);
    if (dy == 1) FlipWalk(dx, dy, colour, 0, +1);
    if (dx == 0 && dy == 1) FlipWalk(dx, dy, colour, -1, +1);
    if (dx == 1 && dy == 1) FlipWalk(dx, dy, colour, +1, +1);
    if (dx == 0 && dy == 0) FlipWalk(dx, dy, colour, -1, -1);
    if (dx == 1 && dy == 0) FlipWalk(dx, dy, colour, +1, -1);
    return 0;
}

int FlipWalk(int dx, int dy, int colour, int stepX, int stepY) {
    int x = pieceColumn + dx;
    int y = pieceRow + dy;

    // The walk runs on to the wall; the cells before the first empty or own-colour one are
    // the candidates, and only an own-colour tile there closes the run.
    while (well(x, y) != kWall) {
        x = x + stepX;
        y = y + stepY;
        if (well(x, y) == kEmpty && walkBracketed == 0) walkBlocked = 1;
        if (well(x, y) == colour && walkBlocked == 0) walkBracketed = 1;
        if (walkBlocked == 0 && walkBracketed == 0) markGrid(x, y) = colour;
    }

    for (int my = 0; my < kWellRows; ++my) {
        for (int mx = 0; mx < kMarkColumns; ++mx) {
            if (markGrid(mx, my) > 0 && walkBlocked == 0 && walkBracketed == 1) {
                well(mx, my) = markGrid(mx, my);
                flashGrid(mx, my) = kFlashStart;
                tilesFlipped = 1;
            }
            markGrid(mx, my) = 0;
        }
    }

    walkBracketed = 0;
    walkBlocked = 0;
    return 0;
}

} // namespace flipdrop
