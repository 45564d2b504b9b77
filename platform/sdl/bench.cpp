// Frame timings for the benchmark (bench/): recorded only when DROP_BENCH_LOG names a file,
// and written there when the program ends.
#include "platform/sdl/sdl_backend.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct FrameTiming {
    int64_t workNs;     // the frame's own work: from the last present to its first wait
    int64_t deadlineNs; // when its present was due
    int64_t wokeNs;     // when the wait ended and the present began
    int64_t shownNs;    // when the present returned
};

const char* logPath = nullptr;
std::vector<FrameTiming> frames;
int64_t frameStartNs = 0;
int64_t workNs = -1; // -1 until the frame's first wait
int64_t firstShownNs = 0;

} // namespace

namespace sdl {

void BenchStart() {
    logPath = std::getenv("DROP_BENCH_LOG");
    if (logPath) frames.reserve(1 << 16);
}

void BenchWaitBegins() {
    if (logPath && workNs < 0 && frameStartNs != 0) workNs = MonotonicNs() - frameStartNs;
}

void BenchPresented(int64_t deadlineNs, int64_t wokeNs) {
    if (!logPath) return;
    const int64_t shown = MonotonicNs();
    if (firstShownNs == 0) firstShownNs = shown;
    if (frameStartNs != 0 && frames.size() < frames.capacity())
        frames.push_back({workNs, deadlineNs, wokeNs, shown});
    frameStartNs = shown;
    workNs = -1;
}

void BenchWrite() {
    if (!logPath) return;
    std::FILE* out = std::fopen(logPath, "w");
    if (!out) return;
    std::fprintf(out, "first_shown %lld\n", static_cast<long long>(firstShownNs));
    for (const FrameTiming& f : frames)
        std::fprintf(out, "frame %lld %lld %lld %lld\n", static_cast<long long>(f.workNs),
                     static_cast<long long>(f.deadlineNs), static_cast<long long>(f.wokeNs),
                     static_cast<long long>(f.shownNs));
    std::fclose(out);
}

} // namespace sdl
