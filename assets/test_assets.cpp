// Checks of the generated files, read back the way a game depends on them.
#include "flipdrop/flipdrop.h"
#include "piecedrop/piecedrop.h"
#include "platform/font/glyphs.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Loads the generated pictures, sounds and shape data from disk and checks them against the layout
// constants of the two games. LoadPng and LoadWav turn a file into a Picture or a Wave and report
// damage as non-fatal failures, so the tests assert sizes before they measure. Mean, Distance,
// BrightPixels and ExpectPlainDark judge areas by colour and brightness within limits, which lets
// the artwork change without breaking the tests. The BMP and the shape file are decoded inside
// their own tests through ReadBytes and Le. Each test loads its files afresh, so the tests share
// no state and can run in any order.
const std::filesystem::path kRoot = ASSET_ROOT;

// A file that cannot be opened gives an empty vector and no failure here; the callers' size checks
// report it.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds the value from the highest byte down: bytes 22 56 in hex give 0x5622, which is 22050.
// Reading past the end throws through at(), which fails the test instead of reading stray memory.
uint32_t Le(const std::vector<uint8_t>& b, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
    return v;
}

// Channels are ints so that sums and differences cannot wrap. Alpha defaults to opaque, which the
// BMP pixels and the results of Mean rely on.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
    // The weights add up to 1000, so a grey of value v has lightness v, while pure green gives 149
    // and pure blue 29.
    int Light() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

// Pixels are stored row by row from the top. x must stay below width, since a larger x lands in
// the next row; at() throws only past the end of the whole picture.
struct Picture {
    int width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<Rgba> px;
    Rgba At(int x, int y) const { return px.at(std::size_t(y) * width + x); }
    // A pixel the game leaves out: alpha 0, or magenta in a picture without alpha.
    bool Transparent(int x, int y) const {
        const Rgba p = At(x, y);
        return hasAlpha ? p.a == 0 : (p.r == 255 && p.g == 0 && p.b == 255);
    }
};

Picture LoadPng(const std::filesystem::path& path) {
    Picture pic;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return pic;
    }
    // Must be read before the next line replaces the format: after that the buffer is RGBA
    // whatever the file held, and Transparent could no longer tell which rule applies.
    pic.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    // The size macro depends on image.format, so the format has to be set first.
    std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
        return pic;
    }
    // Set only after a complete read. A failed load keeps width and height at 0, and the size
    // assertions in the tests then stop before any pixel is asked for.
    pic.width = int(image.width);
    pic.height = int(image.height);
    for (std::size_t i = 0; i < buffer.size(); i += 4)
        pic.px.push_back({buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3]});
    return pic;
}

// Covers x to x + w - 1 and y to y + h - 1, in pixels.
struct Area {
    int x, y, w, h;
};

// Mean colour of the opaque pixels of an area, and how many there are.
std::pair<Rgba, int> Mean(const Picture& p, Area a) {
    long r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) {
            if (p.Transparent(x, y)) continue;
            const Rgba c = p.At(x, y);
            r += c.r, g += c.g, b += c.b, ++n;
        }
    // An area with no opaque pixels gives black and a count of 0, avoiding the division; the count
    // tells it apart from an area that really is black.
    if (n == 0) return {{}, 0};
    return {{int(r / n), int(g / n), int(b / n)}, n};
}

// Sum of the channel differences, from 0 for equal colours to 765 between black and white. Alpha
// plays no part.
int Distance(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Dark and even, so white text on it reads well.
void ExpectPlainDark(const Picture& p, Area a, const char* what) {
    // Both start at the opposite extreme, so the first pixel replaces them.
    int lightest = 0, darkest = 255;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) {
            lightest = std::max(lightest, p.At(x, y).Light());
            darkest = std::min(darkest, p.At(x, y).Light());
        }
    EXPECT_LE(lightest, 40) << what;
    EXPECT_LE(lightest - darkest, 12) << what;
}

// The limit itself does not count as bright, and see-through pixels are skipped whatever colour
// they store.
int BrightPixels(const Picture& p, Area a, int above) {
    int n = 0;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x)
            if (!p.Transparent(x, y) && p.At(x, y).Light() > above) ++n;
    return n;
}

