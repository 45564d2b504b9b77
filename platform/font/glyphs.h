// The built-in 8x16 font (characters 32 to 127), cut from GNU Unifont at build time by
// make_font_table: the platform draws its text with it, and the asset generator its lettering.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kFirstGlyph = 32;
inline constexpr int kLastGlyph = 127;
// Row bits of a character from 32 to 127, the leftmost pixel in the highest bit; nullptr for
// any other character. DEL (127) is blank.
const uint8_t* GlyphRows(unsigned char c);

} // namespace platform
