// Fuzz target: a picture file's bytes through the loader the games use (decode, mask, cut).
#include "piecedrop/piecedrop.h"
#include "platform/common/platform_internal.h"

#include <cstdint>
#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    platform::Picture picture;
    if (!platform::DecodePictureBytes("fuzz", data, size, picture)) return 0;
    if (picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
        __builtin_trap();
    platform::MaskTransparentColour(picture);
    std::vector<platform::CellRect> cells;
    // Cut as piecedrop cuts its block picture.
    constexpr int kCell = piecedrop::kStartCellSize;
    if (platform::CutCells(picture, "fuzz", kCell, kCell, 0, piecedrop::kBlockFrameCount, cells)) {
        for (const auto& cell : cells)
            if (cell.x + cell.width > picture.width || cell.y + cell.height > picture.height)
                __builtin_trap();
    }
    return 0;
}