// ---- flipdrop ----

constexpr int kTile = flipdrop::kTileSize;
constexpr int kFrames = flipdrop::kFramesPerValue;
// The strip has kFrames frames to a row, so each cell value fills one row. With 8 frames a row,
// frame 11 is column 3 of row 1.
Area Frame(int n) { return {n % kFrames * kTile, n / kFrames * kTile, kTile, kTile}; }
// The first frame of a cell value: the tile at rest.
constexpr int RestFrame(int value) { return value * kFrames; }
// Takes well cells and gives pixels. Cells partly outside the window give an area that reaches
// beyond the picture, which callers must cut before measuring.
Area WellArea(int left, int top, int columns, int rows) {
    return {flipdrop::WellCellLeft(left), flipdrop::WellCellTop(top), columns * kTile, rows * kTile};
}

TEST(FlipdropTiles, StripHoldsEightFramesForEachCellValue) {
    const Picture st = LoadPng(kRoot / "flipdrop" / flipdrop::kTileStripPath);
    ASSERT_EQ(st.width, kFrames * kTile);
    ASSERT_EQ(st.height, flipdrop::kTileStripCells / kFrames * kTile);
    // The first row belongs to the empty cell, and none of its frames may hold an opaque pixel.
    for (int n = 0; n < kFrames; ++n) EXPECT_EQ(Mean(st, Frame(n)).second, 0) << "empty frame " << n << " must be see-through";
    // Looks inside a 2-pixel inset, so soft or rounded tile edges are allowed. For a 32-pixel tile
    // that is 784 pixels, of which more than 729 must be opaque.
    for (int n : {RestFrame(flipdrop::kFirstColour), RestFrame(flipdrop::kSecondColour), RestFrame(flipdrop::kWall)})
        EXPECT_GT(Mean(st, {Frame(n).x + 2, Frame(n).y + 2, kTile - 4, kTile - 4}).second, (kTile - 5) * (kTile - 5)) << "frame " << n;
    const Rgba first = Mean(st, Frame(RestFrame(flipdrop::kFirstColour))).first;
    const Rgba second = Mean(st, Frame(RestFrame(flipdrop::kSecondColour))).first;
    const Rgba wall = Mean(st, Frame(RestFrame(flipdrop::kWall))).first;
    EXPECT_GT(Distance(first, second), 150) << "the two colours must be told apart at a glance";
    EXPECT_GT(Distance(first, wall), 90);
    EXPECT_GT(Distance(second, wall), 90);
    // In a grey the three channels are nearly equal, so the gap between the largest and the
    // smallest measures the tint.
    EXPECT_LT(std::max({wall.r, wall.g, wall.b}) - std::min({wall.r, wall.g, wall.b}), 30) << "walls are grey stone";
    // Walls do not turn: the remaining frames must cover as many pixels as the wall at rest. The
    // count is compared, not the colours.
    for (int n = RestFrame(flipdrop::kWall) + 1; n < flipdrop::kTileStripCells; ++n)
        EXPECT_EQ(Mean(st, Frame(n)).second, Mean(st, Frame(RestFrame(flipdrop::kWall))).second);
}

TEST(FlipdropTiles, FlipFramesTurnFromTheOtherColour) {
    const Picture st = LoadPng(kRoot / "flipdrop" / flipdrop::kTileStripPath);
    ASSERT_EQ(st.width, kFrames * kTile);
    for (int value : {flipdrop::kFirstColour, flipdrop::kSecondColour}) {
        const int otherValue = value == flipdrop::kFirstColour ? flipdrop::kSecondColour : flipdrop::kFirstColour;
        const Rgba own = Mean(st, Frame(RestFrame(value))).first;
        const Rgba other = Mean(st, Frame(RestFrame(otherValue))).first;
        // Offsets run from the tile at rest at 0 to the last frame, which must still look more
        // like the other colour; offset 1 must already look like its own.
        const Rgba nearlyOld = Mean(st, Frame(RestFrame(value) + kFrames - 1)).first;
        const Rgba nearlyNew = Mean(st, Frame(RestFrame(value) + 1)).first;
        EXPECT_LT(Distance(nearlyOld, other), Distance(nearlyOld, own)) << "value " << value << " last offset";
        EXPECT_LT(Distance(nearlyNew, own), Distance(nearlyNew, other)) << "value " << value << " offset 1";
        // Halfway the tile is seen edge-on: far narrower than at rest.
        EXPECT_LT(Mean(st, Frame(RestFrame(value) + kFrames / 2)).second * 3, Mean(st, Frame(RestFrame(value))).second);
        // However thin the tile gets, no frame of the turn may be blank, or it would blink.
        for (int k = 1; k < kFrames; ++k)
            EXPECT_GT(Mean(st, Frame(RestFrame(value) + k)).second, 0) << "value " << value << " offset " << k;
    }
}

