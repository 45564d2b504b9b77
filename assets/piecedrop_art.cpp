// piecedrop's files: the block cells, the background, and the shape file with its seven shapes.
#include "assets/assets.h"
#include "piecedrop/piecedrop.h"
#include "platform/font/glyphs.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>

namespace assets {

namespace {

// The game's own sizes and positions, so that the pictures fit what it draws over them.
using piecedrop::kScreenHeight;
using piecedrop::kScreenWidth;
constexpr int kCell = piecedrop::kStartCellSize;
using piecedrop::kBlockFrameCount; // moving piece and preview, settled block, row about to go

using piecedrop::WellCellLeft;
using piecedrop::WellCellTop;
using piecedrop::kFirstPlayColumn;
using piecedrop::kGameOverRow;
using piecedrop::kLastPlayColumn;
constexpr int kLastRow = piecedrop::kLastPlayRow;

// Where the game draws its texts and its preview.
constexpr int kTextLeft = piecedrop::kTextX;
constexpr int kTextTops[3] = {piecedrop::kScoreTextY, piecedrop::kLevelTextY,
                              piecedrop::kLinesTextY};
constexpr int kPreviewLeft = piecedrop::kPreviewX, kPreviewTop = piecedrop::kPreviewY;
constexpr int kPreviewCells = piecedrop::kBoxSize;
constexpr int kBannerTop = piecedrop::kBannerY;
constexpr int kPanelLeft = 386, kPanelRight = 632;

const Colour kPieceColour = Rgb(250, 186, 52);
const Colour kSettledColour = Rgb(74, 128, 222);
const Colour kFlashColour = Rgb(246, 248, 255);
const Colour kBackdropTop = Rgb(30, 22, 50), kBackdropBottom = Rgb(10, 8, 22);
const Colour kWellColour = Rgb(11, 12, 24), kWellLine = Rgb(22, 25, 42);
const Colour kDangerColour = Rgb(46, 14, 24);
const Colour kPanel = Rgb(48, 42, 84), kPillar = Rgb(96, 100, 138);
const Colour kTextGround = Rgb(7, 7, 15);
const Colour kGold = Rgb(250, 204, 110), kWhite = Rgb(255, 255, 255), kShadow = Rgb(0, 0, 0, 200);

// The seven shapes, four rotations each on the 5x5 box, rising rotation turning clockwise
// about box cell (2, 2). Rotation 0 lies flat; 'X' is a filled cell.
using piecedrop::kBoxSize;
constexpr const char* kShapeRows[piecedrop::kShapeCount][kBoxSize] = {
    // I
    {"..... ..X.. ..... ..X..",
     "..... ..X.. ..... ..X..",
     "XXXX. ..X.. XXXX. ..X..",
     "..... ..X.. ..... ..X..",
     "..... ..... ..... ....."},
    // O
    {"..... ..... ..... .....",
     "..... ..... ..... .....",
     ".XX.. .XX.. .XX.. .XX..",
     ".XX.. .XX.. .XX.. .XX..",
     "..... ..... ..... ....."},
    // T
    {"..... ..... ..... .....",
     "..... ..X.. ..X.. ..X..",
     ".XXX. .XX.. .XXX. ..XX.",
     "..X.. ..X.. ..... ..X..",
     "..... ..... ..... ....."},
    // S
    {"..... ..... ..... .....",
     "..... .X... ..... .X...",
     "..XX. .XX.. ..XX. .XX..",
     ".XX.. ..X.. .XX.. ..X..",
     "..... ..... ..... ....."},
    // Z
    {"..... ..... ..... .....",
     "..... ..X.. ..... ..X..",
     ".XX.. .XX.. .XX.. .XX..",
     "..XX. .X... ..XX. .X...",
     "..... ..... ..... ....."},
    // J
    {"..... ..... ..... .....",
     "..... ..X.. .X... ..XX.",
     ".XXX. ..X.. .XXX. ..X..",
     "...X. .XX.. ..... ..X..",
     "..... ..... ..... ....."},
    // L
    {"..... ..... ..... .....",
     "..... .XX.. ...X. ..X..",
     ".XXX. ..X.. .XXX. ..X..",
     ".X... ..X.. ..... ..XX.",
     "..... ..... ..... ....."},
};

bool Filled(int s, int r, int dx, int dy) {
    return kShapeRows[s][dy][r * (kBoxSize + 1) + dx] == 'X';
}

// One block cell: a one-pixel black gap (the transparent colour) around a bevelled block.
void BlockCell(Canvas& c, int left, Colour face, float light, float dark) {
    Bevel(c, left + 1, 1, kCell - 2, kCell - 2, 3, face, light, dark);
    for (int y = 1; y < kCell - 1; ++y) {
        for (int x = left + 1; x < left + kCell - 1; ++x) {
            Colour p = c.Get(x, y);
            // A soft sheen towards the top-left of the face.
            const float dx = float(x - left - 9) / 8.0f, dy = float(y - 8) / 5.0f;
            p = Mix(p, kWhite, 0.22f * std::max(0.0f, 1.0f - dx * dx - dy * dy));
            // Black would be cut out by the mask: keep every block pixel above it.
            p.r = std::max(p.r, 0.04f);
            p.g = std::max(p.g, 0.04f);
            p.b = std::max(p.b, 0.04f);
            c.Set(x, y, p);
        }
    }
    c.Frame(left + 1, 1, kCell - 2, kCell - 2, 1, Shade(face, 0.45f));
}

Canvas BlockCells() {
    Canvas c(kBlockFrameCount * kCell, kCell, Rgb(0, 0, 0));
    BlockCell(c, piecedrop::kPieceFrame * kCell, kPieceColour, 0.45f, 0.45f);
    BlockCell(c, piecedrop::kSettledFrame * kCell, kSettledColour, 0.40f, 0.50f);
    BlockCell(c, piecedrop::kMarkedFrame * kCell, kFlashColour, 0.60f, 0.22f);
    for (int x = 0; x < c.width; ++x)
        for (int y = 0; y < c.height; ++y) {
            const Colour p = c.Get(x, y);
            c.Set(x, y, {p.r, p.g, p.b, 1});
        }
    return c;
}

// A panel with a sunken plain ground inside it.
void Panel(Canvas& c, int x, int y, int w, int h) { Bevel(c, x, y, w, h, 3, kPanel, 0.28f, 0.45f); }

void Inset(Canvas& c, int x, int y, int w, int h, Colour ground) {
    c.FillRect(x, y, w, h, ground);
    c.FillRect(x, y, w, 1, Shade(kPanel, 0.5f));
    c.FillRect(x, y, 1, h, Shade(kPanel, 0.5f));
    c.FillRect(x, y + h - 1, w, 1, Mix(kPanel, kWhite, 0.2f));
    c.FillRect(x + w - 1, y, 1, h, Mix(kPanel, kWhite, 0.2f));
}

void Well(Canvas& c) {
    const int left = WellCellLeft(kFirstPlayColumn), right = WellCellLeft(kLastPlayColumn + 1);
    c.FillRect(left, 0, right - left, kScreenHeight, kWellColour);
    // The visible part of the lowest spawn row: a block left here ends the game.
    c.FillRect(left, 0, right - left, WellCellTop(kGameOverRow + 1), kDangerColour);
    for (int x = kFirstPlayColumn + 1; x <= kLastPlayColumn; ++x)
        c.FillRect(WellCellLeft(x), 0, 1, kScreenHeight, kWellLine);
    for (int y = kGameOverRow + 1; y <= kLastRow; ++y)
        c.FillRect(left, WellCellTop(y), right - left, 1, kWellLine);
    c.FillRect(left, WellCellTop(kGameOverRow + 1) - 1, right - left, 1, Rgb(120, 40, 56));
    // Pillars on both sides, down past the bottom edge where the floor lies.
    constexpr int kPillarWidth = 8;
    Bevel(c, left - kPillarWidth, -4, kPillarWidth, kScreenHeight + 8, 2, kPillar, 0.35f, 0.5f);
    Bevel(c, right, -4, kPillarWidth, kScreenHeight + 8, 2, kPillar, 0.35f, 0.5f);
}

void Backdrop(Canvas& c) {
    for (int y = 0; y < c.height; ++y) {
        const Colour row = Mix(kBackdropTop, kBackdropBottom, float(y) / float(c.height - 1));
        for (int x = 0; x < c.width; ++x) {
            const bool dot = x % 13 == 6 && y % 13 == 6;
            c.Set(x, y, dot ? Mix(row, kWhite, 0.08f) : row);
        }
    }
}

void Texts(Canvas& c) {
    Panel(c, kPanelLeft, 6, kPanelRight - kPanelLeft, 146);
    for (int top : kTextTops) Inset(c, kTextLeft - 7, top - 6, kPanelRight - kTextLeft, 28, kTextGround);
}

void Preview(Canvas& c, const Font& font) {
    constexpr int kBoxPixels = kPreviewCells * kCell;
    Panel(c, kPanelLeft, kPreviewTop - 10, kPanelRight - kPanelLeft, kBoxPixels + 20);
    Inset(c, kPreviewLeft - 3, kPreviewTop - 3, kBoxPixels + 6, kBoxPixels + 6, kWellColour);
    for (int i = 1; i < kPreviewCells; ++i) {
        c.FillRect(kPreviewLeft + i * kCell, kPreviewTop, 1, kBoxPixels, kWellLine);
        c.FillRect(kPreviewLeft, kPreviewTop + i * kCell, kBoxPixels, 1, kWellLine);
    }
    const int labelLeft = kPreviewLeft + kBoxPixels + (kPanelRight - kPreviewLeft - kBoxPixels - font.Width("NEXT", 2)) / 2;
    font.DrawShadowed(c, "NEXT", labelLeft, kPreviewTop + (kBoxPixels - 32) / 2, 2, kGold, kShadow);
}

void BannerStrip(Canvas& c) {
    Panel(c, kPanelLeft, kBannerTop - 13, kPanelRight - kPanelLeft, 42);
    Inset(c, kTextLeft - 7, kBannerTop - 6, kPanelRight - kTextLeft, 28, kTextGround);
}

void Keys(Canvas& c, const Font& font) {
    struct Key {
        const char* key;
        const char* action;
    };
    // Enter acts only once the game is over (a press made earlier waits for that moment), so its
    // action runs on to a second line.
    constexpr Key kKeys[] = {{"Left/Right", "move"},   {"Up/Down", "turn"},
                             {"Space", "fall faster"}, {"Keypad +", "level up"},
                             {"Enter", "new game"},    {"", "after game over"},
                             {"Esc", "quit"}};
    constexpr int kLines = int(std::size(kKeys));
    constexpr int kTop = 372, kKeyRight = 496, kActionLeft = 508, kLineStep = 14, kMargin = 3;
    Panel(c, kPanelLeft, kTop, kPanelRight - kPanelLeft,
          2 * kMargin + (kLines - 1) * kLineStep + platform::kGlyphHeight);
    for (int i = 0; i < kLines; ++i) {
        const int y = kTop + kMargin + i * kLineStep;
        font.DrawShadowed(c, kKeys[i].key, kKeyRight - font.Width(kKeys[i].key, 1), y, 1, kGold, kShadow);
        font.DrawShadowed(c, kKeys[i].action, kActionLeft, y, 1, kWhite, kShadow);
    }
}

// The name, one letter under the other, in the margin left of the well.
void Title(Canvas& c, const Font& font) {
    const std::string name = "PIECEDROP";
    constexpr int kScale = 2, kLetterStep = 34;
    const int left = (WellCellLeft(kFirstPlayColumn) - 8 - 8 * kScale) / 2;
    const int top = (kScreenHeight - kLetterStep * int(name.size())) / 2;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const Colour ink = i < 5 ? kPieceColour : Mix(kSettledColour, kWhite, 0.3f);
        font.DrawShadowed(c, std::string(1, name[i]), left, top + int(i) * kLetterStep, kScale, ink, kShadow);
    }
}

Canvas Background(const Font& font) {
    Canvas c(kScreenWidth, kScreenHeight);
    Backdrop(c);
    Well(c);
    Texts(c);
    Preview(c, font);
    BannerStrip(c);
    Keys(c, font);
    Title(c, font);
    return c;
}

void PutInt32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
}

} // namespace

bool MakePiecedropPictures(const std::filesystem::path& dir, const Font& font) {
    return WriteBmp24(dir / "block.bmp", BlockCells()) &&
           WritePng(dir / "bg.png", Background(font), false);
}

bool MakePiecedropShapes(const std::filesystem::path& gameDir) {
    std::vector<uint8_t> bytes;
    piecedrop::ForEachShapeFileValue([&](int s, int r, int dx, int dy) {
        PutInt32(bytes, Filled(s, r, dx, dy) ? piecedrop::kFilledBoxCell : 0);
    });
    const std::filesystem::path path = gameDir / piecedrop::kShapeFilePath;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) std::cerr << "make_assets: cannot write " << path.string() << "\n";
    return bool(out);
}

} // namespace assets
