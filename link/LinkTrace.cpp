/*
 * Turns each frame or link event into one trace line, returning before any formatting when the
 * level is below kTraceLink. Sent and received frames carry the same fields at different offsets,
 * so each direction has its own index map and minimum length. Frames too short for their map are
 * traced by length and bytes alone.
 */
#include "link/LinkTrace.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/base/Trace.h"

namespace {

// The frame's bytes as " 6E 6E ..." when the level asks for them.
std::string LinkTraceBytes(const BYTE* frame, int length)
{
    std::string hex;
    if (TraceLevel() < kTraceBytes || !frame)
        return hex;
    // Three characters per byte, so a 10-byte frame reserves 31 and appending never reallocates.
    hex.reserve(static_cast<size_t>(length) * 3 + 1);
    // Room for a space, two hex digits and the terminator.
    char byte[4];
    for (int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, " %02X", frame[i]);
        hex += byte;
    }
    return hex;
}

const char* LinkTraceCommandName(BYTE command)
{
    switch (command) {
    case 0xA1: return "write";
    case 0xA2: return "read";
    default: return "command";
    }
}

const char* LinkTraceReplyName(BYTE code)
{
    switch (code) {
    case 0x51: return "accepted";
    case 0x52: return "refused";
    case 0x53: return "data";
    default: return "reply";
    }
}

}  // namespace

void TraceSentFrame(const BYTE* frame, int length)
{
    if (TraceLevel() < kTraceLink)
        return;
    // Sync 0-3, command 4, preset 6, block 7, item 8, group 9.
    if (!frame || length < 10) {
        // A 9-byte frame has no index 9 to read as its group; a null frame prints its length
        // without bytes.
        TraceOutput("link: sent %d bytes%s\n", length, LinkTraceBytes(frame, length).c_str());
        return;
    }
    TraceOutput("link: sent %02X %s preset %u block %u item %u group %u, %d bytes%s\n", frame[4],
                LinkTraceCommandName(frame[4]), frame[6], frame[7], frame[8], frame[9], length,
                LinkTraceBytes(frame, length).c_str());
}

void TraceReceivedFrame(const BYTE* frame, int length, bool intact)
{
    if (TraceLevel() < kTraceLink)
        return;
    // Start 0, code 1, preset 3, block 4, item 5, group 6.
    if (!frame || length < 7) {
        TraceOutput("link: received %d bytes%s\n", length, LinkTraceBytes(frame, length).c_str());
        return;
    }
    TraceOutput("link: received %02X %s preset %u block %u item %u group %u, %d bytes%s%s\n", frame[1],
                LinkTraceReplyName(frame[1]), frame[3], frame[4], frame[5], frame[6], length,
                intact ? "" : ", damaged (dropped)", LinkTraceBytes(frame, length).c_str());
}

void TraceLinkEvent(const char* format, ...)
{
    if (!format || TraceLevel() < kTraceLink)
        return;
    // Longer event text is cut to 255 characters plus the terminator.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    TraceOutput("link: %s\n", text);
}
