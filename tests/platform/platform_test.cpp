// The platform behaviour the games rely on, on the scripted backend and the shared code.
#include "platform/common/platform_internal.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using scripted::EventKind;

namespace {

// Checks keys, pacing, presenting, file loading, random numbers, text, start-up, grids and the
// font. Many tests walk a table of cases and name the failing one in the message. The Files
// fixture gives loading tests a folder of their own, and small builders below make PNG, BMP and
// WAV bytes by hand, so a case can hold a header no ordinary writer would produce. The transparent
// colour, random state, scripted clock and key state belong to the whole process, so tests set
// what they depend on or put back what they changed.
constexpr int kLeft = 37, kUp = 38, kS = 83;

// ---- keys ----------------------------------------------------------------------------------

struct KeyCase {
    // Events are queued in order after a clean slate. pressCount and held are what the game should
    // then read for the S key, whichever keys the events name.
    const char* name;
    std::vector<std::pair<EventKind, int>> events;
    int pressCount;
    int held;
};

TEST(Keys, PressCountsAgainstHeldStates) {
    const std::vector<KeyCase> cases = {
        {"nothing", {}, 0, 0},
        {"a tap between two frames", {{EventKind::KeyDown, kS}, {EventKind::KeyUp, kS}}, 1, 0},
        {"held down", {{EventKind::KeyDown, kS}}, 1, 1},
        {"auto-repeats add nothing",
         {{EventKind::KeyDown, kS}, {EventKind::KeyRepeat, kS}, {EventKind::KeyRepeat, kS}}, 1, 1},
        {"a down while down adds nothing", {{EventKind::KeyDown, kS}, {EventKind::KeyDown, kS}}, 1, 1},
        {"three taps", {{EventKind::KeyDown, kS}, {EventKind::KeyUp, kS}, {EventKind::KeyDown, kS},
                        {EventKind::KeyUp, kS}, {EventKind::KeyDown, kS}, {EventKind::KeyUp, kS}}, 3, 0},
        {"another key", {{EventKind::KeyDown, kLeft}}, 0, 0},
        {"focus lost forgets", {{EventKind::KeyDown, kS}, {EventKind::Suspend, 0}}, 0, 0},
        {"focus regained forgets", {{EventKind::KeyDown, kS}, {EventKind::Resume, 0}}, 0, 0},
        {"pressed after focus came back",
         {{EventKind::Suspend, 0}, {EventKind::Resume, 0}, {EventKind::KeyDown, kS}}, 1, 1},
        {"held across a focus change, its repeats add nothing",
         {{EventKind::KeyDown, kS}, {EventKind::Suspend, 0}, {EventKind::Resume, 0},
          {EventKind::KeyRepeat, kS}, {EventKind::KeyRepeat, kS}}, 0, 0},
        {"held across a focus change, a down without a release adds nothing",
         {{EventKind::KeyDown, kS}, {EventKind::Suspend, 0}, {EventKind::Resume, 0},
          {EventKind::KeyDown, kS}}, 0, 0},
        {"held across a focus change, released and pressed again",
         {{EventKind::KeyDown, kS}, {EventKind::Suspend, 0}, {EventKind::KeyUp, kS},
          {EventKind::Resume, 0}, {EventKind::KeyDown, kS}}, 1, 1},
        {"another key held across a focus change does not hold this one back",
         {{EventKind::KeyDown, kLeft}, {EventKind::Suspend, 0}, {EventKind::Resume, 0},
          {EventKind::KeyDown, kS}}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A clean slate: nothing held, nothing counted.
        scripted::QueueEvent(EventKind::KeyUp, kS);
        // The releases matter because some cases end with a key still waiting for its release
        // after a focus change; without them the next case's first down would be ignored.
        scripted::QueueEvent(EventKind::KeyUp, kLeft);
        scripted::QueueEvent(EventKind::Suspend);
        // Reading the count empties it, so presses left by the case before are not charged to this
        // one.
        KeyPressCount(kS);
        for (const auto& [kind, key] : c.events) scripted::QueueEvent(kind, key);
        EXPECT_EQ(IsKeyHeld(kS), c.held);
        EXPECT_EQ(KeyPressCount(kS), c.pressCount);
        // A second read with no new events must give 0, or a game would act twice on one tap.
        EXPECT_EQ(KeyPressCount(kS), 0) << "the count resets when read";
    }
}

// A backend that learns from its display that a down comes from a key held since before the
// focus change: that key waits for its release, whichever downs follow.
TEST(Keys, DownFromBeforeFocusChangeWaitsForRelease) {
    platform::KeyState keys;
    keys.KeyDown(kUp, false);
    EXPECT_EQ(keys.TakePressCount(kUp), 1);
    keys.FocusChanged();
    // From here the key counts as neither held nor pressed until KeyUp, even though two more downs
    // arrive, which is what a player's finger resting on the key through the change should give.
    keys.KeyDownFromBefore(kUp);
    EXPECT_FALSE(keys.Held(kUp));
    keys.KeyDown(kUp, false);
    keys.KeyDown(kUp, true);
    EXPECT_FALSE(keys.Held(kUp));
    EXPECT_EQ(keys.TakePressCount(kUp), 0);
    keys.KeyUp(kUp);
    keys.KeyDown(kUp, false);
    EXPECT_TRUE(keys.Held(kUp));
    EXPECT_EQ(keys.TakePressCount(kUp), 1) << "a press after the release counts";
}

// A request is used up by the read that reports it, so a loop that asks twice sees one close.
TEST(Keys, CloseRequestIsReadOnce) {
    EXPECT_EQ(CloseRequested(), 0);
    scripted::QueueEvent(EventKind::Close);
    EXPECT_EQ(CloseRequested(), 1);
    EXPECT_EQ(CloseRequested(), 0);
}

TEST(Keys, ScancodesMapToVirtualKeys) {
    // The right-hand numbers are Windows virtual-key codes. Letters and digits equal their ASCII
    // codes, the keypad's digits have codes of their own, and both Enter keys share 13.
    const std::pair<SDL_Scancode, int> table[] = {
        {SDL_SCANCODE_ESCAPE, 27}, {SDL_SCANCODE_RETURN, 13}, {SDL_SCANCODE_SPACE, 32},
        {SDL_SCANCODE_LEFT, 37},   {SDL_SCANCODE_UP, 38},     {SDL_SCANCODE_RIGHT, 39},
        {SDL_SCANCODE_DOWN, 40},   {SDL_SCANCODE_S, 83},      {SDL_SCANCODE_KP_PLUS, 107},
        {SDL_SCANCODE_A, 65},      {SDL_SCANCODE_Z, 90},      {SDL_SCANCODE_0, 48},
        {SDL_SCANCODE_9, 57},      {SDL_SCANCODE_KP_0, 96},   {SDL_SCANCODE_F1, 112},
        {SDL_SCANCODE_KP_ENTER, 13},
    };
    for (const auto& [scancode, key] : table)
        EXPECT_EQ(platform::VirtualKeyFromScancode(scancode), key) << SDL_GetScancodeName(scancode);
}

// ---- pacing --------------------------------------------------------------------------------

class FakeClock : public platform::Clock {
public:
    int64_t now = 0;
    std::vector<int64_t> sleeps;
    int64_t NowNs() override { return now; }
    // Sleeping moves the clock straight to the deadline and never backwards, so a test takes no
    // real time and a deadline already past leaves now alone. The list records each request, which
    // lets a test prove that no sleep took place.
    void SleepUntilNs(int64_t deadline) override {
        sleeps.push_back(deadline);
        if (deadline > now) now = deadline;
    }
};

constexpr int64_t kMs = 1000000;

TEST(Pacing, SlotsOf13And14Milliseconds) {
    FakeClock clock;
    platform::SlotSchedule schedule;
    // At 75 frames a second a slot is 13.33 ms. The ends are whole milliseconds cut down from the
    // exact times: 13.33, 26.67 and 40 give 13, 26 and 40, so the lengths run 13, 13, 14 and
    // repeat. Rounding each length alone would drift, while cutting the running total does not.
    schedule.Start(0, 75);
    std::vector<int64_t> ends;
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(schedule.WaitForSlot(clock));
        ends.push_back(clock.now / kMs);
    }
    EXPECT_EQ(ends, (std::vector<int64_t>{13, 26, 40, 53, 66, 80}));
    // The six slots above are already used, so this makes 75 in all; the clock must then stand at
    // exactly 1000 ms.
    for (int i = 6; i < 75; ++i) schedule.WaitForSlot(clock);
    EXPECT_EQ(clock.now, 1000 * kMs) << "75 frames make one second";
}

TEST(Pacing, LateFrameRestartsFromNow) {
    FakeClock clock;
    platform::SlotSchedule schedule;
    schedule.Start(5 * kMs, 75);
    schedule.WaitForSlot(clock); // ends at 18
    EXPECT_EQ(clock.now, 18 * kMs);
    // The schedule began at 5 ms, so the second slot should have ended at 5 + 26 = 31 ms. The
    // extra 300 ns show that the restart keeps the exact late moment and does not round it to a
    // millisecond.
    clock.now = 50 * kMs + 300; // the second frame's work ran long past its slot (31)
    const std::size_t sleepsBefore = clock.sleeps.size();
    EXPECT_TRUE(schedule.WaitForSlot(clock));
    EXPECT_EQ(clock.sleeps.size(), sleepsBefore) << "a late frame does not sleep";
    // The pattern of lengths carries on through the restart: the third slot is the 14 ms one and
    // the fourth is 13 ms, which makes 27 ms after the late moment.
    schedule.WaitForSlot(clock); // third call: 14 ms from the late moment
    EXPECT_EQ(clock.now, 50 * kMs + 300 + 14 * kMs);
    schedule.WaitForSlot(clock);
    EXPECT_EQ(clock.now, 50 * kMs + 300 + 27 * kMs) << "not made up by shorter frames";
}

// A real clock's origin is boot time: neither 0, as on the simulated clock, nor a whole number
// of retraces.
constexpr int64_t kRealOrigins[] = {0, int64_t{86400} * 1000 * kMs + 123456789};

// A 60 Hz retrace grid started when the clock read origin.
struct GridStartedAt {
    // Retrace n falls n/60 of a second after origin, so tests compare times as distances from
    // origin. The clock is set to the same moment as the grid, as if the display had just started.
    explicit GridStartedAt(int64_t origin) {
        clock.now = origin;
        grid.Start(origin, 60);
    }
    FakeClock clock;
    platform::RetraceGrid grid;
};

TEST(Pacing, RetraceGridAt60Hz) {
    for (const int64_t origin : kRealOrigins) {
        SCOPED_TRACE(origin);
        GridStartedAt t(origin);
        // 21 ms lies between the first retrace at 16.67 ms and the second, so the wait has to skip
        // the first.
        t.clock.now = origin + 21 * kMs;
        t.grid.WaitForRetrace(t.clock);
        // the 2nd retrace, 33.33 ms, rounded up to whole ns
        EXPECT_EQ(t.clock.now, origin + 33333334);
        EXPECT_EQ(t.grid.LastDeadlineNs(), t.clock.now);
        // The next retrace must lie strictly after now. Were an equal time accepted, the wait
        // would return at once and two frames could share one retrace.
        t.clock.now = origin + 50 * kMs; // exactly on the 3rd retrace: wait for the next one
        t.grid.WaitForRetrace(t.clock);
        EXPECT_EQ(t.clock.now, origin + 66666667);
        // An hour holds exactly 216000 retraces, so one nanosecond past it the next is number
        // 216001, 16.67 ms later. An error that built up from retrace to retrace would show here.
        t.clock.now = origin + int64_t{3600} * 1000 * kMs + 1; // an hour on: no overflow
        t.grid.WaitForRetrace(t.clock);
        EXPECT_EQ(t.clock.now, origin + int64_t{3600} * 1000 * kMs + 16666667);
    }
}

TEST(Pacing, EveryRetraceIsWaitedForOnce) {
    // Two frames never show at one retrace: back-to-back presents that finish before the next
    // retrace each get a retrace of their own.
    for (const int64_t origin : kRealOrigins) {
        SCOPED_TRACE(origin);
        GridStartedAt t(origin);
        std::vector<int64_t> deadlines;
        for (int i = 0; i < 6; ++i) {
            t.grid.WaitForRetrace(t.clock);
            deadlines.push_back(t.grid.LastDeadlineNs() - origin);
            // A quarter of a millisecond is far less than the 16.67 ms between retraces, so no
            // retrace may be skipped either: the six deadlines are numbers 1 to 6, each rounded up
            // to a whole nanosecond.
            t.clock.now += kMs / 4; // the present finished a quarter ms later, before the retrace
        }
        EXPECT_EQ(deadlines, (std::vector<int64_t>{16666667, 33333334, 50000000, 66666667,
                                                   83333334, 100000000}));
    }
}

TEST(Pacing, TickCountWrapsAndDifferencesStayRight) {
    // The scripted clock starts where it is told; differences survive the wrap.
    scripted::SetStartTick(2147483640);
    const int start = TickCount();
    SleepFor(20);
    const int later = TickCount();
    EXPECT_LT(later, 0) << "the tick count wrapped";
    // The subtraction is done unsigned because signed overflow is undefined in C++; modulo 2^32
    // the difference is still 20.
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(start)), 20);
    // Other tests share the scripted clock, so it goes back to 0.
    scripted::SetStartTick(0);
}

