// The player's control of the moving piece, and the fit test.
#include "piecedrop/piecedrop.h"

namespace piecedrop {

// 1 when every filled cell of the shape in testRotation, moved by (dx, dy), lies on an empty
// well cell. The walls are four cells thick, so no cell read lies outside the well.
int PieceFits(int dx, int dy, int testRotation) {
    int fits = 1;
    for (int j = 0; j < kBoxSize; ++j)
        for (int i = 0; i < kBoxSize; ++i)
            if (IsFilled(shapeTable(shape, testRotation, i, j)) &&
                well(pieceColumn + i + dx, pieceRow + j + dy) > kEmptyCell)
                fits = 0;
    return fits;
}

void CountDownMoveDelay() {
    if (moveDelay > 0) --moveDelay;
}

// One level a frame, however many presses were counted.
void LevelKey() {
    if (KeyPressCount(kKeyPadPlus) != 0 && level < kMaxLevel) ++level;
}

void MoveLeft() {
    if (IsKeyHeld(kKeyLeft) != 0 && moveDelay == 0 && PieceFits(-1, 0, rotation) == 1) {
        --pieceColumn;
        moveDelay = kMoveRepeatDelay;
    }
}

void MoveRight() {
    if (IsKeyHeld(kKeyRight) != 0 && moveDelay == 0 && PieceFits(1, 0, rotation) == 1) {
        ++pieceColumn;
        moveDelay = kMoveRepeatDelay;
    }
}

// The box stays where it is; only the set of filled cells changes, and only when it fits.
void TurnUp() {
    if (KeyPressCount(kKeyUp) == 0) return;
    tryRotation = rotation == kRotationCount - 1 ? 0 : rotation + 1;
    if (PieceFits(0, 0, tryRotation) == 1) rotation = tryRotation;
}

void TurnDown() {
    if (KeyPressCount(kKeyDown) == 0) return;
    tryRotation = rotation == 0 ? kRotationCount - 1 : rotation - 1;
    if (PieceFits(0, 0, tryRotation) == 1) rotation = tryRotation;
}

} // namespace piecedrop
