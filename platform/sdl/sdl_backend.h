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
// Frees what the screen made (textures, renderer, window) before SDL goes.
void CloseScreen();
// Stops the mixer and closes the device.
void CloseAudio();
void RequireRuntime();

} // namespace sdl
