#pragma once
// The back buffers of the off-screen contexts (CMemDC, CMyMemDC): a control
// that redraws the same area again gets the bitmap its last redraw used
// instead of new memory to clear. Buffers are kept per thread, a few of them,
// by exact size.
#include <memory>

#include "platform/gdi/Bitmap.h"

namespace mem_dc_buffers {

// A bitmap of width x height, null when none can be had. A kept one keeps
// its old pixels when blackWanted is false (the caller covers every pixel
// itself), else it is black like a new one.
std::unique_ptr<CBitmap> Take(int width, int height, bool blackWanted);
// Keeps a bitmap no context holds any more for the next Take.
void Give(std::unique_ptr<CBitmap> bitmap);

}  // namespace mem_dc_buffers