// ---- presenting ----------------------------------------------------------------------------

TEST(Presenting, ChangedBoxHoldsEveryChangedPixel) {
    // An 8x6 frame of 4-byte pixels in rows of 36 bytes, the last 4 of them padding.
    constexpr int kWidth = 8, kHeight = 6, kPixelBytes = 4;
    // Eight pixels of 4 bytes take 32 bytes, so bytes 32 to 35 of a row are padding. A difference
    // there must not widen the box, since it belongs to no pixel.
    constexpr std::size_t kPitch = 36;
    // The offset of a pixel's byte in the frame.
    const auto pixel = [&](int x, int y, int byte = 0) {
        // For example, the last byte of pixel (7, 5) is at 36 * 5 + 7 * 4 + 3 = 211, in a frame of
        // 216 bytes.
        return kPitch * static_cast<std::size_t>(y) + static_cast<std::size_t>(x * kPixelBytes + byte);
    };
    struct BoxCase {
        const char* name;
        std::vector<std::size_t> changedBytes;
        // Position and size, not two corners: changes at (6, 1) and (1, 4) span columns 1 to 6 and
        // rows 1 to 4, giving {1, 1, 6, 4}.
        SDL_Rect box;
    };
    const std::vector<BoxCase> cases = {
        {"nothing changed: nothing to send", {}, {0, 0, 0, 0}},
        {"only the padding past the last pixel", {kPitch - 1, 3 * kPitch + 33}, {0, 0, 0, 0}},
        {"the first pixel", {pixel(0, 0)}, {0, 0, 1, 1}},
        {"the last pixel, its last byte", {pixel(7, 5, 3)}, {7, 5, 1, 1}},
        {"one byte inside a pixel", {pixel(5, 2, 2)}, {5, 2, 1, 1}},
        {"two pixels far apart", {pixel(6, 1), pixel(1, 4, 1)}, {1, 1, 6, 4}},
        {"a whole row", {pixel(0, 3), pixel(7, 3)}, {0, 3, 8, 1}},
        {"the widest row is not the first", {pixel(3, 0), pixel(0, 2), pixel(7, 2)}, {0, 0, 8, 3}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> shown(kPitch * kHeight, 0x40);
        std::vector<uint8_t> frame = shown;
        // Flipping all bits guarantees that the byte differs from what is shown; 0x40 becomes
        // 0xBF.
        for (const std::size_t at : c.changedBytes) frame[at] ^= 0xFF;
        const SDL_Rect box =
            platform::ChangedBox(frame.data(), shown.data(), kWidth, kHeight, kPitch, kPixelBytes);
        // SDL_Rect has no comparison operator, and as vectors a failure also prints all four
        // numbers.
        EXPECT_EQ((std::vector<int>{box.x, box.y, box.w, box.h}),
                  (std::vector<int>{c.box.x, c.box.y, c.box.w, c.box.h}));
    }
}

// ---- streams -------------------------------------------------------------------------------

class Files : public ::testing::Test {
protected:
    // The process number keeps test processes running side by side out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("platform_test_" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const auto path = (dir / name).string();
        // The stream is a temporary, so it is closed and its bytes written out by the end of this
        // statement, before a test opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

TEST_F(Files, ReadInt32EndOfFileRules) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::vector<int> values; // read in order
    };
    // Values are stored low byte first: 00 00 00 01 is 2^24 = 16777216, and four bytes of 0x99
    // have the sign bit set, which gives -1717986919. The extra 0 at the end of some lists is a
    // read made wholly past the end.
    const std::vector<Case> cases = {
        {{0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, {1, -1, 0}},
        {{0x00, 0x00, 0x00, 0x01}, {16777216, 0}},
        {{0x01, 0x02, 0x03}, {0x030201, 0}},   // a cut value keeps its bytes as the low ones
        {{0x01, 0x00, 0x00, 0x00, 0x05}, {1, 5, 0}},
        {{}, {0, 0}},                          // wholly past the end reads 0
        {{0x78, 0x56, 0x34, 0x12, 0x99, 0x99, 0x99, 0x99, 0x42}, {0x12345678, -1717986919}},
    };
    for (const auto& c : cases) {
        const auto path = Write("stream.bin", c.bytes);
        TStream stream = OpenForReading(path);
        ASSERT_TRUE(stream);
        for (int expected : c.values) EXPECT_EQ(ReadInt32(stream), expected);
        // Running out of bytes is not a failure: the missing ones count as 0, and the caller is
        // not told.
        EXPECT_EQ(ReadFailed(stream), 0);
        ReleaseStream(stream);
        EXPECT_FALSE(stream);
    }
}

TEST_F(Files, StreamThatCannotBeOpened) {
    EXPECT_FALSE(OpenForReading((dir / "missing.bin").string()));
    EXPECT_NE(LoadError().find("missing.bin"), std::string::npos);
    // On some systems a folder can be opened like a file and fails only on reading, so the refusal
    // has to come at opening, with its own message.
    EXPECT_FALSE(OpenForReading(dir.string())) << "a folder is not a file";
    EXPECT_NE(LoadError().find("not a regular file"), std::string::npos);
    // An empty stream must be readable without a crash and give 0, the same as a read past the
    // end.
    TStream none;
    EXPECT_EQ(ReadInt32(none), 0);
}

// ---- pictures ------------------------------------------------------------------------------

// Writes a PNG whose pixel (x, y) is colour(x, y), RGBA or RGB.
template <class Colour>
std::string WritePng(const fs::path& path, int w, int h, bool alpha, Colour colour) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::array<uint8_t, 4> c = colour(x, y);
            // The colour function always gives four values; for an RGB file the fourth is dropped,
            // so a test can use one function for both kinds.
            pixels.insert(pixels.end(), c.begin(), c.begin() + (alpha ? 4 : 3));
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without gaps, which is how pixels
    // was filled.
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
    return path.string();
}

