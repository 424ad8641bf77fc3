// The transfer window and the log window: shown over a stand-in for the
// main view on the fake clock; captions by mode and language, the blinking
// caption, the factory-default creep and closing delay, the owners it
// disables, keys and close requests, a refused factory default, and the
// real bar moved by the reply engine answering the simulated processor.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frame/AppMessageBox.h"
#include "frame/MessageBox.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkOwner.h"
#include "link/ViewLink.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/LinkState.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "pages/Adv_Seting.h"
#include "pages/PromptBox.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "resources/Resources.h"
#include "shell/LockDataDlg.h"
#include "shell/QE305App.h"
#include "shell/QE305TransferDlg.h"
#include "support/LinkNotices.h"
#include "support/UiHarness.h"
#include "tools/dspsim/SimProcessor.h"

namespace {

// A window that counts the clicks it is given.
class CClickWnd : public CWnd {
public:
    // The base class is not called: the click is counted and goes no further, so the count shows
    // exactly what reached the window.
    void OnLButtonDown(UINT, CPoint) override { ++clicks; }
    int clicks = 0;
};

// The link's owner as the main view will be: its prompt box is the
// program's own box. The rest is not used here.
class CPromptOwner : public ILinkOwner {
public:
    BOOL ConnectUsbPath(const char*) override { return FALSE; }
    BOOL ReopenUsb() override { return FALSE; }
    void StopLinkAfterUpgradeError() override {}
    void ShowUsbConnectFailed() override {}
    void QueueNextFirmwareFrames() override {}
    // Only counted. Nothing is disconnected here, so a test that gets this far must clear the
    // transfer flag itself.
    void OnConnectButton() override { ++connectButton; }
    void ShowPromptBox(const CString& text, int code, const CString& caption) override
    {
        ::ShowPromptBox(nullptr, text.GetString(), caption.GetString(), MB_OK, 0, code);
    }
    int connectButton = 0;
};

// The transfer window is given the address of g_bulkTransferActive and looks at it on its 200-ms
// timer. A test therefore plays the link by setting the flag before ShowProgress and clearing it
// later; the window acts on the change at its next tick and not at once.
class TransferWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        app.InitApplication();
        // The language and the transfer flag are globals shared by every test in the process, so
        // each test begins from English and no transfer.
        g_chineseUi = 0;
        g_bulkTransferActive = 0;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(100, 50, 900, 650), nullptr, 0));
        ASSERT_TRUE(button.CreateEx(0, nullptr, "button", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &parent, 5));
        app.m_pMainWnd = &parent;
        ASSERT_TRUE(dlg.Create());
        SetTransferDlg(&dlg);
        ui.RunUntilIdle();
    }
    // The published pointer is withdrawn before the window is destroyed, so that nothing reaches a
    // dead window through it. The other globals a test may have set go back to their idle values,
    // also after a failed assertion.
    void TearDown() override
    {
        SetTransferDlg(nullptr);
        dlg.DestroyWindow();
        app.m_pMainWnd = nullptr;
        g_pAdvancedDlg = nullptr;
        g_pProgramDlg = nullptr;
        g_bulkTransferActive = 0;
        g_connectionMode = 0;
        g_chineseUi = 0;
    }

    CString CaptionText()
    {
        CString s;
        dlg.m_caption.GetWindowText(s);
        return s;
    }
    CString Title()
    {
        CString s;
        dlg.GetWindowText(s);
        return s;
    }
    // Ticks of the 200-ms timer.
    void Ticks(int n)
    {
        // One advance for each tick, so that the work of a tick is done before the clock moves on
        // to the next.
        for (int i = 0; i < n; ++i)
            ui.Advance(200);
    }

    CUiHarness ui;
    CQE305App app;
    CWnd parent;
    CClickWnd button;
    // Declared after parent, whose address it takes, and so destroyed before it.
    CQE305TransferDlg dlg{&parent, &g_bulkTransferActive};
};

