/*
 * Holds the link table, where equal ids tie outputs together, and the list of output objects.
 * RegisterOutputs fills both and JoinLinkGroup changes one id, then has settings copied. The link
 * tests read only the ids, which UnregisterOutputs leaves as they are.
 */
#include "model/OutputLinks.h"

#include "model/PresetImage.h"

std::atomic<int> g_outputLinkGroup[8] = {0, 1, 2, 3, 4, 5, 6, 7};
CKTV_OutData* g_outputChannels[8] = {};
int g_outputLinkOn = 0;

BOOL IsOutputLinked(int output)
{
    return IsOutputLinked(output, g_outputLinkGroup, 8);
}

BOOL IsOutputLinked(int output, const std::atomic<int>* groups, int count)
{
    if (!groups || output < 0 || output >= count)
        return FALSE;
    const int group = groups[output];
    for (int i = 0; i < count; ++i) {
        if (i != output && groups[i] == group)
            return TRUE;
    }
    return FALSE;
}

int OutputGroupLinkFlag(int output, int group, const std::atomic<int>* groups, int count)
{
    // Level is 31 and mix is 33, so groups 0-30, 32 and 33 go on to the link test.
    if (group == kOutputLevelGroup || group > kOutputMixGroup)
        return 0;
    return IsOutputLinked(output, groups, count) ? 1 : 0;
}

BOOL HasLinkPartner(int output)
{
    return IsOutputLinked(output);
}

BOOL JoinLinkGroup(int group, int output, std::atomic<int>* groups, int count,
                   const std::function<void(int from, int to)>& copy)
{
    if (!groups || output < 0 || output >= count || group < 0 || group >= count)
        return FALSE;
    if (groups[output] == group)
        return FALSE;
    // The id changes before the copying starts. With ids {0, 0, 2}, joining output 2 to group 0
    // calls copy(0, 2), then copy(1, 2).
    groups[output] = group;
    for (int i = 0; i < count; ++i) {
        if (i != output && groups[i] == group && copy)
            copy(i, output);
    }
    return TRUE;
}

void RegisterOutputs(const CChannelRoute<CKTV_OutData>& route, std::atomic<int>* groups, CKTV_OutData** list,
                     int count)
{
    for (int i = 0; i < count; ++i) {
        groups[i] = i;
        list[i] = route.GetAt(i);
    }
}

void UnregisterOutputs(const CChannelRoute<CKTV_OutData>& route, CKTV_OutData** list, int count)
{
    for (int i = 0; i < count; ++i) {
        // An entry since replaced by another route's output does not match and stays.
        if (list[i] && list[i] == route.GetAt(i))
            list[i] = nullptr;
    }
}