std::array<uint8_t, 4> PixelAt(const platform::Picture& p, int x, int y) {
    // Pixels lie row by row, 4 bytes each. The widening to size_t keeps the product from
    // overflowing an int on a large picture.
    const auto* at = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
    return {at[0], at[1], at[2], at[3]};
}

TEST_F(Files, TileStripCutsLeftToRightThenTopToBottom) {
    // 3 cells across, 2 down, of 4x2; each cell's red value is its number.
    const auto path = WritePng(dir / "strip.png", 13, 5, false, [](int x, int y) {
        // The picture is 13x5, one column and one row more than whole cells need, so a cutter that
        // counted partial cells would find more than 6. Cell numbers run 0 to 2 in the top row and
        // 3 to 5 below.
        return std::array<uint8_t, 4>{static_cast<uint8_t>((y / 2) * 3 + x / 4), 9, 9, 255};
    });
    platform::DecodedImage image;
    // Five cells starting from cell 1, so frame 0 has red value 1 and frame 4 has 5, the last
    // whole cell.
    ASSERT_TRUE(platform::LoadImageCells(path, 4, 2, 1, 5, 0, image));
    ASSERT_EQ(image.cells.size(), 5u);
    for (int frame = 0; frame < 5; ++frame) {
        const auto& cell = image.cells[static_cast<std::size_t>(frame)];
        EXPECT_EQ(PixelAt(image.picture, cell.x, cell.y)[0], frame + 1) << "frame " << frame;
        EXPECT_EQ(cell.width, 4);
        EXPECT_EQ(cell.height, 2);
    }
    EXPECT_TRUE(TileStripFromFile(path, 4, 2, 0, 6, -1));
    // The first cell plus the count must stay within the whole cells present: 0 + 6 fits, while 0
    // + 7 and 1 + 6 do not.
    EXPECT_FALSE(TileStripFromFile(path, 4, 2, 0, 7, -1)) << "only 6 whole cells";
    EXPECT_NE(LoadError().find("holds 6 cells of 4x2, needs 7"), std::string::npos) << LoadError();
    EXPECT_FALSE(TileStripFromFile(path, 4, 2, 1, 6, -1)) << "from cell 1 only 5 are left";
    EXPECT_FALSE(TileStripFromFile(path, 14, 2, 0, 1, -1)) << "no whole cell";
}