TEST(FlipdropBackground, FramesTheWellAndLeavesPlainGroundForTheNumbers) {
    using namespace flipdrop;
    const Picture bg = LoadPng(kRoot / "flipdrop" / kBackgroundPath);
    ASSERT_EQ(bg.width, kScreenWidth);
    ASSERT_EQ(bg.height, kScreenHeight);
    // The text positions are floats in the game; here they become whole pixels for the areas.
    constexpr int kNumberLeft = static_cast<int>(kTextX);
    constexpr int kNumberHeight = static_cast<int>(kTextScale) * platform::kGlyphHeight;
    for (float y : {kScoreTextY, kLevelTextY, kLinesTextY}) {
        const int top = static_cast<int>(y);
        // Checks from the number's left edge to the window's right edge, so the ground stays plain
        // however many digits are drawn. Two rows at the top and bottom are left out.
        ExpectPlainDark(bg, {kNumberLeft, top + 2, kScreenWidth - kNumberLeft, kNumberHeight - 4}, "number ground");
        // The label is looked for in a 96-pixel strip that ends 8 pixels before the number.
        EXPECT_GT(BrightPixels(bg, {kNumberLeft - 104, top, 96, kNumberHeight}, 120), 40)
            << "label left of the number at y " << top;
    }
    // kFieldBottom is the last row itself, hence the + 1 for the row count. The mean is the
    // reference the wall checks below compare with.
    const int field = Mean(bg, WellArea(kFieldLeft, kFieldTop, kCellsPerRow, kFieldBottom - kFieldTop + 1)).first.Light();
    EXPECT_LT(field, 40) << "the field is dark under the tiles";
    // The well's frame shows before any wall exists: the stone is lighter than the field. The
    // ring's top and bottom rows are cut by the window's edges.
    const int ringColumns = kRingRight - kRingLeft + 1;
    const Area top = WellArea(kRingLeft, kRingTop, ringColumns, 1), bottom = WellArea(kRingLeft, kRingBottom, ringColumns, 1);
    // Side strips take the full window height, the top strip starts at pixel row 0 and the bottom
    // strip ends at the window's edge, so Mean stays within the picture. If the top ring row began
    // at -16 with 32-pixel tiles, its strip would be 16 pixels high.
    const Area walls[] = {{WellCellLeft(kRingLeft), 0, kTile, kScreenHeight},
                          {WellCellLeft(kRingRight), 0, kTile, kScreenHeight},
                          {top.x, 0, top.w, top.y + top.h},
                          {bottom.x, bottom.y, bottom.w, kScreenHeight - bottom.y}};
    for (Area wall : walls)
        EXPECT_GT(Mean(bg, wall).first.Light(), field + 40) << "wall at x " << wall.x << " y " << wall.y;
    const Area preview = WellArea(kPreviewColumn, kPreviewRow, kBlockSize, kBlockSize);
    EXPECT_LT(Mean(bg, preview).first.Light(), 40) << "preview cells";
    // Searches the 44 pixel rows directly above the preview, starting 12 pixels to its left.
    EXPECT_GT(BrightPixels(bg, {preview.x - 12, preview.y - 44, 88, 44}, 120), 40) << "the NEXT label above the preview";
}

