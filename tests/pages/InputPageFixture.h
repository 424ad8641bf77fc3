/*
 * Builds a live input page for each test and gives the tests ways to set its inputs and read its
 * effects. SetUp puts the global state in a known condition, then creates document, parent window,
 * view and page in that order, since each later step uses the earlier ones. Tests write the global
 * settings image directly, switch the link flag and read results from the image, the send queue or
 * the page's buttons. TearDown empties the queue while the view still exists, then takes the
 * windows down before the document whose model they were given.
 */
#pragma once
// The music input page as the main view creates it: a child of the tab area
// (a plain window here), bound to the document's model and to a real main
// view whose send queue is read back without a worker thread.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "controls/SharedFonts.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/InputSourceTable.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "pages/InPutDlg.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"
#include "support/UiHarness.h"

namespace inputpage {

using Bytes = std::vector<BYTE>;

// A queued system frame: its item and its payload.
struct SSysFrame {
    int item;
    Bytes payload;
    bool operator==(const SSysFrame&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SSysFrame& f)
{
    // The cast makes each byte print as a number, not a character: item 3 with payload 0, 65
    // prints as "{item 3: 0 65}".
    os << "{item " << f.item << ":";
    for (BYTE b : f.payload)
        os << " " << int(b);
    return os << "}";
}

// Returns a reference into the global image, so assigning through it changes the setting in place
// and queues no frame. Offsets 0 to 7 match the indexes of InputBlock().
inline BYTE& InputByte(int k) { return g_systemSettings[kSysInputBlock + k]; }
inline BYTE& SourceFlag() { return g_systemSettings[kSysMasterBlock + 4]; }

class InputPageFixture : public ::testing::Test {
protected:
    static CRect TabArea() { return CRect(0, 0, 1248, 652); }

    void SetUp() override
    {
        InstallResources();
        app.InitApplication();
        ResetParameterImage();
        g_chineseUi = 0;
        g_deviceConnected = 0;
        g_fontArial16Heavy.CreateFont(16, 0, 0, 0, 1200, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
        doc = std::make_unique<CQE305Doc>();
        // The parent must be visible, because IsWindowVisible on the page and its buttons also
        // depends on their ancestors.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "tab area", WS_POPUP | WS_VISIBLE, TabArea(), nullptr, 0));
        app.m_pMainWnd = &parent;
        view = new CQE305View;  // deletes itself with its window
        ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD, CRect(0, 0, 100, 100), &parent, 1));
        ASSERT_TRUE(view->SetUpEngine(doc->GetModel()));
        OpenPage();
    }
    void TearDown() override
    {
        Link(false);
        {
            // The inner scope releases the queue lock before any window is destroyed.
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->m_link.m_command.ClearQueue();
        }
        ClosePage();
        view->DestroyWindow();
        parent.DestroyWindow();
        app.m_pMainWnd = nullptr;
        // Lets pending messages run while the document still exists.
        ui.RunUntilIdle();
        doc.reset();
        g_fontArial16Heavy.DeleteObject();
        g_chineseUi = 0;
        ResetParameterImage();
    }

    // As the view creates the page, then its first showing.
    void OpenPage()
    {
        page = std::make_unique<CInPutDlg>();
        ASSERT_TRUE(page->Create(CInPutDlg::IDD, &parent));
        ASSERT_FALSE(page->IsWindowVisible());
        // The model and view are set while the page is still hidden, ahead of its first showing.
        page->BindData(doc->GetModel());
        page->SetView(view);
        view->SetMusicInputPage(page.get());
        const CRect area = TabArea();
        page->MoveWindow(&area);
        page->ShowWindow(SW_SHOW);
        page->ApplyLanguage();
        page->ApplyInputMode(FALSE);
        ui.RunUntilIdle();
    }
    void ClosePage()
    {
        // The view holds a raw pointer to the page, so it is cleared before the page goes away.
        // Calling this with the page already closed is harmless.
        view->SetMusicInputPage(nullptr);
        if (page && page->m_hWnd)
            page->DestroyWindow();
        page.reset();
    }

    // Only sets the running flag; no worker is started.
    void Link(bool on) { view->m_link.m_worker.m_bLinkRunning = on ? 1 : 0; }

    // Takes every queued system frame out of the queue, head first.
    std::vector<SSysFrame> Drain()
    {
        std::vector<SSysFrame> out;
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        while (CSendData* f = view->m_link.m_command.GetHead()) {
            const BYTE* d = f->GetData();
            const int n = f->GetLength();
            EXPECT_GE(n, kFrameOverhead);
            EXPECT_EQ(d[7], kBlockSystem);
            // Copies the bytes before the frame is popped. The payload lies between the header and
            // the last two bytes, so a frame five bytes longer than its header yields three.
            out.push_back({d[8], Bytes(d + kFrameHeaderSize, d + n - 2)});
            view->m_link.m_command.PopHead();
        }
        return out;
    }
    // Returns a copy, so a test can compare it with the image after a later change.
    static Bytes InputBlock() { return Bytes(g_systemSettings + kSysInputBlock, g_systemSettings + kSysInputBlock + 8); }
    static Bytes MasterBlock()
    {
        return Bytes(g_systemSettings + kSysMasterBlock, g_systemSettings + kSysMasterBlock + 8);
    }

    CBitButton& Channel(int k) { return page->ChannelButton(k); }
    std::set<int> VisibleChannels()
    {
        std::set<int> out;
        for (int k = 0; k < CInPutDlg::kChannels; ++k)
            if (Channel(k).IsWindowVisible())
                out.insert(k);
        return out;
    }
    std::set<int> SelectedChannels()
    {
        std::set<int> out;
        for (int k = 0; k < CInPutDlg::kChannels; ++k)
            if (Channel(k).GetSelected())
                out.insert(k);
        return out;
    }
    CPoint ChannelAt(int k)
    {
        CRect r;
        Channel(k).GetWindowRect(&r);
        // GetWindowRect gives screen coordinates; converting them makes the result independent of
        // where the page stands.
        page->ScreenToClient(&r);
        return r.TopLeft();
    }
    bool BarShows(UINT id)
    {
        CBtnPng* b = page->Bar().ButtonById(id);
        // An id without a button gives false, just like a hidden button.
        return b && b->IsWindowVisible();
    }
    // The images of a button as SetBitmaps gave them.
    static std::vector<UINT> Six(const CBitButton& b)
    {
        std::vector<UINT> v;
        for (int i = 0; i < 6; ++i)
            v.push_back(b.GetBitmapId(i));
        return v;
    }
    // Slots 6 and 7, which follow the six that Six() reads.
    static std::vector<UINT> Disabled(const CBitButton& b) { return {b.GetBitmapId(6), b.GetBitmapId(7)}; }

    // Declared first and so destroyed last, after the windows and the document.
    CUiHarness ui;
    CQE305App app;
    CWnd parent;
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
    std::unique_ptr<CInPutDlg> page;
};

}  // namespace inputpage
