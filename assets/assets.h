// The asset generator: pictures, sounds and the shape file both games read, drawn in code.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assets {

// A colour with components 0..1 while drawing; stored as 8-bit RGBA.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour Mix(Colour from, Colour to, float t);     // t 0 gives from, 1 gives to
Colour Shade(Colour c, float factor);            // scales r, g, b; keeps alpha
Colour Rgb(int r, int g, int b, int a = 255);

struct Canvas {
    int width = 0, height = 0;
    std::vector<std::array<uint8_t, 4>> pixels;  // RGBA, row by row from the top

    Canvas(int w, int h, Colour fill = {0, 0, 0, 0});
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Colour Get(int x, int y) const;
    void Set(int x, int y, Colour c);             // replaces, alpha included
    void Blend(int x, int y, Colour c);           // draws c over what is there, by c's alpha
    void FillRect(int x, int y, int w, int h, Colour c);
    void BlendRect(int x, int y, int w, int h, Colour c);
    void Frame(int x, int y, int w, int h, int thickness, Colour c);
    void Paste(const Canvas& from, int x, int y); // copies every pixel, alpha included
};

// Raised panel or tile: light top-left edge, dark bottom-right edge, flat face.
void Bevel(Canvas& c, int x, int y, int w, int h, int depth, Colour face, float light, float dark);

// Lettering in the platform's own 8x16 font, the one the games' text is drawn in.
class Font {
public:
    int Width(const std::string& text, int scale) const;
    // Draws with the top-left corner of the first character cell at (x, y).
    void Draw(Canvas& c, const std::string& text, int x, int y, int scale, Colour ink) const;
    // Draws with a drop shadow one scaled pixel down and right.
    void DrawShadowed(Canvas& c, const std::string& text, int x, int y, int scale, Colour ink,
                      Colour shadow) const;
};

bool WritePng(const std::filesystem::path& path, const Canvas& c, bool withAlpha);
bool WriteBmp24(const std::filesystem::path& path, const Canvas& c);
bool WriteWav16(const std::filesystem::path& path, int sampleRate, const std::vector<float>& samples);

bool MakeFlipdropPictures(const std::filesystem::path& dir, const Font& font);
bool MakeFlipdropSounds(const std::filesystem::path& dir);
bool MakePiecedropPictures(const std::filesystem::path& dir, const Font& font);
// Writes the shape file where the game in gameDir reads it.
bool MakePiecedropShapes(const std::filesystem::path& gameDir);

} // namespace assets
