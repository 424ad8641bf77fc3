#include "model/OutputLinks.h"

std::atomic<int> g_outputLinkGroup[8] = {0, 1, 2, 3, 4, 5, 6, 7};
CKTV_OutData* g_outputChannels[8] = {};
int g_outputLinkOn = 0;

BOOL IsOutputLinked(int output)
{
    if (output < 0 || output >= 8)
        return FALSE;
    const int group = g_outputLinkGroup[output];
    for (int i = 0; i < 8; ++i) {
        if (i != output && g_outputLinkGroup[i] == group)
            return TRUE;
    }
    return FALSE;
}

BOOL HasLinkPartner(int output)
{
    return IsOutputLinked(output);
}
