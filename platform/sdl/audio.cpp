// The audio device and its mixer: every play is a channel of its own, mixed in SDL's callback.
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cstring>

struct SoundData {
    std::vector<uint8_t> samples; // in the device's format
};

struct ChannelData {};

namespace {

struct PlayingChannel {
    TSound sound;
    std::size_t position = 0; // bytes already mixed
};

bool audioReady = false;
// Touched by the callback's thread; every other use holds the device lock.
std::vector<PlayingChannel> playing;

void MixPlayingChannels(void*, Uint8* stream, int length) {
    std::memset(stream, sdl::audioFormat.silence, static_cast<std::size_t>(length));
    for (PlayingChannel& channel : playing) {
        const std::vector<uint8_t>& samples = channel.sound->samples;
        const std::size_t count =
            std::min(samples.size() - channel.position, static_cast<std::size_t>(length));
        SDL_MixAudioFormat(stream, samples.data() + channel.position, sdl::audioFormat.format,
                           static_cast<Uint32>(count), SDL_MIX_MAXVOLUME);
        channel.position += count;
    }
    std::erase_if(playing, [](const PlayingChannel& channel) {
        return channel.position >= channel.sound->samples.size();
    });
}

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// libasound writes its own lines to stderr when there is no sound card, before SDL gives up
// and we warn once. SDL loads the library at run time, so it is loaded the same way here (no
// link, nothing where it is not installed), and kept loaded: SDL's later load is this same
// library, with the quiet handler in place.
void QuietAlsaMessages() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* alsa = SDL_LoadObject("libasound.so.2");
    if (!alsa) {
        SDL_ClearError();
        return;
    }
    auto setHandler = reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(IgnoreAlsaMessage);
    SDL_ClearError();
}

} // namespace

namespace sdl {

void CloseAudio() {
    if (audioDevice) SDL_CloseAudioDevice(audioDevice);
    audioDevice = 0;
    playing.clear();
    audioReady = false;
}

} // namespace sdl

void InitialiseAudio() {
    if (audioReady) return;
    audioReady = true;
    InitialiseRuntime();
    QuietAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Warn(std::string("no audio (") + SDL_GetError() + "); playing silently");
        return;
    }
    SDL_AudioSpec wanted = platform::DefaultAudioFormat();
    wanted.callback = MixPlayingChannels;
    SDL_AudioSpec obtained{};
    sdl::audioDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                           SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (!sdl::audioDevice) {
        Warn(std::string("no audio device (") + SDL_GetError() + "); playing silently");
        return;
    }
    sdl::audioFormat = obtained;
    SDL_PauseAudioDevice(sdl::audioDevice, 0);
}

TSound SoundFromFile(const String& path, int flags) {
    (void)flags;
    const SDL_AudioSpec format = sdl::audioDevice ? sdl::audioFormat : platform::DefaultAudioFormat();
    auto sound = std::make_shared<SoundData>();
    if (!platform::DecodeWave(path, format, sound->samples)) return nullptr;
    return sound;
}

TChannel PlayOnFreeChannel(const TSound& sound, const TChannel& channel) {
    // Every play starts a channel of its own; a channel handed in is not reused.
    (void)channel;
    if (!sound) return nullptr;
    if (sdl::audioDevice && !sound->samples.empty()) {
        SDL_LockAudioDevice(sdl::audioDevice);
        playing.push_back({sound, 0});
        SDL_UnlockAudioDevice(sdl::audioDevice);
    }
    return std::make_shared<ChannelData>();
}
