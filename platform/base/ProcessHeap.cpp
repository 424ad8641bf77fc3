#include "platform/base/ProcessHeap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <thread>
#include <sys/mman.h>
#include <unistd.h>

// Under a sanitizer its own allocator serves the program: nothing to set.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DSP_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DSP_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {
#ifdef DSP_SANITIZER_ALLOCATOR
constexpr bool kOwnAllocator = false;
#else
constexpr bool kOwnAllocator = true;
#endif
std::atomic<bool> g_prepared{false};
SProcessHeapSetup g_setup;
constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
// The block that keeps the heap's next blocks on the large pages.
void* g_skipped = nullptr;
// Where the large pages start and end (both 0 without them).
std::uintptr_t g_largeFrom = 0;
std::uintptr_t g_largeTo = 0;

// The small pages between the heap's old end and its first large page
// (up to 2 MB of them) would otherwise take the next blocks a fault at a
// time, hundreds of faults more or fewer from one start to the next as the
// heap's place varies. One block reaching from the heap's top to the first
// large page is kept instead, never written: its room costs addresses, not
// memory, and the blocks after it start on the large pages.
void SkipToLargePages(std::uintptr_t largeFrom)
{
    // More than any free block of a young heap holds: it comes from the top.
    void* block = std::malloc(kLargePage);
    if (!block)
        return;
    // A block's header, its size, lies just before it; its end is where the
    // next block from the top would start.
    const auto header = reinterpret_cast<std::uintptr_t>(block) - 2 * sizeof(std::size_t);
    if (header >= largeFrom || largeFrom - header < kLargePage / 512) {
        std::free(block);
        return;
    }
    // Made to end at the first large page; the rest goes back to the top.
    void* kept = std::realloc(block, largeFrom - header - sizeof(std::size_t));
    g_skipped = kept ? kept : block;
}
}  // namespace

SProcessHeapSetup PrepareProcessHeap(std::size_t growBy)
{
    if (g_prepared.exchange(true))
        return g_setup;
    if (!kOwnAllocator || growBy < kLargePage || growBy > (std::size_t(1) << 29))
        return g_setup;
    // Blocks up to growBy come from the heap; the heap grows by growBy beyond
    // what a request needs and keeps twice that before giving any back.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(growBy)) != 1 || mallopt(M_TOP_PAD, static_cast<int>(growBy)) != 1 ||
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * growBy)) != 1)
        return g_setup;
    g_setup.growBy = growBy;
    // Grow it now, by a request just larger than what is left on top: the
    // heap then takes the pad at once, and the only byte the growth writes
    // (the new top's header) lies within a page of the old end. A large page
    // comes only where no small page was touched first, so the large pages
    // start above that one.
    const std::size_t left = mallinfo2().keepcost;
    const auto oldEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* probe = std::malloc(left + 64);
    if (!probe)
        return g_setup;
    std::free(probe);
    const auto from = (oldEnd + 2 * 4096 + kLargePage - 1) & ~(kLargePage - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kLargePage - 1);
    if (to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0) {
        g_setup.largePages = true;
        g_largeFrom = from;
        g_largeTo = to;
        SkipToLargePages(from);
    }
    return g_setup;
}

void ReadyLargePagesAhead(std::size_t bytes)
{
    static std::atomic<bool> started{false};
    if (!g_setup.largePages || bytes == 0 || started.exchange(true))
        return;
    // The first large page is the caller's to write at once: the thread
    // starts at the second, so that the two never clear the same page.
    const std::uintptr_t from = g_largeFrom + kLargePage;
    const std::uintptr_t to = std::min(g_largeTo, g_largeFrom + (bytes + kLargePage - 1) / kLargePage * kLargePage);
    if (from >= to)
        return;
    // Each page is made by a fault of its own, which locks only the heap's
    // mapping while the system clears the page: asking the system to make
    // the whole range held the lock of the whole address space for each
    // page's clearing, and mapping a library or a thread's stack waited.
    std::thread([from, to] {
        for (std::uintptr_t at = from; at < to; at += kLargePage) {
            // A write makes the page (a read would map the shared zero page);
            // swapping a zero for a zero leaves a byte that holds data as it
            // is, whoever wrote it first. A plain atomic add of nothing may
            // be compiled to a read.
            auto* last = reinterpret_cast<unsigned char*>(at + kLargePage - 1);
            unsigned char zero = 0;
            __atomic_compare_exchange_n(last, &zero, static_cast<unsigned char>(0), false, __ATOMIC_RELAXED,
                                        __ATOMIC_RELAXED);
        }
    }).detach();
}
