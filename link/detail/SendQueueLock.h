#pragma once
// The send queue's lock, the link's own: only the link's sources take it.
// Everything else queues through CLinkCore::QueueTransfer and
// CLinkCore::RunQueued, which take it for their callers.
//
// Lock order for the whole program: this lock before any model lock, never
// the other way round; no thread waits for the worker to stop while it
// holds this lock. The lock is recursive.
#include "platform/base/CriticalSection.h"

extern CCriticalSection g_sendQueueLock;
