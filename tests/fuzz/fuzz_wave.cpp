// Fuzz target: a WAV file's bytes through the sound loader (decode and convert).
#include "platform/common/platform_internal.h"

#include <cstdint>
#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<uint8_t> samples;
    const SDL_AudioSpec format = platform::DefaultAudioFormat();
    if (platform::DecodeWaveBytes("fuzz", data, size, format, samples) && samples.size() % 4 != 0)
        __builtin_trap(); // whole 16-bit stereo frames only
    return 0;
}
