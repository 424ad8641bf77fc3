#pragma once
// Bitmap files (.bmp) read by our own decoder, so that what loads is exactly
// what the file says: uncompressed 24-bit pixels or 8-bit palette indexes,
// rows bottom-up (positive height) or top-down (negative height), each row
// padded to 4 bytes. Anything else, or a file shorter than its header
// promises, is refused.
#include <cstddef>

#include <QImage>

#include "platform/gdi/GdiHandles.h"

// The pixels as a 32-bit image; FALSE (out untouched) for an unreadable file.
bool DecodeBmp(const unsigned char* data, std::size_t size, QImage& out);

// A bitmap of the file's own size from the file at path, or null when it is
// missing or not a readable bitmap file. The caller frees it (DeleteObject).
HBITMAP LoadBitmapFromFile(const char* path);
