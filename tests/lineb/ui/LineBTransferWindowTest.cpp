// Line B's transfer window over a stand-in form on the fake clock: its place
// and template, texts by language, the blinking line, the end at the first
// tick after the transfer, the owners it disables (an open program list, or
// the form), and keys and close requests that never close it.
#include <vector>

#include <gtest/gtest.h>

#include "controls/ButtonTestSupport.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DisplayDlg.h"
#include "lineb/ui/LineBResources.h"
#include "model/UiLanguage.h"
#include "platform/ui/Dialog.h"
#include "resources/Resources.h"
#include "support/UiHarness.h"

namespace {

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);

class LineBTransferWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        // The overlay goes in after the base resources and before dlg.Create(), so the window is
        // built with Line B's resources in place; TearDown takes it off again with nullptr.
        InstallResourceOverlay(&lineb::LineBResourceOverlay());
        SetChineseUi(false);
        lineb::g_bulkTransferActive = 0;
        lineb::g_programDialog = nullptr;
        ASSERT_TRUE(form.CreateEx(0, nullptr, "form", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1204, 679), nullptr, 0));
        ASSERT_TRUE(dlg.Create());
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        // The transfer window and the list go before the form, which was passed to both as their
        // parent.
        dlg.DestroyWindow();
        // Only tests that call OpenProgramList have this window, and the owner test destroys its
        // list itself, so the handle is checked first.
        if (list.GetSafeHwnd())
            list.DestroyWindow();
        form.DestroyWindow();
        lineb::g_bulkTransferActive = 0;
        lineb::g_programDialog = nullptr;
        SetChineseUi(false);
        InstallResourceOverlay(nullptr);
    }
    // The program list as a stand-in: a window that is open while the
    // global names it.
    void OpenProgramList()
    {
        ASSERT_TRUE(list.CreateEx(0, nullptr, "list", WS_POPUP | WS_VISIBLE, CRect(200, 100, 600, 400), &form, 0));
        lineb::g_programDialog = static_cast<CDialog*>(&list);
    }
    CString Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s;
    }

    CUiHarness ui;
    CWnd form;
    CDialog list;
    // Holds the address of the global flag, so the tests start and end a transfer just by writing
    // g_bulkTransferActive. It also takes the form's address and is therefore declared after it.
    lineb::CDisplayDlg dlg{&form, &lineb::g_bulkTransferActive};
};

TEST_F(LineBTransferWindowTest, LineBsTemplateAtItsPlaceWithTextsByLanguage)
{
    // Creating the window leaves it hidden; ShowProgress brings it up.
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.GetDlgItem(2777), nullptr);  // no bar
    CRect client, label;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(382, 94));
    dlg.m_caption.GetWindowRect(&label);
    EXPECT_EQ(label.Height(), 39);

    struct SCase {
        bool chinese;
        const char* label;
        // The window's own title. The other two texts, label and end, are read from the control
        // dlg.m_caption, in spite of its name.
        const char* caption;
        const char* end;
        const char* shot;
    } const cases[] = {
        {false, "Data transmission", "Data transmission", "End of data transmission", "lineb_transfer_window_en"},
        {true, "数据正在传输中", "数据传输", "数据传输结束", "lineb_transfer_window_cn"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        SetChineseUi(c.chinese);
        lineb::g_bulkTransferActive = 1;
        // SetUp created the window with English set, so the Chinese case passes only if the texts
        // are chosen after creation.
        dlg.ShowProgress(0);
        ui.RunUntilIdle();
        CRect at;
        dlg.GetWindowRect(&at);
        // Centring the 382 by 94 client area over the 1204 by 679 form would put it near (411,
        // 292), well away from this point.
        EXPECT_EQ(at.TopLeft(), CPoint(500, 400));  // not centred over the form
        EXPECT_FALSE(dlg.GetExStyle() & WS_EX_TOPMOST);
        EXPECT_TRUE(dlg.IsWindowVisible());
        EXPECT_EQ(Text(dlg.m_caption), CString(c.label));
        EXPECT_EQ(Text(dlg), CString(c.caption));
        EXPECT_TRUE(CUiHarness::SavePng(&dlg, (std::string(SCREENSHOT_DIR) + "/" + c.shot + ".png").c_str()));
        lineb::g_bulkTransferActive = 0;
        ui.Advance(200);
        // The same tick writes the end text and hides the window, so the text is read from a
        // window already hidden.
        EXPECT_EQ(Text(dlg.m_caption), CString(c.end));
        EXPECT_FALSE(dlg.IsWindowVisible());
    }
}

