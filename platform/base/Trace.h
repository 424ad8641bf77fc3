#pragma once
// Debug trace output, off by default. DSP_TRACE in the environment turns it
// on: "1" or "stderr" writes to standard error, any other value is a log file
// path the lines are appended to. Read once, at the first trace.
#include "platform/base/Types.h"

void TraceOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The debugger-output call the editors' trace texts are written with.
void OutputDebugString(const char* text);
BOOL IsTraceEnabled();
// For tests: route traces to a file (null: off), overriding the environment.
void SetTraceFile(const char* path);

#define TRACE(...) TraceOutput(__VA_ARGS__)
