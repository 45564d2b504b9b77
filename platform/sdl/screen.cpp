// The window, pictures as textures, the built-in font, and presenting at the chosen pace.
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <sys/prctl.h>

// One texture a frame, so that each frame is drawn the cheapest way its pixels allow.
struct ImageFrame {
    SDL_Texture* texture = nullptr; // null for a frame without a visible pixel
    int width = 0;
    int height = 0;
    bool opaque = false;
};

struct ImageData {
    std::vector<ImageFrame> frames;

    ~ImageData() {
        // The renderer frees its textures when it goes; an image outliving it has none left.
        if (!sdl::renderer) return;
        for (const ImageFrame& frame : frames)
            if (frame.texture) SDL_DestroyTexture(frame.texture);
    }
};

namespace {

constexpr const char* kWindowCaption = "Tarnwick Application";
constexpr int kBytesPerPixel = 4;
constexpr int kGlyphCount = platform::kLastGlyph - platform::kFirstGlyph + 1;
constexpr int64_t kNsPerSecond = 1000000000;
constexpr int64_t kAwakeWaitNs = 200000; // the end of each pacing wait, spent awake

SDL_Texture* glyphAtlas = nullptr; // every glyph side by side, white on transparent
float drawScaleX = 1.0f;
float drawScaleY = 1.0f;

platform::SlotSchedule slotSchedule;
platform::RetraceGrid retraceGrid;
bool clearPending = false;

// Whether a present sends the changed box of the window surface itself. That assumes what
// SDL's software renderer does and no other: it draws straight into the window surface, so
// after a flush the surface holds the frame. Any other renderer (opengl, ...) draws into a
// buffer of its own that only SDL_RenderPresent shows; its window surface stays black.
bool sendsChangedBox = false;
// The format of opaque textures: the window's own where the renderer takes it (a plain copy
// then converts nothing), else ARGB8888, which every renderer takes.
Uint32 opaqueFormat = SDL_PIXELFORMAT_ARGB8888;

// The pixels last sent to the display: a present sends only the box that changed since.
std::vector<uint8_t> shownPixels;
bool fullUpdateWanted = true;

void ClearNow() {
    clearPending = false;
    SDL_SetRenderDrawColor(sdl::renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl::renderer);
}

// The box of the window surface that differs from what the display shows, after all drawing:
// h 0 when nothing does, -1 when that cannot be told (the renderer then presents its own way).
SDL_Rect BoxToSend() {
    if (!sendsChangedBox) return {0, 0, 0, -1};
    SDL_RenderFlush(sdl::renderer);
    SDL_Surface* surface = SDL_GetWindowSurface(sdl::window);
    if (!surface || SDL_MUSTLOCK(surface)) return {0, 0, 0, -1};
    const auto pitch = static_cast<std::size_t>(surface->pitch);
    const std::size_t bytes = pitch * static_cast<std::size_t>(surface->h);
    if (shownPixels.size() != bytes) {
        shownPixels.assign(bytes, 0);
        fullUpdateWanted = true;
    }
    if (fullUpdateWanted) return {0, 0, surface->w, surface->h};
    return platform::ChangedBox(static_cast<const uint8_t*>(surface->pixels), shownPixels.data(),
                                surface->w, surface->h, pitch, surface->format->BytesPerPixel);
}

// Notes the box's pixels as what the display shows; done before the pacing wait, so that
// only the send itself comes after the deadline.
void RememberBox(const SDL_Rect& box) {
    if (box.h <= 0) return;
    SDL_Surface* surface = SDL_GetWindowSurface(sdl::window);
    const auto pitch = static_cast<std::size_t>(surface->pitch);
    const std::size_t pixelBytes = surface->format->BytesPerPixel;
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    for (int y = box.y; y < box.y + box.h; ++y) {
        const std::size_t from = pitch * static_cast<std::size_t>(y) + pixelBytes * box.x;
        std::copy_n(pixels + from, pixelBytes * box.w, shownPixels.data() + from);
    }
}

void ShowBox(const SDL_Rect& box) {
    if (box.h < 0) {
        SDL_RenderPresent(sdl::renderer);
        return;
    }
    fullUpdateWanted = false;
    if (box.h == 0) return; // the display shows this frame already
    SDL_UpdateWindowSurfaceRects(sdl::window, &box, 1);
}

// Does the pending clear, unless this drawing covers it all.
void SettlePendingClear(const SDL_FRect* opaqueTarget) {
    if (!clearPending) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(sdl::renderer, &width, &height);
    if (opaqueTarget && opaqueTarget->x <= 0 && opaqueTarget->y <= 0 &&
        opaqueTarget->x + opaqueTarget->w >= static_cast<float>(width) &&
        opaqueTarget->y + opaqueTarget->h >= static_cast<float>(height)) {
        clearPending = false;
        return;
    }
    ClearNow();
}

// Monotonic nanoseconds, and sleeps to an absolute deadline so that no sleep's overshoot
// adds up across frames.
class MonotonicClock : public platform::Clock {
public:
    int64_t NowNs() override { return sdl::MonotonicNs(); }
    // A sleep can end a few hundred microseconds after its deadline; the last stretch is
    // waited out awake, so that a present begins at its deadline and not that much later.
    void SleepUntilNs(int64_t deadline) override {
        SleepUntil(deadline - kAwakeWaitNs);
        while (NowNs() < deadline) {
        }
    }

private:
    static void SleepUntil(int64_t deadline) {
        timespec at{};
        at.tv_sec = static_cast<time_t>(deadline / kNsPerSecond);
        at.tv_nsec = static_cast<long>(deadline % kNsPerSecond);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
    }
} monotonicClock;

// Every pixel has this alpha: 255 for an opaque picture, 0 for an invisible one.
bool AllAlpha(const platform::Picture& picture, uint8_t alpha) {
    for (std::size_t i = 3; i < picture.rgba.size(); i += kBytesPerPixel)
        if (picture.rgba[i] != alpha) return false;
    return true;
}

// Where the renderer draws, and in which format opaque textures are best kept.
void LearnRenderer() {
    SDL_RendererInfo info{};
    const bool known = SDL_GetRendererInfo(sdl::renderer, &info) == 0 && info.name;
    sendsChangedBox = known && std::strcmp(info.name, "software") == 0;
    opaqueFormat = SDL_PIXELFORMAT_ARGB8888;
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(sdl::window);
    for (Uint32 i = 0; known && i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == windowFormat) opaqueFormat = windowFormat;
}

// A texture of the picture's pixels, in opaqueFormat when it is opaque (drawn as a plain copy)
// and in ARGB8888 when it needs blending (the software renderer's fast blend).
SDL_Texture* MakeTexture(const platform::Picture& picture, bool opaque) {
    const Uint32 format = opaque ? opaqueFormat : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    const int pitch = picture.width * SDL_BYTESPERPIXEL(format);
    std::vector<uint8_t> pixels(static_cast<std::size_t>(pitch) * picture.height);
    if (SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(),
                          picture.width * kBytesPerPixel, format, pixels.data(), pitch) != 0)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(sdl::renderer, format, SDL_TEXTUREACCESS_STATIC,
                                             picture.width, picture.height);
    if (!texture) return nullptr;
    if (SDL_UpdateTexture(texture, nullptr, pixels.data(), pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return texture;
}

platform::Picture CellPixels(const platform::Picture& picture, const platform::CellRect& cell) {
    platform::Picture out;
    out.width = cell.width;
    out.height = cell.height;
    out.rgba.resize(static_cast<std::size_t>(cell.width) * cell.height * kBytesPerPixel);
    const std::size_t rowBytes = static_cast<std::size_t>(cell.width) * kBytesPerPixel;
    for (int row = 0; row < cell.height; ++row)
        std::copy_n(&picture.rgba[(static_cast<std::size_t>(cell.y + row) * picture.width + cell.x) *
                                  kBytesPerPixel],
                    rowBytes, &out.rgba[static_cast<std::size_t>(row) * rowBytes]);
    return out;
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
    glyphAtlas = MakeTexture(atlas, false);
    if (!glyphAtlas) ExitWithError(std::string("cannot make the font texture: ") + SDL_GetError());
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

void ShowWholeFrameNext() { fullUpdateWanted = true; }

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
        LearnRenderer();
        MakeGlyphAtlas();
        sdl::WatchDisplayConnection();
        // Keys only; no text input or input-method work per key.
        SDL_StopTextInput();
        ClearNow();
        SDL_RenderPresent(sdl::renderer);
        // The pacing sleeps to deadlines of its own; Linux would let each sleep end up to 50 us
        // late by default, to gather wake-ups.
        prctl(PR_SET_TIMERSLACK, 1UL);
    }
    const int64_t opened = monotonicClock.NowNs();
    slotSchedule.Start(opened, refreshHz);
    retraceGrid.Start(opened, refreshHz);
    return 1;
}

namespace platform {

TImage MakeImage(const std::string& path, DecodedImage decoded) {
    if (!sdl::renderer) {
        SetLoadError(path + ": loaded before the screen was opened");
        return nullptr;
    }
    auto image = std::make_shared<ImageData>();
    for (const CellRect& cell : decoded.cells) {
        const Picture pixels = CellPixels(decoded.picture, cell);
        ImageFrame frame{nullptr, cell.width, cell.height, AllAlpha(pixels, 255)};
        // A wholly transparent frame (an empty tile) is never drawn at all.
        if (!AllAlpha(pixels, 0)) {
            frame.texture = MakeTexture(pixels, frame.opaque);
            if (!frame.texture) {
                SetLoadError(path + ": cannot make a texture (" + SDL_GetError() + ")");
                return nullptr;
            }
        }
        image->frames.push_back(frame);
    }
    return image;
}

} // namespace platform

void PaintImage(const TImage& image, float x, float y, int frame) {
    if (!image || !sdl::renderer || frame < 0 || frame >= static_cast<int>(image->frames.size()))
        return;
    const ImageFrame& cell = image->frames[static_cast<std::size_t>(frame)];
    if (!cell.texture) return;
    const SDL_FRect target = PixelRect(x, y, static_cast<float>(cell.width) * drawScaleX,
                                       static_cast<float>(cell.height) * drawScaleY);
    SettlePendingClear(cell.opaque ? &target : nullptr);
    SDL_RenderCopyF(sdl::renderer, cell.texture, nullptr, &target);
}

void PaintText(const String& text, float x, float y) {
    if (!sdl::renderer) return;
    SettlePendingClear(nullptr);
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

// The clear waits for the next drawing: when that is an opaque picture over the whole window
// (a background), clearing first would only be overwritten.
void ClearScreen() { clearPending = sdl::renderer != nullptr; }

void PresentFrame(int sync) {
    sdl::frameObserver->PresentBegins(monotonicClock.NowNs());
    sdl::PumpEvents();
    SDL_Rect changed{0, 0, 0, -1};
    if (sdl::renderer) {
        SettlePendingClear(nullptr);
        changed = BoxToSend();
        RememberBox(changed);
    }
    // The send begins once the deadline has passed, never before: a frame is shown at its
    // deadline or after, late by what sending it costs.
    int64_t deadline = 0;
    if (sync == 1) {
        retraceGrid.WaitForRetrace(monotonicClock);
        deadline = retraceGrid.LastDeadlineNs();
    } else {
        slotSchedule.WaitForSlot(monotonicClock);
        deadline = slotSchedule.LastDeadlineNs();
    }
    const int64_t sent = monotonicClock.NowNs();
    if (sdl::renderer) ShowBox(changed);
    sdl::FrameShown();
    sdl::frameObserver->Shown(deadline, sent, monotonicClock.NowNs());
}
