// The window, pictures as textures, the built-in font, and presenting at the chosen pace.
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>

struct ImageData {
    SDL_Texture* texture = nullptr;
    std::vector<platform::CellRect> cells;

    ~ImageData() {
        // The renderer frees its textures when it goes; an image outliving it has none left.
        if (sdl::renderer && texture) SDL_DestroyTexture(texture);
    }
};

namespace {

constexpr const char* kWindowCaption = "Tarnwick Application";
constexpr int kBytesPerPixel = 4;
constexpr int kGlyphCount = platform::kLastGlyph - platform::kFirstGlyph + 1;
constexpr int64_t kNsPerSecond = 1000000000;

SDL_Texture* glyphAtlas = nullptr; // every glyph side by side, white on transparent
float drawScaleX = 1.0f;
float drawScaleY = 1.0f;

platform::SlotSchedule slotSchedule;
platform::RetraceGrid retraceGrid;

// Monotonic nanoseconds, and sleeps to an absolute deadline so that no sleep's overshoot
// adds up across frames.
class MonotonicClock : public platform::Clock {
public:
    int64_t NowNs() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return int64_t{now.tv_sec} * kNsPerSecond + now.tv_nsec;
    }
    void SleepUntilNs(int64_t deadline) override {
        timespec at{};
        at.tv_sec = static_cast<time_t>(deadline / kNsPerSecond);
        at.tv_nsec = static_cast<long>(deadline % kNsPerSecond);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
    }
} monotonicClock;

