// Drawing surface, lettering and the PNG, BMP and WAV writers.
#include "assets/assets.h"
#include "platform/font/glyphs.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace assets {

namespace {

// Turns float colours into 8-bit RGBA pixels on a canvas, draws rectangles, bevels and glyph text
// there, and writes canvases as PNG or 24-bit BMP and float samples as 16-bit mono WAV. All
// drawing ends in Canvas::Set, which drops pixels outside the canvas and quantises through ToByte,
// so shapes may hang over the edges. Text goes through Font::Draw and BlendRect to Blend, which
// composites over what is already there. The writers build their output in memory first and return
// false, after a message on std::cerr, when it cannot be written.
uint8_t ToByte(float v) {
    // Clamping before rounding keeps the result within 0 to 255, so the cast cannot wrap; 0.5
    // gives 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Takes the lowest byte first by shifting, so the result does not depend on the machine's byte
// order: 54 in 4 bytes becomes 36 00 00 00 in hex.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state, so this test after the write also catches
    // a path that could not be opened.
    if (!out) std::cerr << "make_assets: cannot write " << path.string() << "\n";
    return bool(out);
}

} // namespace

// Linear in all four channels, alpha included; t of 0 gives from and 1 gives to. t is not clamped
// here.
Colour Mix(Colour from, Colour to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Colour Shade(Colour c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

Colour Rgb(int r, int g, int b, int a) {
    return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
}

// Set replaces pixels instead of blending, so a translucent fill colour stays translucent.
Canvas::Canvas(int w, int h, Colour fill) : width(w), height(h), pixels(std::size_t(w) * h) {
    FillRect(0, 0, w, h, fill);
}

// Has no bounds check, unlike Set: x and y must lie on the canvas. Blend tests them first and
// Paste stays within the source's size.
Colour Canvas::Get(int x, int y) const {
    const auto& p = pixels[std::size_t(y) * width + x];
    return Rgb(p[0], p[1], p[2], p[3]);
}

void Canvas::Set(int x, int y, Colour c) {
    if (!Inside(x, y)) return;
    pixels[std::size_t(y) * width + x] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Source-over compositing with straight alpha. White at alpha 0.5 over opaque black gives outA 1
// and channels of 0.5; over a fully clear pixel it keeps its own colour and alpha 0.5.
void Canvas::Blend(int x, int y, Colour c) {
    if (!Inside(x, y)) return;
    const Colour under = Get(x, y);
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    const float outA = a + under.a * (1 - a);
    // With both layers clear there is no colour to keep, and channel would divide by zero.
    if (outA <= 0) return Set(x, y, {0, 0, 0, 0});
    auto channel = [&](float top, float bottom) {
        return (top * a + bottom * under.a * (1 - a)) / outA;
    };
    Set(x, y, {channel(c.r, under.r), channel(c.g, under.g), channel(c.b, under.b), outA});
}

void Canvas::FillRect(int x, int y, int w, int h, Colour c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) Set(xx, yy, c);
}

void Canvas::BlendRect(int x, int y, int w, int h, Colour c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) Blend(xx, yy, c);
}

// The bars lie inside the rectangle and overlap at the corners, which is harmless because FillRect
// replaces; blending a translucent colour would darken or tint the corners twice.
void Canvas::Frame(int x, int y, int w, int h, int thickness, Colour c) {
    FillRect(x, y, w, thickness, c);
    FillRect(x, y + h - thickness, w, thickness, c);
    FillRect(x, y, thickness, h, c);
    FillRect(x + w - thickness, y, thickness, h, c);
}

// Overwrites the target, alpha included, so clear source pixels cut holes instead of letting the
// target show.
void Canvas::Paste(const Canvas& from, int x, int y) {
    for (int yy = 0; yy < from.height; ++yy)
        for (int xx = 0; xx < from.width; ++xx) Set(x + xx, y + yy, from.Get(xx, yy));
}

void Bevel(Canvas& c, int x, int y, int w, int h, int depth, Colour face, float light,
           float dark) {
    // White takes the face's alpha here, so mixing changes the colour but not the opacity.
    const Colour lit = Mix(face, {1, 1, 1, face.a}, light);
    const Colour shadow = Shade(face, 1 - dark);
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx) {
            const int fromLeft = xx, fromTop = yy, fromRight = w - 1 - xx, fromBottom = h - 1 - yy;
            // Distances to the nearest lit edge (left, top) and dark edge (right, bottom). In an 8
            // by 8 box of depth 2, pixel (0,7) has 0 and 0 and the tie goes to lit; pixel (1,7)
            // has 1 and 0 and is shadow.
            const int nearLit = std::min(fromLeft, fromTop);
            const int nearDark = std::min(fromRight, fromBottom);
            Colour p = face;
            // The corner where a lit and a dark edge meet is split along its diagonal.
            if (nearLit < depth && nearLit <= nearDark) p = lit;
            else if (nearDark < depth) p = shadow;
            c.Set(x + xx, y + yy, p);
        }
    }
}

