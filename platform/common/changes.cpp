// Which pixels of a frame differ from what the display shows: what a present must send.
#include "platform/common/platform_internal.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace platform {

SDL_Rect ChangedBox(const uint8_t* frame, const uint8_t* shown, int width, int height,
                    std::size_t pitch, int pixelBytes) {
    const std::ptrdiff_t rowBytes = std::ptrdiff_t{width} * pixelBytes;
    int top = -1, bottom = -1;
    std::ptrdiff_t left = rowBytes, right = -1; // the first and last bytes that differ
    for (int y = 0; y < height; ++y) {
        const uint8_t* now = frame + pitch * static_cast<std::size_t>(y);
        const uint8_t* before = shown + pitch * static_cast<std::size_t>(y);
        // Most rows are unchanged: one memcmp tells, where a byte walk would cost far more.
        if (std::memcmp(now, before, static_cast<std::size_t>(rowBytes)) == 0) continue;
        const std::ptrdiff_t first = std::mismatch(now, now + rowBytes, before).first - now;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        const auto fromEnd = std::make_reverse_iterator(now + rowBytes);
        const std::ptrdiff_t lastFromEnd =
            std::mismatch(fromEnd, std::make_reverse_iterator(now),
                          std::make_reverse_iterator(before + rowBytes))
                .first -
            fromEnd;
        right = std::max(right, rowBytes - 1 - lastFromEnd);
    }
    if (top < 0) return {0, 0, 0, 0};
    const int x = static_cast<int>(left / pixelBytes);
    return {x, top, static_cast<int>(right / pixelBytes) - x + 1, bottom - top + 1};
}

} // namespace platform
