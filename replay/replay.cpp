// The replay tools' frame: the script reader, the options, set and dump of a game's globals.
#include "replay/replay.h"

#include "platform/common/platform_internal.h"
#include "platform/scripted/scripted.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace replay {

namespace {

// Runs a game under a script read from standard input. Run takes the options, ReadScript checks
// and stores every line, and RunProgram then starts the game with OnIterationStart hooked to the
// top of its loop. Whenever no frames are left to pass, the hook carries out script lines up to
// the next frames command. Progress lives in the variables below and is not reset, so a process
// can make one run. A bad line ends the process with this status, the end of the script with 0.
constexpr int kBadScriptStatus = 2;

// A stored line has at least one word, because ReadScript drops blank lines first; the code that
// reads words[0] depends on it.
struct Line {
    int number = 0;
    std::vector<std::string> words;
};

// Borrowed from Run's caller, so the Game must outlive the run. It has to be set before
// ReadScript, because CheckSyntax looks names up through it.
const Game* currentGame = nullptr;
std::vector<Line> script;
std::size_t nextLine = 0;
// Iterations still to pass before more script is read. It starts at 0, so the first iteration
// already runs the opening lines.
int64_t framesLeft = 0;
int64_t iteration = 0;

// Does not return, so code after a failed check can count on the check having passed.
[[noreturn]] void BadLine(const Line& line, const std::string& why) {
    std::string text;
    for (const auto& word : line.words) text += (text.empty() ? "" : " ") + word;
    std::fprintf(stderr, "replay: line %d: %s: %s\n", line.number, why.c_str(), text.c_str());
    std::fflush(stdout);
    std::exit(kBadScriptStatus);
}

// Accepts a decimal number only if it fills the whole text and lies within lo and hi, both
// included. "12x" stops at the x and fails; an empty text needs its own test, since strtoll would
// give 0 for it. On failure value keeps what it had.
bool ParseInt(const std::string& text, int64_t lo, int64_t hi, int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < lo || parsed > hi) return false;
    value = parsed;
    return true;
}

// Unlike ParseInt, this writes value before it knows whether the text was good; Set passes the
// game's own variable and ends the tool on failure.
bool ParseFloat(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtof(text.c_str(), &end);
    return errno == 0 && *end == '\0';
}

const Global* FindGlobal(const std::string& name) {
    for (const auto& global : currentGame->globals)
        if (global.name == name) return &global;
    return nullptr;
}

// Used both for the check before the start and when the event is queued, so both apply the same
// range.
int32_t KeyOf(const Line& line) {
    int64_t key = 0;
    if (line.words.size() != 2 || !ParseInt(line.words[1], 1, 255, key))
        BadLine(line, "expected a key code from 1 to 255");
    return static_cast<int32_t>(key);
}

// Syntax and names are checked before the program starts; indices once the grids exist.
void CheckSyntax(const Line& line) {
    const std::string& verb = line.words[0];
    const std::size_t count = line.words.size();
    if (verb == "down" || verb == "up" || verb == "repeat" || verb == "press") {
        KeyOf(line);
    } else if (verb == "close" || verb == "suspend" || verb == "resume") {
        if (count != 1) BadLine(line, "takes nothing after it");
    } else if (verb == "frames") {
        int64_t n = 0;
        if (count != 2 || !ParseInt(line.words[1], 1, INT64_MAX, n))
            BadLine(line, "expected a number of frames, 1 or more");
    } else if (verb == "trace") {
        if (count != 2 || (line.words[1] != "on" && line.words[1] != "off"))
            BadLine(line, "expected trace on or trace off");
    } else if (verb == "dump") {
        if (count != 2 || !FindGlobal(line.words[1])) BadLine(line, "unknown global");
    } else if (verb == "set") {
        if (count < 3 || !FindGlobal(line.words[1])) BadLine(line, "unknown global");
    } else {
        BadLine(line, "unknown command");
    }
}

