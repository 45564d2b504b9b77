// The SDL backend's millisecond timer is the system's monotonic clock, not a count from start-up.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

int64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

TEST(SdlClock, TickCountIsTheMonotonicClockInMilliseconds) {
    InitialiseRuntime();
    for (int sample = 0; sample < 3; ++sample) {
        const int64_t before = MonotonicMs();
        const int tick = TickCount();
        const int64_t after = MonotonicMs();
        // Compared as the games compare ticks: in 32-bit wrapping arithmetic.
        const uint32_t sinceBefore = static_cast<uint32_t>(tick) - static_cast<uint32_t>(before);
        EXPECT_LE(sinceBefore, static_cast<uint32_t>(after - before))
            << "tick " << tick << ", monotonic clock from " << before << " to " << after << " ms";
        SleepFor(5);
    }
}

} // namespace
