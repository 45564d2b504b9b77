// Picture loading: PNG through libpng, BMP through SDL, masking and cutting into cells.
#include "platform/common/platform_internal.h"

#include <png.h>

#include <cstring>
#include <cstdio>

namespace platform {

namespace {

// Turns a PNG or BMP file into RGBA pixels and a list of cell rectangles, or leaves a message in
// loadError and returns false. LoadImageCells runs the whole path: ReadWholeFile, a decoder picked
// by signature, the optional colour mask, then CutCells. Both decoders put the declared size
// through SizeAcceptable before they allocate pixels. The transparent colour and the last error
// are shared by all loads, so SetTransparentColour affects only masking done after it.
constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr std::size_t kBmpInfoAt = 14; // the info header, after the file header
// A 640x480 game needs nothing near these; beyond them a small file could ask for gigabytes.
constexpr int kMaxPictureSide = 4096;
// This is 8388608 pixels, or 32 MiB as RGBA. It is tighter than the side limit alone: 4096x2048
// just passes, 4096x4096 does not.
constexpr int64_t kMaxPicturePixels = 8ll << 20;

// Set on failure and not cleared by a later success, so it means something only right after a load
// has failed.
std::string loadError;
uint8_t transparentRed = 0, transparentGreen = 0, transparentBlue = 0;

// Takes 64-bit sizes so that any 32-bit header field, and the product of two of them, fits without
// overflow.
bool SizeAcceptable(const std::string& name, int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) {
        SetLoadError(name + ": picture has no pixels");
        return false;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide ||
        width * height > kMaxPicturePixels) {
        SetLoadError(name + ": picture too large (" + std::to_string(width) + "x" +
                     std::to_string(height) + ")");
        return false;
    }
    return true;
}

bool DecodePng(const std::string& name, const uint8_t* data, std::size_t size, Picture& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified API requires a zeroed struct with the version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        SetLoadError(name + ": damaged PNG (" + image.message + ")");
        return false;
    }
    // 16-bit samples with no gamma information are sRGB, as every viewer shows them; libpng
    // would take them as linear light and brighten them.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (!SizeAcceptable(name, image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // Must be read before the next line replaces the file's own format with the requested one.
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // PNG_IMAGE_SIZE depends on the format, so the buffer can be sized only once RGBA has been
    // set. It then matches the stride of 0 passed below, which means tightly packed rows.
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        SetLoadError(name + ": damaged PNG (" + image.message + ")");
        png_image_free(&image);
        return false;
    }
    return true;
}

// Four bytes are read as signed, two as unsigned: FE FF FF FF gives -2, while FE FF gives 65534.
// The sign matters for BMP heights, which are negative when rows are stored top-down.
int64_t LittleEndian(const uint8_t* at, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return bytes == 4 ? static_cast<int32_t>(static_cast<uint32_t>(value)) : static_cast<int64_t>(value);
}

// SDL allocates the surface a BMP header asks for before it reads a pixel: check the size first.
bool BmpHeaderAcceptable(const std::string& name, const uint8_t* data, std::size_t size) {
    if (size < kBmpInfoAt + 4) {
        SetLoadError(name + ": damaged BMP (header cut short)");
        return false;
    }
    const int64_t headerSize = LittleEndian(data + kBmpInfoAt, 4);
    const bool core = headerSize == 12; // the old 16-bit header
    // The first check covered only the header's size field. This one makes sure the width and
    // height are inside the data too: 26 bytes for the old header, 30 for the others.
    if (size < kBmpInfoAt + (core ? 12 : 12 + 4)) {
        SetLoadError(name + ": damaged BMP (header cut short)");
        return false;
    }
    const int64_t width = LittleEndian(data + kBmpInfoAt + 4, core ? 2 : 4);
    const int64_t height = LittleEndian(data + kBmpInfoAt + (core ? 6 : 8), core ? 2 : 4);
    // Only the magnitude is checked, since a negative height is legal. Negating in 64 bits also
    // holds for -2147483648.
    return SizeAcceptable(name, width < 0 ? -width : width, height < 0 ? -height : height);
}

// Whether the header declares an alpha channel: bit fields with a non-zero alpha mask, in a
// header long enough to hold one. SDL gives every 32-bit BI_RGB picture an alpha mask (its
// fourth bytes are padding there), so its Amask alone cannot say.
bool BmpDeclaresAlpha(const uint8_t* data, std::size_t size) {
    constexpr std::size_t kCompressionAt = kBmpInfoAt + 16;
    constexpr std::size_t kAlphaMaskAt = kBmpInfoAt + 52;
    constexpr int64_t kBitFields = 3, kAlphaBitFields = 6;
    constexpr int64_t kShortestHeaderWithAlphaMask = 56;
    // The mask is the four bytes at 66 to 69, so 70 bytes are needed. The compression field lies
    // before them and is covered by the same check.
    if (size < kAlphaMaskAt + 4) return false;
    const int64_t compression = LittleEndian(data + kCompressionAt, 4);
    return LittleEndian(data + kBmpInfoAt, 4) >= kShortestHeaderWithAlphaMask &&
           (compression == kBitFields || compression == kAlphaBitFields) &&
           LittleEndian(data + kAlphaMaskAt, 4) != 0;
}