TEST_F(Files, MaskingOnlyWithoutAlpha) {
    // The second pixel is black at half alpha. The RGB file cannot store that alpha, so there it
    // loads as 255; the RGBA file keeps 128.
    const auto magentaAndGrey = [](int x, int) {
        return x == 0 ? std::array<uint8_t, 4>{255, 0, 255, 255}
                      : std::array<uint8_t, 4>{0, 0, 0, 128};
    };
    const auto rgb = WritePng(dir / "rgb.png", 2, 1, false, magentaAndGrey);
    const auto rgba = WritePng(dir / "rgba.png", 2, 1, true, magentaAndGrey);
    struct Case {
        std::string path;
        // -1 has every bit set and so includes the mask flag; 0 has none.
        int flags;
        bool magentaSet;
        int alphaMagenta, alphaBlack;
    };
    const std::vector<Case> cases = {
        {rgb, -1, true, 0, 255},    // magenta goes, black stays
        {rgb, -1, false, 255, 0},   // black is the colour until it is set
        {rgb, 0, true, 255, 255},   // no mask flag, no masking
        {rgba, -1, true, 255, 128}, // the picture's own alpha holds
        {rgba, -1, false, 255, 128},
    };
    for (const auto& c : cases) {
        // The colour is global and read while loading, so it must be set before each load. When
        // magentaSet is false this sets black, the starting value.
        SetTransparentColour(c.magentaSet ? 255 : 0, 0, c.magentaSet ? 255 : 0);
        platform::DecodedImage image;
        ASSERT_TRUE(platform::LoadImageCells(c.path, 0, 0, 0, 1, c.flags, image));
        EXPECT_EQ(PixelAt(image.picture, 0, 0)[3], c.alphaMagenta) << c.path << " " << c.flags;
        EXPECT_EQ(PixelAt(image.picture, 1, 0)[3], c.alphaBlack) << c.path << " " << c.flags;
    }
    SetTransparentColour(0, 0, 0);
}

// 0 when masking with the colour as it is keys out black and keeps magenta.
int BlackIsKeyedOut() {
    // The false says the picture had no alpha of its own; masking leaves a picture with alpha
    // alone, as the cases above show.
    platform::Picture picture{2, 1, false, {0, 0, 0, 255, 255, 0, 255, 255}};
    platform::MaskTransparentColour(picture);
    return PixelAt(picture, 0, 0)[3] == 0 && PixelAt(picture, 1, 0)[3] == 255 ? 0 : 1;
}

// Other tests set colours of their own: this one looks in a process of its own, where nothing
// has called SetTransparentColour yet.
TEST(Pictures, TransparentColourIsBlackUntilSet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child starts the program afresh
    // The child process hands its finding back as an exit status, so 0 has to mean that both
    // pixels came out as expected.
    EXPECT_EXIT(std::exit(BlackIsKeyedOut()), ::testing::ExitedWithCode(0), "");
}

