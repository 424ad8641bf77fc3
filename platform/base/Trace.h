#pragma once
// Debug trace output, off by default. DSP_TRACE in the environment turns it
// on: "1" or "stderr" writes to standard error, any other value but "2" and
// "3" is a log file path the lines are appended to. Read once, at the first
// trace. What shows by level:
//   1  the link's lines (one per frame sent or received, one per link
//      event) and the program's diagnostics (TRACE);
//   2  the same, frames with their bytes in hex;
//   3  also the debugger texts the program writes in normal running
//      (OutputDebugString: cursor loads, reply callbacks).
#include "platform/base/Types.h"

enum : int {
    kTraceOff = 0,
    kTraceLink = 1,
    kTraceBytes = 2,
    kTraceDebugger = 3,
};

void TraceOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The debugger-output call the editors' trace texts are written with; shown
// from level 3 on.
void OutputDebugString(const char* text);
BOOL IsTraceEnabled();
// The level in force (kTraceOff when off).
int TraceLevel();
// For tests: route traces to a file (null: off), overriding the environment,
// at the given level.
void SetTraceFile(const char* path, int level = kTraceDebugger);

#define TRACE(...) TraceOutput(__VA_ARGS__)
