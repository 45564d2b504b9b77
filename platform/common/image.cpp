// Loading an image: the shared decode, mask and cut, then the backend's own image of the cells.
#include "platform/common/platform_internal.h"

TImage TileStripFromFile(const String& path, int cellWidth, int cellHeight, int firstCell,
                         int cellCount, int flags) {
    platform::DecodedImage decoded;
    if (!platform::LoadImageCells(path, cellWidth, cellHeight, firstCell, cellCount, flags,
                                  decoded))
        return nullptr;
    return platform::MakeImage(path, std::move(decoded));
}
