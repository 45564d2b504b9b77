// The shape table and the shape file it is read from.
#include "piecedrop/piecedrop.h"

namespace piecedrop {

bool IsFilled(int boxValue) { return boxValue == kFilledBoxCell; }

void CreateShapeTable() {
    shapeTable = NewIntGrid(TElementType::Int32, {kShapeCount, kRotationCount, kBoxSize, kBoxSize});
}

// A short file reads as zeros from its end on; bytes past the last value are never read.
void ReadShapeFile() {
    TStream stream = OpenForReading(kShapeFilePath);
    if (!stream) ExitWithError(LoadError());
    ForEachShapeFileValue(
        [&](int s, int r, int dx, int dy) { shapeTable(s, r, dx, dy) = ReadInt32(stream); });
    const int readFailed = ReadFailed(stream);
    ReleaseStream(stream);
    if (readFailed) ExitWithError(LoadError());
    RefuseEmptyRotations();
}

// A rotation with no filled cell would pass every fit test and leave the well.
void RefuseEmptyRotations() {
    for (int s = 0; s < kShapeCount; ++s) {
        for (int r = 0; r < kRotationCount; ++r) {
            bool anyFilled = false;
            for (int dy = 0; dy < kBoxSize; ++dy)
                for (int dx = 0; dx < kBoxSize; ++dx)
                    if (IsFilled(shapeTable(s, r, dx, dy))) anyFilled = true;
            if (!anyFilled)
                ExitWithError(JoinText(kShapeFilePath, ": shape " + IntToText(s) + ", rotation " +
                                                           IntToText(r) + " has no filled cell"));
        }
    }
}

} // namespace piecedrop