TEST_F(TransferWindowTest, MadeHiddenThenShownCentredTopMostOverADisabledParent)
{
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(g_pTransferDlg, &dlg);
    // Others reach the bar through this interface pointer and not through the dialog, so it must
    // name the dialog's own bar.
    EXPECT_EQ(g_pTransferProgress.load(), static_cast<IProgressBar*>(&dlg.m_progress));
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(382, 94));
    CRect caption;
    dlg.m_caption.GetClientRect(&caption);
    EXPECT_EQ(caption.Size(), CSize(272, 23));

    // Set before the window is shown: a clear flag at the first tick would be read as the end of
    // the transfer and hide it.
    g_bulkTransferActive = 1;
    dlg.ShowProgress(FALSE);
    ui.RunUntilIdle();
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_FALSE(parent.IsWindowEnabled());
    CRect pr, dr;
    parent.GetWindowRect(&pr);
    dlg.GetWindowRect(&dr);
    // One pixel of slack, because halving an odd width or height rounds.
    EXPECT_NEAR(dr.CenterPoint().x, pr.CenterPoint().x, 1);
    EXPECT_NEAR(dr.CenterPoint().y, pr.CenterPoint().y, 1);

    // Nothing under the disabled parent takes a click.
    ui.Click(&button, CPoint(5, 5));
    ui.RunUntilIdle();
    EXPECT_EQ(button.clicks, 0);

    CUiHarness::SavePng(&dlg, SCREENSHOT_DIR "/transfer_window.png");
    // Clearing the flag is all the link does at the end; the window hides and enables its parent
    // by itself at the next tick.
    g_bulkTransferActive = 0;
    Ticks(1);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(parent.IsWindowEnabled());
    ui.Click(&button, CPoint(5, 5));
    ui.RunUntilIdle();
    EXPECT_EQ(button.clicks, 1);
}

TEST_F(TransferWindowTest, CaptionsAndTitlesByModeAndLanguage)
{
    struct Row {
        bool factory;
        int chinese;
        const char* caption;
        const char* title;
    };
    const Row rows[] = {
        {false, 0, "Data transmission", "Data transmission"},
        {false, 1, "数据正在传输中", "数据传输"},
        {true, 0, "Load factory defaults", "Advanced"},
        {true, 1, "正在恢复出厂设置", "高级"},
    };
    // ShowProgress writes the texts at once, so no tick is needed and the transfer flag can stay
    // clear. HideProgress also drops the factory mode, which is why each factory row has to ask
    // for it again.
    for (const Row& r : rows) {
        g_chineseUi = r.chinese;
        if (r.factory)
            dlg.SetFactoryMode();
        dlg.ShowProgress(FALSE);
        EXPECT_EQ(CaptionText(), r.caption);
        EXPECT_EQ(Title(), r.title);
        dlg.HideProgress();
        EXPECT_FALSE(dlg.IsWindowVisible());
        EXPECT_EQ(dlg.m_bFactoryMode, 0);
        EXPECT_TRUE(parent.IsWindowEnabled());
    }
}

TEST_F(TransferWindowTest, TheCaptionBlinksEvery200MsAndAnOrdinaryEndHidesAtTheNextTick)
{
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        g_bulkTransferActive = 1;
        dlg.ShowProgress(FALSE);
        const COLORREF navy = RGB(0, 0, 128), red = RGB(255, 0, 0);
        // Two samples for each tick, 1 ms before it and at it: seen[0] is at 199 ms, seen[1] at
        // 200, seen[2] at 399, seen[3] at 400. So seen[2 * i - 1] and seen[2 * i] lie between the
        // same two ticks and must agree, while seen[2 * i + 1] comes after the next tick and must
        // differ.
        std::vector<COLORREF> seen;
        for (int i = 0; i < 4; ++i) {
            ui.Advance(199);
            seen.push_back(dlg.m_caption.GetTextColor());
            ui.Advance(1);
            seen.push_back(dlg.m_caption.GetTextColor());
        }
        // Dark blue and red, changing at each tick (from the second on: the
        // first tick sets dark blue, the colour the window starts with).
        EXPECT_THAT(seen, testing::Each(testing::AnyOf(navy, red)));
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(seen[2 * i], seen[2 * i - 1]) << "between ticks " << i << " and " << i + 1;
            EXPECT_NE(seen[2 * i + 1], seen[2 * i]) << "at tick " << i + 1;
        }
        EXPECT_TRUE(dlg.IsWindowVisible());

        // The clock stands exactly on a tick here, so the next one is a full 200 ms away: after
        // 199 the window still shows, and 1 more hides it.
        g_bulkTransferActive = 0;
        ui.Advance(199);
        EXPECT_TRUE(dlg.IsWindowVisible());
        ui.Advance(1);
        EXPECT_FALSE(dlg.IsWindowVisible());
        EXPECT_EQ(CaptionText(), chinese ? "数据传输结束" : "End of data transmission");
        EXPECT_TRUE(parent.IsWindowEnabled());
        // The timer went with the window.
        EXPECT_EQ(ui.Advance(1000), 0);
    }
}

