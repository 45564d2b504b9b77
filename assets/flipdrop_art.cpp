// flipdrop's pictures: the tile strip, the background with its well and panels, the wait overlay.
#include "assets/assets.h"
#include "flipdrop/flipdrop.h"
#include "platform/font/glyphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets {

namespace {

// The game's own sizes and positions, so that the pictures fit what it draws over them.
using flipdrop::kScreenHeight;
using flipdrop::kScreenWidth;
constexpr int kTile = flipdrop::kTileSize;
using flipdrop::kFramesPerValue;
constexpr int kCellValues = flipdrop::kTileStripCells / kFramesPerValue; // empty, 2 colours, wall
using flipdrop::kFirstColour;
using flipdrop::kSecondColour;
using flipdrop::kWall;

using flipdrop::WellCellLeft;
using flipdrop::WellCellTop;

// The game's score, level and lines numbers, and the labels right-aligned before them.
constexpr int kTextScale = static_cast<int>(flipdrop::kTextScale);
constexpr int kNumberLeft = static_cast<int>(flipdrop::kTextX);
constexpr int kNumberTops[3] = {static_cast<int>(flipdrop::kScoreTextY),
                                static_cast<int>(flipdrop::kLevelTextY),
                                static_cast<int>(flipdrop::kLinesTextY)};
constexpr const char* kNumberLabels[3] = {"SCORE", "LEVEL", "LINES"};
constexpr int kLabelRight = kNumberLeft - platform::kGlyphWidth;

const Colour kOrange = Rgb(242, 138, 36);
const Colour kBlue = Rgb(48, 130, 236);
const Colour kStone = Rgb(116, 118, 128);
const Colour kBackdropTop = Rgb(24, 28, 52), kBackdropBottom = Rgb(9, 10, 24);
const Colour kWellFloor = Rgb(12, 14, 27), kWellLine = Rgb(26, 30, 50);
const Colour kPanel = Rgb(42, 48, 82);
const Colour kNumberGround = Rgb(7, 8, 16);
const Colour kGold = Rgb(250, 204, 110), kShadow = Rgb(0, 0, 0, 200);
const Colour kWhite = Rgb(255, 255, 255);

Colour TileColour(int value) { return value == kFirstColour ? kOrange : kBlue; }

// Deterministic grain for the stone, so a rebuild makes the same picture.
float Grain(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// A glossy, bevelled tile with rounded corners; the corners stay transparent.
Canvas ColourTile(Colour base) {
    Canvas t(kTile, kTile);
    constexpr int kBevel = 3;
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const bool corner = (x == 0 || x == kTile - 1) && (y == 0 || y == kTile - 1);
            if (corner) continue;
            const bool outline = x == 0 || y == 0 || x == kTile - 1 || y == kTile - 1;
            if (outline) {
                t.Set(x, y, Shade(base, 0.32f));
                continue;
            }
            const int fromLit = std::min(x, y) - 1, fromDark = std::min(kTile - 2 - x, kTile - 2 - y);
            const float t01 = float(y) / float(kTile - 1);
            Colour p = Shade(base, 1.10f - 0.22f * t01);
            if (fromLit < kBevel && fromLit <= fromDark) p = Mix(base, kWhite, 0.45f - 0.08f * float(fromLit));
            else if (fromDark < kBevel) p = Shade(base, 0.55f + 0.06f * float(fromDark));
            // Soft highlight near the top-left of the face.
            const float dx = (float(x) - 11.0f) / 7.0f, dy = (float(y) - 9.0f) / 3.5f;
            const float glow = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            p = Mix(p, kWhite, 0.35f * glow);
            t.Set(x, y, p);
        }
    }
    return t;
}

// Grey stone block, bevelled, with a fine grain.
Canvas WallTile() {
    Canvas t(kTile, kTile);
    Bevel(t, 0, 0, kTile, kTile, 3, kStone, 0.35f, 0.45f);
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const float grain = 0.90f + 0.16f * Grain(x, y);
            t.Set(x, y, Shade(t.Get(x, y), grain));
        }
    }
    t.Frame(0, 0, kTile, kTile, 1, Shade(kStone, 0.30f));
    // A shallow groove across the face, as if the stone were cut in two courses.
    for (int x = 4; x < kTile - 4; ++x) {
        t.Set(x, 15, Shade(kStone, 0.62f));
        t.Set(x, 16, Mix(kStone, kWhite, 0.18f));
    }
    return t;
}

