#pragma once
// The one lock of the parameter model. The user-interface thread edits the
// data objects while the link worker's change scan packs them into the live
// image and builds frames from it; each setter, loader and packer of the data
// classes, and the scan as a whole, holds this lock, so a frame never carries
// half of one edit and half of another.
//
// Lock order for the whole program: the link's send-queue lock before
// g_modelLock, never the other way round. Nothing that holds g_modelLock appends to the send
// queue, sends a window message or waits for another thread. Code that edits
// a filter directly (a page calling CFilter setters through GetBand) holds
// the lock around the whole edit itself. The lock is recursive.
#include "platform/base/CriticalSection.h"

extern CCriticalSection g_modelLock;

// Holds g_modelLock for a scope.
class CModelLock {
public:
    CModelLock() { g_modelLock.lock(); }
    ~CModelLock() { g_modelLock.unlock(); }
    CModelLock(const CModelLock&) = delete;
    CModelLock& operator=(const CModelLock&) = delete;
};