bool DecodeBmp(const std::string& name, const uint8_t* data, std::size_t size, Picture& out) {
    if (!BmpHeaderAcceptable(name, data, size)) return false;
    // The int cast holds for files from ReadWholeFile, whose limit of 64 MiB is far below the int
    // range.
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 makes SDL close the source whether or not the load succeeds, so no path here frees it.
    SDL_Surface* loaded = source ? SDL_LoadBMP_RW(source, 1) : nullptr;
    if (!loaded) {
        SetLoadError(name + ": damaged BMP (" + SDL_GetError() + ")");
        return false;
    }
    // Checks the surface SDL really made, not just the header fields read above.
    if (!SizeAcceptable(name, loaded->w, loaded->h)) {
        SDL_FreeSurface(loaded);
        return false;
    }
    // RGBA32 names the byte order R, G, B, A in memory on any endianness, which is the order
    // Picture promises.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Needs loaded->format, so it must come before the surface is freed.
    out.hasAlpha = loaded->format->Amask != 0 && BmpDeclaresAlpha(data, size);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        SetLoadError(name + ": BMP could not be converted (" + SDL_GetError() + ")");
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be larger than width * 4, while Picture
    // rows have no gap.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * out.width * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    if (!out.hasAlpha)
        for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255; // padding bytes
    return true;
}

} // namespace

void SetLoadError(const std::string& message) { loadError = message; }

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    long long length = 0;
    std::FILE* file = OpenRegularFile(path, length);
    if (!file) return false;
    bool ok = true;
    // The unsigned comparison also refuses a negative length, which would turn into a huge value.
    if (static_cast<uint64_t>(length) > kMaxFileBytes) {
        SetLoadError(path + ": file too large");
        ok = false;
    } else {
        bytes.resize(static_cast<std::size_t>(length));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            SetLoadError(path + ": cannot be read");
            ok = false;
        }
    }
    std::fclose(file);
    return ok;
}

bool DecodePictureBytes(const std::string& name, const uint8_t* data, std::size_t size,
                        Picture& out) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Clears what an earlier decode left, hasAlpha above all, since MaskTransparentColour decides
    // by it.
    out = Picture{};
    // The content decides, not the file's extension. Each size test comes first so that short data
    // is not read past its end.
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0)
        return DecodePng(name, data, size, out);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(name, data, size, out);
    SetLoadError(name + (size == 0 ? ": empty file" : ": not a PNG or BMP picture"));
    return false;
}

bool DecodePicture(const std::string& path, Picture& out) {
    std::vector<uint8_t> bytes;
    return ReadWholeFile(path, bytes) && DecodePictureBytes(path, bytes.data(), bytes.size(), out);
}

// Only exact matches of all three channels become transparent; a shade one step off stays opaque.
// The other pixels keep the alpha of 255 that decoding gave them.
void MaskTransparentColour(Picture& picture) {
    if (picture.hasAlpha) return;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        if (picture.rgba[i] == transparentRed && picture.rgba[i + 1] == transparentGreen &&
            picture.rgba[i + 2] == transparentBlue)
            picture.rgba[i + 3] = 0;
    }
}

bool CutCells(const Picture& picture, const std::string& path, int cellW, int cellH,
              int firstCell, int cellCount, std::vector<CellRect>& out) {
    out.clear();
    if (cellW <= 0 || cellH <= 0 || firstCell < 0 || cellCount <= 0) {
        SetLoadError(path + ": bad cell layout asked for");
        return false;
    }
    // Partial cells at the right and bottom edges are not counted. A 100x50 picture with 32x24
    // cells has 3 across and 2 down, so 6 are available, and cell 4 lies at x 32, y 24.
    const int64_t across = picture.width / cellW;
    const int64_t available = across * (picture.height / cellH);
    // The sum is taken in 64 bits so that it cannot overflow. Passing this test also proves that
    // across is not 0, which the % and / below rely on, and that firstCell + cellCount fits an
    // int.
    if (available < int64_t{firstCell} + cellCount) {
        SetLoadError(path + ": holds " + std::to_string(available) + " cells of " +
                     std::to_string(cellW) + "x" + std::to_string(cellH) + ", needs " +
                     std::to_string(int64_t{firstCell} + cellCount));
        return false;
    }
    for (int n = firstCell; n < firstCell + cellCount; ++n)
        out.push_back({static_cast<int>(n % across) * cellW, static_cast<int>(n / across) * cellH,
                       cellW, cellH});
    return true;
}

bool LoadImageCells(const std::string& path, int cellW, int cellH, int firstCell, int cellCount,
                    int flags, DecodedImage& out) {
    out = DecodedImage{};
    if (!DecodePicture(path, out.picture)) return false;
    // Has to happen here, as the mask flag does not travel on in DecodedImage.
    if (flags & kImageMaskFlag) MaskTransparentColour(out.picture);
    // With 0 x 0, firstCell and cellCount are ignored. If only one of the two is 0, CutCells
    // refuses the layout.
    if (cellW == 0 && cellH == 0) {
        out.cells.push_back({0, 0, out.picture.width, out.picture.height});
        return true;
    }
    return CutCells(out.picture, path, cellW, cellH, firstCell, cellCount, out.cells);
}

} // namespace platform

// Each component keeps its low 8 bits, so 256 becomes 0. Pictures already loaded do not change.
void SetTransparentColour(int r, int g, int b) {
    platform::transparentRed = static_cast<uint8_t>(r);
    platform::transparentGreen = static_cast<uint8_t>(g);
    platform::transparentBlue = static_cast<uint8_t>(b);
}

// The reference is to the shared string, so its text changes at the next failure; copy it to keep
// it.
const String& LoadError() { return platform::loadError; }

// One frame: the whole picture (a cell size of 0 x 0 asks for it).
TImage ImageFromFile(const String& path, int flags) {
    return TileStripFromFile(path, 0, 0, 0, 1, flags);
}