TEST_F(Files, BmpLoadsThroughTheSameCutting) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 78, 26, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_TRUE(surface);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // Three frames of 26x26 side by side. The fill covers columns 27 to 50 and rows 1 to 24, so
    // the middle frame keeps a black border one pixel wide: (5, 5) in it is coloured, while its
    // corner is black and masked.
    SDL_Rect second{26 + 1, 1, 24, 24};
    SDL_FillRect(surface, &second, SDL_MapRGB(surface->format, 10, 200, 30));
    const auto path = (dir / "block.bmp").string();
    ASSERT_EQ(SDL_SaveBMP(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
    platform::DecodedImage image;
    ASSERT_TRUE(platform::LoadImageCells(path, 26, 26, 0, 3, -1, image));
    EXPECT_EQ((PixelAt(image.picture, image.cells[1].x + 5, 5)), (std::array<uint8_t, 4>{10, 200, 30, 255}));
    EXPECT_EQ(PixelAt(image.picture, image.cells[1].x, 0)[3], 0) << "black is transparent";
    // A fourth frame would need 104 columns, and the picture has 78.
    EXPECT_FALSE(TileStripFromFile(path, 26, 26, 0, 4, -1));
}

// BMP and WAV store numbers low byte first: 0x1234 in two bytes becomes 34 12.
void PutLittle(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// PNG stores its lengths, sizes and checksums high byte first.
void PutBig(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 32-bit BMP of two pixels, black then magenta, every fourth byte set to fourth. A header of
// 40 bytes with bit fields is followed by its three masks; a longer one holds four.
std::vector<uint8_t> Bmp32(uint32_t headerSize, uint32_t compression, uint32_t alphaMask,
                           uint8_t fourth) {
    std::vector<uint8_t> info;
    PutLittle(info, headerSize, 4);
    PutLittle(info, 2, 4);  // width
    PutLittle(info, 1, 4);  // height
    PutLittle(info, 1, 2);  // planes
    PutLittle(info, 32, 2); // bits a pixel
    PutLittle(info, compression, 4);
    PutLittle(info, 8, 4); // pixel bytes
    for (int i = 0; i < 4; ++i) PutLittle(info, 0, 4);
    // After a 40-byte header the masks are extra bytes that headerSize does not count, so info
    // grows to 52. In a longer header they are part of the header itself.
    if (headerSize > 40 || compression == 3)
        for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu}) PutLittle(info, mask, 4);
    if (headerSize > 40) PutLittle(info, alphaMask, 4);
    // Fills a long header with zeros up to its declared size. Taking the larger of the two sizes
    // keeps this from cutting off masks that follow a short header.
    info.resize(std::max<std::size_t>(info.size(), headerSize), 0);
    const std::vector<uint8_t> pixels = {0, 0, 0, fourth, 255, 0, 255, fourth}; // B G R x
    std::vector<uint8_t> out = {'B', 'M'};
    // The pixels start after the 14-byte file header and all of info, masks included: byte 54 for
    // a plain 40-byte header, byte 66 with three masks. A wrong offset would make masks read as
    // pixels.
    const auto offset = static_cast<uint32_t>(14 + info.size());
    PutLittle(out, offset + 8, 4);
    PutLittle(out, 0, 4);
    PutLittle(out, offset, 4);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TEST_F(Files, BmpAlphaOnlyWhereTheHeaderDeclaresIt) {
    constexpr uint32_t kRgb = 0, kBitFields = 3, kAlpha = 0xFF000000u;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool hasAlpha;
        // Without declared alpha, black is masked to 0 and magenta becomes opaque, whatever the
        // fourth byte holds. With it, both pixels keep the fourth byte, even when that makes the
        // whole picture invisible.
        int alphaBlack, alphaMagenta; // with black as the transparent colour
    };
    const std::vector<Case> cases = {
        {"plain, padding 0", Bmp32(40, kRgb, 0, 0), false, 0, 255},
        {"plain, padding 255", Bmp32(40, kRgb, 0, 255), false, 0, 255},
        {"plain, stray padding", Bmp32(40, kRgb, 0, 128), false, 0, 255},
        {"long header, plain", Bmp32(108, kRgb, kAlpha, 0), false, 0, 255},
        {"bit fields, three masks", Bmp32(40, kBitFields, 0, 128), false, 0, 255},
        {"long header, no alpha mask", Bmp32(108, kBitFields, 0, 128), false, 0, 255},
        {"long header, alpha mask", Bmp32(108, kBitFields, kAlpha, 128), true, 128, 128},
        {"longest header, alpha all 0", Bmp32(124, kBitFields, kAlpha, 0), true, 0, 0},
    };
    SetTransparentColour(0, 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DecodedImage image;
        ASSERT_TRUE(platform::LoadImageCells(Write("alpha.bmp", c.bytes), 0, 0, 0, 1, -1, image))
            << LoadError();
        EXPECT_EQ(image.picture.hasAlpha, c.hasAlpha);
        EXPECT_EQ(PixelAt(image.picture, 0, 0), (std::array<uint8_t, 4>{0, 0, 0, static_cast<uint8_t>(c.alphaBlack)}));
        EXPECT_EQ(PixelAt(image.picture, 1, 0), (std::array<uint8_t, 4>{255, 0, 255, static_cast<uint8_t>(c.alphaMagenta)}));
    }
}

// A PNG of w x h from its filtered rows, with no chunk but IHDR, IDAT and IEND.
std::vector<uint8_t> RawPng(uint32_t w, uint32_t h, int bitDepth, int colourType,
                            const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto chunk = [&](const char* kind, const std::vector<uint8_t>& data) {
        PutBig(out, static_cast<uint32_t>(data.size()));
        // The length is already written, because a PNG checksum covers the chunk's type and data
        // but not its length.
        const std::size_t start = out.size();
        out.insert(out.end(), kind, kind + 4);
        out.insert(out.end(), data.begin(), data.end());
        PutBig(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
    };
    std::vector<uint8_t> header;
    PutBig(header, w);
    PutBig(header, h);
    // The three zeros are the compression method, the filter method and no interlacing.
    header.insert(header.end(), {static_cast<uint8_t>(bitDepth), static_cast<uint8_t>(colourType), 0, 0, 0});
    chunk("IHDR", header);
    // compress needs room for the worst case, since data that does not shrink grows a little.
    // packedSize goes in as the room available and comes back as the size used.
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(rows.size())));
    uLongf packedSize = packed.size();
    EXPECT_EQ(compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
    packed.resize(packedSize);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

TEST_F(Files, SixteenBitPngWithoutGammaIsSrgb) {
    // Two RGBA pixels, 16 bits a sample: (32,36,59) opaque and (200,100,50) half covered.
    std::vector<uint8_t> row = {0};
    // Writing a byte twice gives the 16-bit sample that stands for the same level, 32 becoming
    // 0x2020, so reducing it to 8 bits must return 32 exactly. A decoder that took deep samples as
    // linear light would shift the colours, and one that multiplied colour by alpha would darken
    // the second pixel.
    for (int v : {32, 36, 59, 255, 200, 100, 50, 128}) row.insert(row.end(), 2, static_cast<uint8_t>(v));
    platform::Picture picture;
    ASSERT_TRUE(platform::DecodePicture(Write("deep.png", RawPng(2, 1, 16, 6, row)), picture)) << LoadError();
    EXPECT_TRUE(picture.hasAlpha);
    EXPECT_EQ(PixelAt(picture, 0, 0), (std::array<uint8_t, 4>{32, 36, 59, 255}));
    EXPECT_EQ(PixelAt(picture, 1, 0), (std::array<uint8_t, 4>{200, 100, 50, 128}));
}

TEST_F(Files, PictureSizeCaps) {
    struct Case {
        uint32_t w, h;
        bool loads;
    };
    // The cases pin two limits: no side above 4096, and no more than 4096 * 2048 = 8388608 pixels.
    // 4096x2049 passes the first and is one row over the second; the largest size is tried in both
    // orientations.
    const std::vector<Case> cases = {
        {4097, 1, false}, {1, 4097, false}, {4096, 2049, false}, {4096, 2048, true}, {2048, 4096, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Three bytes a pixel plus one filter byte a row. The largest case is 25 million zero
        // bytes, which compress to a small file.
        std::vector<uint8_t> rows(static_cast<std::size_t>(c.w * 3 + 1) * c.h, 0); // filter 0, black
        const auto path = Write("big.png", RawPng(c.w, c.h, 8, 2, rows));
        EXPECT_EQ(static_cast<bool>(ImageFromFile(path, 0)), c.loads) << LoadError();
        if (!c.loads) {
            EXPECT_NE(LoadError().find("big.png: picture too large (" + std::to_string(c.w) + "x" +
                                       std::to_string(c.h) + ")"), std::string::npos) << LoadError();
        }
    }
}

TEST_F(Files, PicturesThatCannotBeLoaded) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<uint8_t> png(1000);
    {
        const auto good = WritePng(dir / "good.png", 8, 8, false, [](int, int) {
            return std::array<uint8_t, 4>{1, 2, 3, 255};
        });
        std::ifstream in(good, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::vector<Case> cases = {
        {"empty.png", {}, "empty file"},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, "not a PNG or BMP"},
        {"cut.png", std::vector<uint8_t>(png.begin(), png.begin() + 40), "damaged PNG"},
        {"cut.bmp", {'B', 'M', 1, 2, 3}, "damaged BMP"},
    };
    for (const auto& c : cases) {
        const auto path = Write(c.name, c.bytes);
        EXPECT_FALSE(ImageFromFile(path, -1)) << c.name;
        EXPECT_NE(LoadError().find(c.error), std::string::npos) << c.name << ": " << LoadError();
        EXPECT_NE(LoadError().find(c.name), std::string::npos) << "names the file";
    }
    // A missing file and a folder must be refused just as damaged files are, without a crash.
    EXPECT_FALSE(ImageFromFile((dir / "none.png").string(), -1));
    EXPECT_FALSE(ImageFromFile(dir.string(), -1));
}

// ---- sounds --------------------------------------------------------------------------------

std::vector<uint8_t> Wave(int rate, int channels, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    const auto put32 = [&](uint32_t v) { PutLittle(out, v, 4); };
    const auto put16 = [&](uint16_t v) { PutLittle(out, v, 2); };
    // samples holds the values of all channels in turn, so a stereo sound has two for each moment
    // in time.
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: the header is 44 bytes long, so 36 of them count,
    // plus the data.
    put32(36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // A format chunk of 16 bytes; format 1 is plain PCM. The next line gives bytes a second, bytes
    // a frame and bits a sample, which have to agree with the rate and channels.
    put32(16); put16(1); put16(static_cast<uint16_t>(channels)); put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * channels * 2)); put16(static_cast<uint16_t>(channels * 2)); put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataBytes);
    for (int16_t s : samples) put16(static_cast<uint16_t>(s));
    return out;
}

TEST_F(Files, WaveConvertedOnceToTheDeviceFormat) {
    const auto path = Write("tone.wav", Wave(22050, 1, std::vector<int16_t>(2205, 1000)));
    std::vector<uint8_t> samples;
    ASSERT_TRUE(platform::DecodeWave(path, platform::DefaultAudioFormat(), samples)) << LoadError();
    // 0.1 s at 44100 Hz, two channels of 16 bits.
    EXPECT_NEAR(static_cast<double>(samples.size()), 4410.0 * 4, 64.0);
    EXPECT_TRUE(SoundFromFile(path, 0));

    auto cut = Wave(22050, 1, std::vector<int16_t>(2205, 1000));
    // The header still promises 4410 bytes of data, but only 3409 are left. The sound must be
    // refused and not played short.
    cut.resize(cut.size() - 1001);
    EXPECT_FALSE(SoundFromFile(Write("cut.wav", cut), 0)) << "a cut file is refused";
    EXPECT_NE(LoadError().find("a chunk runs past the end of the file"), std::string::npos);
    auto boastful = Wave(22050, 1, std::vector<int16_t>(100, 1000));
    // Bytes 40 to 43 hold the data size, low byte first. Setting the top two turns 200 into
    // 4294901960, far more than the file has.
    boastful[42] = 0xFF; // the data chunk claims 4 GB: refused before anything is set aside
    boastful[43] = 0xFF;
    EXPECT_FALSE(SoundFromFile(Write("boastful.wav", boastful), 0));
    EXPECT_FALSE(SoundFromFile(Write("empty.wav", {}), 0));
    EXPECT_FALSE(SoundFromFile((dir / "none.wav").string(), 0));
    EXPECT_NE(LoadError().find("none.wav"), std::string::npos);
    EXPECT_FALSE(PlayOnFreeChannel(nullptr, nullptr)) << "a null sound plays nothing";
}

std::vector<int16_t> AsSamples(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    // Copying the bytes avoids reading them through a pointer of another type. The test for empty
    // is needed because an empty vector may give a null pointer, which memcpy must not be handed.
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

TEST_F(Files, WavesAsStored) {
    const std::vector<int16_t> stereo = {100, -100, 2000, -2000, 32767, -32768, 0, 7};
    std::vector<uint8_t> tagged = Wave(44100, 2, stereo);
    // 3 + 125 = 128 bytes, the length of such a tag. The RIFF size is left as it was, so the tag
    // lies outside it and must not be taken for a damaged chunk.
    const std::string tag = "TAG" + std::string(125, 'x'); // ID3v1, after the RIFF chunk
    tagged.insert(tagged.end(), tag.begin(), tag.end());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> samples; // in the device's format
        // 0 asks for exactly the listed samples. In the resampled case 64 mono values become 128
        // frames of two channels, 256 values, each allowed to be 200 off.
        int near = 0; // resampling rings and fades at the ends: how far a sample may be off
    };
    const std::vector<Case> cases = {
        {"already in the device's format: as it is", Wave(44100, 2, stereo), stereo},
        {"an ID3v1 tag after the RIFF chunk is not read", tagged, stereo},
        {"an empty data chunk: an empty sound", Wave(44100, 2, {}), {}},
        {"an empty data chunk in another format", Wave(22050, 1, {}), {}},
        {"mono at half the rate: twice as many frames, on both sides",
         Wave(22050, 1, std::vector<int16_t>(64, -1234)), std::vector<int16_t>(256, -1234), 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = Write("sound.wav", c.bytes);
        // Starts with leftovers so that a decoder that appends, or leaves the output alone for an
        // empty sound, is caught.
        std::vector<uint8_t> samples = {1, 2, 3};
        if (!platform::DecodeWave(path, platform::DefaultAudioFormat(), samples)) {
            ADD_FAILURE() << "refused: " << LoadError();
            // Goes on to the next case, so one refusal does not hide the results of the others.
            continue;
        }
        const std::vector<int16_t> got = AsSamples(samples);
        if (c.near == 0) {
            EXPECT_EQ(got, c.samples);
        } else {
            EXPECT_NEAR(static_cast<double>(got.size()), static_cast<double>(c.samples.size()), 8.0);
            // Leaves out 8 values at each end, where resampling fades. Adding 8 to i, rather than
            // taking 8 from the size, keeps a very short result from wrapping the unsigned number
            // round to a huge one.
            for (std::size_t i = 8; i + 8 < std::min(got.size(), c.samples.size()); ++i)
                ASSERT_NEAR(got[i], c.samples[i], c.near) << "sample " << i;
        }
        EXPECT_TRUE(SoundFromFile(path, 0)) << "no warning, the sound plays";
    }
}

TEST_F(Files, DamagedWavesRefused) {
    // The RIFF chunk ends in the middle of its data chunk; the rest of the file is beyond it.
    auto overhanging = Wave(44100, 2, std::vector<int16_t>(64, 5));
    // The true RIFF size is 36 + 128 = 164. Lowering it to 136 leaves room for 100 of the 128 data
    // bytes, though the file itself holds them all. Both sizes fit in the lowest byte, so changing
    // one byte is enough.
    overhanging[4] = 36 + 100;
    std::ifstream kept(std::string(WAVE_REGRESSIONS) + "/data-chunk-past-the-end.wav", std::ios::binary);
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"overhanging.wav", overhanging},
        {"data-chunk-past-the-end.wav", {std::istreambuf_iterator<char>(kept), {}}},
    };
    for (const auto& [name, bytes] : cases) {
        // If the stored file could not be opened its bytes would be empty and refused for that
        // reason; this catches it before the refusal can pass for the right one.
        ASSERT_GT(bytes.size(), 44u) << name;
        std::vector<uint8_t> samples;
        EXPECT_FALSE(platform::DecodeWave(Write(name, bytes), platform::DefaultAudioFormat(), samples))
            << name << " gave " << samples.size() << " bytes";
        // The match stops at "end of", so it leaves open what the message says the chunk ran past.
        EXPECT_NE(LoadError().find(name + ": damaged WAV (a chunk runs past the end of"),
                  std::string::npos) << LoadError();
    }
}

