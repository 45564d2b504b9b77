// The flip-drop program: entry, set-up, the main loop, the new-game reset, drawing and pacing.
#include "flipdrop/flipdrop.h"

#include <algorithm>
#include <limits>

namespace flipdrop {

int32_t gameState = 0;
int32_t piecePhase = 0;
int32_t pieceColumn = 0;
int32_t pieceRow = 0;
int32_t pieceX = 0;
float pieceY = 0.0f;
int32_t fastDrop = 0;
float fallSpeed = 0.0f;
int32_t score = 0;
int32_t level = 0;
int32_t lines = 0;
int32_t rowsTowardLevel = 0;
int32_t tilesFlipped = 0;
// Both are 0 between walks: FlipWalk clears them on its way out, because a leftover 1 would decide
// the next walk before it read a cell.
int32_t walkBracketed = 0;
int32_t walkBlocked = 0;
TIntGrid well;
TIntGrid block;
TIntGrid markGrid;
TIntGrid flashGrid;
TImage backgroundImage;
TImage waitOverlayImage;
TImage tileStrip;
TSound placeSound;
TSound rowSound;
TSound flipSound;

namespace {

bool entryStarted = false;
bool mainStarted = false;

// The game cannot be drawn without its pictures.
TImage NeedPicture(TImage image) {
    if (!image) ExitWithError(LoadError());
    return image;
}

// A sound is a nicety: the game plays on without it.
TSound TrySound(const char* path) {
    TSound sound = SoundFromFile(path, kSoundFlags);
    if (!sound) Warn(LoadError() + "; playing without it");
    return sound;
}

} // namespace

int32_t SaturatingAdd(int32_t value, int64_t amount) {
    // The sum is formed in 64 bits so that it can pass the 32-bit limit before it is held:
    // 2147483640 + 10 gives 2147483650, which comes back as 2147483647.
    const int64_t sum = static_cast<int64_t>(value) + amount;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int FlipDropEntry() {
    if (entryStarted) return 0;
    entryStarted = true;
    InitialiseRuntime();
    FlipDropMain();
    return 0;
}

int FlipDropMain() {
    if (mainStarted) return 0;
    mainStarted = true;
    InitialiseRuntime();
    InitialisePngLoader();
    InitialiseRandom();
    InitialiseDrawing();
    InitialiseAudio();

    SeedRandom(TickCount());
    OpenScreen(kScreenWidth, kScreenHeight, kScreenDepth, kRefreshHz, kScreenFlags);
    SetTransparentColour(kTransparentRed, kTransparentGreen, kTransparentBlue);
    backgroundImage = NeedPicture(ImageFromFile(kBackgroundPath, kDefaultImageFlags));
    waitOverlayImage = NeedPicture(ImageFromFile(kWaitOverlayPath, kDefaultImageFlags));
    tileStrip = NeedPicture(TileStripFromFile(kTileStripPath, kTileSize, kTileSize, 0,
                                              kTileStripCells, kDefaultImageFlags));
    placeSound = TrySound(kPlaceSoundPath);
    rowSound = TrySound(kRowSoundPath);
    flipSound = TrySound(kFlipSoundPath);
    // The grids must exist before the first frame, since DrawScreen reads the well, the flash
    // counters and the block even while the game waits.
    markGrid = NewIntGrid(TElementType::Int32, {kMarkColumns, kWellRows});
    flashGrid = NewIntGrid(TElementType::Int32, {kWellColumns, kWellRows});
    well = NewIntGrid(TElementType::Int32, {kWellColumns, kWellRows});
    block = NewIntGrid(TElementType::Int32, {kBlockSize, kBlockSize});

    gameState = kWaiting;
    while (IsKeyHeld(kKeyEsc) == 0) RunFrame();
    QuitProgram();
}

void RunFrame() {
    // Read before any work, so the time spent on moving and drawing counts towards the frame's
    // minimum length.
    const int frameStart = TickCount();

    // The start key is read in every frame, so presses made during play are thrown away.
    const int startPresses = KeyPressCount(kKeyStart);
    if (startPresses != 0 && gameState == kWaiting) NewGame();

    if (gameState == kPlaying) {
        BlockStep();
        // After BlockStep, so tiles that landed in this frame are already judged. A row with a
        // flipped cell waits: its counter starts at 24 and loses 1 in each DrawScreen, so the row
        // can go 24 frames later.
        ClearUniformRows();
        if (tilesFlipped == 1) {
            PlayOnFreeChannel(flipSound, TChannel{});
            tilesFlipped = 0;
        }
    }

    DrawScreen();
    PaceFrame(frameStart);
    PresentFrame(kPresentSync);
}

void NewGame() {
    // The whole ring rectangle becomes wall first and is then hollowed out; swapping the two loops
    // would bury the field. FlipWalk stops only at a wall, so the ring must be closed.
    for (int y = kRingTop; y <= kRingBottom; ++y)
        for (int x = kRingLeft; x <= kRingRight; ++x) well(x, y) = kWall;
    // Row 14 is emptied as well, which drops the colour left there by the last removed row.
    for (int y = kFieldTop; y <= kFloorRow; ++y)
        for (int x = kFieldLeft; x <= kFieldRight; ++x) well(x, y) = kEmpty;

    fallSpeed = kStartFallSpeed;
    lines = 0;
    score = 0;
    level = kStartLevel;
    rowsTowardLevel = 0;
    gameState = kPlaying;

    // The first call takes the last game's preview; the second gives a freshly drawn block.
    TakeNextBlock();
    TakeNextBlock();
}

void DrawScreen() {
    PaintImage(backgroundImage, 0.0f, 0.0f, 0);

    for (int y = 0; y < kWellRows; ++y) {
        for (int x = 0; x < kWellColumns; ++x) {
            // Counting down before the division keeps the offset within the value's 8 frames: a
            // fresh 24 is drawn as 23 / 3 = 7, while 24 / 3 = 8 would reach the next value's
            // frames.
            if (flashGrid(x, y) > 0) --flashGrid(x, y);
            const int frame = well(x, y) * kFramesPerValue + flashGrid(x, y) / kFlashFramesPerStep;
            PaintImage(tileStrip, static_cast<float>(WellCellLeft(x)),
                       static_cast<float>(WellCellTop(y)), frame);
        }
    }

    for (int dy = 0; dy < kBlockSize; ++dy) {
        for (int dx = 0; dx < kBlockSize; ++dx) {
            // pieceX and pieceY are pixel offsets from cell (0, 0): a waiting block at 416, 160
            // has its first tile at 448, 144, exactly on well cell (13, 5).
            PaintImage(tileStrip, static_cast<float>(WellCellLeft(dx) + pieceX),
                       static_cast<float>(WellCellTop(dy)) + pieceY,
                       block(dx, dy) * kFramesPerValue);
        }
    }

    SetDrawScale(kTextScale, kTextScale);
    PaintText(IntToText(score), kTextX, kScoreTextY);
    PaintText(IntToText(level), kTextX, kLevelTextY);
    PaintText(IntToText(lines), kTextX, kLinesTextY);
    SetDrawScale(kPlainScale, kPlainScale);

    if (gameState == kWaiting) PaintImage(waitOverlayImage, 0.0f, 0.0f, 0);
}

void PaceFrame(int frameStart) {
    // Wrap-safe: the difference is taken in unsigned arithmetic, then read as signed.
    int32_t elapsed = 0;
    do {
        // Sleeping comes before the test, so even a late frame gives up one step; a quick one goes
        // round until more than 20 ms have passed.
        SleepFor(kSleepStepMs);
        elapsed = static_cast<int32_t>(static_cast<uint32_t>(TickCount()) -
                                       static_cast<uint32_t>(frameStart));
    } while (elapsed <= kFrameMinMs);
}

} // namespace flipdrop
