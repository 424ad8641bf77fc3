#pragma once
// The output page hosted headless: a top-level window of the page's size
// holding the page made over its template, bound to a fresh document's model,
// labelled and refreshed the way the main view does it.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <memory>
#include <vector>
#include <mutex>

#include "controls/RoleMenu.h"
#include "controls/SharedFonts.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/ImageDefaults.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/OutputDlg.h"
#include "platform/gdi/Surface.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"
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
    // The first data has arrived: the strips are not held (the reset of the
    // parameter image holds them, as at start).
    g_firstDataPending = 0;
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

// The main view and its engine beside the page, as the editor has them (the
// view's window hidden): what the page sends goes to the view's queue.
class CViewBeside {
public:
    BOOL Build(CQE305App& app, CKTV_Data* model)
    {
        if (!m_parent.CreateEx(0, nullptr, "frame", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0))
            return FALSE;
        app.m_pMainWnd = &m_parent;
        view = new CQE305View;  // deletes itself with its window
        if (!view->Create(nullptr, "view", WS_CHILD, CRect(0, 0, 100, 100), &m_parent, 1))
            return FALSE;
        return view->SetUpEngine(model);
    }
    void Attach(COutputDlg& page)
    {
        page.SetView(view);
        view->SetOutputPage(&page);
    }
    // Before the page goes: no link, an empty queue, no page.
    void Detach()
    {
        view->m_link.m_worker.m_bLinkRunning = 0;
        {
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->m_link.m_command.ClearQueue();
        }
        view->SetOutputPage(nullptr);
    }
    // Takes every queued frame out, head first: (block type, channel or
    // item, group, link flag).
    std::vector<std::array<int, 4>> TakeFrames()
    {
        std::vector<std::array<int, 4>> out;
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        while (CSendData* f = view->m_link.m_command.GetHead()) {
            const BYTE* d = f->GetData();
            out.push_back({d[7], d[8], d[9], d[10]});
            view->m_link.m_command.PopHead();
        }
        return out;
    }
    void Destroy(CQE305App& app)
    {
        view->DestroyWindow();
        m_parent.DestroyWindow();
        app.m_pMainWnd = nullptr;
    }

    CQE305View* view = nullptr;

private:
    CWnd m_parent;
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