// ---- runtime -------------------------------------------------------------------------------

TEST(Random, ParkMillerSequence) {
    // Two steps a draw: 48271 and 48271^2 mod (2^31 - 1) = 182605794 from seed 1.
    SeedRandom(0); // 0 maps to state 1
    // Each step gives one of 2147483646 values, taken from 0 by subtracting 1: 48271 and 182605794
    // become 48270 and 182605793. The draw treats them as two digits in that base, the first the
    // higher, and divides by the base squared, which keeps the result below 1.
    const double expected = (48270.0 * 2147483646.0 + 182605793.0) / (2147483646.0 * 2147483646.0);
    EXPECT_DOUBLE_EQ(RandomReal(0.0, 1.0), expected);
    SeedRandom(1234);
    const double first = RandomReal(0.0, 1.0);
    SeedRandom(1234);
    // Exact equality is right here: the same state goes through the same arithmetic.
    EXPECT_EQ(RandomReal(0.0, 1.0), first) << "the same seed gives the same draws";
}

TEST(Random, Ranges) {
    SeedRandom(99);
    std::map<int, int> ints;
    // Both ends belong to the range. Each should come up about 10000 times with a standard
    // deviation near 71, so 500 leaves a wide margin, and the fixed seed makes the result
    // repeatable.
    for (int i = 0; i < 20000; ++i) ++ints[RandomInt(1, 2)];
    EXPECT_EQ(ints.size(), 2u);
    EXPECT_NEAR(ints[1], 10000, 500);
    EXPECT_NEAR(ints[2], 10000, 500);
    std::map<int, int> sevens;
    for (int i = 0; i < 70000; ++i) {
        // The bounds are given high first on purpose: the result must still lie from 0 up to but
        // not including 7, so that truncating it gives 0 to 6 in equal shares.
        const double r = RandomReal(7.0, 0.0);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 7.0);
        ++sevens[TruncateToInt(r)];
    }
    EXPECT_EQ(sevens.size(), 7u);
    for (const auto& [value, count] : sevens) EXPECT_NEAR(count, 10000, 600) << value;
    EXPECT_EQ(RandomInt(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        // This range has 2^32 values, a count that does not fit in 32 bits, so a width worked out
        // in int would overflow. The lower bound is written as a subtraction because 2147483648
        // alone is too large for an int.
        const int v = RandomInt(-2147483647 - 1, 2147483647);
        (void)v; // the whole range without overflow
    }
    EXPECT_EQ(RandomReal(3.0, 3.0), 3.0);
}