// Reads the script to its end before any game code runs, so a misspelt last line stops the run at
// once and not after thousands of frames.
void ReadScript(std::istream& in) {
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream words(text);
        Line line;
        line.number = number;
        for (std::string word; words >> word;) line.words.push_back(word);
        // Skipped lines have already been counted, so the numbers in error messages match the
        // script as written.
        if (line.words.empty() || line.words[0][0] == '#') continue;
        CheckSyntax(line);
        script.push_back(std::move(line));
    }
}

// With fixed null the grid has two dimensions; otherwise fixed holds the first two of four
// indices, and x and y are the last two.
void PrintRow(int y, const TIntGrid& grid, int count, const int* fixed) {
    std::printf("%d:", y);
    for (int x = 0; x < count; ++x)
        std::printf(" %d", fixed ? grid(fixed[0], fixed[1], x, y) : grid(x, y));
    std::printf("\n");
}

void Dump(const Global& global) {
    if (global.intValue) {
        std::printf("%s = %d\n", global.name.c_str(), *global.intValue);
    } else if (global.floatValue) {
        // Nine significant digits are enough to tell any two 32-bit floats apart.
        std::printf("%s = %.9g\n", global.name.c_str(), static_cast<double>(*global.floatValue));
    } else {
        const TIntGrid& grid = *global.grid;
        switch (grid.DimensionCount()) {
        case 1:
            std::printf("%s:", global.name.c_str());
            for (int i = 0; i < grid.Length(0); ++i) std::printf(" %d", grid(i));
            std::printf("\n");
            break;
        case 2:
            std::printf("%s\n", global.name.c_str());
            // Dimension 0 is the column and dimension 1 the row, so a 20 by 16 grid prints as 16
            // lines of 20 values.
            for (int y = 0; y < grid.Length(1); ++y) PrintRow(y, grid, grid.Length(0), nullptr);
            break;
        case 4:
            // One headed block for each pair of leading indices: a 7x4x5x5 grid gives 28 blocks of
            // 5 lines.
            for (int a = 0; a < grid.Length(0); ++a) {
                for (int b = 0; b < grid.Length(1); ++b) {
                    std::printf("%s[%d,%d]\n", global.name.c_str(), a, b);
                    const int fixed[2] = {a, b};
                    for (int y = 0; y < grid.Length(3); ++y)
                        PrintRow(y, grid, grid.Length(2), fixed);
                }
            }
            break;
        default:
            std::printf("%s: a grid of %d dimensions\n", global.name.c_str(), grid.DimensionCount());
        }
    }
}

// The last word is the value and the words between name and value are indices: "set well 3 4 1"
// has five words, so two indices, and puts 1 at column 3, row 4. CheckSyntax has made sure of
// three words, so the subtraction cannot wrap.
void Set(const Line& line, const Global& global) {
    const std::string& value = line.words.back();
    const std::size_t indexCount = line.words.size() - 3;
    if (global.floatValue) {
        if (indexCount != 0 || !ParseFloat(value, *global.floatValue))
            BadLine(line, "expected one number");
        return;
    }
    int64_t parsed = 0;
    if (!ParseInt(value, INT32_MIN, INT32_MAX, parsed)) BadLine(line, "expected a 32-bit integer");
    if (global.intValue) {
        if (indexCount != 0) BadLine(line, "a scalar takes no index");
        *global.intValue = static_cast<int32_t>(parsed);
        return;
    }
    TIntGrid& grid = *global.grid;
    if (static_cast<int>(indexCount) != grid.DimensionCount())
        BadLine(line, "expected " + std::to_string(grid.DimensionCount()) + " indices");
    int index[4] = {};
    for (std::size_t d = 0; d < indexCount; ++d) {
        int64_t i = 0;
        if (!ParseInt(line.words[2 + d], 0, grid.Length(static_cast<int>(d)) - 1, i))
            BadLine(line, "index outside the grid");
        index[d] = static_cast<int>(i);
    }
    switch (indexCount) {
    case 1: grid(index[0]) = static_cast<int32_t>(parsed); break;
    case 2: grid(index[0], index[1]) = static_cast<int32_t>(parsed); break;
    case 3: grid(index[0], index[1], index[2]) = static_cast<int32_t>(parsed); break;
    default: grid(index[0], index[1], index[2], index[3]) = static_cast<int32_t>(parsed); break;
    }
}

