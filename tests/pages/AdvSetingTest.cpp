// The advanced settings dialog, opened by the main view's command 728 and
// driven inside its modal loop: what it shows on opening in either
// language, the system bytes its fields write (and that reach the simulated
// processor), the input-source menu, the output list with the limiter and
// its curve, the network fields, a read-back while it is open, its keys,
// and the factory default. On the simulated clock, over a real model.

#include <QDir>
#include <algorithm>
#include <functional>

#include "link/LinkMessages.h"
#include "model/InputSourceTable.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SpeakerRoles.h"
#include "pages/Adv_Seting.h"
#include "platform/ui/UiThread.h"
#include "shell/QE305TransferDlg.h"
#include "support/EditorViewTest.h"
#include "support/PumpUntil.h"
#include "tools/dspsim/SimLayout.h"

namespace {

namespace ds = dspsim;
using testsupport::PumpUntil;
using D = CAdv_Seting;

constexpr UINT kScript = WM_APP + 41;
// Offsets into g_systemSettings for Byte and SetByte. The simulator helpers take the item numbers
// 2 and 5 instead, so the two kinds must not be mixed.
constexpr int kItem2 = kSysInputBlock, kItem5 = kSysMasterBlock;

// A modal dialog holds the thread that opened it, so a test cannot drive it from outside. Each
// test hands Open a script, and the filter set up here runs that script from within the dialog's
// own message loop.
class AdvSetingTest : public testsupport::CEditorViewTest {
protected:
    void SetUp() override
    {
        StartEditor("advanced");
        // The links, the curve option and the input source are put into a known state before the
        // view is created. A test changes them afterwards, before it opens the dialog.
        g_outputLinkOn = 0;
        g_lineSet = 1;
        g_inputSources.Init();
        g_inputSources.SelectRow(0, 0);
        for (int i = 0; i < 8; ++i)
            g_outputLinkGroup[i] = i;
        CreateView(CRect(0, 0, 1260, 660), WS_VISIBLE, CRect(0, 0, 1260, 660));
        // The script runs inside the dialog's modal loop, posted there.
        view->AddMessageFilter(this, [this](UINT message, WPARAM, LPARAM, LRESULT*) {
            // The view follows the processor's own input source from its
            // status reports whenever one comes; that is the view's own
            // tests' (here it would change the source under a script).
            if (message == WM_STATUS_REPORT) {
                // Returning TRUE keeps the report from the view's own handler, so it is
                // acknowledged here in that handler's place.
                view->m_link.m_command.AcknowledgeStatusReport();
                return TRUE;
            }
            // All other messages go on to the view untouched.
            if (message != kScript)
                return FALSE;
            auto* dlg = dynamic_cast<CAdv_Seting*>(CWnd::GetActiveWindow());
            // Without a script, or with some other window in front, the active window is asked to
            // close instead. An unexpected modal window would otherwise hold the test in its loop.
            if (m_script && dlg) {
                m_script(*dlg);
                // Also after a failed assertion left the script early.
                dlg->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            } else if (CWnd* active = CWnd::GetActiveWindow())
                active->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            return TRUE;
        });
        // Every output gets limiter values of its own, so a field that shows the wrong output is
        // noticed. Index 1 has 290, 21 and 150; index 4 has 260, 24 and 300.
        for (int i = 0; i < 8; ++i) {
            CKTV_OutData* out = Model()->GetOutputChannel(i);
            out->SetLimiterThreshold(300 - 10 * i);
            out->SetLimiterAttack(20 + i);
            out->SetLimiterRelease(100 + 50 * i);
        }
        // The values set above must not count as changes waiting to be sent once a test starts the
        // link.
        ClearDirtyFlags();
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        // The link belongs to the view, so it is stopped while the view still exists.
        StopLink();
        DestroyView();
        EndEditor();
        for (int i = 0; i < 8; ++i)
            g_outputLinkGroup[i] = i;
        g_outputLinkOn = 0;
        g_lineSet = 1;
        g_inputSources.Init();
    }

