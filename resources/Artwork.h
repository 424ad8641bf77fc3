#pragma once
// The artwork resource_gen draws at build time: PNG bytes by type and id.
#include <cstddef>

struct SArtwork {
    const char* type;  // "#n" for a numbered type, else the type's name
    unsigned id;
    const unsigned char* data;
    std::size_t size;
    int hotX, hotY;  // cursors
};

extern const SArtwork g_artwork[];
extern const int g_artworkCount;
