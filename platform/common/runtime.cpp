// Runtime operations both backends share: start-up, grids, random numbers, text, messages,
// initialisers.
#include "platform/common/platform_internal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <unistd.h>

// ---- grids ---------------------------------------------------------------------------------

TIntGrid::TIntGrid(std::vector<int> lengths) : lengths_(std::move(lengths)) {
    // Starting from 1 gives an empty list of lengths a single cell, while any length of 0 gives a
    // grid with none.
    std::size_t count = 1;
    for (int length : lengths_) {
        if (length < 0) {
            std::fprintf(stderr, "grid: negative length %d\n", length);
            std::abort();
        }
        count *= static_cast<std::size_t>(length);
    }
    cells_.assign(count, 0);
}

// Row-major order, the last index moving fastest: in a 2x3 grid, index {1, 2} gives (0 * 2 + 1) *
// 3 + 2 = 5. A wrong number of indices or one out of range aborts the program, so a returned
// offset lies within cells_.
std::size_t TIntGrid::Offset(const int* index, int count) const {
    if (count != DimensionCount()) {
        std::fprintf(stderr, "grid: %d indices for a grid of %d dimensions\n", count,
                     DimensionCount());
        std::abort();
    }
    std::size_t offset = 0;
    for (int d = 0; d < count; ++d) {
        const int length = lengths_[static_cast<std::size_t>(d)];
        if (index[d] < 0 || index[d] >= length) {
            std::fprintf(stderr, "grid: index %d of dimension %d outside 0..%d\n", index[d], d,
                         length - 1);
            std::abort();
        }
        offset = offset * static_cast<std::size_t>(length) + static_cast<std::size_t>(index[d]);
    }
    return offset;
}

// The element type is ignored; cells are int whatever is asked for.
TIntGrid NewIntGrid(TElementType, std::initializer_list<int> lengths) {
    return TIntGrid(std::vector<int>(lengths));
}

TIntList NewIntList(TElementType, int length) { return TIntGrid(std::vector<int>{length}); }

// ---- random numbers: Park-Miller minimal standard ------------------------------------------

namespace {

constexpr int64_t kRandomModulus = 2147483647; // 2^31 - 1
constexpr int64_t kRandomMultiplier = 48271;
// Without a call to SeedRandom the state starts at 1, so each run draws the same sequence. A state
// of 0 would stay 0 for ever.
int64_t randomState = 1;

int64_t NextRandomStep() {
    // The product stays below 2^47, well inside 64 bits, so the remainder is exact.
    randomState = (randomState * kRandomMultiplier) % kRandomModulus;
    return randomState;
}

// Two steps make one draw in [0, 1): each step gives one of m - 1 values.
double NextRandomUnit() {
    // The two steps act as the digits of a number in base m - 1, which gives finer values than one
    // step could.
    const double steps = static_cast<double>(kRandomModulus - 1);
    const double high = static_cast<double>(NextRandomStep() - 1);
    const double low = static_cast<double>(NextRandomStep() - 1);
    const double unit = (high * steps + low) / (steps * steps);
    // With both digits near their top the quotient can round to exactly 1.0, which would break the
    // half-open range.
    return unit < 1.0 ? unit : std::nextafter(1.0, 0.0);
}

} // namespace

// The cast to unsigned keeps negative seeds out of the remainder: -1 becomes 4294967295, and the
// state 4. Seed 0 gives state 1.
void SeedRandom(int seed) {
    // Any int is a seed; the state must lie in 1 .. m - 1.
    randomState = static_cast<int64_t>(static_cast<uint32_t>(seed)) % (kRandomModulus - 1) + 1;
}

// Both ends can be drawn, and they may come in either order. The span is 64-bit because the full
// int range holds 2^32 values. The min keeps a product rounded up to span from going past hi.
int RandomInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    const int64_t span = static_cast<int64_t>(hi) - lo + 1;
    const auto pick = static_cast<int64_t>(NextRandomUnit() * static_cast<double>(span));
    return static_cast<int>(lo + std::min(pick, span - 1));
}

// Includes the lower end but not the upper, unless the two are equal; in that case no random
// number is used up. Rounding in the sum can reach hi, so the result is then moved one step down.
double RandomReal(double a, double b) {
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    if (lo == hi) return lo;
    const double value = lo + NextRandomUnit() * (hi - lo);
    return value < hi ? value : std::nextafter(hi, lo);
}

// Drops the fraction towards zero, so -2.7 gives -2. NaN and values outside the int range are
// caught first, because casting them is undefined behaviour.
int TruncateToInt(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

// ---- text ----------------------------------------------------------------------------------

String IntToText(int n) { return std::to_string(n); }

String JoinText(const String& a, const String& b) { return a + b; }

// ---- messages and the end ------------------------------------------------------------------

namespace platform {

namespace {
std::string programName = "program";
}

void SetProgramName(const std::string& name) { programName = name; }
const std::string& ProgramName() { return programName; }

std::string ExecutableDirectory(const char* argv0) {
    std::error_code error;
    // The link names the real executable however it was started. The fallback resolves argv0
    // against the current directory, so it depends on no chdir having happened yet.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return self.parent_path().string();
    return std::filesystem::absolute(argv0 ? argv0 : ".").parent_path().string();
}

} // namespace platform

// Does not return: EndProcess ends the program with status 1, so callers need no code after it.
void ExitWithError(const String& message) {
    std::fprintf(stderr, "%s: %s\n", platform::ProgramName().c_str(), message.c_str());
    std::fflush(stderr);
    platform::EndProcess(1);
}

void Warn(const String& message) {
    std::fprintf(stderr, "%s: warning: %s\n", platform::ProgramName().c_str(), message.c_str());
    std::fflush(stderr);
}

void QuitProgram() { platform::EndProcess(0); }

int RunProgram(int argc, char** argv, int (*entry)()) {
    const char* argv0 = argc > 0 && argv[0] ? argv[0] : "program";
    // Set before anything that can fail, because ExitWithError puts this name in front of its
    // message.
    platform::SetProgramName(std::filesystem::path(argv0).filename().string());
    const std::string directory = platform::StartDirectory(argv0);
    if (chdir(directory.c_str()) != 0) ExitWithError(directory + ": cannot enter this folder");
    // The entry's result becomes the exit status. EndProcess never returns, so neither does this
    // function, despite its int return type.
    platform::EndProcess(entry());
}

// The picture loaders and the generator need nothing set up before their first use; programs
// call these in their order all the same, as the platform's module list asks.
void InitialiseBmpLoader() {}
void InitialisePngLoader() {}
void InitialiseRandom() {}