    // Command 728 as W740's settings menu gives it; the script runs once the
    // dialog is up and must close it.
    void Open(std::function<void(CAdv_Seting&)> script)
    {
        m_script = std::move(script);
        // The message has to be posted before the command is sent. SendMessage returns when the
        // dialog has closed, and the dialog's loop is what takes this message from the queue in
        // the meantime.
        view->PostMessage(kScript);
        view->SendMessage(WM_COMMAND, MAKEWPARAM(CQE305View::kCmdAdvanced, 0), 0);
        // Scripts capture locals of the test by reference, so none is kept beyond the call it was
        // meant for.
        m_script = nullptr;
    }
    static void Close(CAdv_Seting& dlg) { dlg.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }
    // Typed into a field, committed by moving the focus away.
    void TypeInto(CAdv_Seting& dlg, CNumEdit& field, const char* text)
    {
        field.SetFocus();
        // Selecting the whole text first makes the typed text replace it instead of adding to it.
        field.SetSel(0, -1);
        ui.Type(&field, text);
        ui.RunUntilIdle();
        dlg.SetFocus();
        ui.RunUntilIdle();
    }
    // A press apart from the one before (no double click).
    void Press(CWnd& w)
    {
        // The condition is never true, so this simply lets a second of simulated time pass before
        // the click.
        PumpUntil([] { return false; }, 1000);
        CRect r;
        w.GetClientRect(&r);
        ui.Click(&w, r.CenterPoint());
        ui.RunUntilIdle();
    }
    // The return value is read before the lock is released, so callers get a plain copy and need
    // not hold the lock themselves.
    static int Byte(int block, int k)
    {
        CModelLock lock;
        return g_systemSettings[block + k];
    }
    static void SetByte(int block, int k, int value)
    {
        CModelLock lock;
        // This writes the image directly, without the dialog, and keeps the low eight bits. It
        // does not mark the item as changed itself.
        g_systemSettings[block + k] = static_cast<BYTE>(value);
    }
    int SimByte(int item, int k)
    {
        auto lock = m_sim.Lock();
        // This is the simulated processor's own copy, looked up by item number. A match with Byte
        // shows that the value really crossed the link.
        return m_sim.Image().SystemBlock(item)[static_cast<size_t>(k)];
    }
    int SimSystemWrites(int item)
    {
        // The log holds frames since the last ClearLog, so tests clear it first and then compare
        // with a small number. Frames with another command, such as reads, are left out.
        int n = 0;
        for (const ds::SFrameRecord& r : m_sim.Log())
            if (r.frame.command == 0xA1 && r.frame.block == ds::kBlockSystem && r.frame.item == item)
                ++n;
        return n;
    }
    static std::string Text(CWnd& w)
    {
        CString text;
        w.GetWindowText(text);
        return text.GetString();
    }
    static std::string Cell(CAdv_Seting& dlg, int row, int column)
    {
        return dlg.OutputList().GetItemText(row, column).GetString();
    }
    static COLORREF CellPixel(CAdv_Seting& dlg, int row, int column)
    {
        CRect r;
        dlg.OutputList().GetSubItemRect(row, column, LVIR_LABEL, r);
        // The point lies three pixels inside the corner of the cell, to catch its background
        // colour.
        return CUiHarness::Pixel(&dlg.OutputList(), r.left + 3, r.top + 3);
    }
    CKTV_Data* Model() { return doc->GetModel(); }

