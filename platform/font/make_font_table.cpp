// Cuts the built-in 8x16 font (characters 32 to 127) out of a GNU Unifont .hex file and writes
// it as a C++ table. Runs at build time.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_font_table UNIFONT.hex OUT.cpp\n";
        return 2;
    }
    constexpr int kFirst = 32, kLast = 127, kRows = 16;
    std::array<std::array<unsigned, kRows>, kLast - kFirst + 1> glyphs{};
    std::array<bool, kLast - kFirst + 1> found{};
    std::ifstream in(argv[1]);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const unsigned long code = std::stoul(line.substr(0, colon), nullptr, 16);
        const std::string bits = line.substr(colon + 1);
        if (code < kFirst || code > kLast || bits.size() != kRows * 2) continue;
        for (int row = 0; row < kRows; ++row)
            glyphs[code - kFirst][row] =
                static_cast<unsigned>(std::stoul(bits.substr(row * 2, 2), nullptr, 16));
        found[code - kFirst] = true;
    }
    // Unifont draws DEL (127) as a 16-wide control picture: it stays a blank cell here.
    for (int c = kFirst; c < kLast; ++c) {
        if (!found[c - kFirst]) {
            std::cerr << "make_font_table: no 8x16 glyph for character " << c << " in " << argv[1]
                      << "\n";
            return 1;
        }
    }
    std::ofstream out(argv[2]);
    out << "// Generated from GNU Unifont by make_font_table; do not edit.\n"
           "#include \"platform/common/platform_internal.h\"\n\n"
           "namespace platform {\n\nnamespace {\nconst uint8_t kGlyphs["
        << (kLast - kFirst + 1) << "][" << kRows << "] = {\n";
    for (int c = kFirst; c <= kLast; ++c) {
        out << "    {";
        for (int row = 0; row < kRows; ++row) out << (row ? ", " : "") << glyphs[c - kFirst][row];
        out << "},\n";
    }
    out << "};\n} // namespace\n\n"
           "const uint8_t* GlyphRows(unsigned char c) {\n"
           "    if (c < kFirstGlyph || c > kLastGlyph) return nullptr;\n"
           "    return kGlyphs[c - kFirstGlyph];\n"
           "}\n\n} // namespace platform\n";
    return out ? 0 : 1;
}
