// Controls of the scripted backend, for the replay tools and tests: where the program starts, its
// first tick, queued input, the trace, and the hook at the start of each main-loop iteration.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace scripted {

enum class IterationStart {
    EscHeldTest, // the first IsKeyHeld(27) after set-up or after a present
    ClearScreen, // every ClearScreen()
};

enum class EventKind { KeyDown, KeyUp, KeyRepeat, Close, Suspend, Resume };

void SetStartDirectory(const std::string& directory);
void SetStartTick(int32_t tick);
void SetIterationHook(IterationStart start, std::function<void()> hook);
void SetTrace(bool on);
bool Tracing();
// Waits until the game next pumps events, as a window message does.
void QueueEvent(EventKind kind, int key = 0);
// Called with the status before the process ends; a hook that throws keeps the process alive
// (the fuzz targets use it to survive a refused file).
void SetExitHook(std::function<void(int status)> hook);

} // namespace scripted