    std::function<void(CAdv_Seting&)> m_script;
};

// ---- opening ----

TEST_F(AdvSetingTest, OpeningShowsTheSettingsInEitherLanguageWithLinkedRowsMarked)
{
    struct SCase {
        int chinese;
        const char* title;
        UINT curve[6], apply[3], factory[3], cancel[3], source[3];
        const char* edit;
        const char* link;
        const char* heading;
        const char* screenshot;
    } cases[] = {
        {0, "Advanced Setting", {704, 704, 705, 705, 705, 704}, {7200, 7201, 7202}, {7210, 7211, 7212},
         {790, 792, 791}, {3221, 3231, 3231}, "Edit", "Link", "Channel", "advanced_settings_en.png"},
        {1, "高级", {706, 706, 707, 707, 707, 706}, {7204, 7205, 7206}, {7214, 7215, 7216}, {793, 795, 794},
         {3201, 3211, 3211}, "编辑", "联调", "通道", "advanced_settings_cn.png"},
    };
    // Outputs 1, 2 and 4 linked, links in force; roles on outputs 1 and 8.
    g_outputLinkOn = 1;
    // Outputs 2 and 4 join group 0, the group of output 1. Output 1 is the row chosen on opening,
    // so rows 1 and 3 are expected as its partners.
    g_outputLinkGroup[1] = 0;
    g_outputLinkGroup[3] = 0;
    g_roleTable[kRoleTableOutputs + 0] = 1;
    g_roleTable[kRoleTableOutputs + 7] = 3;
    // The bytes all differ, so a field that reads its neighbour's byte shows a wrong number below.
    SetByte(kItem2, 5, 20);
    SetByte(kItem2, 6, 70);
    SetByte(kItem2, 7, 12);
    SetByte(kItem5, 2, 50);
    SetByte(kItem5, 3, 60);
    SetByte(kItem5, 4, 0);  // the source flag off: field 2731 is off
    g_inputSources.selected = 1;
    SetDeviceIpAddress("10.1.2.3");
    g_devicePort = 4321;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        g_chineseUi = c.chinese;
        g_deviceConnected = c.chinese;  // the factory key follows it
        // The checks sit inside the script. Without this flag a dialog that failed to open would
        // skip them all and the test would still pass.
        bool ran = false;
        Open([&](CAdv_Seting& dlg) {
            ran = true;
            EXPECT_EQ(g_pAdvancedDlg, &dlg);
            EXPECT_EQ(dlg.m_pView, view);
            EXPECT_EQ(dlg.m_pData, Model());
            CBitmap back;
            ASSERT_TRUE(back.LoadBitmap(789));
            CRect window;
            dlg.GetWindowRect(&window);
            // The height works out with the client check below: 28 pixels more than the picture,
            // less two frames of 3 and a caption of 19, leaves the picture's height plus 3.
            EXPECT_EQ(window.Size(), back.GetSize() + CSize(6, 28));
            CRect client;
            dlg.GetClientRect(&client);
            EXPECT_EQ(client.Height(), back.GetSize().cy + 3);  // our frame is 3 px, our caption 19
            EXPECT_EQ(Text(dlg), c.title);
            for (int look = 0; look < 6; ++look)
                EXPECT_EQ(dlg.CurveButton().GetBitmapId(look), c.curve[look]) << look;
            for (int look = 0; look < 3; ++look) {
                EXPECT_EQ(dlg.ApplyButton().GetBitmapId(look), c.apply[look]) << look;
                EXPECT_EQ(dlg.FactoryButton().GetBitmapId(look), c.factory[look]) << look;
                EXPECT_EQ(dlg.CancelButton().GetBitmapId(look), c.cancel[look]) << look;
                EXPECT_EQ(dlg.SourceButton().GetBitmapId(look), c.source[look]) << look;
            }
            // Look 6 is the first picture's number plus 3, so the Apply key has 7203 in English
            // and 7207 in Chinese.
            EXPECT_EQ(dlg.ApplyButton().GetBitmapId(6), c.apply[0] + 3);
            EXPECT_EQ(dlg.FactoryButton().GetBitmapId(6), c.factory[0] + 3);
            EXPECT_EQ(dlg.FactoryButton().IsWindowEnabled(), c.chinese != 0);
            EXPECT_FALSE(dlg.ApplyButton().IsWindowEnabled());
            EXPECT_FALSE(dlg.Description().IsWindowVisible());

            // The list: eight outputs with their roles, row 0 edited, its
            // partners marked, the last partner's link cell red.
            CColouredListCtrl& list = dlg.OutputList();
            // A failed ASSERT leaves the script, not the test. The filter's own close then still
            // ends the dialog.
            ASSERT_EQ(list.GetItemCount(), 8);
            EXPECT_EQ(std::string(list.m_header.m_headings[0].GetString()), c.heading);
            EXPECT_EQ(std::string(list.m_header.m_strFormat.GetString()), "1111");
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(Cell(dlg, i, 0), "CH" + std::to_string(i + 1));
                CString role;
                // The role's number is added to a base for the language: role 1 on output 1 is
                // string 6201 in English and 6301 in Chinese.
                role.LoadString((c.chinese ? 6300u : 6200u) + g_roleTable[kRoleTableOutputs + i]);
                EXPECT_EQ(Cell(dlg, i, 1), role.GetString()) << i;
                const bool partner = i == 1 || i == 3;
                // The edited row and its partners all show the edit word, but the link word
                // appears on the partners alone.
                EXPECT_EQ(Cell(dlg, i, 2), i == 0 || partner ? c.edit : "") << i;
                EXPECT_EQ(Cell(dlg, i, 3), partner ? c.link : "") << i;
            }
            EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
            // The list has to be painted before its pixels can be read.
            ui.RunUntilIdle();
            EXPECT_EQ(CellPixel(dlg, 3, 3), RGB(255, 0, 0));
            EXPECT_EQ(CellPixel(dlg, 1, 3), RGB(0x80, 0x80, 0x80));  // one coloured cell per list
            EXPECT_EQ(CellPixel(dlg, 2, 3), RGB(0x80, 0x80, 0x80));

            // The fields from the bytes, the limiter of output 1.
            EXPECT_EQ(dlg.Spin(2732).GetPos(), 20);
            EXPECT_EQ(dlg.Spin(2793).GetPos(), 70);
            EXPECT_EQ(dlg.Spin(2794).GetPos(), 12);
            EXPECT_EQ(dlg.Spin(2735).GetPos(), 50);
            EXPECT_EQ(dlg.Spin(2060).GetPos(), 60);
            EXPECT_FALSE(dlg.Field(2731).IsEditable());
            EXPECT_TRUE(dlg.Field(2791).IsEditable());
            // One threshold feeds two fields, so both of their spins must stand at the same
            // position, here and after every change.
            EXPECT_EQ(dlg.Spin(2761).GetPos(), 300);
            EXPECT_EQ(dlg.Spin(2780).GetPos(), 300);
            EXPECT_EQ(dlg.Spin(2762).GetPos(), 20);
            EXPECT_EQ(dlg.Spin(2763).GetPos(), 100);
            EXPECT_EQ(Text(dlg.Field(2760)), "100ms");
            EXPECT_EQ(dlg.Curve().GetSelectedIndex(), 0);
            EXPECT_EQ(dlg.Curve().GetThreshold(), 300);
            EXPECT_EQ(Text(dlg.Address()), "10.1.2.3");
            EXPECT_EQ(Text(dlg.Field(2741)), "4321");
            EXPECT_EQ(dlg.m_nPort, 4321);
            EXPECT_TRUE(dlg.CurveButton().GetSelected());

            // The folder may not exist yet, and the picture is saved while the dialog is still
            // open.
            QDir().mkpath(SCREENSHOT_DIR);
            EXPECT_TRUE(CUiHarness::SavePng(&dlg, (std::string(SCREENSHOT_DIR "/") + c.screenshot).c_str()));
            Close(dlg);
        });
        EXPECT_TRUE(ran);
        // The global pointer must be null again after the close, since other code could otherwise
        // follow it to a dialog that is gone.
        EXPECT_EQ(g_pAdvancedDlg, nullptr);
        EXPECT_EQ(CWnd::GetActiveWindow(), &parent);
    }
    // Nothing was written by opening.
    EXPECT_EQ(Byte(kItem2, 5), 20);
    // Committing field 2765 also writes byte 7. It is still 0 although byte 3 holds 60, so filling
    // the fields did not run that handler.
    EXPECT_EQ(Byte(kItem5, 7), 0);
}

// ---- the settings ----

