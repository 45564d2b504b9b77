// flipdrop's three sound cues, synthesised: a soft thud, a two-note flick and a rising chime.
#include "assets/assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>

namespace assets {

namespace {

constexpr int kSampleRate = 44100;
constexpr float kPeak = 0.5f;           // -6 dBFS, leaves room when cues overlap in the mixer
constexpr float kEdgeFade = 0.004f;     // seconds of fade at each end, so no cue clicks
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Thud of rotating or landing a block.
constexpr float kPlaceSeconds = 0.080f;
// The flick of flipped tiles: two short notes, a fifth apart.
constexpr float kFlipSeconds = 0.150f;
constexpr float kFlipLowHz = 1046.5f, kFlipHighHz = 1568.0f, kFlipSecondNoteAt = 0.055f;
// The chime of removed rows: a rising major arpeggio over a soft sweep.
constexpr float kRowSeconds = 0.400f;
constexpr float kChimeHz[] = {523.25f, 659.25f, 783.99f, 1046.5f};
constexpr float kChimeStep = 0.060f;

std::vector<float> Silence(float seconds) {
    return std::vector<float>(std::size_t(std::lround(seconds * kSampleRate)), 0.0f);
}

float Time(std::size_t i) { return float(i) / float(kSampleRate); }

// Quick attack, exponential decay, silent before `start`.
float Strike(float t, float start, float attack, float decay) {
    if (t < start) return 0.0f;
    const float local = t - start;
    return std::min(1.0f, local / attack) * std::exp(-local / decay);
}

// A struck note with a few overtones, added into `out` from time `start`.
void AddNote(std::vector<float>& out, float hz, float start, float decay, float gain,
             std::initializer_list<std::pair<float, float>> partials) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Time(i);
        const float env = Strike(t, start, 0.002f, decay);
        if (env == 0.0f) continue;
        float v = 0.0f;
        for (const auto& [ratio, level] : partials)
            v += level * std::sin(kTwoPi * hz * ratio * (t - start));
        out[i] += gain * env * v;
    }
}

// Raised-cosine fades at both ends, then scaled to the common peak.
void Finish(std::vector<float>& s) {
    const std::size_t fade = std::size_t(kEdgeFade * kSampleRate);
    for (std::size_t i = 0; i < fade && i < s.size(); ++i) {
        const float w = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * float(i) / float(fade));
        s[i] *= w;
        s[s.size() - 1 - i] *= w;
    }
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    if (peak > 0.0f)
        for (float& v : s) v *= kPeak / peak;
}

std::vector<float> PlaceSound() {
    std::vector<float> s = Silence(kPlaceSeconds);
    float phase = 0.0f, noise = 0.0f;
    uint32_t seed = 12345u;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = Time(i);
        // The pitch falls from 320 Hz towards 120 Hz: a body settling.
        const float hz = 120.0f + 200.0f * std::exp(-t / 0.016f);
        phase += kTwoPi * hz / kSampleRate;
        const float body = std::sin(phase) + 0.25f * std::sin(2.0f * phase);
        seed = seed * 1664525u + 1013904223u;
        const float white = float(seed >> 8) / float(1u << 24) * 2.0f - 1.0f;
        noise += 0.25f * (white - noise);  // darkened noise for the contact click
        s[i] = body * Strike(t, 0.0f, 0.0015f, 0.022f) + 0.6f * noise * Strike(t, 0.0f, 0.0005f, 0.003f);
    }
    Finish(s);
    return s;
}

std::vector<float> FlipSound() {
    std::vector<float> s = Silence(kFlipSeconds);
    AddNote(s, kFlipLowHz, 0.0f, 0.030f, 0.8f, {{1.0f, 1.0f}, {2.0f, 0.25f}, {3.0f, 0.08f}});
    AddNote(s, kFlipHighHz, kFlipSecondNoteAt, 0.035f, 1.0f, {{1.0f, 1.0f}, {2.0f, 0.25f}, {3.0f, 0.08f}});
    Finish(s);
    return s;
}

std::vector<float> RowSound() {
    std::vector<float> s = Silence(kRowSeconds);
    for (std::size_t n = 0; n < std::size(kChimeHz); ++n)
        AddNote(s, kChimeHz[n], kChimeStep * float(n), 0.11f, 1.0f,
                {{1.0f, 1.0f}, {2.0f, 0.35f}, {3.01f, 0.12f}, {4.2f, 0.05f}});
    // A soft rising sweep under the chime, swelling and fading with it.
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = Time(i), along = t / kRowSeconds;
        phase += kTwoPi * (300.0f + 900.0f * along * along) / kSampleRate;
        s[i] += 0.18f * std::sin(std::numbers::pi_v<float> * along) * std::sin(phase);
    }
    // Let the tail die away smoothly over the last 60 ms.
    const std::size_t tail = std::size_t(0.060f * kSampleRate);
    for (std::size_t i = 0; i < tail; ++i) s[s.size() - 1 - i] *= float(i) / float(tail);
    Finish(s);
    return s;
}

} // namespace

bool MakeFlipdropSounds(const std::filesystem::path& dir) {
    return WriteWav16(dir / "pl.wav", kSampleRate, PlaceSound()) &&
           WriteWav16(dir / "cc.wav", kSampleRate, FlipSound()) &&
           WriteWav16(dir / "bl.wav", kSampleRate, RowSound());
}

} // namespace assets
