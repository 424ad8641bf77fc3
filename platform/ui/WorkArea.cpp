// The desktop's work area, kept for every thread: the host sets it from its
// screen, a test from the layout it checks.
#include <mutex>

#include "platform/ui/UiApi.h"

namespace {
std::mutex g_areaLock;
RECT g_area{0, 0, 1920, 1040};  // until a host tells: a common screen less a task bar
}  // namespace

void SetDesktopWorkArea(const RECT& area)
{
    std::lock_guard<std::mutex> lock(g_areaLock);
    g_area = area;
}

BOOL SystemParametersInfo(UINT uiAction, UINT, void* pvParam, UINT)
{
    if (uiAction != SPI_GETWORKAREA || !pvParam)
        return FALSE;
    std::lock_guard<std::mutex> lock(g_areaLock);
    *static_cast<RECT*>(pvParam) = g_area;
    return TRUE;
}