// The bar gains 1 a tick: 50 after 50 ticks, and after 150 it is held at 108 of 110. The first
// tick that finds the flag clear fills the bar, and the window stays for 12 more, so the whole
// ending takes 13 ticks, or 2.6 seconds.
TEST_F(TransferWindowTest, AFactoryDefaultCreepsTo108JumpsToFullAndHides12TicksLater)
{
    dlg.SetFactoryMode();
    EXPECT_EQ(dlg.m_progress.GetRangeUpper(), 110);
    EXPECT_EQ(dlg.m_progress.GetPos(), 0);
    g_bulkTransferActive = 1;
    dlg.ShowProgress(FALSE);
    Ticks(50);
    EXPECT_EQ(dlg.m_progress.GetPos(), 50);
    Ticks(100);
    EXPECT_EQ(dlg.m_progress.GetPos(), 108);  // holds below the end while the device works

    g_bulkTransferActive = 0;
    Ticks(1);
    EXPECT_EQ(dlg.m_progress.GetPos(), 110);
    EXPECT_TRUE(dlg.IsWindowVisible());
    Ticks(11);
    EXPECT_TRUE(dlg.IsWindowVisible());
    // The success text is set only as the window hides, so it must not be there one tick earlier,
    // even with the bar full.
    EXPECT_NE(CaptionText(), "Load factory default success");
    Ticks(1);  // the twelfth after the jump
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(CaptionText(), "Load factory default success");
    EXPECT_TRUE(parent.IsWindowEnabled());
    EXPECT_EQ(dlg.m_bFactoryMode, 0);
}

// With TRUE the main window is left enabled, and one dialog is disabled in its place: the advanced
// one in factory mode, the program one otherwise. If that dialog is not open nothing is disabled;
// the third row has the program dialog open in factory mode and it must stay enabled.
TEST_F(TransferWindowTest, TheModalOwnerFlagDisablesTheOpenDialogOrNothing)
{
    SDialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    t.units = CRect(0, 0, 100, 50);
    CDialog program, advanced;
    ASSERT_TRUE(program.CreateIndirect(&t, &parent));
    ASSERT_TRUE(advanced.CreateIndirect(&t, &parent));

    struct Row {
        bool factory;
        CDialog* programDlg;
        CDialog* advancedDlg;
        CDialog* disabled;  // null: nothing
    };
    const Row rows[] = {
        {false, nullptr, nullptr, nullptr},
        {false, &program, &advanced, &program},
        {true, &program, nullptr, nullptr},
        {true, &program, &advanced, &advanced},
    };
    for (const Row& r : rows) {
        g_pProgramDlg = r.programDlg;
        g_pAdvancedDlg = r.advancedDlg;
        if (r.factory)
            dlg.SetFactoryMode();
        g_bulkTransferActive = 1;
        dlg.ShowProgress(TRUE);
        EXPECT_TRUE(parent.IsWindowEnabled());
        EXPECT_EQ(program.IsWindowEnabled(), r.disabled != &program);
        EXPECT_EQ(advanced.IsWindowEnabled(), r.disabled != &advanced);
        g_bulkTransferActive = 0;
        // A factory default takes 13 ticks to end, one for the jump to full and 12 of delay; an
        // ordinary transfer takes one.
        Ticks(r.factory ? 13 : 1);
        EXPECT_FALSE(dlg.IsWindowVisible());
        EXPECT_TRUE(program.IsWindowEnabled());
        EXPECT_TRUE(advanced.IsWindowEnabled());
        EXPECT_TRUE(parent.IsWindowEnabled());
    }
    program.DestroyWindow();
    advanced.DestroyWindow();
}