// One step of a tile turning about its vertical axis from `from` into `to`.
// progress 0 is all `from`, 1 all `to`; the face narrows to an edge halfway and widens again.
Canvas TurningTile(const Canvas& fromFace, const Canvas& toFace, Colour from, Colour to,
                   float progress) {
    Canvas t(kTile, kTile);
    const float turn = std::cos(progress * std::numbers::pi_v<float>);
    const int width = std::max(4, int(std::lround(std::fabs(turn) * kTile)));
    const Canvas& face = turn >= 0 ? fromFace : toFace;
    const Colour own = turn >= 0 ? from : to;
    // Each face keeps its own colour, warmed or cooled a little towards the one it turns into.
    const Colour tint = Mix(own, Mix(from, to, progress), 0.35f);
    const float light = 0.70f + 0.30f * std::fabs(turn);  // a face seen edge-on catches less light
    const int left = (kTile - width) / 2;
    for (int x = 0; x < width; ++x) {
        const int sourceX = std::min(kTile - 1, (2 * x + 1) * kTile / (2 * width));
        for (int y = 0; y < kTile; ++y) {
            Colour p = face.Get(sourceX, y);
            if (p.a == 0) continue;
            // Recolour the face towards the blend, keeping its bevel and highlight.
            const float shading = (p.r + p.g + p.b) / std::max(0.05f, own.r + own.g + own.b);
            p = {tint.r * shading, tint.g * shading, tint.b * shading, p.a};
            t.Set(left + x, y, Shade(p, light));
        }
    }
    return t;
}

Canvas TileStrip() {
    Canvas strip(kFramesPerValue * kTile, kCellValues * kTile);  // value 0 stays transparent
    const Canvas wall = WallTile();
    for (int k = 0; k < kFramesPerValue; ++k) strip.Paste(wall, k * kTile, kWall * kTile);
    for (int value : {kFirstColour, kSecondColour}) {
        const int other = value == kFirstColour ? kSecondColour : kFirstColour;
        const Canvas own = ColourTile(TileColour(value)), previous = ColourTile(TileColour(other));
        strip.Paste(own, 0, value * kTile);
        // Offset k is drawn k / 8 of the way before the flip ends: 7 is nearly the old colour.
        for (int k = 1; k < kFramesPerValue; ++k) {
            const float progress = float(kFramesPerValue - k) / float(kFramesPerValue);
            strip.Paste(TurningTile(previous, own, TileColour(other), TileColour(value), progress),
                        k * kTile, value * kTile);
        }
    }
    return strip;
}

void Backdrop(Canvas& c) {
    for (int y = 0; y < c.height; ++y) {
        const Colour row = Mix(kBackdropTop, kBackdropBottom, float(y) / float(c.height - 1));
        for (int x = 0; x < c.width; ++x) {
            // A faint diamond lattice keeps the large areas from looking flat.
            const bool lattice = (x + y) % 24 == 0 || (x - y + 480) % 24 == 0;
            c.Set(x, y, lattice ? Mix(row, kWhite, 0.035f) : row);
        }
    }
}

// An empty slot: dark floor with a thin sunken edge.
void Slot(Canvas& c, int x, int y, Colour floor) {
    c.FillRect(x, y, kTile, kTile, floor);
    c.FillRect(x, y, kTile, 1, Shade(floor, 0.6f));
    c.FillRect(x, y, 1, kTile, Shade(floor, 0.6f));
    c.FillRect(x, y + kTile - 1, kTile, 1, kWellLine);
    c.FillRect(x + kTile - 1, y, 1, kTile, kWellLine);
}

void Well(Canvas& c) {
    for (int y = flipdrop::kFieldTop; y <= flipdrop::kFieldBottom; ++y)
        for (int x = flipdrop::kFieldLeft; x <= flipdrop::kFieldRight; ++x)
            Slot(c, WellCellLeft(x), WellCellTop(y), kWellFloor);
    // The floor-colour row: a hatched ledge, until removed rows repaint it.
    const int floorTop = WellCellTop(flipdrop::kFloorRow);
    for (int y = floorTop; y < floorTop + kTile; ++y) {
        for (int x = WellCellLeft(flipdrop::kFieldLeft); x < WellCellLeft(flipdrop::kFieldRight + 1); ++x) {
            const bool stripe = ((x + y) / 6) % 2 == 0;
            c.Set(x, y, stripe ? Rgb(40, 36, 56) : Rgb(30, 27, 42));
        }
    }
    c.FillRect(WellCellLeft(flipdrop::kFieldLeft), floorTop, WellCellLeft(flipdrop::kFieldRight + 1) - WellCellLeft(flipdrop::kFieldLeft), 2,
               Rgb(70, 64, 96));
    // The wall ring, as the wall tiles will draw it once a game starts.
    const Canvas wall = WallTile();
    for (int y = flipdrop::kRingTop; y <= flipdrop::kRingBottom; ++y) {
        c.Paste(wall, WellCellLeft(flipdrop::kRingLeft), WellCellTop(y));
        c.Paste(wall, WellCellLeft(flipdrop::kRingRight), WellCellTop(y));
    }
    for (int x = flipdrop::kRingLeft; x <= flipdrop::kRingRight; ++x) {
        c.Paste(wall, WellCellLeft(x), WellCellTop(flipdrop::kRingTop));
        c.Paste(wall, WellCellLeft(x), WellCellTop(flipdrop::kRingBottom));
    }
}

