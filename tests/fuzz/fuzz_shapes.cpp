// Fuzz target: any bytes as the shape file, read by the game's own reader. The table must hold
// exactly what the end-of-file rules give, or the file must be refused.
#include "piecedrop/piecedrop.h"
#include "platform/scripted/scripted.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct Refused {};

int32_t Expected(const uint8_t* data, std::size_t size, std::size_t n) {
    uint32_t value = 0;
    for (std::size_t b = 0; b < 4; ++b)
        if (4 * n + b < size) value |= uint32_t{data[4 * n + b]} << (8 * b);
    return static_cast<int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto dir = std::filesystem::temp_directory_path() / ("fuzz_shapes_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "block");
    if (chdir(dir.c_str()) != 0) std::abort();
    scripted::SetExitHook([](int) { throw Refused{}; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(piecedrop::kShapeFilePath, "wb");
    if (!file) std::abort();
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    piecedrop::CreateShapeTable();
    try {
        piecedrop::ReadShapeFile();
    } catch (const Refused&) {
        return 0; // refused with a message: some rotation has no filled cell
    }
    std::size_t n = 0;
    piecedrop::ForEachShapeFileValue([&](int s, int r, int dx, int dy) {
        if (piecedrop::shapeTable(s, r, dx, dy) != Expected(data, size, n++)) std::abort();
    });
    return 0;
}