TEST_F(AdvSetingTest, EachSettingWritesItsByteAndReachesTheProcessor)
{
    LinkTcp();
    SetByte(kItem5, 4, 1);  // field 2731 on
    struct SCase {
        // Each row pairs a field with its spin, then gives the item and byte it writes. The text
        // is what a user types; the stored number is taken from the spin afterwards.
        UINT field, spin;
        int item, k;
        const char* text;
    } cases[] = {
        {2731, 2732, 2, 5, "-100"}, {2791, 2793, 2, 6, "-50"}, {2792, 2794, 2, 7, "10"},
        {2734, 2735, 5, 2, "0.5"},  {2765, 2060, 5, 3, "-60"},
    };
    Open([&](CAdv_Seting& dlg) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.field);
            const int block = c.item == 2 ? kItem2 : kItem5;
            const int before = Byte(block, c.k);
            TypeInto(dlg, dlg.Field(c.field), c.text);
            const int value = dlg.Spin(c.spin).GetPos();
            // If the text gave the value that was already there, the two checks below would pass
            // without any write.
            EXPECT_NE(value, before);
            EXPECT_EQ(Byte(block, c.k), value);
            EXPECT_TRUE(PumpUntil([&] { return SimByte(c.item, c.k) == value; }, 10000));
        }
        // 2765 also writes byte 7; the same value again sends nothing.
        EXPECT_EQ(Byte(kItem5, 7), Byte(kItem5, 3));
        EXPECT_TRUE(PumpUntil([&] { return SimByte(5, 7) == Byte(kItem5, 3); }, 10000));
        // Whatever was on its way has arrived before the log starts again.
        PumpUntil([&] { return view->m_link.m_command.GetQueueCount() == 0 && !g_systemItem5Pending; }, 10000);
        // An empty queue does not show that the last frame has been logged, so a little more time
        // passes before the log is cleared.
        PumpUntil([] { return false; }, 300);
        m_sim.ClearLog();
        // Sending the field's command by hand runs its handler with the text unchanged.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(2765, 0), 0);
        PumpUntil([] { return false; }, 300);
        // The absence of a frame can only be shown by waiting, which is what the 300 ms before
        // this check are for.
        EXPECT_EQ(SimSystemWrites(5), 0);
        // 2791 unchanged still marks item 2, which goes again.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(2791, 0), 0);
        EXPECT_TRUE(PumpUntil([&] { return SimSystemWrites(2) == 1; }, 10000));
        Close(dlg);
    });
}

TEST_F(AdvSetingTest, TheSourceMenuFollowsTheLanguageAndTheRowAndAChoiceIsSent)
{
    LinkTcp();
    g_inputSources.SelectRow(1, 0);
    g_inputSources.selected = 3;
    // Byte 4 is made to agree with the selected source, so choosing source 3 again below counts as
    // no change.
    SetByte(kItem2, 4, 3);
    Open([&](CAdv_Seting& dlg) {
        CMenu* menu = dlg.SourceMenu().GetSubMenu(0);
        ASSERT_NE(menu, nullptr);
        // The language changes while the dialog stays open, so the menu texts must be brought up
        // to date when the menu opens.
        for (int chinese : {0, 1}) {
            g_chineseUi = chinese;
            // The key and the combo both open the menu under the key; the
            // combo's own list never opens.
            for (CWnd* opener : {static_cast<CWnd*>(&dlg.SourceButton()), static_cast<CWnd*>(&dlg.SourceCombo())}) {
                CRect button;
                dlg.SourceButton().GetWindowRect(&button);
                CRect popup;
                // An open menu runs a loop of its own, so the click does not return until the menu
                // is gone. This callback is therefore set beforehand; it notes where the menu is
                // and closes it with Escape.
                ui.WhenIdle([&] {
                    for (CWnd* w : CUiThread::Find()->topLevels)
                        if (w->GetExStyle() & WS_EX_TOOLWINDOW)
                            w->GetWindowRect(&popup);
                    ui.Key(&dlg, VK_ESCAPE);
                });
                CRect r;
                opener->GetClientRect(&r);
                // Four pixels in from the right edge is where a combo has its arrow, and the point
                // also lies on the key.
                ui.Click(opener, CPoint(r.right - 4, 4));
                ui.RunUntilIdle();
                EXPECT_EQ(popup.TopLeft(), CPoint(button.left, button.bottom + 2)) << chinese;
                EXPECT_FALSE(dlg.SourceCombo().GetDroppedState());
            }
            const char* const en[7] = {"S/PDIF", "Hi.Level", "Phone", "AUX1", "AUX2", "AUX3", "OFF"};
            const char* const cn[7] = {"数字", "高电平", "蓝牙", "AUX1", "AUX2", "AUX3", "关闭"};
            for (int k = 0; k < 7; ++k) {
                CString text;
                menu->GetMenuString(static_cast<UINT>(k), text, MF_BYPOSITION);
                EXPECT_EQ(std::string(text.GetString()), chinese ? cn[k] : en[k]);
                // An entry whose place in the current row holds 0 must be greyed. The expectation
                // is read from the table, so it follows the row selected above.
                EXPECT_EQ((menu->GetMenuState(static_cast<UINT>(k), MF_BYPOSITION) & MF_GRAYED) != 0,
                          g_inputSources.row[k] == 0)
                    << k;
            }
        }
        g_chineseUi = 0;
        m_sim.ClearLog();
        // The source already chosen: nothing.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(177, 0), 0);
        PumpUntil([] { return false; }, 300);
        EXPECT_EQ(SimSystemWrites(2), 0);
        // "OFF" stores 0xFF and reaches the processor.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(180, 0), 0);
        // The commands run from 174 in menu order, so 180 is entry 6. The byte does not hold that
        // 6, since OFF is stored as 0xFF.
        EXPECT_EQ(g_inputSources.selected, 6);
        EXPECT_EQ(Byte(kItem2, 4), 0xFF);
        // The picture number is a base plus the source: 3220 + 6 is 3226 for the first look. After
        // source 0 is chosen, the second look is 3230 + 0.
        EXPECT_EQ(dlg.SourceButton().GetBitmapId(0), 3226u);
        EXPECT_TRUE(PumpUntil([&] { return SimByte(2, 4) == 0xFF; }, 10000));
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(174, 0), 0);
        EXPECT_EQ(Byte(kItem2, 4), 0);
        EXPECT_EQ(dlg.SourceButton().GetBitmapId(1), 3230u);
        Close(dlg);
    });
}

