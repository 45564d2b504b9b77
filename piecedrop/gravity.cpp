// The fall timer, the gravity step, the marking and removal of full rows, points, levels,
// game over and the restart.
#include "piecedrop/piecedrop.h"

#include <algorithm>
#include <cstdint>

namespace piecedrop {

// Score and line count stop at the largest int instead of wrapping.
void AddCapped(int& total, int amount) {
    total = static_cast<int>(std::min<int64_t>(int64_t{total} + amount, kCountLimit));
}

// -1 (game over) is never counted down.
void CountDownFallTimer() {
    if (fallTimer > 0) --fallTimer;
}

void GravityStep() {
    if (PieceFits(0, 1, rotation) == 0) LockPiece();
    if (pieceLocked == 1) SpawnPiece();
    ++pieceRow;
    fallTimer = IsKeyHeld(kKeySpace) != 0 ? kFastStepDelay : stepDelays(level);
    MarkFullRows();
}

// Writes the piece's filled cells into the well, whatever those cells held.
void LockPiece() {
    for (int dy = 0; dy < kBoxSize; ++dy)
        for (int dx = 0; dx < kBoxSize; ++dx)
            if (IsFilled(shapeTable(shape, rotation, dx, dy)))
                well(pieceColumn + dx, pieceRow + dy) = kSettledCell;
    pieceLocked = 1;
}

// No fit test for the new piece, and it keeps the rotation the locked one had.
void SpawnPiece() {
    pieceColumn = kSpawnColumn;
    pieceRow = kSpawnRow;
    pieceLocked = 0;
    shape = nextShape;
    nextShape = TruncateToInt(RandomReal(kSpawnShapeDraw, 0.0));
    if (nextShape == kShapeDrawnTwice) nextShape = 0;
}

// Runs at every gravity step: a row of ten settled cells is marked whole.
void MarkFullRows() {
    TIntList rowCounts = NewIntList(TElementType::Int32, kRowCountLength);
    for (int y = kFirstCountedRow; y <= kLastPlayRow; ++y)
        for (int x = kFirstPlayColumn; x <= kLastPlayColumn; ++x)
            if (well(x, y) == kSettledCell) ++rowCounts(y - kFirstCountedRow);
    for (int y = kFirstCountedRow; y <= kLastPlayRow; ++y) {
        if (rowCounts(y - kFirstCountedRow) != kPlayColumnCount) continue;
        for (int x = kFirstPlayColumn; x <= kLastPlayColumn; ++x) well(x, y) = kMarkedCell;
        fallTimer = kMarkedRowsDelay;
    }
}

int PointsFor(int rowsRemoved, int levelBefore) {
    switch (rowsRemoved) {
    case 1: return kPointsForOneRow * (levelBefore + 1);
    case 2: return kPointsForTwoRows * (levelBefore + 1);
    case 3: return kPointsForThreeRows * (levelBefore + 1);
    case 4: return kPointsForFourRows * (levelBefore + 1);
    default: return 0;
    }
}

// Top to bottom, so every marked row above has already gone when a row is removed; the shift
// moves rows 3 and below down by one and leaves row 3 empty.
void RemoveMarkedRows() {
    int rowsRemoved = 0;
    for (int y = kFirstCountedRow; y <= kLastPlayRow; ++y) {
        if (well(kFirstPlayColumn, y) != kMarkedCell) continue;
        ++rowsRemoved;
        for (int x = kFirstPlayColumn; x <= kLastPlayColumn; ++x) well(x, y) = kEmptyCell;
        for (int r = y; r >= kFirstCountedRow; --r) {
            for (int x = kFirstPlayColumn; x <= kLastPlayColumn; ++x) {
                if (well(x, r - 1) == kSettledCell) well(x, r) = kSettledCell;
                well(x, r - 1) = kEmptyCell;
            }
        }
    }
    AddCapped(score, PointsFor(rowsRemoved, level));
    AddCapped(lines, rowsRemoved);
    if (level < kMaxLevel && lines >= kLinesPerLevel * (level + 1)) ++level;
}

// Once for each settled cell of the lowest spawn row: the banner, and a read of Enter.
void GameOverTest() {
    for (int x = kFirstPlayColumn; x <= kLastPlayColumn; ++x) {
        if (well(x, kGameOverRow) != kSettledCell) continue;
        fallTimer = kGameOverTimer;
        PaintText(kGameOverBanner, kTextX, kBannerY);
        if (KeyPressCount(kKeyEnter) != 0) RestartGame();
    }
}

// Clears the play area, spawn rows included; the piece goes on from where it stands.
void RestartGame() {
    for (int y = 0; y <= kLastPlayRow; ++y)
        for (int x = kFirstPlayColumn; x <= kLastPlayColumn; ++x) well(x, y) = kEmptyCell;
    score = 0;
    level = 0;
    lines = 0;
    fallTimer = kStartDelay;
}

} // namespace piecedrop
