/*
 * Recycles bitmaps by exact size through a per-thread list. Give appends a finished buffer; Take
 * searches from the back, hands a match to the caller and otherwise creates a bitmap. A taken
 * buffer leaves the list, so two live contexts do not share one.
 */
#include "controls/MemDCBuffers.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/Surface.h"

namespace mem_dc_buffers {

namespace {

// A few buffers, the last given at the back; larger ones are not kept.
constexpr std::size_t kKeptBuffers = 4;
constexpr long long kLargestKeptPixels = 2048LL * 1536;

std::vector<std::unique_ptr<CBitmap>>& KeptBuffers()
{
    thread_local std::vector<std::unique_ptr<CBitmap>> kept;
    return kept;
}

}  // namespace

std::unique_ptr<CBitmap> Take(int width, int height, bool blackWanted)
{
    auto& kept = KeptBuffers();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if ((*it)->GetSize() != CSize(width, height))
            continue;
        std::unique_ptr<CBitmap> bitmap = std::move(*it);
        // A reverse iterator's base lies one element further on, hence the next; the erase drops
        // the slot the move left null.
        kept.erase(std::next(it).base());
        if (blackWanted) {
            CSurface* s = bitmap->GetSurface();
            s->EndPainting();
            s->Image().fill(0xFF000000u);
        }
        return bitmap;
    }
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateCompatibleBitmap(nullptr, width, height))
        return nullptr;
    return bitmap;
}

void Give(std::unique_ptr<CBitmap> bitmap)
{
    if (!bitmap || !bitmap->GetSurface())
        return;
    const CSize size = bitmap->GetSize();
    // Widened before multiplying, so a huge size cannot overflow int.
    if (static_cast<long long>(size.cx) * size.cy > kLargestKeptPixels)
        return;
    auto& kept = KeptBuffers();
    // The front is the oldest: a fifth buffer pushes out the first.
    if (kept.size() >= kKeptBuffers)
        kept.erase(kept.begin());
    kept.push_back(std::move(bitmap));
}

}  // namespace mem_dc_buffers