// ---- the output list and the limiter ----

TEST_F(AdvSetingTest, ChoosingAnOutputShowsItsLimiterAndMarksItsPartners)
{
    // Outputs 1, 2 and 3 in one group, links in force.
    g_outputLinkOn = 1;
    g_outputLinkGroup[1] = 0;
    g_outputLinkGroup[2] = 0;
    Open([&](CAdv_Seting& dlg) {
        CColouredListCtrl& list = dlg.OutputList();
        CRect row;
        list.GetSubItemRect(1, 1, LVIR_LABEL, row);
        // The highlights are switched on by hand, so that choosing a row can be seen to clear
        // them.
        dlg.Field(2758).SetHighlight(TRUE);
        dlg.Field(2778).SetHighlight(TRUE);
        ui.Click(&list, row.CenterPoint());
        ui.RunUntilIdle();
        EXPECT_EQ(dlg.GetChosenRow(), 1);
        EXPECT_EQ(dlg.GetChosenOutput(), Model()->GetOutputChannel(1));
        EXPECT_EQ(Cell(dlg, 0, 2), "Edit");
        EXPECT_EQ(Cell(dlg, 0, 3), "Link");
        EXPECT_EQ(Cell(dlg, 1, 2), "Edit");
        EXPECT_EQ(Cell(dlg, 1, 3), "");
        EXPECT_EQ(Cell(dlg, 2, 2), "Edit");
        EXPECT_EQ(Cell(dlg, 2, 3), "Link");
        EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
        EXPECT_FALSE(dlg.Field(2758).IsHighlighted());
        EXPECT_FALSE(dlg.Field(2778).IsHighlighted());
        // These are the values SetUp gave index 1: 300 - 10, 20 + 1 and 100 + 50.
        EXPECT_EQ(dlg.Spin(2761).GetPos(), 290);
        EXPECT_EQ(dlg.Spin(2762).GetPos(), 21);
        EXPECT_EQ(dlg.Spin(2763).GetPos(), 150);
        EXPECT_EQ(dlg.Curve().GetSelectedIndex(), 1);

        // A click off the rows changes nothing.
        CRect client;
        list.GetClientRect(&client);
        // Three pixels above the bottom edge lies below the eighth row, so no row is hit.
        ui.Click(&list, CPoint(client.left + 5, client.bottom - 3));
        ui.RunUntilIdle();
        EXPECT_EQ(dlg.GetChosenRow(), 1);

        // dBu and Vpp follow each other; the model (and the partners) take it.
        TypeInto(dlg, dlg.Field(2758), "-5.0");
        // The typed -5.0 dBu becomes position 250, and the Vpp spin has to move along with it.
        EXPECT_EQ(dlg.Spin(2761).GetPos(), 250);
        EXPECT_EQ(dlg.Spin(2780).GetPos(), 250);
        EXPECT_EQ(Model()->GetOutputChannel(1)->GetLimiterThreshold(), 250);
        // Output 1 was not edited but shares the group, so the change reaches it through the link.
        EXPECT_EQ(Model()->GetOutputChannel(0)->GetLimiterThreshold(), 250);
        EXPECT_EQ(dlg.Curve().GetThreshold(), 250);
        dlg.Spin(2780).SetPos(200);
        // The spin is moved from code, so its command is sent by hand to run the handler that a
        // user's change would reach.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(2780, 0), 0);
        EXPECT_EQ(dlg.Spin(2761).GetPos(), 200);
        EXPECT_EQ(Model()->GetOutputChannel(1)->GetLimiterThreshold(), 200);

        // A drag on the curve moves both pairs.
        const CRect plot = dlg.Curve().GetPlotRect();
        const CRect handle = dlg.Curve().GetHandleRect();
        ui.MouseMove(&dlg.Curve(), handle.CenterPoint());
        ui.MouseDown(&dlg.Curve(), handle.CenterPoint());
        // The pointer goes straight up to a quarter of the plot's height below its top. That must
        // raise the threshold above the 200 set before; the exact value depends on the plot's
        // pixels, so the test reads it from the model and compares both spins with it.
        ui.MouseMove(&dlg.Curve(), CPoint(handle.CenterPoint().x, plot.top + plot.Height() / 4), MK_LBUTTON);
        ui.MouseUp(&dlg.Curve(), CPoint(handle.CenterPoint().x, plot.top + plot.Height() / 4));
        ui.RunUntilIdle();
        const int dragged = Model()->GetOutputChannel(1)->GetLimiterThreshold();
        EXPECT_GT(dragged, 200);
        EXPECT_EQ(dlg.Spin(2761).GetPos(), dragged);
        EXPECT_EQ(dlg.Spin(2780).GetPos(), dragged);
        EXPECT_TRUE(dlg.Field(2758).IsHighlighted());

        // Attack and release; the release is kept in milliseconds as shown.
        TypeInto(dlg, dlg.Field(2760), "400");
        EXPECT_EQ(Model()->GetOutputChannel(1)->GetLimiterRelease(), 400);
        EXPECT_EQ(Text(dlg.Field(2760)), "400ms");
        // The drag left this field highlighted. Committing another field must clear that again.
        EXPECT_FALSE(dlg.Field(2758).IsHighlighted());
        dlg.Spin(2762).SetPos(40);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(2762, 0), 0);
        EXPECT_EQ(Model()->GetOutputChannel(1)->GetLimiterAttack(), 40);

        // Choosing output 5 clears the marks of 1..3.
        list.GetSubItemRect(4, 0, LVIR_LABEL, row);
        // Output 5 is linked to no other, so its row alone keeps a mark and the old partners lose
        // theirs.
        ui.Click(&list, row.CenterPoint());
        ui.RunUntilIdle();
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(Cell(dlg, i, 2), i == 4 ? "Edit" : "") << i;
            EXPECT_EQ(Cell(dlg, i, 3), "") << i;
        }
        // For index 4 the release is 100 + 50 * 4 = 300.
        EXPECT_EQ(dlg.Spin(2763).GetPos(), 300);
        Close(dlg);
    });
}