TEST(Runtime, TruncationAndText) {
    // Fractions are cut towards zero, so -1.5 gives -1 and not -2. Numbers beyond the int range
    // stop at its nearest end, where a bare C++ cast would be undefined.
    const std::pair<double, int> truncations[] = {
        {6.99, 6}, {-1.5, -1}, {0.0, 0}, {-0.9, 0}, {3e10, 2147483647}, {-3e10, -2147483647 - 1}};
    for (const auto& [x, n] : truncations) EXPECT_EQ(TruncateToInt(x), n) << x;
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(1200), "1200");
    EXPECT_EQ(IntToText(-42), "-42");
    // The smallest int has no positive counterpart, so code that negated it first and then added
    // the sign would overflow.
    EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(JoinText("SCORE: ", IntToText(7)), "SCORE: 7");
}

// A program may be started with no arguments at all (argc 0, argv holding only the null end).
TEST(Runtime, StartsWithoutArguments) {
    struct Ended {
        int status;
    };
    // Static because the entry is passed as a plain function pointer: a lambda that captures
    // cannot become one, but it may use a static without capturing it.
    static fs::path entered;
    const fs::path before = fs::current_path();
    const fs::path folder = fs::temp_directory_path();
    scripted::SetStartDirectory(folder.string());
    // Throwing from the hook gets control back out of RunProgram, where a real exit would end the
    // whole test program.
    scripted::SetExitHook([](int status) { throw Ended{status}; });
    char* noArguments[] = {nullptr};
    // Not a status the entry returns, so a run that never reached the exit hook would show up
    // below.
    int status = -1;
    try {
        RunProgram(0, noArguments, [] {
            entered = fs::current_path();
            return 3;
        });
    } catch (const Ended& end) {
        status = end.status;
    }
    // The hook, the start directory and the working directory outlive this test, so they are put
    // back before the checks.
    scripted::SetExitHook(nullptr);
    scripted::SetStartDirectory("");
    fs::current_path(before);
    EXPECT_EQ(status, 3) << "the entry's result is the exit status";
    // The temporary folder may be reached through a symbolic link, while current_path gives the
    // resolved path, so the expected side has to be resolved too.
    EXPECT_EQ(entered, fs::canonical(folder));
    EXPECT_EQ(platform::ProgramName(), "program");
}

