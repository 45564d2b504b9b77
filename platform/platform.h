// The game platform: everything a game may call, and what a game may rely on. A game includes
// this header and nothing of the backend beneath it (SDL for play, a scripted one for replays
// and tests); both backends keep every rule written here.
//
// Failures. Loads report by returning the null object and setting LoadError; a few operations
// that a program cannot go on without (the display, the window) end it with ExitWithError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Handles. An empty handle is the platform's null object; every operation accepts it and does
// nothing with it (each operation below says what it gives back).
struct ImageData;
struct SoundData;
struct ChannelData;
struct StreamData;
using TImage = std::shared_ptr<ImageData>;
using TSound = std::shared_ptr<SoundData>;
using TChannel = std::shared_ptr<ChannelData>;
using TStream = std::shared_ptr<StreamData>;

// The platform's immutable text.
using String = std::string;

// A zero-filled array of 32-bit signed integers with one or more dimensions; the first index is
// the column. An index outside the grid is a programming error and stops the program.
class TIntGrid {
public:
    TIntGrid() = default;
    explicit TIntGrid(std::vector<int> lengths);

    template <class... Index>
    int32_t& operator()(Index... index) {
        const int at[] = {static_cast<int>(index)...};
        return cells_[Offset(at, static_cast<int>(sizeof...(Index)))];
    }
    template <class... Index>
    int32_t operator()(Index... index) const {
        const int at[] = {static_cast<int>(index)...};
        return cells_[Offset(at, static_cast<int>(sizeof...(Index)))];
    }

    int DimensionCount() const { return static_cast<int>(lengths_.size()); }
    int Length(int dimension) const { return lengths_.at(static_cast<std::size_t>(dimension)); }

private:
    std::size_t Offset(const int* index, int count) const;

    std::vector<int> lengths_;
    std::vector<int32_t> cells_;
};
using TIntList = TIntGrid;

enum class TElementType { Int32 };

// ---- runtime -------------------------------------------------------------------------------

// Program start-up: names the program after argv[0] (for ExitWithError and Warn), makes the
// executable's folder the current directory (or ends with one line and status 1), runs entry,
// shuts the platform down and ends the process with entry's result as the exit status. It does
// not return.
int RunProgram(int argc, char** argv, int (*entry)());

// Initialisers, each once-guarded: a second call does nothing. The runtime and drawing operations
// set up what they need by themselves (OpenScreen the display), so for them these calls only fix
// the order; sounds want InitialiseAudio first. InitialiseDrawing ends the program with one line
// and status 1 when there is no display; InitialiseAudio without a usable device warns once, and
// every sound then plays silently.
void InitialiseRuntime();
void InitialiseBmpLoader();
void InitialisePngLoader();
void InitialiseRandom();
void InitialiseDrawing();
void InitialiseAudio();

// Milliseconds of the system's monotonic clock (time since boot, not since the program began),
// cast to signed 32-bit. Only differences mean anything, and they stay right across the wrap
// when taken in 32-bit unsigned arithmetic and read back as signed.
int TickCount();
// Waits at least ms milliseconds; 0 or less returns at once.
void SleepFor(int ms);
// Shuts the platform down and ends the process with status 0.
[[noreturn]] void QuitProgram();

// Start-up failures: one line on stderr, "PROGRAM: message" (PROGRAM is argv[0]'s file name),
// then the platform shuts down and the process ends with status 1.
[[noreturn]] void ExitWithError(const String& message);
// One line on stderr, "PROGRAM: warning: message"; the program goes on.
void Warn(const String& message);

// The one random sequence (Park-Miller). Before any SeedRandom it runs as if seeded with 0. Any
// int is a seed; the same seed gives the same sequence. Each RandomInt is one draw, and so is
// each RandomReal except one with a == b, which draws nothing.
void SeedRandom(int seed);
int RandomInt(int lo, int hi);         // lo to hi, both included (swapped when lo > hi)
double RandomReal(double a, double b); // [min(a, b), max(a, b)); a when a == b
int TruncateToInt(double x);           // toward zero, clamped to the int range; NaN gives 0

String IntToText(int n);                           // decimal, with '-' when negative
String JoinText(const String& a, const String& b); // a followed by b

// Zero-filled grids; a negative length stops the program.
TIntGrid NewIntGrid(TElementType type, std::initializer_list<int> lengths);
TIntList NewIntList(TElementType type, int length);

// ---- graphics ------------------------------------------------------------------------------

// A window of width x height (depth and flags ask for nothing else), cleared to black and shown;
// always returns 1, and ends the program with one line and status 1 when no window can be made.
// Both present schedules count from this call; a second call resizes the window and restarts
// them. Load pictures after it: before it the real backend has nowhere to keep them (null).
int OpenScreen(int width, int height, int depth, int refreshHz, int flags);
// The colour that masking makes transparent, for pictures loaded after this call; black until
// it is set.
void SetTransparentColour(int r, int g, int b);

