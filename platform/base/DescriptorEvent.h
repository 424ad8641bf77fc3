#pragma once
// Events bound to a file descriptor, so a runtime wait (WaitForSingleObject,
// WaitForMultipleObjects) can wait for a socket, pipe or terminal beside
// other events, with its timeout on the runtime clock: receive time-outs and
// child-process limits then follow a fake or simulated clock like every
// other wait.
//
// The event is ready while poll() reports its descriptor ready for what was
// asked (readable, writable), and always once the descriptor is closed by
// the peer, in error or invalid, so a wait never sleeps through a hang-up.
// It has no state of its own: reading the data makes it not ready again.
// SetEvent/ResetEvent refuse it; CloseHandle frees it (the descriptor stays
// the caller's, and is closed by the caller after the event).
//
// A wait on such an event that finds it not ready polls the descriptor on
// the waiting thread itself, beside its queue's wake-up descriptor: the
// thread wakes as soon as the descriptor turns ready, with no other thread
// between the two.
#include <vector>

#include "platform/base/Messages.h"

struct pollfd;

constexpr DWORD DESCRIPTOR_READABLE = 0x1;
constexpr DWORD DESCRIPTOR_WRITABLE = 0x2;

// Null when fd is negative or no condition is asked.
HANDLE CreateDescriptorEvent(int fd, DWORD conditions);

// TRUE when some thread waits on a descriptor event whose descriptor is
// ready now: it is about to wake, so a clock that jumps to the next deadline
// once every thread waits must not jump yet.
BOOL IsAnyWaitedDescriptorReady();
// TRUE when some thread waits on a descriptor event at all.
BOOL IsAnyDescriptorWaitedOn();

// Runtime internals (SyncObject.cpp), caller holding CSyncObject::Mutex().
bool IsDescriptorReady(int fd, short pollEvents);
class CSyncObject;
// Adds what a waiter polls for the object (nothing once it is closed).
void AddDescriptorPollLocked(const CSyncObject& object, std::vector<pollfd>& fds);
// A descriptor event was closed: its waiters stop polling its descriptor,
// whose file stays referenced (and open) while they do.
void ForgetDescriptorLocked(CSyncObject& object);
