// Keys and the close request, read from SDL's event queue by every query.
#include "platform/sdl/sdl_backend.h"

namespace {

platform::KeyState keys;
bool closeRequested = false;

} // namespace

namespace sdl {

void PumpEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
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
