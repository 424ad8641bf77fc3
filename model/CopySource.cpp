/*
 * Keeps at most one of eight outputs flagged; an index outside 0..7 clears the choice.
 */
#include "model/CopySource.h"

CCopySource g_copySource;

void CCopySource::Clear()
{
    index = -1;
    for (int& f : flags)
        f = 0;
}

void CCopySource::Select(int i)
{
    if (i < 0 || i >= 8) {
        Clear();
        return;
    }
    if (index >= 0 && index < 8)
        flags[index] = 0;
    flags[i] = 1;
    index = i;
}
