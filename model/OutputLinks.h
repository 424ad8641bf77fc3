#pragma once
// Output links: outputs whose link group ids are equal are linked; a change
// to one is copied to the others and their frames carry the link flag.
#include <atomic>

#include "platform/base/Types.h"

class CKTV_OutData;

// Link group id per output (read by the link worker's frame builds).
extern std::atomic<int> g_outputLinkGroup[8];
// The eight output objects, for the setters that copy a change to links.
extern CKTV_OutData* g_outputChannels[8];
// Whether links are in force.
extern int g_outputLinkOn;

// TRUE when another output has the same link group id.
BOOL IsOutputLinked(int output);
// The same test, as the output page asks it.
BOOL HasLinkPartner(int output);
