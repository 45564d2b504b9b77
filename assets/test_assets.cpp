// Checks of the generated files, read back the way a game depends on them.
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

const std::filesystem::path kRoot = ASSET_ROOT;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le(const std::vector<uint8_t>& b, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
    return v;
}

struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
    int Light() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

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
    pic.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
        return pic;
    }
    pic.width = int(image.width);
    pic.height = int(image.height);
    for (std::size_t i = 0; i < buffer.size(); i += 4)
        pic.px.push_back({buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3]});
    return pic;
}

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
    if (n == 0) return {{}, 0};
    return {{int(r / n), int(g / n), int(b / n)}, n};
}

int Distance(Rgba a, Rgba b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Dark and even, so white text on it reads well.
void ExpectPlainDark(const Picture& p, Area a, const char* what) {
    int lightest = 0, darkest = 255;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x) {
            lightest = std::max(lightest, p.At(x, y).Light());
            darkest = std::min(darkest, p.At(x, y).Light());
        }
    EXPECT_LE(lightest, 40) << what;
    EXPECT_LE(lightest - darkest, 12) << what;
}

int BrightPixels(const Picture& p, Area a, int above) {
    int n = 0;
    for (int y = a.y; y < a.y + a.h; ++y)
        for (int x = a.x; x < a.x + a.w; ++x)
            if (!p.Transparent(x, y) && p.At(x, y).Light() > above) ++n;
    return n;
}

// ---- flipdrop ----

constexpr int kTile = 32;
Area Frame(int n) { return {n % 8 * kTile, n / 8 * kTile, kTile, kTile}; }

TEST(FlipdropTiles, StripHoldsEightFramesForEachCellValue) {
    const Picture st = LoadPng(kRoot / "flipdrop/gfx/st.png");
    ASSERT_EQ(st.width, 256);
    ASSERT_EQ(st.height, 128);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(Mean(st, Frame(n)).second, 0) << "empty frame " << n << " must be see-through";
    for (int n : {8, 16, 24})
        EXPECT_GT(Mean(st, {Frame(n).x + 2, Frame(n).y + 2, 28, 28}).second, 27 * 27) << "frame " << n;
    const Rgba first = Mean(st, Frame(8)).first, second = Mean(st, Frame(16)).first;
    const Rgba wall = Mean(st, Frame(24)).first;
    EXPECT_GT(Distance(first, second), 150) << "the two colours must be told apart at a glance";
    EXPECT_GT(Distance(first, wall), 90);
    EXPECT_GT(Distance(second, wall), 90);
    EXPECT_LT(std::max({wall.r, wall.g, wall.b}) - std::min({wall.r, wall.g, wall.b}), 30) << "walls are grey stone";
    for (int n = 25; n < 32; ++n) EXPECT_EQ(Mean(st, Frame(n)).second, Mean(st, Frame(24)).second);
}

TEST(FlipdropTiles, FlipFramesTurnFromTheOtherColour) {
    const Picture st = LoadPng(kRoot / "flipdrop/gfx/st.png");
    ASSERT_EQ(st.width, 256);
    for (int value : {1, 2}) {
        const Rgba own = Mean(st, Frame(value * 8)).first;
        const Rgba other = Mean(st, Frame((3 - value) * 8)).first;
        const Rgba nearlyOld = Mean(st, Frame(value * 8 + 7)).first;
        const Rgba nearlyNew = Mean(st, Frame(value * 8 + 1)).first;
        EXPECT_LT(Distance(nearlyOld, other), Distance(nearlyOld, own)) << "value " << value << " offset 7";
        EXPECT_LT(Distance(nearlyNew, own), Distance(nearlyNew, other)) << "value " << value << " offset 1";
        // Halfway the tile is seen edge-on: far narrower than at rest.
        EXPECT_LT(Mean(st, Frame(value * 8 + 4)).second * 3, Mean(st, Frame(value * 8)).second);
        for (int k = 1; k < 8; ++k)
            EXPECT_GT(Mean(st, Frame(value * 8 + k)).second, 0) << "value " << value << " offset " << k;
    }
}

