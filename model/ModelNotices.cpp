/*
 * Reads the window handle once, so the null test and the post use the same value.
 */
#include "model/ModelNotices.h"

#include "platform/base/Runtime.h"

std::atomic<HWND> g_modelNoticeWnd{nullptr};

BOOL PostModelNotice(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND target = g_modelNoticeWnd.load();
    if (!target)
        return FALSE;
    return PostMessage(target, message, wParam, lParam);
}