// Pictures are PNG or BMP files, told apart by their first bytes, at most 4096 pixels on a side
// and 8 megapixels. With the mask flag (part of kDefaultImageFlags), each pixel of exactly the
// transparent colour becomes transparent in a picture without an alpha channel; a picture with
// one keeps its own alpha. A BMP has one only when its header declares an alpha mask; 16-bit PNG
// samples without gamma information are taken as sRGB, as 8-bit ones are.
inline constexpr int kDefaultImageFlags = -1; // includes masking
// The whole picture as frame 0. Null (and LoadError set) when the file is missing, not a
// regular file (a named pipe is refused at once, never waited on), damaged or too large.
TImage ImageFromFile(const String& path, int flags);
// cellCount frames of cellWidth x cellHeight, cut left to right and then top to bottom from
// cell firstCell on. Null (and LoadError set) for the reasons above and when the picture holds
// fewer whole cells, or when a size, firstCell or cellCount is out of range (a size of 0 x 0
// gives the whole picture as one frame, whatever the other two, as ImageFromFile does).
TImage TileStripFromFile(const String& path, int cellWidth, int cellHeight, int firstCell,
                         int cellCount, int flags);
// Why the last failed load failed, a line that begins with the file's name: set by every failed
// picture, sound or stream load (and by a failed ReadInt32), left alone by a load that works.
// Empty before the first failure.
const String& LoadError();

// Draws a frame with its top-left corner at (x, y), its size multiplied by the draw scale; a
// fractional edge covers the pixels whose centres lie inside it. A null image, a frame number
// the image does not have, or a call before OpenScreen draws nothing.
void PaintImage(const TImage& image, float x, float y, int frame);
// White text in the built-in 8x16 font, the top-left of its first cell at (x, y), each
// character one cell further right, cells sized by the draw scale. Only the glyphs' pixels are
// drawn; characters outside 32..126 leave their cell empty. Nothing before OpenScreen.
void PaintText(const String& text, float x, float y);
// Multiplies the size (not the position) of every later PaintImage and PaintText; 1 x 1 first.
void SetDrawScale(float sx, float sy);
// Black over the whole back buffer. Only this clears it: what is not drawn over stays.
void ClearScreen();
// Shows the back buffer, after pumping events as the input queries do; it never shows it before
// its deadline, and clears nothing. The rate is OpenScreen's refreshHz (60 when 0 or less).
// With the software renderer (the default) what was drawn stays for the next frame; a renderer
// the user picks through SDL_RENDER_DRIVER may not keep it, so a game draws each frame whole.
//  -1: paced. It waits until the current slot has ended, then shows. Slots are 1000 / rate
//      whole milliseconds with the remainder spread over them (at 75 Hz: 13, 13, 14, 13, 13,
//      14, ...); the first ends one slot after OpenScreen (13 ms at 75 Hz). A call that comes
//      after its slot's end does not wait, and the schedule starts again from that moment.
//   1: at the next retrace of a timer grid that stands in for the display's retrace: one every
//      1 / rate seconds counted from OpenScreen, the first one after the call and never the one
//      the previous call showed at.
// Other values of sync are not defined.
void PresentFrame(int sync);

// ---- input (Windows virtual-key codes) -----------------------------------------------------

// Every query first reads all pending window events. A focus change (lost or gained) clears
// every held state and press count, and a key that went down before it counts as neither held
// nor pressed until it has been released and pressed again. Codes outside 1..255, and keys the
// platform cannot name, are never held or pressed.

// The key-downs since the previous call for this key (or since the last focus change); the
// count is then 0 again. Auto-repeats, and a down while the key is already down, never count.
int KeyPressCount(int key);
// 1 while the key is down, else 0.
int IsKeyHeld(int key);
// 1 when the window's close box was used (or the session asked the program to end) since the
// previous call, else 0; the window stays until the program ends.
int CloseRequested();

// ---- audio ---------------------------------------------------------------------------------

// A WAV sound, converted once to the device's format (flags ask for nothing), so load sounds
// after InitialiseAudio. Null (and LoadError set) when the file is missing, not a regular file,
// damaged, too long, or in a format that cannot be converted. Bytes after the file's RIFF chunk
// (a tag) are ignored; an empty data chunk gives a sound that plays nothing.
TSound SoundFromFile(const String& path, int flags);
// Starts the sound at once on a channel of its own, mixed with every sound still playing, and
// returns that channel; the channel passed in is not reused. A null sound plays nothing and
// gives null.
TChannel PlayOnFreeChannel(const TSound& sound, const TChannel& channel);

// ---- streams -------------------------------------------------------------------------------

// A regular file opened for reading; null (and LoadError set) when it is missing, unreadable or
// not a regular file.
TStream OpenForReading(const String& path);
// The next four bytes, little-endian; past the end of the file the missing bytes read as 0. A
// null stream gives 0, and so does every read after one that failed.
int ReadInt32(const TStream& stream);
// 1 when a read failed for a reason other than the end of the file (see LoadError); 0 for null.
int ReadFailed(const TStream& stream);
// Closes the file and empties the handle; a null handle stays null.
void ReleaseStream(TStream& stream);