TEST(FlipdropBackground, FramesTheWellAndLeavesPlainGroundForTheNumbers) {
    const Picture bg = LoadPng(kRoot / "flipdrop/gfx/bg.png");
    ASSERT_EQ(bg.width, 640);
    ASSERT_EQ(bg.height, 480);
    for (int top : {330, 360, 390}) {
        ExpectPlainDark(bg, {560, top + 2, 80, 28}, "number ground");
        EXPECT_GT(BrightPixels(bg, {456, top, 96, 32}, 120), 40) << "label left of the number at y " << top;
    }
    const int field = Mean(bg, {64, 16, 320, 416}).first.Light();
    EXPECT_LT(field, 40) << "the field is dark under the tiles";
    // The well's frame shows before any wall exists: the stone is lighter than the field.
    for (Area wall : {Area{32, 0, 32, 480}, Area{384, 0, 32, 480}, Area{32, 0, 384, 16}, Area{32, 464, 384, 16}})
        EXPECT_GT(Mean(bg, wall).first.Light(), field + 40) << "wall at x " << wall.x << " y " << wall.y;
    EXPECT_LT(Mean(bg, {448, 144, 64, 64}).first.Light(), 40) << "preview cells";
    EXPECT_GT(BrightPixels(bg, {436, 100, 88, 44}, 120), 40) << "the NEXT label above the preview";
}

TEST(FlipdropOverlay, PanelIsOpaqueAndTheFieldShowsAroundIt) {
    const Picture go = LoadPng(kRoot / "flipdrop/gfx/go.png");
    ASSERT_EQ(go.width, 640);
    ASSERT_EQ(go.height, 480);
    int seeThrough = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool margin = x < 64 || x >= 576 || y < 64 || y >= 416;
            if (margin) {
                EXPECT_TRUE(go.Transparent(x, y)) << x << "," << y;
            }
            seeThrough += go.Transparent(x, y);
            if (::testing::Test::HasFailure()) return;
        }
    EXPECT_GT(seeThrough, 640 * 480 / 2);
    // The next block and the final numbers stay in sight while waiting.
    for (Area kept : {Area{448, 144, 64, 64}, Area{560, 330, 80, 92}})
        for (int y = kept.y; y < kept.y + kept.h; ++y)
            for (int x = kept.x; x < kept.x + kept.w; ++x) ASSERT_TRUE(go.Transparent(x, y)) << x << "," << y;
    EXPECT_FALSE(go.Transparent(320, 240));
    EXPECT_GT(go.At(320, 240).a, 200);
    EXPECT_GT(BrightPixels(go, {64, 64, 512, 352}, 150), 1000) << "the panel carries the name and the keys";
}

struct Wave {
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;
    double Seconds() const { return double(samples.size()) / rate; }
    int Peak() const {
        int peak = 0;
        for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
        return peak;
    }
    // Rough pitch: half the zero crossings per second.
    double CrossingHz() const {
        int crossings = 0;
        for (std::size_t i = 1; i < samples.size(); ++i)
            crossings += (samples[i - 1] < 0) != (samples[i] < 0);
        return crossings / 2.0 / Seconds();
    }
};