TEST(FlipdropOverlay, PanelIsOpaqueAndTheFieldShowsAroundIt) {
    using namespace flipdrop;
    const Picture go = LoadPng(kRoot / "flipdrop" / kWaitOverlayPath);
    ASSERT_EQ(go.width, kScreenWidth);
    ASSERT_EQ(go.height, kScreenHeight);
    int seeThrough = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // What these limits leave is the 512 by 352 rectangle at (64, 64), the same one
            // searched for lettering at the end of the test.
            const bool margin = x < 64 || x >= 576 || y < 64 || y >= 416;
            if (margin) {
                EXPECT_TRUE(go.Transparent(x, y)) << x << "," << y;
            }
            seeThrough += go.Transparent(x, y);
            // Stops at the first bad pixel; a misplaced panel would otherwise report thousands of
            // failures.
            if (::testing::Test::HasFailure()) return;
        }
    EXPECT_GT(seeThrough, kScreenWidth * kScreenHeight / 2);
    // The next block and the final numbers stay in sight while waiting.
    const Area numbers = {static_cast<int>(kTextX), static_cast<int>(kScoreTextY),
                          kScreenWidth - static_cast<int>(kTextX),
                          static_cast<int>(kLinesTextY - kScoreTextY + kTextScale * platform::kGlyphHeight)};
    for (Area kept : {WellArea(kPreviewColumn, kPreviewRow, kBlockSize, kBlockSize), numbers})
        for (int y = kept.y; y < kept.y + kept.h; ++y)
            for (int x = kept.x; x < kept.x + kept.w; ++x) ASSERT_TRUE(go.Transparent(x, y)) << x << "," << y;
    EXPECT_FALSE(go.Transparent(kScreenWidth / 2, kScreenHeight / 2));
    // The panel may be slightly translucent, but not so much that the field disturbs the text.
    EXPECT_GT(go.At(kScreenWidth / 2, kScreenHeight / 2).a, 200);
    EXPECT_GT(BrightPixels(go, {64, 64, 512, 352}, 150), 1000) << "the panel carries the name and the keys";
}

struct Wave {
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;
    // Samples divided by rate is the playing time for one channel, the layout the sound test
    // demands.
    double Seconds() const { return double(samples.size()) / rate; }
    int Peak() const {
        int peak = 0;
        // As an int, the magnitude of the lowest sample, 32768, fits; in 16 bits it would not.
        for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
        return peak;
    }
    // Rough pitch: half the zero crossings per second.
    double CrossingHz() const {
        int crossings = 0;
        for (std::size_t i = 1; i < samples.size(); ++i)
            crossings += (samples[i - 1] < 0) != (samples[i] < 0);
        // A wave crosses zero twice a cycle: 440 crossings in half a second make 440 Hz. Zero
        // samples count as positive.
        return crossings / 2.0 / Seconds();
    }
};

Wave LoadWav(const std::filesystem::path& path) {
    Wave w;
    const std::vector<uint8_t> b = ReadBytes(path);
    // 44 bytes hold the RIFF header, a 16-byte format chunk and an empty data chunk. The size is
    // tested first so that the comparisons stay inside the buffer.
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        ADD_FAILURE() << path << ": no RIFF WAVE header";
        return w;
    }
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8) << path << ": RIFF size";
    bool haveFormat = false;
    // Chunks start after the 12 bytes of RIFF, size and WAVE. Each has a 4-byte name and a 4-byte
    // size, so fewer than 8 bytes left ends the walk; chunks with other names are skipped.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const uint32_t size = Le(b, at + 4, 4);
        // Tested before the contents are used, so the sample loop below cannot run past the file.
        if (at + 8 + size > b.size()) {
            ADD_FAILURE() << path << ": chunk " << id << " runs past the end";
            return w;
        }
        if (id == "fmt ") {
            EXPECT_EQ(Le(b, at + 8, 2), 1u) << "PCM";
            w.channels = int(Le(b, at + 10, 2));
            w.rate = int(Le(b, at + 12, 4));
            w.bits = int(Le(b, at + 22, 2));
            // For mono 16-bit sound at 22050 Hz this is 44100 bytes a second, and the block align
            // below is 2.
            EXPECT_EQ(Le(b, at + 16, 4), uint32_t(w.rate * w.channels * w.bits / 8)) << "byte rate";
            EXPECT_EQ(Le(b, at + 20, 2), uint32_t(w.channels * w.bits / 8)) << "block align";
            haveFormat = true;
        } else if (id == "data") {
            EXPECT_TRUE(haveFormat) << "fmt before data";
            // The 16-bit cast restores the sign: bytes FF FF become -1. An odd last byte is
            // ignored.
            for (uint32_t i = 0; i + 1 < size; i += 2) w.samples.push_back(int16_t(Le(b, at + 8 + i, 2)));
        }
        // RIFF pads chunks to an even length without counting the pad byte: a chunk of size 5
        // moves at by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return w;
}

