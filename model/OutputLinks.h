#pragma once
// Output links: outputs whose link group ids are equal are linked; a change
// to one is copied to the others and their frames carry the link flag.
#include <atomic>
#include <functional>

#include "model/ChannelRoute.h"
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
// The same test over any line's link table of count outputs.
BOOL IsOutputLinked(int output, const std::atomic<int>* groups, int count);
// Link flag of an output group's frame: the band, crossover and mix groups
// (and whole blocks, group 0) say whether the output is linked; the level,
// compressor, limiter and name groups never do.
int OutputGroupLinkFlag(int output, int group, const std::atomic<int>* groups, int count);
// The same test, as the output page asks it.
BOOL HasLinkPartner(int output);

// Output `output` joins link group `group` of a line's link table (count
// entries): its id becomes group and every other member, in index order,
// is copied onto it by copy(from, to), so the last one in index order gives
// the final settings. FALSE (nothing done) when it is in that group already
// or either number is out of range.
BOOL JoinLinkGroup(int group, int output, std::atomic<int>* groups, int count,
                   const std::function<void(int from, int to)>& copy);

// A model root's outputs into a line's link table and output list (count
// entries): each output in a group of its own.
void RegisterOutputs(const CChannelRoute<CKTV_OutData>& route, std::atomic<int>* groups, CKTV_OutData** list,
                     int count);
// The route's outputs out of the list again, so the setters of outputs that
// remain cannot reach them.
void UnregisterOutputs(const CChannelRoute<CKTV_OutData>& route, CKTV_OutData** list, int count);
