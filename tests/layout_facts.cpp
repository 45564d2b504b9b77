// Prints the games' layout facts that the shell and Python tests need, as KEY=VALUE lines a
// shell can source, taken from the games' own headers: layout_facts OUT_FILE
#include "flipdrop/flipdrop.h"
#include "piecedrop/piecedrop.h"
#include "platform/font/glyphs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Writes constants from the two games' headers and the font to a file, one KEY=VALUE line each, so
// that scripts share the games' numbers instead of copying them. main opens the file into this
// variable, which both Fact overloads write through, so it must be open before FlipdropFacts or
// PiecedropFacts runs. The keys are an interface: a renamed one breaks whatever sources the file.
std::FILE* out = nullptr;

void Fact(const char* key, int value) { std::fprintf(out, "%s=%d\n", key, value); }
// Values are written without quotes, so a text with spaces or shell characters would not survive
// being sourced.
void Fact(const char* key, const char* value) { std::fprintf(out, "%s=%s\n", key, value); }

void FlipdropFacts() {
    using namespace flipdrop;
    Fact("FLIPDROP_SCREEN_WIDTH", kScreenWidth);
    Fact("FLIPDROP_SCREEN_HEIGHT", kScreenHeight);
    Fact("FLIPDROP_TILE_SIZE", kTileSize);
    Fact("FLIPDROP_WELL_DRAW_X", kWellDrawX);
    Fact("FLIPDROP_WELL_DRAW_Y", kWellDrawY);
    Fact("FLIPDROP_BLOCK_SIZE", kBlockSize);
    Fact("FLIPDROP_FALL_COLUMN", kGameOverColumn); // where every block begins its fall
    Fact("FLIPDROP_FALL_ROW", kGameOverRow);
    Fact("FLIPDROP_MOVE_COLUMNS", kMoveColumns);
    Fact("FLIPDROP_LOWEST_LANDING_ROW", kLowestLandingRow);
    Fact("FLIPDROP_TEXT_X", static_cast<int>(kTextX));
    Fact("FLIPDROP_SCORE_TEXT_Y", static_cast<int>(kScoreTextY));
    Fact("FLIPDROP_TEXT_HEIGHT", static_cast<int>(kTextScale) * platform::kGlyphHeight);
    // Six hex digits and the closing null. The 0xff masks keep each channel to two digits, so 255,
    // 0, 255 becomes FF00FF and fits exactly.
    char transparent[7];
    std::snprintf(transparent, sizeof transparent, "%02X%02X%02X", kTransparentRed & 0xff,
                  kTransparentGreen & 0xff, kTransparentBlue & 0xff);
    Fact("FLIPDROP_TRANSPARENT", transparent);
    Fact("FLIPDROP_WAIT_OVERLAY", kWaitOverlayPath);
}

void PiecedropFacts() {
    using namespace piecedrop;
    Fact("PIECEDROP_SCREEN_WIDTH", kScreenWidth);
    Fact("PIECEDROP_SCREEN_HEIGHT", kScreenHeight);
    Fact("PIECEDROP_CELL_SIZE", kStartCellSize);
    Fact("PIECEDROP_WELL_ORIGIN_X", kStartWellOriginX);
    Fact("PIECEDROP_WELL_ORIGIN_Y", kStartWellOriginY);
    Fact("PIECEDROP_FIRST_PLAY_COLUMN", kFirstPlayColumn);
    Fact("PIECEDROP_LAST_PLAY_COLUMN", kLastPlayColumn);
    Fact("PIECEDROP_FIRST_COUNTED_ROW", kFirstCountedRow);
    Fact("PIECEDROP_LAST_PLAY_ROW", kLastPlayRow);
    Fact("PIECEDROP_SPAWN_COLUMN", kSpawnColumn);
    Fact("PIECEDROP_SPAWN_ROW", kSpawnRow);
    Fact("PIECEDROP_TEXT_X", kTextX);
    Fact("PIECEDROP_SCORE_TEXT_Y", kScoreTextY);
    Fact("PIECEDROP_LEVEL_TEXT_Y", kLevelTextY);
    Fact("PIECEDROP_LINES_TEXT_Y", kLinesTextY);
    Fact("PIECEDROP_PREVIEW_X", kPreviewX);
    Fact("PIECEDROP_PREVIEW_Y", kPreviewY);
    Fact("PIECEDROP_BOX_SIZE", kBoxSize);
    Fact("PIECEDROP_SHAPE_COUNT", kShapeCount);
    Fact("PIECEDROP_ROTATION_COUNT", kRotationCount);
    Fact("PIECEDROP_BLOCK_FRAME_COUNT", kBlockFrameCount);
    Fact("PIECEDROP_BLOCK_PICTURE", kBlockPicturePath);
    Fact("PIECEDROP_BACKGROUND", kBackgroundPath);
    Fact("PIECEDROP_SHAPE_FILE", kShapeFilePath);
    // The shape file's order as the distance, in values, between neighbours along each index.
    int at = 0, strideShape = 0, strideRotation = 0, strideDx = 0, strideDy = 0;
    // Where one index is 1 and the rest are 0, the running position is that index's stride. A
    // reader can then find any value by a sum: with strides of 100, 25, 5 and 1, the value at (2,
    // 1, 0, 3) would be number 200 + 25 + 0 + 3 = 228. Taking positions from the game's own walk
    // keeps this right if its order changes.
    ForEachShapeFileValue([&](int s, int r, int dx, int dy) {
        const int others = s + r + dx + dy;
        if (others == 1 && s == 1) strideShape = at;
        if (others == 1 && r == 1) strideRotation = at;
        if (others == 1 && dx == 1) strideDx = at;
        if (others == 1 && dy == 1) strideDy = at;
        ++at;
    });
    Fact("PIECEDROP_SHAPE_FILE_VALUES", kShapeFileValues);
    Fact("PIECEDROP_SHAPE_FILE_STRIDE_SHAPE", strideShape);
    Fact("PIECEDROP_SHAPE_FILE_STRIDE_ROTATION", strideRotation);
    Fact("PIECEDROP_SHAPE_FILE_STRIDE_DX", strideDx);
    Fact("PIECEDROP_SHAPE_FILE_STRIDE_DY", strideDy);
}

} // namespace

int main(int argc, char** argv) {
    // Status 2 means wrong usage, 1 a file that could not be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: layout_facts OUT_FILE\n");
        return 2;
    }
    out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "layout_facts: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::fprintf(out, "# The games' layout, for the shell and Python tests; made by layout_facts.\n");
    FlipdropFacts();
    PiecedropFacts();
    Fact("GLYPH_WIDTH", platform::kGlyphWidth);
    Fact("GLYPH_HEIGHT", platform::kGlyphHeight);
    // Output is buffered, so a full disk may show only when the last bytes are flushed on closing;
    // ignoring this result could pass off a cut file as complete.
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "layout_facts: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
