// The scripted backend: the platform's operations over a simulated clock, queued input events
// and a trace of every draw, sound, clear and present on stdout.
#include "platform/scripted/scripted.h"
#include "platform/common/platform_internal.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

struct ImageData {
    std::string path;
    std::vector<platform::CellRect> cells;
};

struct SoundData {
    std::string path;
};

// Empty on purpose: nothing is mixed here, so all a channel can tell the game is whether its
// handle is null.
struct ChannelData {};

namespace {

constexpr int64_t kNsPerMs = 1000000;
constexpr int kEscapeKey = 27;

struct Event {
    scripted::EventKind kind;
    int key;
};

std::string startDirectory;
uint32_t startTick = 0;
// The only time this backend knows. It moves forward in SleepFor and SimulatedClock::SleepUntilNs
// and nowhere else, so timing does not depend on how fast the host runs.
int64_t elapsedMs = 0;
bool tracing = false;
scripted::IterationStart iterationStart = scripted::IterationStart::EscHeldTest;
std::function<void()> iterationHook;
std::function<void(int)> exitHook;
// True until the first Esc test, and again after each PresentFrame; this is what limits the
// EscHeldTest hook to one run per frame.
bool awaitingEscTest = true;

std::deque<Event> pendingEvents;

platform::SlotSchedule slotSchedule;
platform::RetraceGrid retraceGrid;

class SimulatedClock : public platform::Clock {
public:
    int64_t NowNs() override { return elapsedMs * kNsPerMs; }
    void SleepUntilNs(int64_t deadline) override {
        // Rounds up to a whole millisecond, so the clock never stops short of the deadline:
        // 13000001 ns gives 14 ms, while 13000000 ns gives 13.
        const int64_t untilMs = (deadline + kNsPerMs - 1) / kNsPerMs;
        // A deadline already past leaves the clock alone; time must not run backwards.
        if (untilMs > elapsedMs) elapsedMs = untilMs;
    }
} simulatedClock;

void PumpEvents() {
    while (!pendingEvents.empty()) {
        const Event event = pendingEvents.front();
        pendingEvents.pop_front();
        switch (event.kind) {
        case scripted::EventKind::KeyDown: platform::keyState.KeyDown(event.key, false); break;
        case scripted::EventKind::KeyRepeat: platform::keyState.KeyDown(event.key, true); break;
        case scripted::EventKind::KeyUp: platform::keyState.KeyUp(event.key); break;
        case scripted::EventKind::Close: platform::closeRequested = true; break;
        // Losing and gaining focus are handled alike, since either one resets the held keys and
        // press counts.
        case scripted::EventKind::Suspend:
        case scripted::EventKind::Resume: platform::keyState.FocusChanged(); break;
        }
    }
}

void BeginIteration() {
    // Calling an empty std::function throws, so a run without a hook needs this test.
    if (iterationHook) iterationHook();
}

const char* TracePath(const std::string* path) { return path ? path->c_str() : "null"; }

} // namespace

namespace scripted {

void SetStartDirectory(const std::string& directory) { startDirectory = directory; }
void SetStartTick(int32_t tick) { startTick = static_cast<uint32_t>(tick); }
void SetIterationHook(IterationStart start, std::function<void()> hook) {
    iterationStart = start;
    iterationHook = std::move(hook);
}
void SetTrace(bool on) { tracing = on; }
bool Tracing() { return tracing; }
void QueueEvent(EventKind kind, int key) { pendingEvents.push_back({kind, key}); }
void SetExitHook(std::function<void(int status)> hook) { exitHook = std::move(hook); }

} // namespace scripted

namespace platform {

void EndProcess(int status) {
    // The hook runs first, so one that throws skips the exit line as well as the exit itself.
    if (exitHook) exitHook(status);
    // Printed whether or not tracing is on.
    std::printf("exit %d\n", status);
    std::fflush(stdout);
    std::exit(status);
}

std::string StartDirectory(const char* argv0) {
    return startDirectory.empty() ? ExecutableDirectory(argv0) : startDirectory;
}

} // namespace platform

