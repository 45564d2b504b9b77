// Cuts the built-in 8x16 font (characters 32 to 127) out of a GNU Unifont .hex file and writes
// it as a C++ table. Runs at build time; any failure is one line on stderr and status 1.
//   make_font_table UNIFONT.hex OUT.cpp
#include "platform/font/glyphs.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace {

constexpr const char* kTool = "make_font_table";
constexpr int kGlyphCount = platform::kLastGlyph - platform::kFirstGlyph + 1;
constexpr std::size_t kNarrowDigits = 2 * platform::kGlyphHeight; // two hex digits a row
constexpr std::size_t kWideDigits = 2 * kNarrowDigits;            // a 16x16 glyph

using Glyphs = std::array<std::array<unsigned, platform::kGlyphHeight>, kGlyphCount>;

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kTool, message.c_str());
    return 1;
}

// Hex digits, all of them; false for an empty or partly numeric text.
bool ParseHex(std::string_view text, unsigned long& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, 16);
    return !text.empty() && result.ec == std::errc{} && result.ptr == end;
}

bool AllHex(std::string_view text) {
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// One "CODE:BITS" line; false when it is not one. Glyphs outside 32..127, and wide ones (Unifont
// draws DEL 16 wide), are left out.
bool ReadLine(std::string_view line, Glyphs& glyphs, std::array<bool, kGlyphCount>& found) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    unsigned long code = 0;
    const std::string_view bits = line.substr(colon + 1);
    if (!ParseHex(line.substr(0, colon), code) || !AllHex(bits) ||
        (bits.size() != kNarrowDigits && bits.size() != kWideDigits))
        return false;
    if (code < platform::kFirstGlyph || code > platform::kLastGlyph || bits.size() != kNarrowDigits)
        return true;
    const auto index = static_cast<std::size_t>(code - platform::kFirstGlyph);
    for (std::size_t row = 0; row < platform::kGlyphHeight; ++row) {
        unsigned long value = 0;
        ParseHex(bits.substr(row * 2, 2), value);
        glyphs[index][row] = static_cast<unsigned>(value);
    }
    found[index] = true;
    return true;
}

bool WriteTable(std::FILE* out, const Glyphs& glyphs) {
    std::fprintf(out, "// Generated from GNU Unifont by make_font_table; do not edit.\n"
                      "#include \"platform/font/glyphs.h\"\n\n"
                      "namespace platform {\n\nnamespace {\nconst uint8_t kGlyphs[%d][%d] = {\n",
                 kGlyphCount, platform::kGlyphHeight);
    for (const auto& rows : glyphs) {
        std::fprintf(out, "    {");
        for (std::size_t row = 0; row < rows.size(); ++row)
            std::fprintf(out, "%s%u", row ? ", " : "", rows[row]);
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n} // namespace\n\n"
                      "const uint8_t* GlyphRows(unsigned char c) {\n"
                      "    if (c < kFirstGlyph || c > kLastGlyph) return nullptr;\n"
                      "    return kGlyphs[c - kFirstGlyph];\n"
                      "}\n\n} // namespace platform\n");
    return std::ferror(out) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s UNIFONT.hex OUT.cpp\n", kTool);
        return 2;
    }
    const std::string input = argv[1], output = argv[2];
    std::ifstream in(input);
    if (!in) return Fail("cannot read " + input + ": " + std::strerror(errno));

    Glyphs glyphs{};
    std::array<bool, kGlyphCount> found{};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (!ReadLine(line, glyphs, found))
            return Fail(input + ":" + std::to_string(number) +
                        ": not a line of a Unifont .hex file (CODE:HEXBITS)");
    }
    if (in.bad()) return Fail("cannot read " + input + ": " + std::strerror(errno));
    // DEL stays a blank cell.
    for (int c = platform::kFirstGlyph; c < platform::kLastGlyph; ++c)
        if (!found[static_cast<std::size_t>(c - platform::kFirstGlyph)])
            return Fail(input + " has no 8x16 glyph for character " + std::to_string(c));

    std::FILE* out = std::fopen(output.c_str(), "w");
    if (!out) return Fail("cannot write " + output + ": " + std::strerror(errno));
    const bool written = WriteTable(out, glyphs);
    if (std::fclose(out) != 0 || !written) return Fail("cannot write " + output);
    return 0;
}
