#pragma once
// What the link needs to know of processes: its own id, and whether a
// process that claimed something still runs. A process is named by its id
// and its start time together, so a recycled id does not pass for it.
#include "platform/base/String.h"
#include "platform/base/Types.h"

DWORD GetCurrentProcessId();
// Start time of a running process in the kernel's clock ticks since boot;
// 0 when no process has that id.
ULONGLONG GetProcessStartTime(DWORD pid);
// "pid start" naming the calling process.
CString CurrentProcessTag();
// TRUE when the tag names a process that runs now. A tag that cannot be
// read names none.
BOOL IsProcessTagRunning(const char* tag);