Wave LoadWav(const std::filesystem::path& path) {
    Wave w;
    const std::vector<uint8_t> b = ReadBytes(path);
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        ADD_FAILURE() << path << ": no RIFF WAVE header";
        return w;
    }
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8) << path << ": RIFF size";
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const uint32_t size = Le(b, at + 4, 4);
        if (at + 8 + size > b.size()) {
            ADD_FAILURE() << path << ": chunk " << id << " runs past the end";
            return w;
        }
        if (id == "fmt ") {
            EXPECT_EQ(Le(b, at + 8, 2), 1u) << "PCM";
            w.channels = int(Le(b, at + 10, 2));
            w.rate = int(Le(b, at + 12, 4));
            w.bits = int(Le(b, at + 22, 2));
            EXPECT_EQ(Le(b, at + 16, 4), uint32_t(w.rate * w.channels * w.bits / 8)) << "byte rate";
            EXPECT_EQ(Le(b, at + 20, 2), uint32_t(w.channels * w.bits / 8)) << "block align";
            haveFormat = true;
        } else if (id == "data") {
            EXPECT_TRUE(haveFormat) << "fmt before data";
            for (uint32_t i = 0; i + 1 < size; i += 2) w.samples.push_back(int16_t(Le(b, at + 8 + i, 2)));
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

TEST(FlipdropSounds, AreShortQuietDistinctPcm) {
    struct Cue {
        const char* file;
        double shortest, longest;  // seconds
    };
    const Cue cues[] = {{"pl.wav", 0.05, 0.12}, {"cc.wav", 0.11, 0.20}, {"bl.wav", 0.30, 0.50}};
    std::vector<Wave> waves;
    for (const Cue& cue : cues) {
        SCOPED_TRACE(cue.file);
        const Wave w = LoadWav(kRoot / "flipdrop/sfx" / cue.file);
        ASSERT_FALSE(w.samples.empty());
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
        EXPECT_GE(w.Seconds(), cue.shortest);
        EXPECT_LE(w.Seconds(), cue.longest);
        // Peak near -6 dBFS: between -9 and -3.
        EXPECT_GT(w.Peak(), int(32767 * 0.35));
        EXPECT_LT(w.Peak(), int(32767 * 0.71));
        // Faded in and out: the ends are near silence, so starting or stopping never clicks.
        EXPECT_LT(std::abs(int(w.samples.front())), w.Peak() / 50);
        EXPECT_LT(std::abs(int(w.samples.back())), w.Peak() / 50);
        waves.push_back(w);
    }
    ASSERT_EQ(waves.size(), 3u);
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
    const std::vector<uint8_t> b = ReadBytes(kRoot / "piecedrop/gfx/block.bmp");
    ASSERT_GE(b.size(), 54u);
    ASSERT_EQ(b[0], 'B');
    ASSERT_EQ(b[1], 'M');
    EXPECT_EQ(Le(b, 2, 4), b.size());
    const uint32_t dataAt = Le(b, 10, 4);
    EXPECT_EQ(Le(b, 14, 4), 40u) << "BITMAPINFOHEADER";
    Bmp bmp;
    bmp.width = int(Le(b, 18, 4));
    const int32_t height = int32_t(Le(b, 22, 4));
    ASSERT_EQ(bmp.width, 78);
    ASSERT_EQ(std::abs(height), 26);
    bmp.height = 26;
    EXPECT_EQ(Le(b, 26, 2), 1u) << "planes";
    ASSERT_EQ(Le(b, 28, 2), 24u) << "bits per pixel";
    ASSERT_EQ(Le(b, 30, 4), 0u) << "uncompressed";
    const std::size_t rowBytes = (78 * 3 + 3) / 4 * 4;
    ASSERT_EQ(b.size(), dataAt + rowBytes * 26);
    for (int y = 0; y < 26; ++y) {
        const std::size_t row = dataAt + rowBytes * std::size_t(height > 0 ? 25 - y : y);
        for (int x = 0; x < 78; ++x)
            bmp.px.push_back({b[row + 3 * x + 2], b[row + 3 * x + 1], b[row + 3 * x]});
    }
    std::array<Rgba, 3> means;
    for (int cell = 0; cell < 3; ++cell) {
        long r = 0, g = 0, bl = 0;
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 26; ++x) {
                const Rgba p = bmp.At(cell * 26 + x, y);
                const bool black = p.r == 0 && p.g == 0 && p.b == 0;
                const bool gap = x == 0 || y == 0 || x == 25 || y == 25;
                EXPECT_EQ(black, gap) << "cell " << cell << " pixel " << x << "," << y;
                if (::testing::Test::HasFailure()) return;
                r += p.r, g += p.g, bl += p.b;
            }
        means[cell] = {int(r / 676), int(g / 676), int(bl / 676)};
    }
    EXPECT_GT(Distance(means[0], means[1]), 120) << "moving piece and settled blocks differ";
    EXPECT_GT(means[2].Light(), 180) << "a row about to go flashes bright";
    EXPECT_GT(means[2].Light(), means[0].Light() + 20);
    EXPECT_GT(means[2].Light(), means[1].Light() + 20);
}

