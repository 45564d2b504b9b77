// The piece-drop program: entry, set-up, main loop, the frame and its drawing.
#include "piecedrop/piecedrop.h"

namespace piecedrop {

TIntGrid well;
int cellSize = kStartCellSize;
int wellOriginX = kStartWellOriginX;
int wellOriginY = kStartWellOriginY;
int pieceColumn = kSpawnColumn;
int pieceRow = kSpawnRow;
int shape = 0;
int rotation = 0;
int tryRotation = 0;
int nextShape = 0;
int moveDelay = 0;
// Above 0 it counts frames down to the next gravity step, which runs at 0; -1 means game over and
// stands still until RestartGame.
int fallTimer = kStartDelay;
int pieceLocked = 0;
TIntList stepDelays;
int score = 0;
int level = 0;
int lines = 0;
TImage blockImage;
TImage backgroundImage;
TIntGrid shapeTable;

namespace {

bool entryRan = false;
bool mainRan = false;

void LoadPictures() {
    blockImage = TileStripFromFile(kBlockPicturePath, cellSize, cellSize, 0,
                                   kBlockFrameCount, kDefaultImageFlags);
    if (!blockImage) ExitWithError(LoadError());
    backgroundImage = ImageFromFile(kBackgroundPath, kDefaultImageFlags);
    if (!backgroundImage) ExitWithError(LoadError());
}

void MakeStepDelays() {
    stepDelays = NewIntList(TElementType::Int32, kStepDelayCount);
    // One entry for each level from 0 to 20: the delay falls from 25 frames to 5, the same as with
    // Space held.
    for (int i = 0; i < kStepDelayCount; ++i) stepDelays(i) = kStepDelayAtLevel0 - i;
}

// Truncation turns a draw such as 6.9 into 6, the last shape index.
int FirstShapeDraw() { return TruncateToInt(RandomReal(kFirstShapeDraw, 0.0)); }

// Walls fill columns 0 to 3 and 14 to 17 and rows 22 to 25. The top has none, so rows 0 to 3 of
// the play columns stay open for the spawning piece.
void LayOutWell() {
    for (int y = 0; y < kWellRows; ++y)
        for (int x = 0; x < kWellColumns; ++x)
            well(x, y) = (x < kFirstPlayColumn || x > kLastPlayColumn || y > kLastPlayRow)
                             ? kWallCell
                             : kEmptyCell;
}

void SetUp() {
    InitialiseRuntime();
    InitialiseBmpLoader();
    InitialisePngLoader();
    InitialiseRandom();
    InitialiseDrawing();
    OpenScreen(kScreenWidth, kScreenHeight, kScreenDepth, kFrameRate, kScreenFlags);
    LoadPictures();
    // Seeding has to come before both shape draws, or the opening pieces would not depend on the
    // clock.
    SeedRandom(TickCount());
    well = NewIntGrid(TElementType::Int32, {kWellColumns, kWellRows});
    MakeStepDelays();
    shape = FirstShapeDraw();
    CreateShapeTable();
    nextShape = FirstShapeDraw();
    ReadShapeFile();
    LayOutWell();
}

// Esc pressed, or else the close box used, since the previous test.
bool EndRequested() {
    if (KeyPressCount(kKeyEsc) != 0) return true;
    return CloseRequested() != 0;
}

float CellX(int column) { return static_cast<float>(wellOriginX + cellSize * column); }
// Rows 0 to 2 lie wholly above the window: row 2 starts at -90 + 52 = -38 and ends at -12. Row 3
// shows only its lower part.
float CellY(int row) { return static_cast<float>(wellOriginY + cellSize * row); }

} // namespace

int PieceDropEntry() {
    if (entryRan) return 0;
    entryRan = true;
    InitialiseRuntime();
    PieceDropMain();
    return 0;
}

int PieceDropMain() {
    if (mainRan) return 0;
    mainRan = true;
    SetUp();
    do {
        ClearScreen();
        PieceDropFrame();
        PresentFrame(kPacedPresent);
    } while (!EndRequested());
    return 0;
}

int PieceDropFrame() {
    // 1: what the well held when the frame began
    DrawBackground();
    // Drawn before the steps below, so cells that settle in this frame first appear in the next
    // one.
    DrawWell();
    // 2: the player's control of the piece
    CountDownMoveDelay();
    LevelKey();
    // With both keys held Left goes first and sets moveDelay to 10, which holds Right back; Right
    // acts only when Left could not move.
    MoveLeft();
    MoveRight();
    TurnUp();
    TurnDown();
    // 3 and 4: fall timer and gravity step
    CountDownFallTimer();
    // The step sets the timer again: 25 - level, 5 with Space held, or 65 if it marked rows.
    if (fallTimer == 0) GravityStep();
    // 5: marked rows go 30 frames after they were marked
    if (fallTimer == kRemovalTimer) RemoveMarkedRows();
    // 6 to 8: the piece, the banner and the texts as the frame leaves them
    DrawPiece();
    // Before the texts, so a restart made here already shows its zeroed counts in this frame.
    GameOverTest();
    DrawTexts();
    DrawPreview();
    return 0;
}

void DrawBackground() { PaintImage(backgroundImage, 0, 0, 0); }

void DrawWell() {
    for (int y = 0; y < kWellRows; ++y) {
        for (int x = 0; x < kWellColumns; ++x) {
            if (well(x, y) == kSettledCell) PaintImage(blockImage, CellX(x), CellY(y), kSettledFrame);
            if (well(x, y) == kMarkedCell) PaintImage(blockImage, CellX(x), CellY(y), kMarkedFrame);
        }
    }
}

void DrawPiece() {
    for (int dy = 0; dy < kBoxSize; ++dy)
        for (int dx = 0; dx < kBoxSize; ++dx)
            if (IsFilled(shapeTable(shape, rotation, dx, dy)))
                PaintImage(blockImage, CellX(pieceColumn + dx), CellY(pieceRow + dy), kPieceFrame);
}

void DrawTexts() {
    PaintText(JoinText(kScoreLabel, IntToText(score)), kTextX, kScoreTextY);
    PaintText(JoinText(kLevelLabel, IntToText(level)), kTextX, kLevelTextY);
    PaintText(JoinText(kLinesLabel, IntToText(lines)), kTextX, kLinesTextY);
}

// Always rotation 0 of the next shape, in a box fixed in the window.
void DrawPreview() {
    // SpawnPiece keeps the old rotation, so a piece may enter turned differently from its preview.
    for (int dy = 0; dy < kBoxSize; ++dy)
        for (int dx = 0; dx < kBoxSize; ++dx)
            if (IsFilled(shapeTable(nextShape, 0, dx, dy)))
                PaintImage(blockImage, static_cast<float>(kPreviewX + cellSize * dx),
                           static_cast<float>(kPreviewY + cellSize * dy), kPieceFrame);
}

} // namespace piecedrop