void QueueKey(scripted::EventKind kind, const Line& line) {
    scripted::QueueEvent(kind, KeyOf(line));
}

// Runs script lines up to the next `frames`; the end of the script ends the tool.
void RunScriptUntilFrames() {
    while (nextLine < script.size()) {
        // Stepping on before the line runs lets the next call resume just after the frames line
        // that ended this one.
        const Line& line = script[nextLine++];
        const std::string& verb = line.words[0];
        if (verb == "down") QueueKey(scripted::EventKind::KeyDown, line);
        else if (verb == "up") QueueKey(scripted::EventKind::KeyUp, line);
        else if (verb == "repeat") QueueKey(scripted::EventKind::KeyRepeat, line);
        else if (verb == "press") {
            // Both events are queued before the same iteration, so the game sees a counted press
            // but no held key.
            QueueKey(scripted::EventKind::KeyDown, line);
            QueueKey(scripted::EventKind::KeyUp, line);
        } else if (verb == "close") scripted::QueueEvent(scripted::EventKind::Close);
        else if (verb == "suspend") scripted::QueueEvent(scripted::EventKind::Suspend);
        else if (verb == "resume") scripted::QueueEvent(scripted::EventKind::Resume);
        else if (verb == "trace") scripted::SetTrace(line.words[1] == "on");
        else if (verb == "dump") Dump(*FindGlobal(line.words[1]));
        else if (verb == "set") Set(line, *FindGlobal(line.words[1]));
        else if (verb == "frames") {
            int64_t n = 0;
            // The result needs no test: CheckSyntax accepted this same text with the same limits.
            ParseInt(line.words[1], 1, INT64_MAX, n);
            framesLeft = n;
            return;
        }
    }
    std::printf("end\n");
    std::fflush(stdout);
    std::exit(0);
}

// After "frames 3" this call and the next two use up the count, and the fourth reads the script
// again. RunScriptUntilFrames returns only with a count of 1 or more, so the decrement cannot go
// below 0.
void OnIterationStart() {
    ++iteration;
    if (framesLeft == 0) RunScriptUntilFrames();
    --framesLeft;
    if (scripted::Tracing()) std::printf("frame %lld\n", static_cast<long long>(iteration));
}

} // namespace

int Run(int argc, char** argv, const Game& game) {
    currentGame = &game;
    std::string directory;
    int32_t tick = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        int64_t value = 0;
        if (option == "--dir" && i + 1 < argc) {
            directory = argv[++i];
        } else if (option == "--tick" && i + 1 < argc && ParseInt(argv[++i], INT32_MIN, INT32_MAX, value)) {
            tick = static_cast<int32_t>(value);
        } else {
            std::fprintf(stderr, "usage: %s [--dir DIR] [--tick T] < SCRIPT\n", argv[0]);
            return kBadScriptStatus;
        }
    }
    if (directory.empty()) {
        // The game's own build folder, beside the replay tool's.
        const std::filesystem::path tools = platform::ExecutableDirectory(argv[0]);
        directory = (tools.parent_path() / game.name).string();
    } else {
        // A relative --dir is resolved here, against the directory the tool was started in.
        directory = std::filesystem::absolute(directory).string();
    }
    ReadScript(std::cin);

    // These settings must be in place before RunProgram, which starts the game.
    scripted::SetStartDirectory(directory);
    scripted::SetStartTick(tick);
    scripted::SetIterationHook(game.loopStart, OnIterationStart);
    return RunProgram(argc, argv, game.entry);
}

} // namespace replay
