#pragma once
// The artwork resource_gen draws at build time: by type and id, each picture's
// pixels in the form its users draw it from, compressed with LZ4 (one block of
// width * height 32-bit pixels, rows without padding).
#include <cstddef>

// The pixels' form: QImage's Format_RGB32 (bitmaps, 0xFF alpha),
// Format_ARGB32_Premultiplied (pictures drawn with their alpha, "PNG") or
// Format_ARGB32 (icons and cursors).
enum class EArtPixels : unsigned char { opaque, premultiplied, straight };

struct SArtwork {
    const char* type;  // "#n" for a numbered type, else the type's name
    unsigned id;
    const unsigned char* data;
    std::size_t size;
    int width, height;
    EArtPixels pixels;
    int hotX, hotY;  // cursors
};

extern const SArtwork g_artwork[];
extern const int g_artworkCount;