TEST(FlipdropSounds, AreShortQuietDistinctPcm) {
    struct Cue {
        const char* file;
        double shortest, longest;  // seconds
    };
    // The order matters: the comparisons at the end use waves by index, with place at 0, flip at 1
    // and row at 2.
    const Cue cues[] = {{flipdrop::kPlaceSoundPath, 0.05, 0.12},
                        {flipdrop::kFlipSoundPath, 0.11, 0.20},
                        {flipdrop::kRowSoundPath, 0.30, 0.50}};
    std::vector<Wave> waves;
    for (const Cue& cue : cues) {
        SCOPED_TRACE(cue.file);
        const Wave w = LoadWav(kRoot / "flipdrop" / cue.file);
        // Has to be fatal, since front() and back() below need at least one sample.
        ASSERT_FALSE(w.samples.empty());
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
        EXPECT_GE(w.Seconds(), cue.shortest);
        EXPECT_LE(w.Seconds(), cue.longest);
        // Peak near -6 dBFS: between -9 and -3.
        EXPECT_GT(w.Peak(), int(32767 * 0.35));
        // The two limits come to 11468 and 23264.
        EXPECT_LT(w.Peak(), int(32767 * 0.71));
        // Faded in and out: the ends are near silence, so starting or stopping never clicks.
        EXPECT_LT(std::abs(int(w.samples.front())), w.Peak() / 50);
        // With a peak of 16000 the last sample must stay below 320.
        EXPECT_LT(std::abs(int(w.samples.back())), w.Peak() / 50);
        waves.push_back(w);
    }
    ASSERT_EQ(waves.size(), 3u);
    // Requires more than an octave between them: a thud at 100 Hz needs a flick above 200 Hz.
    EXPECT_LT(waves[0].CrossingHz() * 2, waves[1].CrossingHz()) << "the thud sits well below the flick";
    EXPECT_LT(waves[0].CrossingHz() * 2, waves[2].CrossingHz()) << "the thud sits well below the chime";
    EXPECT_LT(waves[1].Seconds() + 0.1, waves[2].Seconds()) << "the chime outlasts the flick";
}

// ---- piecedrop ----

struct Bmp {
    int width = 0, height = 0;
    std::vector<Rgba> px;  // top row first
    Rgba At(int x, int y) const { return px.at(std::size_t(y) * width + x); }
};

