#pragma once
// The artwork resource_gen draws at build time: by type and id, each picture's
// pixels in the form its users draw it from (32-bit pixels), compressed with
// LZ4 in tiles of tileWidth x tileHeight pixels (those at the right and bottom
// edges what is left), row of tiles after row of tiles, each tile left to
// right: one LZ4 block of the tile's rows without padding, after its packed
// size (4 bytes, least significant first). A small picture is one tile; a
// large one (kArtTiledBytes unpacked and more) is cut in kArtTileWidth x
// kArtTileHeight tiles, so that a part of it unpacks without the rest.
#include <cstddef>

constexpr int kArtTileWidth = 64;
constexpr int kArtTileHeight = 32;
constexpr long long kArtTiledBytes = 1LL << 20;

// The pixels' form: QImage's Format_RGB32 (bitmaps, 0xFF alpha),
// Format_ARGB32_Premultiplied (pictures drawn with their alpha, "PNG") or
// Format_ARGB32 (icons and cursors).
enum class EArtPixels : unsigned char { opaque, premultiplied, straight };

// A picture row as the store hands it out (made from its SArtworkRow).
struct SArtwork {
    const char* type;  // "#n" for a numbered type, else the type's name
    unsigned id;
    const unsigned char* data;
    std::size_t size;
    int width, height;
    EArtPixels pixels;
    int hotX, hotY;  // cursors
    int tileWidth, tileHeight;
};

// A row as resource_gen writes it: numbers only, so that the table is
// read-only data the program's loader has nothing to fix up in.
struct SArtworkRow {
    unsigned type;  // in g_artworkTypes
    unsigned id;
    unsigned offset, size;  // its bytes in g_artworkBytes
    int width, height;
    EArtPixels pixels;
    int hotX, hotY;  // cursors
    int tileWidth, tileHeight;
    unsigned picture;  // the rows of one picture's bytes share its number, below g_artworkPictureCount
};

// In order of type (compared as bytes) and id, one row for each.
extern const SArtworkRow g_artworkRows[];
extern const int g_artworkCount;
extern const int g_artworkPictureCount;
extern const unsigned char g_artworkBytes[];
extern const std::size_t g_artworkBytesSize;

// The rows of each type: g_artworkRows[first] to [first + count - 1].
struct SArtworkType {
    const char* type;
    int length;  // of type
    int first, count;
};
extern const SArtworkType g_artworkTypes[];
extern const int g_artworkTypeCount;