TEST(PiecedropBackground, FramesTheWellAndKeepsTheTextGroundPlain) {
    const Picture bg = LoadPng(kRoot / "piecedrop/gfx/bg.png");
    ASSERT_EQ(bg.width, 640);
    ASSERT_EQ(bg.height, 480);
    for (int top : {20, 73, 125}) ExpectPlainDark(bg, {400, top, 17 * 8, 16}, "score, level and lines text");
    ExpectPlainDark(bg, {400, 333, 12 * 8, 16}, "game-over banner");
    const int well = Mean(bg, {82, 14, 260, 442}).first.Light();
    EXPECT_LT(well, 40);
    EXPECT_LT(Mean(bg, {393, 170, 130, 130}).first.Light(), 40) << "preview box";
    for (int x : {76, 344}) EXPECT_GT(Mean(bg, {x, 0, 4, 456}).first.Light(), well + 50) << "border at x " << x;
}

// The shape file: value at 560 dy + 112 dx + 16 s + 4 r.
using Cells = std::set<std::pair<int, int>>;

Cells Normalised(const Cells& cells) {
    int minX = 99, minY = 99;
    for (auto [x, y] : cells) minX = std::min(minX, x), minY = std::min(minY, y);
    Cells out;
    for (auto [x, y] : cells) out.insert({x - minX, y - minY});
    return out;
}

// Clockwise on screen, where y grows downwards.
Cells Clockwise(const Cells& cells) {
    Cells out;
    for (auto [x, y] : cells) out.insert({-y, x});
    return Normalised(out);
}

bool Connected(const Cells& cells) {
    Cells seen = {*cells.begin()};
    std::vector<std::pair<int, int>> todo = {*cells.begin()};
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        for (auto n : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}})
            if (cells.count(n) && seen.insert(n).second) todo.push_back(n);
    }
    return seen.size() == cells.size();
}

TEST(PiecedropShapes, SevenTetrominoesTurningClockwise) {
    const std::vector<uint8_t> b = ReadBytes(kRoot / "piecedrop/block/blocks.txt");
    ASSERT_EQ(b.size(), 2800u);
    std::array<std::array<Cells, 4>, 7> shapes;
    for (int dy = 0; dy < 5; ++dy)
        for (int dx = 0; dx < 5; ++dx)
            for (int s = 0; s < 7; ++s)
                for (int r = 0; r < 4; ++r) {
                    const uint32_t v = Le(b, std::size_t(560 * dy + 112 * dx + 16 * s + 4 * r), 4);
                    ASSERT_LE(v, 1u) << "cells hold 0 or 1";
                    if (v == 1) shapes[s][r].insert({dx, dy});
                }
    std::set<Cells> distinct;
    for (int s = 0; s < 7; ++s) {
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE("shape " + std::to_string(s) + " rotation " + std::to_string(r));
            ASSERT_EQ(shapes[s][r].size(), 4u);
            EXPECT_TRUE(Connected(shapes[s][r]));
            EXPECT_EQ(Normalised(shapes[s][(r + 1) % 4]), Clockwise(shapes[s][r]));
        }
        const Cells flat = Normalised(shapes[s][0]);
        int width = 0, height = 0;
        for (auto [x, y] : flat) width = std::max(width, x + 1), height = std::max(height, y + 1);
        if (width != 2 || height != 2) {
            EXPECT_GT(width, height) << "rotation 0 of shape " << s << " lies flat";
        }
        // All four turns of a shape, in one canonical form, tell the seven shapes apart.
        Cells canonical = flat;
        Cells turned = flat;
        for (int turn = 1; turn < 4; ++turn) {
            turned = Clockwise(turned);
            canonical = std::min(canonical, turned);
        }
        distinct.insert(canonical);
    }
    EXPECT_EQ(distinct.size(), 7u) << "seven different shapes";
}

} // namespace