TEST(PiecedropBlocks, ThreeCellsOf24BitBmpWithBlackGaps) {
    constexpr int kCell = piecedrop::kStartCellSize;
    constexpr int kWidth = piecedrop::kBlockFrameCount * kCell;
    const std::vector<uint8_t> b = ReadBytes(kRoot / "piecedrop" / piecedrop::kBlockPicturePath);
    // The 14-byte file header and the 40-byte info header, which are read with plain offsets
    // below.
    ASSERT_GE(b.size(), 54u);
    ASSERT_EQ(b[0], 'B');
    ASSERT_EQ(b[1], 'M');
    EXPECT_EQ(Le(b, 2, 4), b.size());
    const uint32_t dataAt = Le(b, 10, 4);
    EXPECT_EQ(Le(b, 14, 4), 40u) << "BITMAPINFOHEADER";
    Bmp bmp;
    bmp.width = int(Le(b, 18, 4));
    // Read as signed because a BMP marks rows stored top-down with a negative height; both orders
    // are accepted.
    const int32_t height = int32_t(Le(b, 22, 4));
    ASSERT_EQ(bmp.width, kWidth);
    ASSERT_EQ(std::abs(height), kCell);
    bmp.height = kCell;
    EXPECT_EQ(Le(b, 26, 2), 1u) << "planes";
    ASSERT_EQ(Le(b, 28, 2), 24u) << "bits per pixel";
    ASSERT_EQ(Le(b, 30, 4), 0u) << "uncompressed";
    // Rows are padded to a multiple of 4 bytes: 30 pixels are 90 bytes, stored as 92.
    const std::size_t rowBytes = (kWidth * 3 + 3) / 4 * 4;
    // The pixel loop indexes b without bounds checks and depends on this exact size.
    ASSERT_EQ(b.size(), dataAt + rowBytes * kCell);
    for (int y = 0; y < kCell; ++y) {
        // For a bottom-up file, screen row 0 is the last stored row. The three bytes of a pixel
        // are blue, green, red, so they are swapped on the way into bmp.px.
        const std::size_t row = dataAt + rowBytes * std::size_t(height > 0 ? kCell - 1 - y : y);
        for (int x = 0; x < kWidth; ++x)
            bmp.px.push_back({b[row + 3 * x + 2], b[row + 3 * x + 1], b[row + 3 * x]});
    }
    std::array<Rgba, piecedrop::kBlockFrameCount> means;
    for (int cell = 0; cell < piecedrop::kBlockFrameCount; ++cell) {
        long r = 0, g = 0, bl = 0;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const Rgba p = bmp.At(cell * kCell + x, y);
                const bool black = p.r == 0 && p.g == 0 && p.b == 0;
                const bool gap = x == 0 || y == 0 || x == kCell - 1 || y == kCell - 1;
                // Works both ways: the one-pixel outline of a cell must be pure black, and no
                // pixel inside it may be.
                EXPECT_EQ(black, gap) << "cell " << cell << " pixel " << x << "," << y;
                if (::testing::Test::HasFailure()) return;
                r += p.r, g += p.g, bl += p.b;
            }
        // The black outline is part of the mean and lowers it. In a 20-pixel cell 324 of 400
        // pixels are filled, so pure white averages 206; the brightness limit below has to be read
        // with that in mind.
        means[cell] = {int(r / (kCell * kCell)), int(g / (kCell * kCell)), int(bl / (kCell * kCell))};
    }
    const Rgba piece = means[piecedrop::kPieceFrame], settled = means[piecedrop::kSettledFrame];
    const Rgba marked = means[piecedrop::kMarkedFrame];
    EXPECT_GT(Distance(piece, settled), 120) << "moving piece and settled blocks differ";
    EXPECT_GT(marked.Light(), 180) << "a row about to go flashes bright";
    EXPECT_GT(marked.Light(), piece.Light() + 20);
    EXPECT_GT(marked.Light(), settled.Light() + 20);
}

TEST(PiecedropBackground, FramesTheWellAndKeepsTheTextGroundPlain) {
    using namespace piecedrop;
    const Picture bg = LoadPng(kRoot / "piecedrop" / kBackgroundPath);
    ASSERT_EQ(bg.width, kScreenWidth);
    ASSERT_EQ(bg.height, kScreenHeight);
    // The longest text: a label and ten digits.
    const int textWidth = int(std::strlen(kScoreLabel) + 10) * platform::kGlyphWidth;
    for (int top : {kScoreTextY, kLevelTextY, kLinesTextY})
        ExpectPlainDark(bg, {kTextX, top, textWidth, platform::kGlyphHeight}, "score, level and lines text");
    ExpectPlainDark(bg, {kTextX, kBannerY, int(std::strlen(kGameOverBanner)) * platform::kGlyphWidth, platform::kGlyphHeight},
                    "game-over banner");
    // right is the left edge of the column after the last play column, so right - left is the full
    // play width.
    const int left = WellCellLeft(kFirstPlayColumn), right = WellCellLeft(kLastPlayColumn + 1);
    const int well = Mean(bg, {left, WellCellTop(kFirstCountedRow), right - left,
                               WellCellTop(kLastPlayRow) - WellCellTop(kFirstCountedRow)}).first.Light();
    EXPECT_LT(well, 40);
    const int previewSize = kBoxSize * kStartCellSize;
    EXPECT_LT(Mean(bg, {kPreviewX, kPreviewY, previewSize, previewSize}).first.Light(), 40) << "preview box";
    // Each strip is 4 pixels wide and stays 2 pixels clear of the play columns, so the border is
    // measured without its inner edge.
    for (int x : {left - 6, right + 2}) EXPECT_GT(Mean(bg, {x, 0, 4, 456}).first.Light(), well + 50) << "border at x " << x;
}