// ---- network ----

TEST_F(AdvSetingTest, PortAndAddressWaitForApply)
{
    SetDeviceIpAddress("192.168.1.200");
    g_devicePort = 8899;
    Open([&](CAdv_Seting& dlg) {
        CNumEdit& port = dlg.Field(2741);
        port.SetFocus();
        port.SetSel(0, -1);
        ui.Type(&port, "70000");
        ui.RunUntilIdle();
        ui.RunUntilIdle();
        // Port numbers end at 65535, so the 70000 is cut to that while the focus is still in the
        // field.
        EXPECT_EQ(Text(port), "65535");
        EXPECT_TRUE(dlg.ApplyButton().IsWindowEnabled());
        // Empty becomes 1 when the focus leaves.
        port.SetSel(0, -1);
        // The whole text is selected, so one Backspace empties the field.
        ui.Key(&port, VK_BACK);
        ui.RunUntilIdle();
        dlg.Field(2731).SetFocus();
        ui.RunUntilIdle();
        EXPECT_EQ(Text(port), "1");
        // The field has changed twice by now, yet the port in use has not. Only Apply may hand it
        // over.
        EXPECT_EQ(g_devicePort.load(), 8899);

        // An address typed in enables Apply; Apply stores both.
        dlg.ShowNetworkSettings();
        EXPECT_FALSE(dlg.ApplyButton().IsWindowEnabled());
        dlg.Address().SetFocus();
        dlg.Address().ClearAddress();
        ui.Type(&dlg.Address(), "10.0.0.7");
        ui.RunUntilIdle();
        dlg.Field(2731).SetFocus();
        ui.RunUntilIdle();
        EXPECT_TRUE(dlg.ApplyButton().IsWindowEnabled());
        port.SetFocus();
        port.SetSel(0, -1);
        ui.Type(&port, "9000");
        ui.RunUntilIdle();
        // Leaving the field commits the port before Apply is pressed.
        dlg.Field(2731).SetFocus();
        ui.RunUntilIdle();
        EXPECT_EQ(GetDeviceIpAddress(), "192.168.1.200");
        Press(dlg.ApplyButton());
        EXPECT_EQ(GetDeviceIpAddress(), "10.0.0.7");
        EXPECT_EQ(g_devicePort.load(), 9000);
        EXPECT_TRUE(boxes.empty());

        // A port the range test refuses: its message, neither value taken,
        // Apply still on.
        dlg.Field(2731).SetFocus();
        // Setting the text from code gets round the checks made while typing, so a 0 reaches the
        // range test. The focus is already elsewhere, because leaving the port field could correct
        // the value first.
        dlg.Address().SetWindowText("10.0.0.8");
        port.SetWindowText("0");
        Press(dlg.ApplyButton());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Please enter an integer between 1 and 65535.");
        // The new address was valid by itself, but it is held back together with the refused port:
        // Apply takes both or neither.
        EXPECT_EQ(GetDeviceIpAddress(), "10.0.0.7");
        EXPECT_EQ(g_devicePort.load(), 9000);
        EXPECT_EQ(dlg.m_nPort, 9000);
        EXPECT_TRUE(dlg.ApplyButton().IsWindowEnabled());
        Close(dlg);
    });
    // An unapplied change is lost; the link was not touched.
    EXPECT_EQ(GetDeviceIpAddress(), "10.0.0.7");
}

// ---- a read-back while open ----