void PreviewBox(Canvas& c, const Font& font) {
    const int left = WellCellLeft(flipdrop::kPreviewColumn), top = WellCellTop(flipdrop::kPreviewRow);
    const int size = flipdrop::kBlockSize * kTile;
    constexpr int kMargin = 12, kLabelHeight = 36;
    Bevel(c, left - kMargin, top - kMargin - kLabelHeight, size + 2 * kMargin,
          size + 2 * kMargin + kLabelHeight, 3, kPanel, 0.30f, 0.45f);
    const std::string label = "NEXT";
    font.DrawShadowed(c, label, left + (size - font.Width(label, kTextScale)) / 2,
                      top - kMargin - kLabelHeight + 6, kTextScale, kGold, kShadow);
    c.FillRect(left - 4, top - 4, size + 8, size + 8, Shade(kWellFloor, 0.7f));
    for (int dy = 0; dy < flipdrop::kBlockSize; ++dy)
        for (int dx = 0; dx < flipdrop::kBlockSize; ++dx) Slot(c, left + dx * kTile, top + dy * kTile, kWellFloor);
}

void NumberPanel(Canvas& c, const Font& font) {
    constexpr int kLeft = 456, kTop = 318, kBottom = 430;
    Bevel(c, kLeft, kTop, kScreenWidth - kLeft + 4, kBottom - kTop, 3, kPanel, 0.30f, 0.45f);
    // Plain dark ground under the white numbers, out to the window's edge.
    c.FillRect(kNumberLeft - 4, kTop + 4, kScreenWidth - kNumberLeft + 4, kBottom - kTop - 8,
               kNumberGround);
    for (int i = 0; i < 3; ++i) {
        const std::string label = kNumberLabels[i];
        font.DrawShadowed(c, label, kLabelRight - font.Width(label, kTextScale), kNumberTops[i],
                          kTextScale, kGold, kShadow);
    }
}

void Title(Canvas& c, const Font& font, int x, int y, int scale) {
    font.DrawShadowed(c, "FLIP", x, y, scale, Mix(kOrange, kWhite, 0.15f), kShadow);
    font.DrawShadowed(c, "DROP", x + font.Width("FLIP", scale), y, scale, Mix(kBlue, kWhite, 0.25f),
                      kShadow);
}

Canvas Background(const Font& font) {
    Canvas c(kScreenWidth, kScreenHeight);
    Backdrop(c);
    Well(c);
    PreviewBox(c, font);
    NumberPanel(c, font);
    Title(c, font, 432, 36, 3);
    return c;
}

Canvas WaitOverlay(const Font& font) {
    Canvas c(kScreenWidth, kScreenHeight);  // transparent: the field shows around the panel
    // Over the middle of the field, clear of the preview and the numbers, which stay readable
    // after a game. Opaque, so every pixel is either fully shown or fully left out.
    constexpr int kLeft = 72, kTop = 112, kWidth = 304, kHeight = 240;
    c.FillRect(kLeft, kTop, kWidth, kHeight, Rgb(12, 14, 30));
    c.Frame(kLeft, kTop, kWidth, kHeight, 3, Rgb(86, 98, 156));
    c.Frame(kLeft + 3, kTop + 3, kWidth - 6, kHeight - 6, 1, Rgb(30, 34, 60));
    constexpr int kTitleScale = 3;
    const int titleWidth = font.Width("FLIPDROP", kTitleScale);
    const int titleLeft = kLeft + (kWidth - titleWidth) / 2;
    Title(c, font, titleLeft, kTop + 18, kTitleScale);
    c.Paste(ColourTile(kOrange), titleLeft - 44, kTop + 26);
    c.Paste(ColourTile(kBlue), titleLeft + titleWidth + 12, kTop + 26);
    c.FillRect(kLeft + 20, kTop + 78, kWidth - 40, 1, Rgb(86, 98, 156));

    struct Key {
        const char* key;
        const char* action;
    };
    constexpr Key kKeys[] = {{"S", "start"},    {"Left/Right", "move"}, {"Up", "turn"},
                             {"Down", "drop"},  {"Esc (hold)", "quit"}};
    constexpr int kKeyRight = kLeft + 164, kActionLeft = kKeyRight + 16, kLineStep = 22;
    for (int i = 0; i < 5; ++i) {
        const int y = kTop + 88 + i * kLineStep;
        font.DrawShadowed(c, kKeys[i].key, kKeyRight - font.Width(kKeys[i].key, 1), y, 1, kGold, kShadow);
        font.DrawShadowed(c, kKeys[i].action, kActionLeft, y, 1, kWhite, kShadow);
    }
    const std::string prompt = "Press S to start";
    font.DrawShadowed(c, prompt, kLeft + (kWidth - font.Width(prompt, 2)) / 2, kTop + kHeight - 42, 2,
                      Rgb(150, 200, 255), kShadow);
    return c;
}

} // namespace

bool MakeFlipdropPictures(const std::filesystem::path& dir, const Font& font) {
    return WritePng(dir / "st.png", TileStrip(), true) &&
           WritePng(dir / "bg.png", Background(font), false) &&
           WritePng(dir / "go.png", WaitOverlay(font), true);
}

} // namespace assets
