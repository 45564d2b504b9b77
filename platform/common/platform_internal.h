// What the two backends share beneath platform.h: the loaders, the key state, the pacing
// schedules, the font and the end of the process. Games never include this.
#pragma once

#include "platform/font/glyphs.h"
#include "platform/platform.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// ---- start and end of the process (each backend defines EndProcess and StartDirectory) -------

// Shuts the backend down and ends the process with that status.
[[noreturn]] void EndProcess(int status);
// The folder RunProgram makes current before the entry runs.
std::string StartDirectory(const char* argv0);
// The program's name for messages ("flipdrop"), set by RunProgram.
void SetProgramName(const std::string& name);
const std::string& ProgramName();
// The folder that holds the running executable.
std::string ExecutableDirectory(const char* argv0);

// ---- files ---------------------------------------------------------------------------------

void SetLoadError(const std::string& message);
// Opens path for reading if it is a regular file (a FIFO or a folder in its place is refused at
// once, without waiting), and gives its length; nullptr with LoadError set naming path.
std::FILE* OpenRegularFile(const std::string& path, long long& length);
// A whole regular file; false with LoadError set.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

// ---- pictures --------------------------------------------------------------------------------

// Decoded pixels, 4 bytes each in the order R, G, B, A.
struct Picture {
    int width = 0;
    int height = 0;
    bool hasAlpha = false; // the file carried an alpha channel (or a colour key of its own)
    std::vector<uint8_t> rgba;
};

struct CellRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A picture cut into its frames, ready for a backend to make an image of.
struct DecodedImage {
    Picture picture;
    std::vector<CellRect> cells;
};

inline constexpr int kImageMaskFlag = 0x1;

// PNG (libpng) or BMP (SDL), chosen by the file's signature; false with LoadError set.
bool DecodePicture(const std::string& path, Picture& out);
bool DecodePictureBytes(const std::string& name, const uint8_t* data, std::size_t size,
                        Picture& out);
// Makes the transparent colour transparent, in a picture without an alpha channel only.
void MaskTransparentColour(Picture& picture);
// cellCount cells of cellW x cellH from firstCell on, left to right then top to bottom; false
// when the picture holds fewer whole cells (LoadError names path).
bool CutCells(const Picture& picture, const std::string& path, int cellW, int cellH,
              int firstCell, int cellCount, std::vector<CellRect>& out);
// The whole load of ImageFromFile / TileStripFromFile: decode, mask by flags, cut.
bool LoadImageCells(const std::string& path, int cellW, int cellH, int firstCell, int cellCount,
                    int flags, DecodedImage& out);
// The backend's image of the loaded cells (each backend defines it); null with LoadError set
// when it cannot make one.
TImage MakeImage(const std::string& path, DecodedImage decoded);

// ---- sounds ----------------------------------------------------------------------------------

// The format sounds are converted to when no device has given one.
SDL_AudioSpec DefaultAudioFormat();
// Decodes a WAV file and converts it to the given format; false with LoadError set.
bool DecodeWave(const std::string& path, const SDL_AudioSpec& format,
                std::vector<uint8_t>& samples);
bool DecodeWaveBytes(const std::string& name, const uint8_t* data, std::size_t size,
                     const SDL_AudioSpec& format, std::vector<uint8_t>& samples);

// ---- keys ------------------------------------------------------------------------------------

// Press counts and held states by virtual-key code, fed by a backend's event pump. A key that
// was down when focus changed counts for nothing, neither held nor pressed, until it is released.
class KeyState {
public:
    static constexpr int kKeyCount = 256;
    void KeyDown(int key, bool isRepeat);
    // A down the backend knows the key made before the last focus change (a display may
    // report a key still held, or its next auto-repeat, as a fresh down).
    void KeyDownFromBefore(int key);
    void KeyUp(int key);
    // Focus lost or regained: every count is cleared, and the keys held now wait for release.
    void FocusChanged();
    int TakePressCount(int key);
    bool Held(int key) const;

private:
    int pressCount_[kKeyCount] = {};
    bool held_[kKeyCount] = {};
    bool awaitingRelease_[kKeyCount] = {};
};

// What KeyPressCount, IsKeyHeld and CloseRequested read.
inline KeyState keyState;
inline bool closeRequested = false;
// Each backend: reads its pending input into keyState and closeRequested. Every query calls it
// first; heldKey is the key an IsKeyHeld asks about, 0 for the other queries.
void PumpInput(int heldKey);

// The Windows virtual-key code of an SDL scancode, 0 for a key the games cannot name.
int VirtualKeyFromScancode(SDL_Scancode scancode);

// ---- presenting ------------------------------------------------------------------------------

// The smallest box holding every pixel in which frame differs from shown, two pictures of
// width x height pixels of pixelBytes bytes, rows pitch bytes apart (what lies past a row's
// last pixel is not compared); w and h 0 when they do not differ.
SDL_Rect ChangedBox(const uint8_t* frame, const uint8_t* shown, int width, int height,
                    std::size_t pitch, int pixelBytes);

// ---- pacing ----------------------------------------------------------------------------------

// A clock for the schedules: nanoseconds from an arbitrary origin, and a sleep to a deadline.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowNs() = 0;
    virtual void SleepUntilNs(int64_t deadline) = 0;
};

// PresentFrame(-1): slots of 1000 / refreshHz whole milliseconds, the remainder spread over the
// calls (at 75 Hz: 13 ms, and 14 on every third call); the first slot ends 13 ms after Start. A
// late call does not sleep, and the schedule goes on from that moment.
class SlotSchedule {
public:
    void Start(int64_t originNs, int refreshHz);
    // Sleeps until the current slot ends; returns true when the call came late.
    bool WaitForSlot(Clock& clock);
    // The end of the slot the last call waited for (or came late to).
    int64_t LastDeadlineNs() const { return lastDeadlineNs_; }

private:
    int64_t lastDeadlineNs_ = 0;
    int64_t originNs_ = 0;
    int64_t slotEndMs_ = 0; // whole milliseconds from originNs_
    int refreshHz_ = 75;
    int64_t calls_ = 0;
};

// PresentFrame(1): a timer standing in for the display's retrace. An X server gives no vertical
// retrace to wait for (Xvfb none at all), so the retraces are those of a display at refreshHz
// whose first retrace comes 1 / refreshHz after Start.
class RetraceGrid {
public:
    void Start(int64_t originNs, int refreshHz);
    // Sleeps until the first retrace after now.
    void WaitForRetrace(Clock& clock);
    int64_t LastDeadlineNs() const { return lastDeadlineNs_; }

private:
    int64_t lastDeadlineNs_ = 0;
    int64_t lastRetrace_ = 0; // the number of the retrace the last call waited for
    int64_t originNs_ = 0;
    int refreshHz_ = 60;
};

} // namespace platform