// A texture of the picture's pixels; blending only when some pixel is not fully opaque,
// so opaque pictures (backgrounds) are plain copies.
SDL_Texture* MakeTexture(const platform::Picture& picture) {
    SDL_Texture* texture = SDL_CreateTexture(sdl::renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, picture.width,
                                             picture.height);
    if (!texture) return nullptr;
    if (SDL_UpdateTexture(texture, nullptr, picture.rgba.data(), picture.width * kBytesPerPixel) !=
        0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    bool opaque = true;
    for (std::size_t i = 3; i < picture.rgba.size() && opaque; i += kBytesPerPixel)
        opaque = picture.rgba[i] == 255;
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return texture;
}

void MakeGlyphAtlas() {
    platform::Picture atlas;
    atlas.width = kGlyphCount * platform::kGlyphWidth;
    atlas.height = platform::kGlyphHeight;
    atlas.rgba.assign(static_cast<std::size_t>(atlas.width * atlas.height * kBytesPerPixel), 0);
    for (int c = platform::kFirstGlyph; c <= platform::kLastGlyph; ++c) {
        const uint8_t* rows = platform::GlyphRows(static_cast<unsigned char>(c));
        if (!rows) continue;
        for (int row = 0; row < platform::kGlyphHeight; ++row)
            for (int column = 0; column < platform::kGlyphWidth; ++column) {
                if (!(rows[row] & (0x80 >> column))) continue;
                const int x = (c - platform::kFirstGlyph) * platform::kGlyphWidth + column;
                uint8_t* pixel = &atlas.rgba[static_cast<std::size_t>((row * atlas.width + x) *
                                                                      kBytesPerPixel)];
                std::fill(pixel, pixel + kBytesPerPixel, uint8_t{255});
            }
    }
    glyphAtlas = MakeTexture(atlas);
    if (!glyphAtlas) ExitWithError(std::string("cannot make the font texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(glyphAtlas, SDL_BLENDMODE_BLEND);
}

// The first pixel row (or column) an edge at v covers: pixels whose centre lies at or past it,
// as a rasteriser does. SDL's software renderer would cut fractions toward zero, which gives
// a seam between the tiles of a picture drawn across y = 0 at a fractional position.
float PixelEdge(float v) { return std::ceil(v - 0.5f); }

SDL_FRect PixelRect(float x, float y, float width, float height) {
    const float left = PixelEdge(x), top = PixelEdge(y);
    return {left, top, PixelEdge(x + width) - left, PixelEdge(y + height) - top};
}

} // namespace

namespace sdl {

void CloseScreen() {
    // Destroying the renderer frees every texture made on it, the glyph atlas too.
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    glyphAtlas = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
}

} // namespace sdl

int OpenScreen(int width, int height, int depth, int refreshHz, int flags) {
    // Always a window: depth and flags ask for nothing else of this platform.
    (void)depth, (void)flags;
    InitialiseDrawing();
    if (sdl::window) {
        SDL_SetWindowSize(sdl::window, width, height);
    } else {
        sdl::window = SDL_CreateWindow(kWindowCaption, SDL_WINDOWPOS_UNDEFINED,
                                       SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_SHOWN);
        if (!sdl::window) ExitWithError(std::string("cannot open a window: ") + SDL_GetError());
        sdl::renderer = SDL_CreateRenderer(sdl::window, -1, 0);
        if (!sdl::renderer)
            ExitWithError(std::string("cannot draw in the window: ") + SDL_GetError());
        MakeGlyphAtlas();
        // Keys only; no text input or input-method work per key.
        SDL_StopTextInput();
        ClearScreen();
        SDL_RenderPresent(sdl::renderer);
    }
    const int64_t opened = monotonicClock.NowNs();
    slotSchedule.Start(opened, refreshHz);
    retraceGrid.Start(opened, refreshHz);
    return 1;
}

TImage ImageFromFile(const String& path, int flags) {
    return TileStripFromFile(path, 0, 0, 0, 1, flags);
}

TImage TileStripFromFile(const String& path, int cellWidth, int cellHeight, int firstCell,
                         int cellCount, int flags) {
    platform::DecodedImage decoded;
    if (!platform::LoadImageCells(path, cellWidth, cellHeight, firstCell, cellCount, flags,
                                  decoded))
        return nullptr;
    if (!sdl::renderer) {
        platform::SetLoadError(path + ": loaded before the screen was opened");
        return nullptr;
    }
    auto image = std::make_shared<ImageData>();
    image->texture = MakeTexture(decoded.picture);
    if (!image->texture) {
        platform::SetLoadError(path + ": cannot make a texture (" + SDL_GetError() + ")");
        return nullptr;
    }
    image->cells = std::move(decoded.cells);
    return image;
}

void PaintImage(const TImage& image, float x, float y, int frame) {
    if (!image || !sdl::renderer || frame < 0 || frame >= static_cast<int>(image->cells.size()))
        return;
    const platform::CellRect& cell = image->cells[static_cast<std::size_t>(frame)];
    const SDL_Rect source{cell.x, cell.y, cell.width, cell.height};
    const SDL_FRect target = PixelRect(x, y, static_cast<float>(cell.width) * drawScaleX,
                                       static_cast<float>(cell.height) * drawScaleY);
    SDL_RenderCopyF(sdl::renderer, image->texture, &source, &target);
}

void PaintText(const String& text, float x, float y) {
    if (!sdl::renderer) return;
    const float advance = static_cast<float>(platform::kGlyphWidth) * drawScaleX;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const float at = x + static_cast<float>(i) * advance;
        if (c >= platform::kFirstGlyph && c <= platform::kLastGlyph) {
            const SDL_Rect source{(c - platform::kFirstGlyph) * platform::kGlyphWidth, 0,
                                  platform::kGlyphWidth, platform::kGlyphHeight};
            const SDL_FRect target =
                PixelRect(at, y, advance, static_cast<float>(platform::kGlyphHeight) * drawScaleY);
            SDL_RenderCopyF(sdl::renderer, glyphAtlas, &source, &target);
        }
    }
}

void SetDrawScale(float sx, float sy) {
    drawScaleX = sx;
    drawScaleY = sy;
}

void ClearScreen() {
    if (!sdl::renderer) return;
    SDL_SetRenderDrawColor(sdl::renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl::renderer);
}

void PresentFrame(int sync) {
    sdl::PumpEvents();
    if (sync == 1)
        retraceGrid.WaitForRetrace(monotonicClock);
    else
        slotSchedule.WaitForSlot(monotonicClock);
    if (sdl::renderer) SDL_RenderPresent(sdl::renderer);
}