TEST_F(TransferWindowTest, EnterEscapeAndCloseRequestsNeverCloseIt)
{
    g_bulkTransferActive = 1;
    dlg.ShowProgress(FALSE);
    // The focus is put on the window itself, so that the keys go to it and to no other control.
    dlg.SetFocus();
    ui.Key(&dlg, VK_RETURN, U'\r');
    ui.Key(&dlg, VK_ESCAPE, U'\x1b');
    ui.Key(&dlg, VK_SPACE, U' ');
    ui.RunUntilIdle();
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), &dlg);
    // A close can come as a plain WM_CLOSE or as the system menu's command, and the window must
    // refuse both. The end of the transfer still hides it afterwards, so the refusal is only of
    // requests from outside.
    dlg.SendMessage(WM_CLOSE);
    dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    ui.RunUntilIdle();
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_FALSE(parent.IsWindowEnabled());
    g_bulkTransferActive = 0;
    Ticks(1);
    EXPECT_FALSE(dlg.IsWindowVisible());
}

// The answer arrives while the window is up with its bar at 5. A refusal over USB must hide it
// with the bar left at 5 and no success text; an accepted one takes the usual way through 110 and
// the delay.
TEST_F(TransferWindowTest, ARefusedFactoryDefaultOverUsbEndsWithoutFullBarOrSuccess)
{
    CKTVCommand engine;
    CPromptOwner owner;
    CViewLink link(&engine, &owner);
    struct Row {
        int mode;
        LPARAM accepted;
        bool endsWithSuccess;
    };
    // Over the network the answer is always 0 and the ending is the usual one.
    const Row rows[] = {{1, 0, false}, {1, 1, true}, {2, 0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << " accepted " << r.accepted);
        g_connectionMode = r.mode;
        dlg.SetFactoryMode();
        g_bulkTransferActive = 1;
        dlg.ShowProgress(FALSE);
        Ticks(5);
        ASSERT_EQ(dlg.m_progress.GetPos(), 5);

        // The answer's box stays 2 s; the window's timer runs inside it.
        bool hiddenInBox = false;
        int posInBox = -1;
        CString boxText;
        // These steps are queued before the call below because over USB that call does not return
        // until its box closes. They run in turn inside the box's own loop: the first reads the
        // text, the next gives the transfer window one tick, and the third notes what that tick
        // did.
        ui.WhenIdle([&] {
            if (CMessageBox* box = CMessageBox::OpenBox(0))
                boxText = box->m_pszText;
        });
        ui.WhenIdleAdvance(200);
        ui.WhenIdle([&] {
            hiddenInBox = !dlg.IsWindowVisible();
            posInBox = dlg.m_progress.GetPos();
        });
        // Nine more steps of 200 ms and the one above make the 2 seconds after which the box goes
        // by itself. With fewer, the box would still be waiting when the steps ran out.
        for (int i = 0; i < 9; ++i)
            ui.WhenIdleAdvance(200);
        link.OnWifiDefaultDone(0, r.accepted);
        EXPECT_FALSE(ui.Stalled());
        if (r.mode == 2) {
            // The network path closes the link; its end clears the transfer.
            EXPECT_EQ(owner.connectButton, 1);
            // The owner here only counts the button, so the test ends the transfer in its place,
            // then puts the address and the port back to their defaults.
            g_bulkTransferActive = 0;
            SetDeviceIpAddress(g_defaultDeviceIpAddress);
            g_devicePort = kDefaultDevicePort;
        } else {
            EXPECT_EQ(boxText, r.accepted ? g_msgWifiResetOkEn : g_msgWifiResetFailEn);
            // After the single tick inside the box a refused default is already hidden with its
            // bar at 5; an accepted one is still up with its bar full.
            EXPECT_EQ(hiddenInBox, !r.endsWithSuccess);
            EXPECT_EQ(posInBox, r.endsWithSuccess ? 110 : 5);
        }
        // More than the 13 ticks the longest ending needs, so every row is over by now. Over USB
        // part of the delay has already run while the box was open.
        Ticks(15);
        EXPECT_FALSE(dlg.IsWindowVisible());
        EXPECT_EQ(CaptionText() == "Load factory default success", r.endsWithSuccess);
        EXPECT_EQ(dlg.m_progress.GetPos(), r.endsWithSuccess ? 110 : 5);
        EXPECT_TRUE(parent.IsWindowEnabled());
    }
}

