// The two present schedules, in whole milliseconds from a precise origin.
#include "platform/common/platform_internal.h"

namespace platform {

namespace {
constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSecond = 1000000000;
constexpr int64_t kMsPerSecond = 1000;
} // namespace

void SlotSchedule::Start(int64_t originNs, int refreshHz) {
    originNs_ = originNs;
    slotEndMs_ = 0;
    refreshHz_ = refreshHz > 0 ? refreshHz : 60;
    calls_ = 0;
}

bool SlotSchedule::WaitForSlot(Clock& clock) {
    // Each call moves the slot end on by 1000 / hz ms, and by 1 ms more on the calls that spread
    // the remainder evenly: at 75 Hz, 13, 13, 14, 13, 13, 14, ...
    ++calls_;
    const int64_t remainder = kMsPerSecond % refreshHz_;
    const bool extra = (calls_ * remainder) / refreshHz_ > ((calls_ - 1) * remainder) / refreshHz_;
    slotEndMs_ += kMsPerSecond / refreshHz_ + (extra ? 1 : 0);

    const int64_t deadline = originNs_ + slotEndMs_ * kNsPerMs;
    lastDeadlineNs_ = deadline;
    const int64_t now = clock.NowNs();
    if (now < deadline) {
        clock.SleepUntilNs(deadline);
        return false;
    }
    if (now > deadline) {
        // Late: no making up with shorter frames; the schedule goes on from now.
        originNs_ = now;
        slotEndMs_ = 0;
        return true;
    }
    return false;
}

void RetraceGrid::Start(int64_t originNs, int refreshHz) {
    originNs_ = originNs;
    lastRetrace_ = 0;
    refreshHz_ = refreshHz > 0 ? refreshHz : 60;
}

void RetraceGrid::WaitForRetrace(Clock& clock) {
    // The first retrace after now, and never the one the last call already showed at.
    const int64_t elapsed = clock.NowNs() - originNs_;
    int64_t next = elapsed / kNsPerSecond * refreshHz_ +
                   (elapsed % kNsPerSecond) * refreshHz_ / kNsPerSecond + 1;
    if (next <= lastRetrace_) next = lastRetrace_ + 1;
    lastRetrace_ = next;
    // Retrace k lies at k / hz seconds; whole seconds first so the product cannot overflow.
    const int64_t at = next / refreshHz_ * kNsPerSecond +
                       ((next % refreshHz_) * kNsPerSecond + refreshHz_ - 1) / refreshHz_;
    lastDeadlineNs_ = originNs_ + at;
    clock.SleepUntilNs(lastDeadlineNs_);
}

} // namespace platform
