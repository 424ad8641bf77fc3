#pragma once
// For tests only: the link's send-queue lock, for a test that must hold the
// queue still (to look at it between the worker's steps, or to provoke a
// race). Program code queues through CLinkCore::QueueTransfer and
// CLinkCore::RunQueued instead.
#include "platform/base/CriticalSection.h"

CCriticalSection& SendQueueLockForTests();
