// The replay tools' frame: runs a game's own code on the scripted platform, driven by a script
// on stdin (key events before frames, set and dump of the game's globals, a trace of every draw,
// sound, clear and present). Each game's tool names its globals and calls Run.
#pragma once

#include "platform/platform.h"
#include "platform/scripted/scripted.h"

#include <cstdint>
#include <string>
#include <vector>

namespace replay {

// The platform call with which an iteration of the game's main loop begins.
using LoopStart = scripted::IterationStart;

// One global that `set` and `dump` reach; exactly one pointer is set.
struct Global {
    std::string name;
    int32_t* intValue = nullptr;
    float* floatValue = nullptr;
    TIntGrid* grid = nullptr;
};

inline Global Int(std::string name, int32_t* value) { return {std::move(name), value, nullptr, nullptr}; }
inline Global Float(std::string name, float* value) { return {std::move(name), nullptr, value, nullptr}; }
inline Global Grid(std::string name, TIntGrid* value) { return {std::move(name), nullptr, nullptr, value}; }

struct Game {
    std::string name;          // the game's build folder beside the replay tool's: ../<name>
    int (*entry)() = nullptr;  // the program entry, as the game's own main passes it on
    LoopStart loopStart = LoopStart::EscHeldTest;
    std::vector<Global> globals;
};

// Parses --dir and --tick, runs the game's set-up and then the script. Returns the exit status.
int Run(int argc, char** argv, const Game& game);

} // namespace replay
