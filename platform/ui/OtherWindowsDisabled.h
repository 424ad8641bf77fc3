#pragma once
// For the time a box is up: the program's shown top-level windows other
// than the one kept (the box's owner, which the box's own modal loop
// disables) are disabled, those enabled now only, and only those come back
// enabled afterwards, so one an outer dialog disabled stays so.
#include <vector>

#include "platform/ui/UiApi.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/Wnd.h"

class COtherWindowsDisabled {
public:
    explicit COtherWindowsDisabled(const CWnd* kept)
    {
        if (CUiThread* ui = CUiThread::Find()) {
            const std::vector<CWnd*> tops = ui->topLevels;
            for (CWnd* w : tops) {
                if (w != kept && w->IsWindowVisible())
                    Disable(w);
            }
        }
    }
    ~COtherWindowsDisabled()
    {
        for (HWND h : m_disabled) {
            if (::IsWindow(h))
                ::EnableWindow(h, TRUE);
        }
    }
    COtherWindowsDisabled(const COtherWindowsDisabled&) = delete;
    COtherWindowsDisabled& operator=(const COtherWindowsDisabled&) = delete;

    // Disables w as well, when it is enabled now; it comes back with the rest.
    void Disable(CWnd* w)
    {
        if (w && w->IsWindowEnabled()) {
            w->EnableWindow(FALSE);
            m_disabled.push_back(w->m_hWnd);
        }
    }

private:
    std::vector<HWND> m_disabled;
};