TEST_F(LineBTransferWindowTest, TheLineBlinksWhileTheTransferRunsAndTheFirstTickAfterItHides)
{
    lineb::g_bulkTransferActive = 1;
    dlg.ShowProgress(0);
    EXPECT_FALSE(form.IsWindowEnabled());
    std::vector<COLORREF> seen;
    for (int i = 0; i < 4; ++i) {
        // Each pass stops one unit short of a tick and then steps onto it. So seen[2 * i] is the
        // colour just before tick i + 1 and seen[2 * i + 1] the colour just after it.
        ui.Advance(199);
        EXPECT_TRUE(dlg.IsWindowVisible());
        seen.push_back(dlg.m_caption.GetTextColor());
        ui.Advance(1);
        seen.push_back(dlg.m_caption.GetTextColor());
        // The line is drawn in that colour.
        CRect label;
        dlg.m_caption.GetClientRect(&label);
        EXPECT_FALSE(buttontest::ColumnsNear(&dlg.m_caption, seen.back(), label.Width(), label.Height()).empty());
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen[2 * i + 1] == kNavy || seen[2 * i + 1] == kRed);
        // The colour before the first tick, seen[0], is left open. For i = 1, seen[2] must equal
        // seen[1] and seen[3] must differ from seen[2].
        if (i > 0) {
            EXPECT_EQ(seen[2 * i], seen[2 * i - 1]);      // steady between ticks
            EXPECT_NE(seen[2 * i + 1], seen[2 * i]);      // changes at each tick
        }
    }
    // Four passes have brought the clock to 800 since the window was shown. Clearing the flag
    // hides nothing by itself: at 999 the window is still up, and the tick at 1000 takes it down.
    lineb::g_bulkTransferActive = 0;
    ui.Advance(199);
    EXPECT_TRUE(dlg.IsWindowVisible());
    ui.Advance(1);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(form.IsWindowEnabled());

    // A transfer over before the first tick still shows for one tick.
    lineb::g_bulkTransferActive = 1;
    dlg.ShowProgress(0);
    lineb::g_bulkTransferActive = 0;
    ui.RunUntilIdle();
    EXPECT_TRUE(dlg.IsWindowVisible());
    ui.Advance(200);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(form.IsWindowEnabled());
}

TEST_F(LineBTransferWindowTest, ModeOneDisablesTheOpenProgramListElseTheForm)
{
    struct SCase {
        const char* name;
        // Decides whether g_programDialog names a window. Mode 1 picks the list only then and
        // otherwise falls back to the form; mode 0 takes the form even with the list open.
        bool listOpen;
        int mode;
        bool formDisabled;
        bool listDisabled;
    } const cases[] = {
        {"mode 0", false, 0, true, false},
        {"mode 0 with the list open", true, 0, true, false},
        {"mode 1 with the list open", true, 1, false, true},
        {"mode 1 without a list", false, 1, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.listOpen)
            OpenProgramList();
        lineb::g_bulkTransferActive = 1;
        dlg.ShowProgress(c.mode);
        EXPECT_EQ(!form.IsWindowEnabled(), c.formDisabled);
        if (c.listOpen) {
            EXPECT_EQ(!list.IsWindowEnabled(), c.listDisabled);
        }
        // Hidden at once (a disconnect): exactly that window comes back.
        dlg.HideProgress();
        // The flag is still 1 and the clock has not moved, so the hiding is the work of
        // HideProgress and not of a tick.
        EXPECT_FALSE(dlg.IsWindowVisible());
        EXPECT_TRUE(form.IsWindowEnabled());
        if (c.listOpen) {
            EXPECT_TRUE(list.IsWindowEnabled());
            list.DestroyWindow();
            // Cleared together with the window, because the last case, mode 1 without a list,
            // needs a null pointer here to reach the form.
            lineb::g_programDialog = nullptr;
        }
    }

    // A list closed while it is disabled: hiding touches nothing that is gone.
    OpenProgramList();
    dlg.ShowProgress(1);
    // The list goes while it is the window ShowProgress(1) disabled, so HideProgress has no list
    // left to enable and must also forget it, as the null owner below shows.
    list.DestroyWindow();
    lineb::g_programDialog = nullptr;
    dlg.HideProgress();
    EXPECT_TRUE(form.IsWindowEnabled());
    EXPECT_EQ(dlg.GetDisabledOwner(), nullptr);
}

TEST_F(LineBTransferWindowTest, EnterEscapeAndCloseNeverCloseIt)
{
    lineb::g_bulkTransferActive = 1;
    dlg.ShowProgress(0);
    ui.RunUntilIdle();
    // A standard dialog turns Enter into OnOK and Escape into OnCancel, and either would end it.
    for (UINT vk : {VK_RETURN, VK_ESCAPE}) {
        ui.Key(&dlg, vk);
        ui.RunUntilIdle();
        EXPECT_TRUE(dlg.IsWindowVisible()) << vk;
    }
    // Both routes are tried: the plain close message, and the system command that the close box
    // and Alt+F4 send.
    dlg.SendMessage(WM_CLOSE);
    dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    ui.RunUntilIdle();
    EXPECT_TRUE(dlg.IsWindowVisible());
    // Being hidden and being destroyed are different failures; the handle must outlive the
    // requests, since one window serves transfer after transfer.
    EXPECT_TRUE(dlg.GetSafeHwnd());
    // The flag is still 1, so no tick would hide the window; this ends the display and gives the
    // form back before TearDown.
    dlg.HideProgress();
}

}  // namespace
