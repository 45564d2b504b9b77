// State the SDL backend's files share: the window, the renderer, the audio device, the pump.
#pragma once

#include "platform/common/platform_internal.h"

#include <SDL.h>

namespace sdl {

inline SDL_Window* window = nullptr;
inline SDL_Renderer* renderer = nullptr; // null before OpenScreen and after the end
inline SDL_AudioDeviceID audioDevice = 0; // 0: playing silently
inline SDL_AudioSpec audioFormat{};       // what the device took, once open

// Reads every pending SDL event into the key state and the close request.
void PumpEvents();
// Once the window exists: the display connection that tells whether a pump can find anything.
void WatchDisplayConnection();
// After each present: the next query pumps whatever the display may have queued meanwhile.
void FrameShown();
// The display lost the window's pixels (uncovered, shown again): send all of the next frame.
void ShowWholeFrameNext();
// Frees what the screen made (textures, renderer, window) before SDL goes.
void CloseScreen();
// Stops the mixer and closes the device.
void CloseAudio();

// Nanoseconds of the monotonic clock, which the pacing sleeps against.
int64_t MonotonicNs();

// What the backend tells of each frame to whoever measures it; the default hears nothing.
// Times are MonotonicNs().
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // SleepFor was called.
    virtual void SleepBegins(int64_t /*nowNs*/) {}
    // PresentFrame was called, before it pumps, flushes or waits.
    virtual void PresentBegins(int64_t /*nowNs*/) {}
    // The frame due at deadlineNs went to the display at sentNs and was there at shownNs.
    virtual void Shown(int64_t /*deadlineNs*/, int64_t /*sentNs*/, int64_t /*shownNs*/) {}
    // The process is about to end.
    virtual void Ends() {}
};

inline FrameObserver unobserved;
inline FrameObserver* frameObserver = &unobserved;

// Makes the benchmark the frame observer when DROP_BENCH_LOG names a file (bench.cpp).
void BenchStart();

} // namespace sdl
