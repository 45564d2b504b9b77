// Frame timings for the benchmark (bench/): the frame observer when DROP_BENCH_LOG names a
// file, which gets them when the program ends.
#include "platform/sdl/sdl_backend.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t kFramesKept = 1 << 16;

struct FrameTiming {
    int64_t workNs;     // the frame's own work: from the last present to its first wait
    int64_t deadlineNs; // when its present was due
    int64_t sentNs;     // when the wait ended and the present began to send
    int64_t shownNs;    // when the present returned
};

// A frame's work ends when it first waits, by sleeping or in its present.
class BenchObserver : public sdl::FrameObserver {
public:
    explicit BenchObserver(const char* path) : path_(path) { frames_.reserve(kFramesKept); }

    void SleepBegins(int64_t nowNs) override { WorkEnds(nowNs); }
    void PresentBegins(int64_t nowNs) override { WorkEnds(nowNs); }

    void Shown(int64_t deadlineNs, int64_t sentNs, int64_t shownNs) override {
        if (firstShownNs_ == 0) firstShownNs_ = shownNs;
        if (frameStartNs_ != 0 && frames_.size() < kFramesKept)
            frames_.push_back({workNs_, deadlineNs, sentNs, shownNs});
        frameStartNs_ = shownNs;
        workNs_ = -1;
    }

    void Ends() override {
        std::FILE* out = std::fopen(path_, "w");
        if (!out) return;
        std::fprintf(out, "first_shown %lld\n", static_cast<long long>(firstShownNs_));
        for (const FrameTiming& f : frames_)
            std::fprintf(out, "frame %lld %lld %lld %lld\n", static_cast<long long>(f.workNs),
                         static_cast<long long>(f.deadlineNs), static_cast<long long>(f.sentNs),
                         static_cast<long long>(f.shownNs));
        std::fclose(out);
    }

private:
    void WorkEnds(int64_t nowNs) {
        if (workNs_ < 0 && frameStartNs_ != 0) workNs_ = nowNs - frameStartNs_;
    }

    const char* path_;
    std::vector<FrameTiming> frames_;
    int64_t frameStartNs_ = 0;
    int64_t workNs_ = -1; // -1 until the frame's first wait
    int64_t firstShownNs_ = 0;
};

} // namespace

namespace sdl {

void BenchStart() {
    static std::optional<BenchObserver> bench;
    const char* path = std::getenv("DROP_BENCH_LOG");
    if (bench || !path) return;
    bench.emplace(path);
    frameObserver = &*bench;
}

} // namespace sdl