TEST_F(AdvSetingTest, AReadBackWhileOpenShowsRowZeroAndTheEditedBytes)
{
    g_outputLinkOn = 1;
    // Output 5 joins the group of output 4, so choosing row 3 marks row 4 as its partner. Both
    // marks must be gone after the read-back.
    g_outputLinkGroup[4] = 3;
    SetByte(kItem5, 4, 1);
    Open([&](CAdv_Seting& dlg) {
        CRect row;
        dlg.OutputList().GetSubItemRect(3, 0, LVIR_LABEL, row);
        ui.Click(&dlg.OutputList(), row.CenterPoint());
        ui.RunUntilIdle();
        ASSERT_EQ(dlg.GetChosenRow(), 3);
        // These two positions are noted before the bytes under them change, because the refresh is
        // expected to leave both fields alone.
        const int shown6 = dlg.Spin(2793).GetPos(), shown7 = dlg.Spin(2794).GetPos();
        // What the processor sent: item 2 byte 5 and item 5 byte 5 differ,
        // and a byte 7 of 0 lies below the field's range.
        SetByte(kItem2, 5, 33);
        // The 44 is a decoy: spin 2732 must show the 33 from item 2, not the byte with the same
        // index in item 5.
        SetByte(kItem5, 5, 44);
        SetByte(kItem2, 6, 90);
        SetByte(kItem2, 7, 0);
        SetByte(kItem5, 2, 77);
        SetByte(kItem5, 3, 88);
        SetByte(kItem5, 4, 0);
        // The curve option changes behind the dialog's back. Its key must stay selected, so the
        // refresh does not take this setting up.
        g_lineSet = 0;
        // The message goes to the view, as it does when a read has finished, and the view has to
        // pass it on to the open dialog.
        view->SendMessage(WM_PRESET_READ_DONE, 0, 0);
        ui.RunUntilIdle();
        EXPECT_EQ(dlg.GetChosenRow(), 0);
        EXPECT_EQ(dlg.GetChosenOutput(), Model()->GetOutputChannel(0));
        EXPECT_EQ(Cell(dlg, 3, 2), "");
        EXPECT_EQ(Cell(dlg, 4, 3), "");
        EXPECT_EQ(Cell(dlg, 0, 2), "Edit");
        EXPECT_EQ(dlg.OutputList().GetItemState(0, LVIS_SELECTED), LVIS_SELECTED);
        EXPECT_EQ(dlg.Curve().GetSelectedIndex(), 0);
        EXPECT_EQ(dlg.Spin(2761).GetPos(), Model()->GetOutputChannel(0)->GetLimiterThreshold());
        // A release below the field's range is shown held to it.
        EXPECT_EQ(dlg.Spin(2763).GetPos(), std::clamp(Model()->GetOutputChannel(0)->GetLimiterRelease(), 50, 5000));
        EXPECT_EQ(dlg.Spin(2732).GetPos(), 33);
        EXPECT_FALSE(dlg.Field(2731).IsEditable());
        EXPECT_EQ(dlg.Spin(2735).GetPos(), 77);
        EXPECT_EQ(dlg.Spin(2060).GetPos(), 88);
        // These keep what they showed.
        EXPECT_EQ(dlg.Spin(2793).GetPos(), shown6);
        EXPECT_EQ(dlg.Spin(2794).GetPos(), shown7);
        EXPECT_TRUE(dlg.CurveButton().GetSelected());
        Close(dlg);
    });
    // Nothing written back by the refresh.
    EXPECT_EQ(Byte(kItem2, 7), 0);
    // The byte that the dialog did take over is unchanged too, so showing it did not send it
    // through the field's handler with another value.
    EXPECT_EQ(Byte(kItem2, 5), 33);
    EXPECT_TRUE(boxes.empty());
}

// ---- keys ----

