// Uniform rows: found once no flip runs in them, removed, scored, and the level raised.
#include "flipdrop/flipdrop.h"

namespace flipdrop {

namespace {

bool RowIsUniform(int y) {
    const int c = well(kFieldLeft, y);
    for (int x = kFieldLeft; x <= kFieldRight; ++x)
        if (well(x, y) == kEmpty || well(x, y) != c || flashGrid(x, y) > 0) return false;
    return true;
}

int64_t RowPoints(int cellsRemoved) {
    switch (cellsRemoved) {
    case 1 * kCellsPerRow: return kOneRowPoints;
    case 2 * kCellsPerRow: return kTwoRowPoints;
    case 3 * kCellsPerRow: return kThreeRowPoints;
    case 4 * kCellsPerRow: return kFourRowPoints;
    default: return 0; // five rows and more score nothing
    }
}

} // namespace

int ClearUniformRows() {
    int cellsRemoved = 0;

    // Finding changes nothing in the well, so each row is judged as it stood.
    for (int y = kFieldTop; y <= kFieldBottom; ++y) {
        if (!RowIsUniform(y)) continue;
        rowsTowardLevel = rowsTowardLevel + 1;
        if (rowsTowardLevel >= kRowsPerLevel) {
            level = level + 1;
            rowsTowardLevel = 0;
            fallSpeed = fallSpeed + kLevelSpeedStep;
        }
        for (int x = kFieldLeft; x <= kFieldRight; ++x) markGrid(x, y) = 1;
    }

    // Removing from the top down leaves the marked rows further down where they were.
    for (int y = kFieldTop; y <= kFieldBottom; ++y) {
        const int c = well(kFieldLeft, y);
        for (int x = kFieldLeft; x <= kFieldRight; ++x) {
            if (markGrid(x, y) != 1) continue;
            markGrid(x, y) = 0;
            well(x, y) = kEmpty;
            well(x, kFloorRow) = c;
            // Row 1 is copied down but keeps its own tiles.
            for (int r = y; r >= kFieldTop + 1; --r) well(x, r) = well(x, r - 1);
            cellsRemoved = cellsRemoved + 1;
        }
    }

    score = SaturatingAdd(score, RowPoints(cellsRemoved) * level);
    if (cellsRemoved > 0) PlayOnFreeChannel(rowSound, TChannel{});
    lines = SaturatingAdd(lines, cellsRemoved / kCellsPerRow);
    return 0;
}

} // namespace flipdrop
