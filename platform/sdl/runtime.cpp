// Start and end of the process, the SDL subsystems, the monotonic clock, the millisecond tick
// count and sleeping.
#include "platform/sdl/sdl_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSecond = 1000000000;

bool runtimeReady = false;
bool drawingReady = false;

// Sets a hint unless the user's environment already chose a value for it.
void DefaultHint(const char* name, const char* value) {
    if (!std::getenv(name)) SDL_SetHint(name, value);
}

// True when SDL_VIDEODRIVER names this driver (it may hold a comma-separated list).
bool VideoDriverAskedFor(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked) return false;
    const std::string list = std::string(",") + asked + ",";
    return list.find(std::string(",") + driver + ",") != std::string::npos;
}

bool InvisibleVideoDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::string NoDisplayReason() {
    if (const char* display = std::getenv("DISPLAY"))
        return std::string("cannot open the display ") + display;
    if (const char* display = std::getenv("WAYLAND_DISPLAY"))
        return std::string("cannot open the Wayland display ") + display;
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

} // namespace

namespace platform {

void EndProcess(int status) {
    sdl::frameObserver->Ends();
    sdl::CloseAudio();
    sdl::CloseScreen();
    if (runtimeReady) SDL_Quit();
    runtimeReady = false;
    drawingReady = false;
    std::fflush(stdout);
    std::exit(status);
}

std::string StartDirectory(const char* argv0) { return ExecutableDirectory(argv0); }

} // namespace platform

void InitialiseRuntime() {
    if (runtimeReady) return;
    // Ctrl+C and SIGTERM end the program as usual: a game that ignores its close request
    // would otherwise not stop on them.
    DefaultHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The close box is only a request; the window stays until the program ends.
    DefaultHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
        ExitWithError(std::string("cannot start SDL: ") + SDL_GetError());
    runtimeReady = true;
    sdl::BenchStart();
}

void InitialiseDrawing() {
    if (drawingReady) return;
    InitialiseRuntime();
    // The software renderer straight to X11 shared memory: a few percent of a core, where
    // the OpenGL path costs ten times that on a machine without a GPU.
    DefaultHint(SDL_HINT_RENDER_DRIVER, "software");
    DefaultHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Unless told otherwise, only the display the environment names: SDL would otherwise
    // probe its way to the invisible driver, the Wayland client complaining on stderr.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY")) {
        if (!std::getenv("DISPLAY")) ExitWithError("no display: " + NoDisplayReason());
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        ExitWithError("no display: " + NoDisplayReason() + " (" + SDL_GetError() + ")");
    // SDL falls back to an invisible driver when no display answers; a game must not run
    // unseen unless someone asked for that.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (InvisibleVideoDriver(driver) && !VideoDriverAskedFor(driver))
        ExitWithError("no display: " + NoDisplayReason() + " (SDL found only its invisible \"" +
                      driver + "\" video driver)");
    drawingReady = true;
}

int64_t sdl::MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * kNsPerSecond + now.tv_nsec;
}

// The system's millisecond timer, not SDL's count from SDL_Init: the games seed from it, and
// a count from start-up would give every session nearly the same small seed.
int TickCount() {
    return static_cast<int32_t>(sdl::MonotonicNs() / kNsPerMs);
}

void SleepFor(int ms) {
    sdl::frameObserver->SleepBegins(sdl::MonotonicNs());
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}