TEST_F(AdvSetingTest, ReturnAndTabWalkTheFieldsAndOnlyCancelOrTheCloseBoxEndIt)
{
    // With the source flag on, field 2731 can be edited, and the walk below starts and ends there.
    SetByte(kItem5, 4, 1);
    int rounds = 0;
    // Both ways of closing get the full key test, each on a dialog opened afresh.
    for (const char* how : {"cancel", "close box"}) {
        SCOPED_TRACE(how);
        bool stillOpen = false;
        Open([&](CAdv_Seting& dlg) {
            auto focused = [&] {
                CWnd* f = CWnd::GetFocus();
                // With no focus at all the answer is 0, which matches no field in the walk.
                return f ? static_cast<UINT>(f->GetDlgCtrlID()) : 0u;
            };
            dlg.Field(2731).SetFocus();
            ui.RunUntilIdle();
            const UINT walk[] = {2791, 2792, 2734, 2765, 2739, 2741, 2759, 2760, 2758, 2778, 2731};
            for (size_t k = 0; k < std::size(walk); ++k) {
                // Return and Tab take turns: Return goes to 2791, Tab to 2792, and so on. The
                // eleventh step wraps from 2778 back to 2731. The key goes to whatever has the
                // focus, so one wrong step also upsets the steps after it.
                ui.Key(CWnd::GetFocus(), k % 2 ? VK_TAB : VK_RETURN);
                ui.RunUntilIdle();
                EXPECT_EQ(focused(), walk[k]) << k;
            }
            // Left from the first wraps to the last.
            ui.Key(CWnd::GetFocus(), VK_LEFT);
            ui.RunUntilIdle();
            EXPECT_EQ(focused(), 2778u);
            // 1626 names a control: that one when it is in the order, else 2731.
            dlg.SendMessage(WM_CONTROL_MOUSEMOVE, 0, 2760);
            // The message carries the control's number in its last argument. 2760 is in the walk
            // and gets the focus; 2743 is not, so the focus falls back to the first field.
            EXPECT_EQ(focused(), 2760u);
            dlg.SendMessage(WM_CONTROL_MOUSEMOVE, 0, 2743);
            EXPECT_EQ(focused(), 2731u);
            // A key on something that is no field brings the focus to 2731.
            dlg.OutputList().SetFocus();
            ui.Key(&dlg.OutputList(), VK_RETURN);
            ui.RunUntilIdle();
            EXPECT_EQ(focused(), 2731u);
            EXPECT_EQ(dlg.SendMessage(10449, 0, 0), 1);
            // Escape takes the focus from a field being typed in, which
            // commits it; Return and Escape leave the dialog open.
            CNumEdit& field = dlg.Field(2791);
            field.SetFocus();
            field.SetSel(0, -1);
            ui.Type(&field, "-30");
            ui.RunUntilIdle();
            ui.Key(&field, VK_ESCAPE);
            ui.RunUntilIdle();
            // The typed -30 is stored as 90. No other field was clicked, so it is Escape that made
            // the field commit.
            EXPECT_EQ(Byte(kItem2, 6), 90);
            ui.Key(CWnd::GetFocus(), VK_RETURN);
            ui.Key(CWnd::GetFocus(), VK_ESCAPE);
            ui.RunUntilIdle();
            // This is read after Return and Escape have been handled and before the dialog is
            // asked to close.
            stillOpen = ::IsWindow(dlg.m_hWnd) && dlg.IsWindowVisible();
            ++rounds;
            if (std::string(how) == "cancel")
                Press(dlg.CancelButton());
            else
                Close(dlg);
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(g_pAdvancedDlg, nullptr);
    }
    EXPECT_EQ(rounds, 2);
}

// ---- factory default and the curve option ----

TEST_F(AdvSetingTest, FactoryDefaultReachesTheProcessorAndTheKeyFollowsTheLink)
{
    LinkTcp();
    // The two results are kept outside the script, so that they can still be checked after the
    // dialog has closed.
    bool sent = false, closed = false;
    Open([&](CAdv_Seting& dlg) {
        EXPECT_TRUE(dlg.FactoryButton().IsWindowEnabled());
        Press(dlg.FactoryButton());
        sent = PumpUntil([&] { return m_sim.Stats().factoryDefaults == 1; }, 10000);
        // Over the network the module forgets its address: the link closes,
        // the key goes grey and the defaults show.
        closed = PumpUntil([&] { return !view->IsLinkRunning(); }, 60000);
        ui.RunUntilIdle();
        EXPECT_FALSE(dlg.FactoryButton().IsWindowEnabled());
        EXPECT_EQ(Text(dlg.Address()), g_defaultDeviceIpAddress.GetString());
        EXPECT_EQ(Text(dlg.Field(2741)), "8899");
        // The defaults are put into the fields by the program. That must not count as an edit, so
        // there is nothing to apply.
        EXPECT_FALSE(dlg.ApplyButton().IsWindowEnabled());
        // A link started again enables it.
        view->m_link.m_worker.m_bLinkRunning = 1;
        // The key is checked straight after the link starts and stops, with no messages pumped in
        // between, so both calls have to update it before they return.
        view->m_link.m_worker.RunCommThread();
        EXPECT_TRUE(dlg.FactoryButton().IsWindowEnabled());
        view->m_link.m_worker.StopCommThread(TRUE);
        EXPECT_FALSE(dlg.FactoryButton().IsWindowEnabled());
        Close(dlg);
    });
    EXPECT_TRUE(sent);
    EXPECT_TRUE(closed);
    // back() on an empty list is undefined, so the test stops here if no message was shown.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Connection failure!");
}

TEST_F(AdvSetingTest, AFactoryDefaultOverUsbShowsTheDefaultsOnlyWhenAccepted)
{
    for (int accepted : {0, 1}) {
        SCOPED_TRACE(accepted);
        boxes.clear();
        // Both values differ from the defaults, so it is clear in each round whether the fields
        // were replaced.
        SetDeviceIpAddress("10.9.9.9");
        g_devicePort = 1234;
        Open([&](CAdv_Seting& dlg) {
            // The connection mode is 1 just for this call and goes back to 0 at once, so closing
            // the dialog and the next round run in the usual mode.
            g_connectionMode = 1;
            // The result is handed to the worker directly, so no device is needed for either
            // outcome.
            view->m_link.m_worker.OnWifiDefaultDone(0, accepted);
            g_connectionMode = 0;
            ui.RunUntilIdle();
            EXPECT_EQ(Text(dlg.Address()), accepted ? g_defaultDeviceIpAddress.GetString() : "10.9.9.9");
            EXPECT_EQ(Text(dlg.Field(2741)), accepted ? "8899" : "1234");
            Close(dlg);
        });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], accepted ? "Load WIFI factory default success" : "Load WIFI factory default failure");
    }
}

TEST_F(AdvSetingTest, TheCurveOptionSwitchesAndIsRemembered)
{
    CSettingsStore::Default().CreateKey("Software\\DSP QE305.exe\\Line_Set");
    Open([&](CAdv_Seting& dlg) {
        EXPECT_TRUE(dlg.CurveButton().GetSelected());
        // The option starts at 1 from SetUp. One press turns it to 0 and stores it as the text
        // "0", not as a number.
        Press(dlg.CurveButton());
        EXPECT_EQ(g_lineSet, 0);
        EXPECT_FALSE(dlg.CurveButton().GetSelected());
        CString value;
        EXPECT_TRUE(CSettingsStore::Default().GetString("Software\\DSP QE305.exe\\Line_Set", "Line_Set", value));
        EXPECT_EQ(std::string(value.GetString()), "0");
        // The second press brings the option back to 1. Press lets a second go by first, so the
        // two are not taken for a double click.
        Press(dlg.CurveButton());
        EXPECT_EQ(g_lineSet, 1);
        Close(dlg);
    });
}

}  // namespace
