/*
 * Counts nested scopes separately for each thread; above zero means refreshing.
 */
#include "controls/RefreshScope.h"

namespace {
thread_local int t_depth = 0;
}

CRefreshScope::CRefreshScope()
{
    ++t_depth;
}

CRefreshScope::~CRefreshScope()
{
    --t_depth;
}

bool CRefreshScope::Active()
{
    return t_depth > 0;
}