// ---- runtime -------------------------------------------------------------------------------

void InitialiseRuntime() {}
void InitialiseDrawing() {}
void InitialiseAudio() {}

int TickCount() {
    // Added as unsigned so that the tick wraps instead of overflowing: a start tick of 2147483647
    // plus 1 ms reads as -2147483648.
    return static_cast<int32_t>(startTick + static_cast<uint32_t>(elapsedMs));
}

void SleepFor(int ms) {
    if (ms > 0) elapsedMs += ms;
}

// ---- graphics ------------------------------------------------------------------------------

int OpenScreen(int width, int height, int depth, int refreshHz, int flags) {
    (void)width, (void)height, (void)depth, (void)flags;
    // Both schedules start from elapsed time, which leaves out startTick: changing the first tick
    // does not shift the slots or retraces.
    slotSchedule.Start(simulatedClock.NowNs(), refreshHz);
    retraceGrid.Start(simulatedClock.NowNs(), refreshHz);
    return 1;
}

TImage platform::MakeImage(const std::string& path, DecodedImage decoded) {
    auto image = std::make_shared<ImageData>();
    image->path = path;
    image->cells = std::move(decoded.cells);
    return image;
}

void PaintImage(const TImage& image, float x, float y, int frame) {
    // Nine significant digits tell any two different floats apart, so a changed coordinate always
    // shows in the trace.
    if (tracing)
        std::printf("image %s %.9g %.9g %d\n", TracePath(image ? &image->path : nullptr),
                    static_cast<double>(x), static_cast<double>(y), frame);
}

void PaintText(const String& text, float x, float y) {
    if (tracing)
        std::printf("text %.9g %.9g \"%s\"\n", static_cast<double>(x), static_cast<double>(y),
                    text.c_str());
}

void SetDrawScale(float sx, float sy) {
    if (tracing) std::printf("scale %.9g %.9g\n", static_cast<double>(sx), static_cast<double>(sy));
}

void ClearScreen() {
    // The hook comes before the trace line, so anything it prints stands ahead of this iteration's
    // "clear".
    if (iterationStart == scripted::IterationStart::ClearScreen) BeginIteration();
    if (tracing) std::printf("clear\n");
}

void PresentFrame(int sync) {
    // Events are taken in before the wait, and the tick traced below is read after it, so it is
    // the time of showing.
    PumpEvents();
    if (sync < 0)
        slotSchedule.WaitForSlot(simulatedClock);
    else
        retraceGrid.WaitForRetrace(simulatedClock);
    if (tracing) std::printf("present %d %d\n", sync, TickCount());
    awaitingEscTest = true;
}

// ---- input ---------------------------------------------------------------------------------

void platform::PumpInput(int heldKey) {
    if (heldKey == kEscapeKey && awaitingEscTest &&
        iterationStart == scripted::IterationStart::EscHeldTest) {
        // Cleared before the hook runs, so an Esc test made inside the hook cannot start a second
        // iteration.
        awaitingEscTest = false;
        BeginIteration();
    }
    // Pumped after the hook, so that input it queues is already visible to the query that
    // triggered it.
    PumpEvents();
}

// ---- audio ---------------------------------------------------------------------------------

TSound SoundFromFile(const String& path, int flags) {
    (void)flags;
    std::vector<uint8_t> samples;
    // The samples are decoded only to refuse a bad file with a null sound and LoadError set; they
    // are then dropped, and the path is kept for the trace.
    if (!platform::DecodeWave(path, platform::DefaultAudioFormat(), samples)) return nullptr;
    auto sound = std::make_shared<SoundData>();
    sound->path = path;
    return sound;
}

TChannel PlayOnFreeChannel(const TSound& sound, const TChannel& channel) {
    (void)channel;
    // A null sound is traced too, as "sound null", though it gives no channel.
    if (tracing) std::printf("sound %s\n", TracePath(sound ? &sound->path : nullptr));
    return sound ? std::make_shared<ChannelData>() : nullptr;
}
