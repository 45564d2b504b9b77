// The falling block: taking the next one from the preview, its slide-in and its fall.
#include "flipdrop/flipdrop.h"

namespace flipdrop {

void TakeNextBlock() {
    for (int dy = 0; dy < kBlockSize; ++dy) {
        for (int dx = 0; dx < kBlockSize; ++dx) {
            block(dx, dy) = well(kPreviewColumn + dx, kPreviewRow + dy);
            well(kPreviewColumn + dx, kPreviewRow + dy) = RandomInt(kFirstColour, kSecondColour);
        }
    }
    pieceColumn = kSpawnColumn;
    pieceX = kSpawnX;
    pieceY = kSpawnY;
    fastDrop = 0;
    piecePhase = kSliding;
}

void BlockStep() {
    if (piecePhase == kFalling)
        FallingStep();
    else
        SlidingStep();
}

void SlidingStep() {
    if (pieceY > kSlideEndY) pieceY = pieceY - kSlideStepY;
    if (pieceX > kSlideEndX) pieceX = pieceX - kSlideStepX;
    if (pieceX == kSlideEndX && pieceY == kSlideEndY) {
        piecePhase = kFalling;
        pieceColumn = pieceX / kTileSize;
    }
}

// A quarter turn clockwise as seen on screen, on the same four cells.
void TurnBlock() {
    const int topLeft = block(0, 0);
    block(0, 0) = block(0, 1);
    block(0, 1) = block(1, 1);
    block(1, 1) = block(1, 0);
    block(1, 0) = topLeft;
}

namespace {

// The column beside the block is free in the rows r to r + 2.
bool ColumnFree(int column, int r) {
    return well(column, r) == kEmpty && well(column, r + 1) == kEmpty &&
           well(column, r + 2) == kEmpty;
}

} // namespace

void FallingStep() {
    if (KeyPressCount(kKeyTurn) != 0) {
        TurnBlock();
        PlayOnFreeChannel(placeSound, TChannel{});
    }

    if (KeyPressCount(kKeyDrop) != 0) fastDrop = 1;

    const int target = kTileSize * pieceColumn;
    if (pieceX < target) pieceX = pieceX + kGlideStep;
    if (pieceX > target) pieceX = pieceX - kGlideStep;

    // Sideways moves test the rows of the previous frame's pieceRow.
    if (pieceX == target) {
        const int r = pieceRow;
        if (IsKeyHeld(kKeyRight) != 0 && pieceColumn < kRightmostStartColumn &&
            ColumnFree(pieceColumn + kMoveColumns, r))
            pieceColumn = pieceColumn + kMoveColumns;
        if (IsKeyHeld(kKeyLeft) != 0 && pieceColumn > kLeftmostStartColumn &&
            ColumnFree(pieceColumn - 1, r))
            pieceColumn = pieceColumn - kMoveColumns;
    }

    pieceRow = TruncateToInt(pieceY / static_cast<float>(kTileSize));

    pieceY = pieceY + fallSpeed;
    if (fastDrop == 1) pieceY = pieceY + kFastDropStep;

    // A frame's fall of a whole row or more would carry the block past a row that the landing
    // test never sees: hold it to one row a frame. Below that speed this never acts.
    const float nextRowTop = static_cast<float>(kTileSize * (pieceRow + 2));
    if (pieceY >= nextRowTop) pieceY = static_cast<float>(kTileSize * (pieceRow + 1));

    if (pieceRow == kLowestLandingRow || well(pieceColumn, pieceRow + 2) > kEmpty) LandBlock();
}

} // namespace flipdrop
