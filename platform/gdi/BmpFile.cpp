/*
 * Decodes an uncompressed 8-bit or 24-bit BMP into a 32-bit QImage and makes a bitmap handle from
 * it. LoadBitmapFromFile reads the whole file into memory, DecodeBmp checks offsets and sizes
 * against the byte count before it reads palette or pixels, and a CBitmap turns the image into a
 * handle.
 */
#include "platform/gdi/BmpFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/gdi/Bitmap.h"

namespace {

std::uint32_t U32(const unsigned char* p)
{
    // Putting the value together from bytes works at odd addresses and on any byte order.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kMinInfoHeader = 40;
constexpr std::int64_t kBmpMaxSide = 16384;

}  // namespace

bool DecodeBmp(const unsigned char* data, std::size_t size, QImage& out)
{
    if (!data || size < kFileHeader + kMinInfoHeader || data[0] != 'B' || data[1] != 'M')
        return false;
    const std::uint32_t pixelsAt = U32(data + 10);
    const unsigned char* info = data + kFileHeader;
    const std::uint32_t infoSize = U32(info);
    if (infoSize < kMinInfoHeader || kFileHeader + infoSize > size)
        return false;
    // The signed 32-bit values are widened to 64 bits, so that negating the lowest possible height
    // below cannot overflow.
    const std::int64_t width = static_cast<std::int32_t>(U32(info + 4));
    const std::int64_t rawHeight = static_cast<std::int32_t>(U32(info + 8));
    const std::uint16_t planes = U16(info + 12);
    const std::uint16_t bits = U16(info + 14);
    const std::uint32_t compression = U32(info + 16);
    std::uint32_t colours = U32(info + 32);
    const bool topDown = rawHeight < 0;
    const std::int64_t height = topDown ? -rawHeight : rawHeight;
    if (planes != 1 || compression != 0 || (bits != 24 && bits != 8) || width <= 0 || height <= 0 ||
        width > kBmpMaxSide || height > kBmpMaxSide)
        return false;
    // The palette follows the header: four bytes (blue, green, red, unused)
    // an entry, as many as the header says (all 256 when it says 0).
    std::vector<QRgb> palette;
    if (bits == 8) {
        if (colours == 0 || colours > 256)
            colours = 256;
        const std::size_t paletteAt = kFileHeader + infoSize;
        if (paletteAt + std::size_t(colours) * 4 > size)
            return false;
        for (std::uint32_t i = 0; i < colours; ++i) {
            const unsigned char* e = data + paletteAt + std::size_t(i) * 4;
            palette.push_back(qRgb(e[2], e[1], e[0]));
        }
    }
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes, and (120 + 31) / 32 * 4 gives
    // 16.
    const std::size_t stride = ((std::size_t(width) * bits + 31) / 32) * 4;
    // The order matters: pixelsAt > size is tested before size - pixelsAt, which would otherwise
    // wrap around.
    if (pixelsAt < kFileHeader + infoSize || pixelsAt > size || (size - pixelsAt) / stride < std::size_t(height))
        return false;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull())
        return false;
    for (std::int64_t y = 0; y < height; ++y) {
        // In a bottom-up file of 3 rows, image row 0 is file row 2.
        const std::int64_t fileRow = topDown ? y : height - 1 - y;
        const unsigned char* row = data + pixelsAt + std::size_t(fileRow) * stride;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::int64_t x = 0; x < width; ++x) {
            if (bits == 24) {
                const unsigned char* p = row + x * 3;
                line[x] = qRgb(p[2], p[1], p[0]);
            } else {
                const unsigned index = row[x];
                // A palette may hold fewer than 256 colours, so an index past its end refuses the
                // file; out is still untouched, as the pixels go into a local image.
                if (index >= palette.size())
                    return false;
                line[x] = palette[index];
            }
        }
    }
    out = std::move(image);
    return true;
}

HBITMAP LoadBitmapFromFile(const char* path)
{
    if (!path || !*path)
        return nullptr;
    // Only a regular file is read (a folder or a device is not a picture).
    std::error_code error;
    // With the error argument a path that cannot be examined gives false instead of an exception.
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    std::FILE* file = std::fopen(path, "rbe");
    if (!file)
        return nullptr;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 at the end of the file as well as on an error; ferror tells them apart and
    // must be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return nullptr;
    QImage image;
    if (!DecodeBmp(bytes.data(), bytes.size(), image))
        return nullptr;
    CBitmap bitmap;
    if (!bitmap.CreateFromImage(image))
        return nullptr;
    // Detach takes the handle from the local CBitmap, so it outlives that object and belongs to
    // the caller.
    return static_cast<HBITMAP>(bitmap.Detach());
}
