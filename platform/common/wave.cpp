// WAV decoding through SDL, converted once to the format the mixer plays.
#include "platform/common/platform_internal.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr double kMaxSoundSeconds = 60.0;

uint32_t Little32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// SDL sets aside the memory a chunk's header claims before it reads a byte of it: a chunk
// that runs past the end of the file is refused first. The walk ends with the RIFF chunk, as
// the sound does: what follows it (an ID3v1 tag, say) is not read. Gives that end.
bool ChunksFitTheRiffChunk(const std::string& name, const uint8_t* data, std::size_t size,
                           std::size_t& riffEnd) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        SetLoadError(name + ": not a WAV sound (no RIFF WAVE header)");
        return false;
    }
    riffEnd = static_cast<std::size_t>(std::min<uint64_t>(8 + uint64_t{Little32(data + 4)}, size));
    for (std::size_t at = 12; at + 8 <= riffEnd;) {
        const uint64_t length = Little32(data + at + 4);
        if (at + 8 + length > riffEnd) {
            SetLoadError(name + (riffEnd == size
                                     ? ": damaged WAV (a chunk runs past the end of the file)"
                                     : ": damaged WAV (a chunk runs past the end of the RIFF chunk)"));
            return false;
        }
        at += 8 + static_cast<std::size_t>(length) + (length & 1);
    }
    return true;
}

} // namespace

SDL_AudioSpec DefaultAudioFormat() {
    SDL_AudioSpec format{};
    format.freq = 44100;
    format.format = AUDIO_S16SYS;
    format.channels = 2;
    format.samples = 1024;
    return format;
}

bool DecodeWaveBytes(const std::string& name, const uint8_t* data, std::size_t size,
                     const SDL_AudioSpec& format, std::vector<uint8_t>& samples) {
    samples.clear();
    if (size == 0) {
        SetLoadError(name + ": empty file");
        return false;
    }
    std::size_t riffEnd = 0;
    if (!ChunksFitTheRiffChunk(name, data, size, riffEnd)) return false;
    // A damaged or cut file is refused, not played as noise.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "verystrict");
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(riffEnd));
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!source || !SDL_LoadWAV_RW(source, 1, &spec, &buffer, &length)) {
        SetLoadError(name + ": not a usable WAV sound (" + SDL_GetError() + ")");
        return false;
    }
    const double seconds = static_cast<double>(length) /
                           (static_cast<double>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8));
    if (!(seconds <= kMaxSoundSeconds)) {
        SDL_FreeWAV(buffer);
        SetLoadError(name + ": sound too long");
        return false;
    }
    if (length == 0) { // nothing to convert: a sound that plays nothing
        SDL_FreeWAV(buffer);
        return true;
    }
    SDL_AudioCVT cvt;
    bool ok = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, format.format,
                                format.channels, format.freq) >= 0;
    if (ok) {
        cvt.len = static_cast<int>(length);
        std::vector<uint8_t> work(static_cast<std::size_t>(cvt.len) * static_cast<std::size_t>(cvt.len_mult));
        std::memcpy(work.data(), buffer, length);
        cvt.buf = work.data();
        ok = !cvt.needed || SDL_ConvertAudio(&cvt) == 0;
        if (ok) {
            // Only whole frames: a damaged header can leave a piece of one at the end.
            const std::size_t frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
            std::size_t bytes = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len);
            bytes -= bytes % frameBytes;
            samples.assign(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(bytes));
        }
    }
    if (!ok) SetLoadError(name + ": sound could not be converted (" + SDL_GetError() + ")");
    SDL_FreeWAV(buffer);
    return ok;
}

bool DecodeWave(const std::string& path, const SDL_AudioSpec& format,
                std::vector<uint8_t>& samples) {
    std::vector<uint8_t> bytes;
    return ReadWholeFile(path, bytes) &&
           DecodeWaveBytes(path, bytes.data(), bytes.size(), format, samples);
}

} // namespace platform