TEST(Grids, ZeroFilledAndIndexedColumnFirst) {
    TIntGrid well = NewIntGrid(TElementType::Int32, {20, 16});
    EXPECT_EQ(well.DimensionCount(), 2);
    EXPECT_EQ(well.Length(0), 20);
    EXPECT_EQ(well.Length(1), 16);
    // Column 19 of row 0 and row 15 of column 0 are both in range only when the column comes
    // first: with the indices swapped, 19 would exceed the 16 rows.
    well(19, 0) = 7;
    well(0, 15) = 9;
    EXPECT_EQ(well(19, 0), 7);
    EXPECT_EQ(well(0, 15), 9);
    EXPECT_EQ(well(5, 5), 0);
    TIntGrid table = NewIntGrid(TElementType::Int32, {7, 4, 5, 5});
    table(6, 3, 4, 4) = 1;
    EXPECT_EQ(table(6, 3, 4, 4), 1);
    // The neighbour in the last dimension must stay 0, or two indices would share one cell.
    EXPECT_EQ(table(6, 3, 4, 3), 0);
    TIntList list = NewIntList(TElementType::Int32, 21);
    EXPECT_EQ(list.Length(0), 21);
    // One past the end and one before the start both end the program, with a message naming the
    // index and its dimension. Each access runs in a child process, so the grid here stays
    // unchanged.
    EXPECT_DEATH(well(20, 0) = 1, "index 20 of dimension 0");
    EXPECT_DEATH(well(0, -1) = 1, "index -1 of dimension 1");
}

TEST(Font, PrintableCharactersHaveGlyphs) {
    // 31 and 128 lie just outside the characters that have glyphs, and null is how a caller learns
    // that there is nothing to draw.
    EXPECT_EQ(platform::GlyphRows(31), nullptr);
    EXPECT_EQ(platform::GlyphRows(128), nullptr);
    const uint8_t* space = platform::GlyphRows(' ');
    ASSERT_NE(space, nullptr);
    // A glyph is 16 bytes, one for each row, so a space must be 16 zeros rather than a null
    // pointer.
    EXPECT_EQ(std::count(space, space + 16, 0), 16);
    const uint8_t* a = platform::GlyphRows('A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(16 - std::count(a, a + 16, 0), 6) << "'A' has ink on many rows";
    // A set keeps one copy of equal entries, so two digits with the same 16 rows would leave fewer
    // than 10.
    std::set<std::vector<uint8_t>> distinct;
    for (int c = '0'; c <= '9'; ++c) distinct.insert({platform::GlyphRows(static_cast<unsigned char>(c)),
                                                      platform::GlyphRows(static_cast<unsigned char>(c)) + 16});
    EXPECT_EQ(distinct.size(), 10u) << "every digit is drawn differently";
}

} // namespace
