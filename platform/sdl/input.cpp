// Keys and the close request, read from SDL's event queue by the key queries.
#include "platform/sdl/sdl_backend.h"

#include <SDL_syswm.h>
#include <poll.h>

namespace {

// A pump costs several reads of the display connection. After the first pump since the frame
// went to the display, a query pumps again only when the connection has something new.
int displayConnection = -1;
bool pumpedSinceShown = false;

bool NothingNewFromDisplay() {
    if (displayConnection < 0 || !pumpedSinceShown) return false;
    pollfd connection{displayConnection, POLLIN, 0};
    return poll(&connection, 1, 0) == 0;
}

// SDL forgets every key when focus goes, and when focus comes back it reports a key still down
// as a fresh down: a modifier at once, any other key at its next X auto-repeat. X itself says
// which keys were down as focus came (the KeymapNotify right after a FocusIn) and which X key
// each down comes from (the KeyPress just before it in the queue), so those downs can be told
// apart.
constexpr int kXKeycodeCount = 256;
constexpr int kFirstXKeycode = 8; // the bits below it in a keymap are not keys
bool x11Keys = false;
bool xKeyDownAsFocusCame[kXKeycodeCount] = {};
int lastXKeyPress = -1; // the X keycode of the last X event if it was a KeyPress, else -1
bool lastXEventFocusIn = false;

#if defined(SDL_VIDEO_DRIVER_X11)
void NoteXEvent(const XEvent& event) {
    const bool afterFocusIn = lastXEventFocusIn;
    lastXKeyPress = -1;
    lastXEventFocusIn = event.type == FocusIn;
    switch (event.type) {
    case KeymapNotify:
        // It also follows the pointer entering the window; keys held then are the game's own.
        if (!afterFocusIn) break;
        for (int keycode = kFirstXKeycode; keycode < kXKeycodeCount; ++keycode) {
            const auto bits = static_cast<unsigned char>(event.xkeymap.key_vector[keycode / 8]);
            xKeyDownAsFocusCame[keycode] = (bits >> (keycode % 8)) & 1;
        }
        break;
    case KeyPress:
        lastXKeyPress = static_cast<int>(event.xkey.keycode) % kXKeycodeCount;
        break;
    case KeyRelease:
        xKeyDownAsFocusCame[event.xkey.keycode % kXKeycodeCount] = false;
        break;
    default:
        break;
    }
}
#endif

void NoteSystemEvent(const SDL_SysWMmsg& message) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (message.subsystem == SDL_SYSWM_X11) NoteXEvent(message.msg.x11.event);
#else
    (void)message;
#endif
}

// On X, a down that does not follow a KeyPress of a key that came down in this window is SDL
// catching up with a key held since before the focus change.
bool DownFromBeforeFocusChange() {
    if (!x11Keys) return false;
    const bool fromBefore = lastXKeyPress < 0 || xKeyDownAsFocusCame[lastXKeyPress];
    lastXKeyPress = -1;
    return fromBefore;
}

void KeyDown(const SDL_KeyboardEvent& event) {
    const int key = platform::VirtualKeyFromScancode(event.keysym.scancode);
    if (DownFromBeforeFocusChange())
        platform::keyState.KeyDownFromBefore(key);
    else
        platform::keyState.KeyDown(key, event.repeat != 0);
}

} // namespace

namespace sdl {

void WatchDisplayConnection() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    displayConnection = -1;
    x11Keys = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        displayConnection = ConnectionNumber(info.info.x11.display);
        x11Keys = true;
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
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
        case SDL_SYSWMEVENT:
            NoteSystemEvent(*event.syswm.msg);
            break;
        case SDL_KEYDOWN:
            KeyDown(event.key);
            break;
        case SDL_KEYUP:
            platform::keyState.KeyUp(platform::VirtualKeyFromScancode(event.key.keysym.scancode));
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                platform::keyState.FocusChanged();
            else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                platform::closeRequested = true;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SHOWN ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED)
                sdl::ShowWholeFrameNext();
            break;
        case SDL_QUIT:
            // Only from elsewhere than the close box (that gives no SDL_QUIT here), e.g. a
            // session ending.
            platform::closeRequested = true;
            break;
        default:
            break;
        }
    }
}

} // namespace sdl

void platform::PumpInput(int) { sdl::PumpEvents(); }