int Font::Width(const std::string& text, int scale) const {
    return platform::kGlyphWidth * scale * int(text.size());
}

void Font::Draw(Canvas& c, const std::string& text, int x, int y, int scale, Colour ink) const {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast keeps bytes above 127 from turning negative where char is signed.
        const uint8_t* rows = platform::GlyphRows(static_cast<unsigned char>(text[i]));
        // A character without a glyph still takes up its cell, since left is computed from i;
        // Width counts it too.
        if (!rows) continue;
        const int left = x + int(i) * platform::kGlyphWidth * scale;
        // The top bit of a row byte is the leftmost pixel, and each set bit becomes a square of
        // scale by scale pixels.
        for (int row = 0; row < platform::kGlyphHeight; ++row)
            for (int bit = 0; bit < platform::kGlyphWidth; ++bit)
                if (rows[row] & (0x80 >> bit))
                    c.BlendRect(left + bit * scale, y + row * scale, scale, scale, ink);
    }
}

void Font::DrawShadowed(Canvas& c, const std::string& text, int x, int y, int scale, Colour ink,
                        Colour shadow) const {
    // The shadow goes first so that the ink covers it where they overlap.
    Draw(c, text, x + scale, y + scale, scale, shadow);
    Draw(c, text, x, y, scale, ink);
}

bool WritePng(const std::filesystem::path& path, const Canvas& c, bool withAlpha) {
    png_image image;
    // libpng's simplified API needs the struct zeroed and its version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(c.width);
    image.height = static_cast<png_uint_32>(c.height);
    // Without alpha the stored colour is written as it is, not blended with a background.
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> buffer;
    buffer.reserve(c.pixels.size() * 4);
    for (const auto& p : c.pixels)
        for (int i = 0; i < (withAlpha ? 4 : 3); ++i) buffer.push_back(p[i]);
    if (!png_image_write_to_file(&image, path.c_str(), 0, buffer.data(), 0, nullptr)) {
        std::cerr << "make_assets: cannot write " << path.string() << ": " << image.message << "\n";
        return false;
    }
    return true;
}

bool WriteBmp24(const std::filesystem::path& path, const Canvas& c) {
    constexpr uint32_t kHeaderBytes = 14 + 40;
    // BMP rows are padded to a multiple of 4 bytes: 10 pixels take 30 bytes, stored as 32.
    const uint32_t rowBytes = (uint32_t(c.width) * 3 + 3) / 4 * 4;
    const uint32_t imageBytes = rowBytes * uint32_t(c.height);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLittleEndian(out, kHeaderBytes + imageBytes, 4);
    PutLittleEndian(out, 0, 4);  // reserved
    PutLittleEndian(out, kHeaderBytes, 4);
    PutLittleEndian(out, 40, 4);  // BITMAPINFOHEADER
    PutLittleEndian(out, uint32_t(c.width), 4);
    PutLittleEndian(out, uint32_t(c.height), 4);  // positive: rows stored bottom-up
    PutLittleEndian(out, 1, 2);   // planes
    PutLittleEndian(out, 24, 2);  // bits per pixel
    PutLittleEndian(out, 0, 4);   // no compression
    PutLittleEndian(out, imageBytes, 4);
    PutLittleEndian(out, 2835, 4);  // 72 dpi
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 0, 4);
    // Starts with the bottom row, as the positive height in the header promises; each pixel is
    // stored blue, green, red.
    for (int y = c.height - 1; y >= 0; --y) {
        for (int x = 0; x < c.width; ++x) {
            const auto& p = c.pixels[std::size_t(y) * c.width + x];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        for (uint32_t pad = uint32_t(c.width) * 3; pad < rowBytes; ++pad) out.push_back(0);
    }
    return WriteBytes(path, out);
}

bool WriteWav16(const std::filesystem::path& path, int sampleRate,
                const std::vector<float>& samples) {
    const uint32_t dataBytes = uint32_t(samples.size()) * 2;
    std::vector<uint8_t> out;
    for (char ch : std::string("RIFF")) out.push_back(uint8_t(ch));
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36, plus the
    // samples.
    PutLittleEndian(out, 36 + dataBytes, 4);
    for (char ch : std::string("WAVEfmt ")) out.push_back(uint8_t(ch));
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);  // PCM
    PutLittleEndian(out, 1, 2);  // mono
    PutLittleEndian(out, uint32_t(sampleRate), 4);
    PutLittleEndian(out, uint32_t(sampleRate) * 2, 4);  // bytes per second
    PutLittleEndian(out, 2, 2);                         // bytes per frame
    PutLittleEndian(out, 16, 2);
    for (char ch : std::string("data")) out.push_back(uint8_t(ch));
    PutLittleEndian(out, dataBytes, 4);
    for (float s : samples) {
        // Scaling by 32767 keeps +1.0 within 16 bits; -1.0 becomes -32767.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutLittleEndian(out, static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
    }
    return WriteBytes(path, out);
}

} // namespace assets