TEST_F(TransferWindowTest, TheReplyEngineMovesTheRealBarAsTheProcessorAnswers)
{
    ResetParameterImage();
    // Takes the engine's notices in place of the main view.
    testsupport::CNoticeWindow notices;
    g_pMainViewWnd = notices.Handle();
    g_connectionMode = 2;
    CKTVCommand engine;
    engine.SetNotifyWnd(notices.Handle());
    dspsim::CSimProcessor sim;

    constexpr int kFrames = 8;
    // One unit of the bar for each frame, so the position is the number of frames answered.
    dlg.m_progress.SetRange(0, kFrames);
    g_bulkTransferActive = 1;
    dlg.ShowProgress(FALSE);
    // Each frame carries the position the bar shall have once it is answered, counted from 1 so
    // that the eighth fills the range. Only the last one is marked as the end of the write.
    for (int i = 1; i <= kFrames; ++i) {
        CSendData* f = BuildGroupFrame(kBlockOutput, 0, 0);
        f->SetProgressPos(i);
        f->SetCountsProgress(1);
        f->SetLastOfWrite(i == kFrames ? 1 : 0);
        engine.Enqueue(f);
    }
    std::vector<int> positions;
    // One round is one exchange: the frame at the head goes to the simulated processor, and its
    // answer goes back to the engine, which then moves on to the next frame. The loop ends when
    // the queue is empty; the assertions inside stop the test if an answer is missing or not
    // accepted, where the same head would otherwise come round for ever.
    while (CSendData* head = engine.GetHead()) {
        sim.Feed(head->GetData(), static_cast<std::size_t>(head->GetLength()));
        std::vector<BYTE> bytes = sim.TakeBytes();
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(engine.OnNetworkData(bytes.data(), static_cast<int>(bytes.size())), 1);
        ui.RunUntilIdle();
        positions.push_back(dlg.m_progress.GetPos());
    }
    EXPECT_THAT(positions, testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
    dlg.m_progress.UpdateWindow();
    // The bar is full: its last column shows the ramp, not the background.
    CRect rc;
    dlg.m_progress.GetClientRect(&rc);
    const COLORREF end = CUiHarness::Pixel(&dlg.m_progress, rc.right - 2, rc.Height() / 2);
    // Much blue and little red tell the full end of the ramp from the background.
    EXPECT_GT(GetBValue(end), 128);
    EXPECT_LT(GetRValue(end), 128);
    // The notice window is a local of this test, so the global must let go of it before it is
    // destroyed.
    g_pMainViewWnd = nullptr;
    engine.ClearQueue();
}

TEST_F(TransferWindowTest, TheLogWindowIsMadeHiddenAndClearEmptiesBothLogs)
{
    CLockDataDlg log(&parent);
    ASSERT_TRUE(log.Create());
    EXPECT_FALSE(log.IsWindowVisible());
    // The two edits are published as bare handles for writers that do not know the dialog, so they
    // must be set by Create, while the window is still hidden.
    ASSERT_NE(g_hLockEdit1884, nullptr);
    ASSERT_NE(g_hLockEdit1885, nullptr);
    EXPECT_EQ(log.GetDlgItem(1884)->m_hWnd, g_hLockEdit1884);
    log.m_editWrite.SetWindowText("written");
    log.m_editRead.SetWindowText("read");
    // The message a button sends its parent when clicked: the id in the low word, the notification
    // code in the high word and the button's handle as the second parameter. The hidden window can
    // be tested this way without a real click.
    log.SendMessage(WM_COMMAND, MAKEWPARAM(1222, BN_CLICKED),
                    reinterpret_cast<LPARAM>(log.GetDlgItem(1222)->m_hWnd));
    CString w, r;
    log.m_editWrite.GetWindowText(w);
    log.m_editRead.GetWindowText(r);
    EXPECT_TRUE(w.IsEmpty());
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_TRUE(log.m_editWrite.GetStyle() & ES_READONLY);
    EXPECT_TRUE(log.m_editRead.GetStyle() & ES_MULTILINE);
    log.DestroyWindow();
}

}  // namespace
