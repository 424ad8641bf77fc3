#pragma once
// The output page hosted headless: a top-level window of the page's size
// holding the page made over its template, bound to a fresh document's model,
// labelled and refreshed the way the main view does it.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "controls/SharedFonts.h"
#include "model/ImageDefaults.h"
#include "model/KTV_OutData.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/OutputDlg.h"
#include "pages/RoleMenu.h"
#include "platform/gdi/Surface.h"
#include "resources/Resources.h"
#include "support/UiHarness.h"

namespace outputpage {

constexpr int kPageWidth = 1248;
constexpr int kPageHeight = 652;

// Globals the page reads, as at start.
inline void ResetPageGlobals()
{
    g_chineseUi = 0;
    g_selectedOutput = 0;
    g_previousOutput = 0;
    g_delayUnit = 0;
    g_selectedMusicInput = 0;
    for (int i = 0; i < kOutputChannelCount; ++i)
        g_outputLinkGroup[i] = i;
}

class CPageHost {
public:
    // The page over template 136 inside a top-level window at (left, top).
    BOOL Build(CKTV_Data* model, int left = 0, int top = 0)
    {
        if (!g_fontArial14.GetSafeHandle())
            g_fontArial14.CreateFont(14, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
        if (!m_top.CreateEx(0, nullptr, "output page", WS_POPUP | WS_VISIBLE,
                            CRect(left, top, left + kPageWidth, top + kPageHeight), nullptr, 0))
            return FALSE;
        if (!page.Create(COutputDlg::IDD, &m_top))
            return FALSE;
        page.SetModel(model);
        page.ApplyLanguage();
        page.RefreshAll();
        page.SetWindowPos(nullptr, 0, 0, kPageWidth, kPageHeight, SWP_NOZORDER);
        page.ShowPage(SW_SHOW);
        return TRUE;
    }
    void Destroy()
    {
        if (page.m_hWnd)
            page.DestroyWindow();
        if (m_top.m_hWnd)
            m_top.DestroyWindow();
        g_roleMenu.DestroyMenu();
        g_fontArial14.DeleteObject();
    }
    CWnd& Top() { return m_top; }

    COutputDlg page;

private:
    CWnd m_top;
};

// The pixels of w's client area on its top-level surface.
inline QImage Grab(CWnd* w)
{
    CWnd* top = w->GetTopLevelParent();
    CSurface* s = top->GetSurface();
    if (!s)
        return QImage();
    CRect rc, tr;
    w->GetClientRect(&rc);
    w->ClientToScreen(&rc);
    top->GetWindowRect(&tr);
    rc.OffsetRect(-tr.left, -tr.top);
    return s->Image().copy(rc.left, rc.top, rc.Width(), rc.Height()).convertToFormat(QImage::Format_RGB32);
}

}  // namespace outputpage