using BoxCells = std::set<std::pair<int, int>>;

// Moves the cells so that the smallest x and y are 0, which makes equal shapes compare equal
// wherever they sit in the box. The start value of 99 only has to exceed the box coordinates.
BoxCells Normalised(const BoxCells& cells) {
    int minX = 99, minY = 99;
    for (auto [x, y] : cells) minX = std::min(minX, x), minY = std::min(minY, y);
    BoxCells out;
    for (auto [x, y] : cells) out.insert({x - minX, y - minY});
    return out;
}

// Clockwise on screen, where y grows downwards.
BoxCells Clockwise(const BoxCells& cells) {
    BoxCells out;
    // With y growing downwards, (1, 0) on the right goes to (0, 1) below. The negative x values
    // this makes are shifted away by Normalised.
    for (auto [x, y] : cells) out.insert({-y, x});
    return Normalised(out);
}

// Flood fill from the first cell; cells touching only at a corner do not count as joined. The set
// must not be empty, which the caller ensures by asserting four cells first.
bool Connected(const BoxCells& cells) {
    BoxCells seen = {*cells.begin()};
    std::vector<std::pair<int, int>> todo = {*cells.begin()};
    while (!todo.empty()) {
        // Copies the cell, so x and y stay valid after pop_back.
        auto [x, y] = todo.back();
        todo.pop_back();
        for (auto n : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}})
            if (cells.count(n) && seen.insert(n).second) todo.push_back(n);
    }
    return seen.size() == cells.size();
}

TEST(PiecedropShapes, SevenTetrominoesTurningClockwise) {
    using namespace piecedrop;
    const std::vector<uint8_t> b = ReadBytes(kRoot / "piecedrop" / kShapeFilePath);
    ASSERT_EQ(b.size(), 4u * kShapeFileValues);
    std::array<std::array<BoxCells, kRotationCount>, kShapeCount> shapes;
    std::size_t at = 0;
    uint32_t largest = 0;
    // The game's own iteration gives the order of the values, and at moves on 4 bytes per call, so
    // the file is read strictly in sequence.
    ForEachShapeFileValue([&](int s, int r, int dx, int dy) {
        const uint32_t v = Le(b, at, 4);
        at += 4;
        largest = std::max(largest, v);
        if (v == kFilledBoxCell) shapes[s][r].insert({dx, dy});
    });
    ASSERT_LE(largest, 1u) << "cells hold 0 or 1";
    std::set<BoxCells> distinct;
    for (int s = 0; s < kShapeCount; ++s) {
        for (int r = 0; r < kRotationCount; ++r) {
            SCOPED_TRACE("shape " + std::to_string(s) + " rotation " + std::to_string(r));
            ASSERT_EQ(shapes[s][r].size(), 4u);
            EXPECT_TRUE(Connected(shapes[s][r]));
            // The modulo also checks that the last rotation turns back into the first. Both sides
            // are normalised, since a turned piece may sit elsewhere in the box.
            EXPECT_EQ(Normalised(shapes[s][(r + 1) % kRotationCount]), Clockwise(shapes[s][r]));
        }
        const BoxCells flat = Normalised(shapes[s][0]);
        int width = 0, height = 0;
        for (auto [x, y] : flat) width = std::max(width, x + 1), height = std::max(height, y + 1);
        // The 2 by 2 square has no long side, so it is exempt.
        if (width != 2 || height != 2) {
            EXPECT_GT(width, height) << "rotation 0 of shape " << s << " lies flat";
        }
        // All four turns of a shape, in one canonical form, tell the seven shapes apart.
        BoxCells canonical = flat;
        // Set comparison gives the smallest of the four turns, the same one whichever rotation is
        // stored first. Mirror images are not merged, so a left-handed and a right-handed piece
        // count as two shapes.
        BoxCells turned = flat;
        for (int turn = 1; turn < 4; ++turn) {
            turned = Clockwise(turned);
            canonical = std::min(canonical, turned);
        }
        distinct.insert(canonical);
    }
    EXPECT_EQ(distinct.size(), std::size_t{kShapeCount}) << "seven different shapes";
}

} // namespace
