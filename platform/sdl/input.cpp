// Keys and the close request, read from SDL's event queue by every query.
#include "platform/sdl/sdl_backend.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace {

platform::KeyState keys;
bool closeRequested = false;

// A pump costs several reads of the display connection. After the first pump since the frame
// went to the display, a query pumps again only when the connection has something new.
int displayConnection = -1;
bool pumpedSinceShown = false;

bool NothingNewFromDisplay() {
    if (displayConnection < 0 || !pumpedSinceShown) return false;
    pollfd connection{displayConnection, POLLIN, 0};
    return poll(&connection, 1, 0) == 0;
}

} // namespace

namespace sdl {

void WatchDisplayConnection() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    displayConnection = -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        displayConnection = ConnectionNumber(info.info.x11.display);
#endif
}

// Presenting talks to the display, which may queue events on the way.
void FrameShown() { pumpedSinceShown = false; }

void PumpEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS) || NothingNewFromDisplay()) return;
    pumpedSinceShown = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
            keys.KeyDown(platform::VirtualKeyFromScancode(event.key.keysym.scancode),
                         event.key.repeat != 0);
            break;
        case SDL_KEYUP:
            keys.KeyUp(platform::VirtualKeyFromScancode(event.key.keysym.scancode));
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                keys.Forget();
            else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                closeRequested = true;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SHOWN ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED)
                sdl::ShowWholeFrameNext();
            break;
        case SDL_QUIT:
            // Only from elsewhere than the close box (that gives no SDL_QUIT here), e.g. a
            // session ending.
            closeRequested = true;
            break;
        default:
            break;
        }
    }
}

} // namespace sdl

int KeyPressCount(int key) {
    sdl::PumpEvents();
    return keys.TakePressCount(key);
}

int IsKeyHeld(int key) {
    sdl::PumpEvents();
    return keys.Held(key) ? 1 : 0;
}

int CloseRequested() {
    sdl::PumpEvents();
    const bool requested = closeRequested;
    closeRequested = false;
    return requested ? 1 : 0;
}
