#pragma once
// The heap of an editor's process, set up before its first window.
#include <cstddef>

struct SProcessHeapSetup {
    // Bytes the heap is grown by at a time and the largest block still taken
    // from it (bigger ones get pages of their own).
    std::size_t growBy = 0;
    // Whether the grown heap asked the system for large pages.
    bool largePages = false;
};

// Start-up draws some tens of megabytes of fresh pixels: window surfaces,
// unpacked artwork, the screen's backing store. Every first write to a fresh
// 4 KB page is a fault, and on a virtual machine a fault costs several
// microseconds: thousands of them were a third of start-up. So the heap
// grows in one large step, takes the pixel buffers too (freed ones are
// reused instead of being handed back and faulted in again), asks for 2 MB
// pages over the grown part and puts the next blocks on them. Call once,
// before the program's first blocks (the editors call it before main) and
// before other threads start. Safe to call again: later calls change
// nothing.
SProcessHeapSetup PrepareProcessHeap(std::size_t growBy = std::size_t(64) << 20);

// Start-up is sure to write the first few megabytes of the large pages, and
// the system clears each 2 MB page at its first write: a thread of its own
// has the first bytes' worth made (cleared, no data changed), all but the
// first page, which the caller is about to write itself, while the caller
// goes on, so that the caller finds them ready. A page already made, and
// any data on it, is left as it is. Only after PrepareProcessHeap gave large
// pages, once; ask for no more than will be written anyway, or the resident
// size grows.
void ReadyLargePagesAhead(std::size_t bytes);
