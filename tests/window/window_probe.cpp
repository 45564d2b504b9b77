// A small program over the real backend for the window tests. Modes:
//   window_probe scene DIR       draws DIR's pictures and two texts every frame at 75 Hz, prints
//                                 "ready", then what it reads: "close" per close request; on
//                                 SIGUSR1 a line "keys K:COUNT/HELD ..." of the watched keys;
//                                 plays DIR/beep.wav on each press of P, and twice at once on
//                                 each press of D; ends on Esc held (0).
//   window_probe pace HZ SYNC N  presents N empty frames with PresentFrame(SYNC) on a screen
//                                 opened at HZ and prints "elapsed MS" from the opening on.
// Before the first frame the scene prints "expect X Y RRGGBB" for every pixel of its texts.
#include "platform/platform.h"
#include "platform/common/platform_internal.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kSceneHz = 75;
constexpr int kEscapeKey = 27;
constexpr int kSoundKey = 'P';
constexpr int kTwoSoundsKey = 'D';
constexpr int kWatchedKeys[] = {13, 32, 37, 38, 39, 40, 83, 107};

// Where the scene puts things; window_test.sh checks the same places.
constexpr float kBackdropY = 240;
constexpr float kMaskedX = 20, kMaskedY = 20;     // opaque.png at scale 1 over black
constexpr float kMaskedBigX = 20, kMaskedBigY = 60; // and at scale 2
constexpr float kOverBackdropX = 20, kOverBackdropY = 260; // opaque.png over the backdrop
constexpr float kAlphaX = 120, kAlphaY = 260;     // alpha.png over the backdrop
constexpr float kStripX = 200, kStripY = 260;     // strip.png frames 0, 1, 2 and a missing 3
constexpr float kStripStep = 20;
constexpr float kBmpX = 300, kBmpY = 260;         // strip.bmp, black masked, over the backdrop
constexpr float kFractionX = 400.7f, kFractionY = -4.7f; // strip frame 0 across the top edge
constexpr float kTextX = 300, kTextY = 20;        // "Hi#" at scale 1
constexpr float kBigTextX = 300, kBigTextY = 60;  // "Hi#" at scale 2
const String kText = "Hi#";

int probeArgc = 0;
char** probeArgv = nullptr;
volatile std::sig_atomic_t keysAsked = 0;

void AskForKeys(int) { keysAsked = 1; }

String Argument(int i) { return i < probeArgc ? probeArgv[i] : ""; }

TImage LoadOrExit(TImage image) {
    if (!image) ExitWithError(LoadError());
    return image;
}

void PrintTextPixels(const String& text, float x, float y, int scale) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const uint8_t* rows = platform::GlyphRows(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < platform::kGlyphHeight; ++row)
            for (int column = 0; column < platform::kGlyphWidth; ++column) {
                const bool on = rows[row] & (0x80 >> column);
                const int left = static_cast<int>(x) +
                                 (static_cast<int>(i) * platform::kGlyphWidth + column) * scale;
                const int top = static_cast<int>(y) + row * scale;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        std::printf("expect %d %d %s\n", left + dx, top + dy,
                                    on ? "FFFFFF" : "000000");
            }
    }
}

int Scene() {
    const String dir = Argument(2);
    InitialiseRuntime();
    InitialiseBmpLoader();
    InitialisePngLoader();
    InitialiseDrawing();
    InitialiseAudio();
    OpenScreen(kScreenWidth, kScreenHeight, 0, kSceneHz, 0);
    // Black is the transparent colour until it is changed.
    TImage bmpStrip = LoadOrExit(TileStripFromFile(dir + "/strip.bmp", 8, 8, 0, 2, -1));
    SetTransparentColour(255, 0, 255);
    TImage backdrop = LoadOrExit(ImageFromFile(dir + "/backdrop.png", -1));
    TImage opaque = LoadOrExit(ImageFromFile(dir + "/opaque.png", -1));
    TImage alpha = LoadOrExit(ImageFromFile(dir + "/alpha.png", -1));
    TImage strip = LoadOrExit(TileStripFromFile(dir + "/strip.png", 8, 8, 1, 3, -1));
    TSound beep = SoundFromFile(dir + "/beep.wav", 0);
    if (!beep) Warn(LoadError() + "; playing without it");

    PrintTextPixels(kText, kTextX, kTextY, 1);
    PrintTextPixels(kText, kBigTextX, kBigTextY, 2);
    std::signal(SIGUSR1, AskForKeys);

    bool first = true;
    while (!IsKeyHeld(kEscapeKey)) {
        ClearScreen();
        PaintImage(backdrop, 0, kBackdropY, 0);
        PaintImage(opaque, kMaskedX, kMaskedY, 0);
        PaintImage(opaque, kOverBackdropX, kOverBackdropY, 0);
        PaintImage(alpha, kAlphaX, kAlphaY, 0);
        for (int frame = 0; frame < 4; ++frame)
            PaintImage(strip, kStripX + kStripStep * static_cast<float>(frame), kStripY, frame);
        PaintImage(bmpStrip, kBmpX, kBmpY, 0);
        PaintImage(bmpStrip, kBmpX + kStripStep, kBmpY, 1);
        PaintImage(strip, kFractionX, kFractionY, 0);
        PaintText(kText, kTextX, kTextY);
        SetDrawScale(2, 2);
        PaintImage(opaque, kMaskedBigX, kMaskedBigY, 0);
        PaintText(kText, kBigTextX, kBigTextY);
        SetDrawScale(1, 1);
        PresentFrame(-1);
        if (first) std::printf("ready\n");
        first = false;

        if (CloseRequested()) std::printf("close\n");
        for (int n = KeyPressCount(kSoundKey); n > 0; --n) {
            PlayOnFreeChannel(beep, nullptr);
            std::printf("sound\n");
        }
        for (int n = KeyPressCount(kTwoSoundsKey); n > 0; --n) {
            PlayOnFreeChannel(beep, nullptr);
            PlayOnFreeChannel(beep, nullptr);
            std::printf("sound\nsound\n");
        }
        if (keysAsked) {
            keysAsked = 0;
            std::printf("keys");
            for (int key : kWatchedKeys) {
                const int held = IsKeyHeld(key);
                std::printf(" %d:%d/%d", key, KeyPressCount(key), held);
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    return 0;
}

int Pace() {
    const int hz = std::atoi(Argument(2).c_str());
    const int sync = std::atoi(Argument(3).c_str());
    const int frames = std::atoi(Argument(4).c_str());
    InitialiseRuntime();
    InitialiseDrawing();
    InitialiseAudio();
    OpenScreen(kScreenWidth, kScreenHeight, 0, hz, 0);
    const int opened = TickCount();
    for (int frame = 0; frame < frames; ++frame) {
        ClearScreen();
        PresentFrame(sync);
    }
    std::printf("elapsed %d\n", static_cast<int>(static_cast<uint32_t>(TickCount()) -
                                                static_cast<uint32_t>(opened)));
    return 0;
}

int ProbeEntry() {
    const String mode = Argument(1);
    if (mode == "scene") return Scene();
    if (mode == "pace") return Pace();
    std::fprintf(stderr, "usage: window_probe scene DIR | pace HZ SYNC FRAMES\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    probeArgc = argc;
    probeArgv = argv;
    return RunProgram(argc, argv, ProbeEntry);
}
