// The piece-drop game: its globals, its constants and the steps of one frame.
#pragma once

#include "platform/platform.h"

#include <limits>

namespace piecedrop {

// ---- sizes of the well, the pieces and the window -------------------------------------------

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kScreenDepth = 0; // a window
inline constexpr int kFrameRate = 75;  // PresentFrame(-1) paces to it
inline constexpr int kScreenFlags = 0;
inline constexpr int kPacedPresent = -1;

inline constexpr int kWellColumns = 18;
inline constexpr int kWellRows = 26;
inline constexpr int kFirstPlayColumn = 4;
inline constexpr int kLastPlayColumn = 13;
inline constexpr int kLastPlayRow = 21; // rows below it are the floor
inline constexpr int kFirstCountedRow = 4; // rows 4 to 21 can be completed
inline constexpr int kRowCountLength = kLastPlayRow - kFirstCountedRow + 1;
inline constexpr int kPlayColumnCount = kLastPlayColumn - kFirstPlayColumn + 1;
inline constexpr int kGameOverRow = 3; // the lowest spawn row

// Well cell values.
inline constexpr int kEmptyCell = 0;
inline constexpr int kSettledCell = 1;
inline constexpr int kWallCell = 2;
inline constexpr int kMarkedCell = 3;

inline constexpr int kShapeCount = 7;
inline constexpr int kRotationCount = 4;
inline constexpr int kBoxSize = 5;
inline constexpr int kFilledBoxCell = 1; // exactly 1; every other value is empty

// The shape file "block/blocks.txt": one 32-bit little-endian value for each box cell of each
// rotation of each shape, ordered by box row, then box column, then shape, with rotations
// innermost. Everything that reads or writes the file walks it with this.
inline constexpr int kShapeFileValues = kBoxSize * kBoxSize * kShapeCount * kRotationCount;
template <class Visit>
void ForEachShapeFileValue(Visit visit) { // visit(shape, rotation, dx, dy), in file order
    for (int dy = 0; dy < kBoxSize; ++dy)
        for (int dx = 0; dx < kBoxSize; ++dx)
            for (int s = 0; s < kShapeCount; ++s)
                for (int r = 0; r < kRotationCount; ++r) visit(s, r, dx, dy);
}

// ---- timing, levels and points --------------------------------------------------------------

inline constexpr int kStepDelayCount = 21;
inline constexpr int kStepDelayAtLevel0 = 25; // stepDelays[i] = 25 - i
inline constexpr int kMaxLevel = 20;
inline constexpr int kLinesPerLevel = 8;
inline constexpr int kStartDelay = 75;       // program start and restart
inline constexpr int kFastStepDelay = 5;     // Space held at a gravity step
inline constexpr int kMarkedRowsDelay = 65;  // after a step that marked rows
inline constexpr int kRemovalTimer = 35;     // marked rows go when fallTimer stands here
inline constexpr int kGameOverTimer = -1;
inline constexpr int kMoveRepeatDelay = 10;

inline constexpr int kSpawnColumn = 7;
inline constexpr int kSpawnRow = 0;

inline constexpr double kFirstShapeDraw = 7.0; // set-up draws are uniform over 0 to 6
inline constexpr double kSpawnShapeDraw = 8.0; // later draws give 0 to 7, and 7 becomes 0
inline constexpr int kShapeDrawnTwice = 7;

inline constexpr int kPointsForOneRow = 40;
inline constexpr int kPointsForTwoRows = 100;
inline constexpr int kPointsForThreeRows = 300;
inline constexpr int kPointsForFourRows = 1200;

// ---- keys (virtual-key codes) ---------------------------------------------------------------

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyPadPlus = 107;

// ---- files and drawing ----------------------------------------------------------------------

inline constexpr const char* kBlockPicturePath = "gfx/block.bmp";
inline constexpr const char* kBackgroundPath = "gfx/bg.png";
inline constexpr const char* kShapeFilePath = "block/blocks.txt";

// The cell pitch and the well's origin in the window, the start values of cellSize,
// wellOriginX and wellOriginY. The game draws (and cuts its block picture) by those globals,
// which never change; a block picture's cells are one pitch square.
inline constexpr int kStartCellSize = 26;
inline constexpr int kStartWellOriginX = -22;
inline constexpr int kStartWellOriginY = -90;
// The top-left corner of well cell (x, y) in the window while those values hold, for the
// generator and the tests; the game itself draws from the globals.
constexpr int WellCellLeft(int x) { return kStartWellOriginX + kStartCellSize * x; }
constexpr int WellCellTop(int y) { return kStartWellOriginY + kStartCellSize * y; }
inline constexpr int kBlockFrameCount = 3;
inline constexpr int kPieceFrame = 0;   // moving piece and preview
inline constexpr int kSettledFrame = 1;
inline constexpr int kMarkedFrame = 2;

inline constexpr int kTextX = 400;
inline constexpr int kScoreTextY = 20;
inline constexpr int kLevelTextY = 73;
inline constexpr int kLinesTextY = 125;
inline constexpr int kBannerY = 333;
inline constexpr int kPreviewX = 393;
inline constexpr int kPreviewY = 170;
inline constexpr const char* kScoreLabel = "SCORE: ";
inline constexpr const char* kLevelLabel = "LEVEL: ";
inline constexpr const char* kLinesLabel = "LINES: ";
inline constexpr const char* kGameOverBanner = "< GAMEOVER >";

inline constexpr int kCountLimit = std::numeric_limits<int>::max(); // score and lines stop here

// ---- the game's globals (defined in program.cpp) ------------------------------------------

extern TIntGrid well;         // [18, 26]: 0 empty, 1 settled, 2 wall, 3 marked
extern int cellSize;          // kStartCellSize
extern int wellOriginX;       // kStartWellOriginX
extern int wellOriginY;       // kStartWellOriginY
extern int pieceColumn;
extern int pieceRow;
extern int shape;             // drawn at set-up
extern int rotation;
extern int tryRotation;
extern int nextShape;         // drawn at set-up
extern int moveDelay;
extern int fallTimer;
extern int pieceLocked;
extern TIntList stepDelays;   // [21]
extern int score;
extern int level;
extern int lines;
extern TImage blockImage;
extern TImage backgroundImage;
extern TIntGrid shapeTable;   // [shape, rotation, dx, dy]

// ---- operations -----------------------------------------------------------------------------

int PieceDropEntry();
int PieceDropMain();
int PieceDropFrame();

// Shape table and shape file.
bool IsFilled(int boxValue);
void CreateShapeTable();
void ReadShapeFile();
void RefuseEmptyRotations();

// Control of the piece (frame step 2).
int PieceFits(int dx, int dy, int testRotation);
void CountDownMoveDelay();
void LevelKey();
void MoveLeft();
void MoveRight();
void TurnUp();
void TurnDown();

// Gravity, rows and game over (frame steps 3, 4, 5 and 7).
void CountDownFallTimer();
void GravityStep();
void LockPiece();
void SpawnPiece();
void MarkFullRows();
void RemoveMarkedRows();
int PointsFor(int rowsRemoved, int levelBefore);
void GameOverTest();
void RestartGame();
void AddCapped(int& total, int amount);

// Drawing (frame steps 1, 6 and 8).
void DrawBackground();
void DrawWell();
void DrawPiece();
void DrawTexts();
void DrawPreview();

} // namespace piecedrop
