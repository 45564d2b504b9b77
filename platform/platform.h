// The game platform: everything a game may call. A game includes this header and nothing of
// the backend beneath it (SDL for play, a scripted one for replays and tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Handles. An empty handle is the platform's null object; every operation accepts it.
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

// Program start-up: makes the executable's directory the current directory, runs entry, shuts
// the platform down and returns entry's result as the exit status.
int RunProgram(int argc, char** argv, int (*entry)());

// Once-guarded initialisers: the runtime, then each module a program uses.
void InitialiseRuntime();
void InitialiseBmpLoader();
void InitialisePngLoader();
void InitialiseRandom();
void InitialiseDrawing();
void InitialiseAudio();

// Milliseconds; only differences are meaningful, taken in 32-bit wrapping arithmetic.
int TickCount();
void SleepFor(int ms);
[[noreturn]] void QuitProgram();

// Start-up failures: one line on stderr naming the program, then exit status 1.
[[noreturn]] void ExitWithError(const String& message);
// One warning line on stderr; the program goes on.
void Warn(const String& message);

void SeedRandom(int seed);
int RandomInt(int lo, int hi);         // lo to hi, both included
double RandomReal(double a, double b); // [min(a, b), max(a, b))
int TruncateToInt(double x);           // toward zero, clamped to the int range

String IntToText(int n);
String JoinText(const String& a, const String& b);

TIntGrid NewIntGrid(TElementType type, std::initializer_list<int> lengths);
TIntList NewIntList(TElementType type, int length);

// ---- graphics ------------------------------------------------------------------------------

int OpenScreen(int width, int height, int depth, int refreshHz, int flags);
void SetTransparentColour(int r, int g, int b);

inline constexpr int kDefaultImageFlags = -1; // includes masking
TImage ImageFromFile(const String& path, int flags);
TImage TileStripFromFile(const String& path, int cellWidth, int cellHeight, int firstCell,
                         int cellCount, int flags);
// Why the last failed load (picture, sound or stream) failed, naming its file.
const String& LoadError();

void PaintImage(const TImage& image, float x, float y, int frame);
void PaintText(const String& text, float x, float y);
void SetDrawScale(float sx, float sy);
void ClearScreen();
// 1: at the next retrace of the display's grid; -1: paced to the rate given to OpenScreen.
void PresentFrame(int sync);

// ---- input (Windows virtual-key codes) -----------------------------------------------------

int KeyPressCount(int key);
int IsKeyHeld(int key);
int CloseRequested();

// ---- audio ---------------------------------------------------------------------------------

TSound SoundFromFile(const String& path, int flags);
TChannel PlayOnFreeChannel(const TSound& sound, const TChannel& channel);

// ---- streams -------------------------------------------------------------------------------

TStream OpenForReading(const String& path);
// The next four bytes, little-endian; past the end of the file the missing bytes read as 0.
int ReadInt32(const TStream& stream);
// 1 when a read failed for a reason other than the end of the file (see LoadError).
int ReadFailed(const TStream& stream);
void ReleaseStream(TStream& stream);
