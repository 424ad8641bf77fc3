#pragma once
// The link's trace lines (DSP_TRACE, see platform/base/Trace.h): one per
// frame written to or read from the processor, naming its direction,
// command or reply code, block, item and group and its length (its bytes in
// hex from level 2 on), and one per link event. Nothing is formatted while
// traces are off.
#include "platform/base/Types.h"

// A frame to the processor as the send queue holds it (from the sync bytes).
void TraceSentFrame(const BYTE* frame, int length);
// A reply as the engine assembled it (from its start byte); intact FALSE
// when its checksum or end byte is wrong.
void TraceReceivedFrame(const BYTE* frame, int length, bool intact);
// A link event: opened, closed, lost, refused.
void TraceLinkEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));
