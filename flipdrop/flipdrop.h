// The flip-drop game: its globals, its constants and its operations.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace flipdrop {

// ---- the screen ------------------------------------------------------------------------------

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kScreenDepth = 0; // a window
inline constexpr int kRefreshHz = 60;
inline constexpr int kScreenFlags = 0;
inline constexpr int kTransparentRed = 255;
inline constexpr int kTransparentGreen = 0;
inline constexpr int kTransparentBlue = 255;
inline constexpr int kPresentSync = 1; // at the next retrace

// ---- files -----------------------------------------------------------------------------------

inline constexpr const char* kBackgroundPath = "gfx/bg.png";
inline constexpr const char* kWaitOverlayPath = "gfx/go.png";
inline constexpr const char* kTileStripPath = "gfx/st.png";
inline constexpr const char* kPlaceSoundPath = "sfx/pl.wav";
inline constexpr const char* kRowSoundPath = "sfx/bl.wav";
inline constexpr const char* kFlipSoundPath = "sfx/cc.wav";
inline constexpr int kSoundFlags = 0;

// ---- the grids -------------------------------------------------------------------------------

inline constexpr int kWellColumns = 20;
inline constexpr int kWellRows = 16;
inline constexpr int kMarkColumns = 12; // the ring and what lies inside it
inline constexpr int kBlockSize = 2;

// Cell values of the well.
inline constexpr int kEmpty = 0;
inline constexpr int kFirstColour = 1;
inline constexpr int kSecondColour = 2;
inline constexpr int kWall = 3;

// The wall ring and the field inside it.
inline constexpr int kRingLeft = 0;
inline constexpr int kRingRight = 11;
inline constexpr int kRingTop = 0;
inline constexpr int kRingBottom = 15;
inline constexpr int kFieldLeft = 1;
inline constexpr int kFieldRight = 10;
inline constexpr int kFieldTop = 1;
inline constexpr int kFieldBottom = 13;
inline constexpr int kFloorRow = 14; // takes the colour of each removed row

// Where the next block waits.
inline constexpr int kPreviewColumn = 13;
inline constexpr int kPreviewRow = 5;

// ---- the tile strip and drawing ---------------------------------------------------------------

inline constexpr int kTileSize = 32;
inline constexpr int kTileStripCells = 32;
inline constexpr int kFramesPerValue = 8;     // a run of frames for each cell value
inline constexpr int kWellDrawX = 32;         // cell (x, y) at (32x + 32, 32y - 16)
inline constexpr int kWellDrawY = -16;
inline constexpr int kFlashStart = 24;        // a flipped cell's counter
inline constexpr int kFlashFramesPerStep = 3; // frames shown per animation offset
inline constexpr float kTextScale = 2.0f;
inline constexpr float kPlainScale = 1.0f;
inline constexpr float kTextX = 560.0f;
inline constexpr float kScoreTextY = 330.0f;
inline constexpr float kLevelTextY = 360.0f;
inline constexpr float kLinesTextY = 390.0f;

// The top-left corner of well cell (x, y) in the window.
constexpr int WellCellLeft(int x) { return kTileSize * x + kWellDrawX; }
constexpr int WellCellTop(int y) { return kTileSize * y + kWellDrawY; }

// ---- states, keys, pacing ---------------------------------------------------------------------

// gameState takes only these two values. Playing is 2 and no state is 1: these are the values
// the game has always given its state, and the dumps and scenario tables record them.
inline constexpr int kWaiting = 0;
inline constexpr int kPlaying = 2;
inline constexpr int kSliding = 0;
inline constexpr int kFalling = 1;

inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyStart = 83; // 'S'
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyTurn = 38;  // Up
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDrop = 40;  // Down

inline constexpr int kSleepStepMs = 1;
inline constexpr int kFrameMinMs = 20; // pacing goes on while no more than this has passed

// ---- the block ---------------------------------------------------------------------------------

inline constexpr int kSpawnColumn = kPreviewColumn;
inline constexpr int kSpawnX = kTileSize * kPreviewColumn;               // 416
inline constexpr float kSpawnY = static_cast<float>(kTileSize * kPreviewRow); // 160
inline constexpr int kSlideEndX = 160;
inline constexpr float kSlideEndY = 32.0f;
inline constexpr int kSlideStepX = 8;
inline constexpr float kSlideStepY = 4.0f;
inline constexpr int kGlideStep = 4;
inline constexpr int kMoveColumns = 2;
inline constexpr int kRightmostStartColumn = 8; // a Right move needs pieceColumn below this
inline constexpr int kLeftmostStartColumn = 2;  // a Left move needs pieceColumn above this
inline constexpr float kFastDropStep = 8.0f;
inline constexpr int kLowestLandingRow = 12;    // the block then covers rows 12 and 13
inline constexpr int kGameOverColumn = 5;       // where every block begins its fall
inline constexpr int kGameOverRow = 1;

// ---- levels and points ------------------------------------------------------------------------

inline constexpr float kStartFallSpeed = 0.3f;
inline constexpr float kLevelSpeedStep = 0.1f;
inline constexpr int kStartLevel = 1;
inline constexpr int kRowsPerLevel = 3;
inline constexpr int kLandingPointsPerLevel = 10;
inline constexpr int kOneRowPoints = 40;
inline constexpr int kTwoRowPoints = 100;
inline constexpr int kThreeRowPoints = 300;
inline constexpr int kFourRowPoints = 1200;
inline constexpr int kCellsPerRow = kFieldRight - kFieldLeft + 1;

// ---- the globals (defined in program.cpp) ---------------------------------------------------

extern int32_t gameState;
extern int32_t piecePhase;
extern int32_t pieceColumn;
extern int32_t pieceRow;
extern int32_t pieceX;
extern float pieceY;
extern int32_t fastDrop;
extern float fallSpeed;
extern int32_t score;
extern int32_t level;
extern int32_t lines;
extern int32_t rowsTowardLevel;
extern int32_t tilesFlipped;
extern int32_t walkBracketed;
extern int32_t walkBlocked;
extern TIntGrid well;      // [20, 16]
extern TIntGrid block;     // [2, 2]
// [12, 16], scratch for two users, each leaving it all zero: a flip walk writes its colour
// into the candidate cells it may flip (landing.cpp); the row pass writes 1 into each cell of
// a uniform row it is about to remove (rows.cpp).
extern TIntGrid markGrid;
extern TIntGrid flashGrid; // [20, 16]
extern TImage backgroundImage;
extern TImage waitOverlayImage;
extern TImage tileStrip;
extern TSound placeSound;
extern TSound rowSound;
extern TSound flipSound;

// ---- the operations ----------------------------------------------------------------------------

// Program (program.cpp).
int FlipDropEntry();
int FlipDropMain();
void RunFrame();
void NewGame();
void DrawScreen();
void PaceFrame(int frameStart);
// value + amount, held within the 32-bit range.
int32_t SaturatingAdd(int32_t value, int64_t amount);

// The falling block (block.cpp).
void TakeNextBlock();
void BlockStep();
void SlidingStep();
void FallingStep();
void TurnBlock();

// Landing and flipping (landing.cpp).
int LandBlock();
int FlipAround(int dx, int dy, int colour);
int FlipWalk(int dx, int dy, int colour, int stepX, int stepY);

// Uniform rows (rows.cpp).
int ClearUniformRows();

} // namespace flipdrop
