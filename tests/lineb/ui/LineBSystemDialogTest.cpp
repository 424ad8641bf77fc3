// Line B's System dialog opened directly over a line-B model: its texts by
// language, the source row shown and the limiter strips hidden, the
// controls read from the model (codes without an entry or out of range),
// the source choice stored and queued, each limiter handler's model effect
// on a link group and the linked strips' displays, typed values, and the
// modal run that only the close box ends.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LineBDialogFixture.h"
#include "controls/DialogBrush.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/CurSYSDlg.h"
#include "lineb/ui/SystemItemQueue.h"
#include "platform/ui/ComboDropList.h"

namespace {

using lineb::CCurSYSDlg;

// Stands in for the form's queue and keeps each call as an (item, arg) pair in call order, so a
// test can check both how often the dialog queued something and what it queued last.
class CRecordingItems : public lineb::ISystemItemQueue {
public:
    void QueueSystemItem(int item, int arg) override { queued.emplace_back(item, arg); }
    std::vector<std::pair<int, int>> queued;
};

// Each test works on one dialog at a time, made by Open over the base fixture's model and the
// recorder below. The dialog holds plain pointers to both, so TearDown destroys it before either
// goes.
class LineBSystemDialogTest : public LineBDialogFixture {
protected:
    void SetUp() override
    {
        LineBDialogFixture::SetUp();
        // As the application makes it at start-up.
        g_dialogBrush.DeleteObject();
        // A COLORREF is laid out as 0x00BBGGRR, so this value is red E3, green E4, blue EE, the
        // colour the first test reads back from the dialog's face. The old handle is deleted first
        // because a GDI object wrapper holds only one at a time.
        g_dialogBrush.CreateSolidBrush(0x00EEE4E3);
    }
    void TearDown() override
    {
        // Tests that close the dialog themselves leave no window handle here, hence the check. The
        // window goes before its C++ object, and both go before the brush it paints with.
        if (dlg && dlg->GetSafeHwnd())
            dlg->DestroyWindow();
        dlg.reset();
        // This is a global that the link group test sets to 1; without the reset it would carry
        // over into the next test.
        lineb::g_deviceConnected = 0;
        g_dialogBrush.DeleteObject();
        LineBDialogFixture::TearDown();
    }

    // Outputs are linked by holding equal group values, so b joins a's group by copying a's value
    // and drops whatever value it had before.
    void Link(int a, int b) { lineb::g_outputLinkGroup[b] = lineb::g_outputLinkGroup[a].load(); }

    // Builds a fresh dialog and returns a reference that is good until the next Open or TearDown.
    // The model and queue pointers are set before Create, since the controls are read from the
    // model as the dialog opens. Callers that open several in a loop destroy the earlier window
    // first. The check is an EXPECT because a fatal assertion cannot be used in a function that
    // returns a value.
    CCurSYSDlg& Open()
    {
        dlg = std::make_unique<CCurSYSDlg>();
        dlg->m_pDevice = model.get();
        dlg->m_pSystemItems = &items;
        EXPECT_TRUE(dlg->Create(CCurSYSDlg::IDD, nullptr));
        dlg->ShowWindow(SW_SHOW);
        ui.RunUntilIdle();
        return *dlg;
    }
    std::vector<std::string> Entries(CComboBox& list) const
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString s;
            list.GetLBText(i, s);
            out.push_back(s.GetString());
        }
        return out;
    }
    // SetCurSel changes the selection without notifying the parent, so the CBN_SELCHANGE a user's
    // choice would cause is sent by hand: control id in the low word, code in the high word, list
    // handle in LPARAM. This also lets a test announce the same entry twice.
    void Choose(CComboBox& list, int entry)
    {
        list.SetCurSel(entry);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
        ui.RunUntilIdle();
    }
    // Typed into a field and committed by the focus moving to the dialog.
    void TypeInto(CEdit& field, const char* text)
    {
        field.SetFocus();
        ui.RunUntilIdle();
        // Selects the whole text, so the typing replaces a shown value such as "0.0dBu" instead of
        // being inserted into it.
        field.SetSel(0, -1);
        ui.Type(&field, text);
        ui.RunUntilIdle();
        dlg->SetFocus();
        ui.RunUntilIdle();
    }
    // Holds the model's raw codes, not the displayed units; the defaulted comparison lets one
    // check cover all three values.
    struct SLimiter {
        int threshold, attack, release;
        bool operator==(const SLimiter&) const = default;
    };
    SLimiter Limiter(int n) const
    {
        return {Out(n)->GetLimiterThreshold(), Out(n)->GetLimiterAttack(), Out(n)->GetLimiterRelease()};
    }

    std::unique_ptr<CCurSYSDlg> dlg;
    CRecordingItems items;
};

TEST_F(LineBSystemDialogTest, TextsByLanguageTheSourceRowShownAndTheStripsHidden)
{
    struct SCase {
        bool chinese;
        const char* caption;
        const char* source;
        std::vector<std::string> sources;
        std::vector<std::string> frames;
        std::vector<std::string> labels;
        const char* shot;
    };
    const std::vector<SCase> cases = {
        {false, "Limiter", "Source", {"AUX", "Hi.Level"},
         {"Front.Left", "Front.Right", "Rear.Left", "Rear.Right", "Center", "Sub"},
         {"DBu", "At.Time", "Re.Time", "DBu", "At.Time", "Re.Time"}, "/lineb_system_dialog_en.png"},
        {true, "设置", "音源", {"AUX", "高电平"}, {"前左", "前右", "后左", "后右", "中置", "超低"},
         {"限幅电平", "响应时间", "释放时间", "限幅电平", "响应时间", "释放时间"}, "/lineb_system_dialog_cn.png"},
    };
    // The language is switched before Open and the window destroyed at the end of the pass, so
    // each language is checked on a newly created dialog.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.chinese);
        SetChineseUi(c.chinese);
        CCurSYSDlg& d = Open();
        EXPECT_EQ(Text(d), c.caption);
        EXPECT_EQ(Text(d.m_sourceLabel), c.source);
        EXPECT_EQ(Entries(d.m_sourceList), c.sources);
        // A child counts as visible only if its parent is too, so these two checks also prove that
        // the dialog is showing. The strips found invisible below are therefore hidden themselves.
        EXPECT_TRUE(d.m_sourceLabel.IsWindowVisible());
        EXPECT_TRUE(d.m_sourceList.IsWindowVisible());
        for (int n = 0; n < 6; ++n) {
            EXPECT_EQ(Text(d.m_frames[n]), c.frames[static_cast<size_t>(n)]);
            EXPECT_EQ(Text(d.m_stripLabels[n]), c.labels[static_cast<size_t>(n)]);
            ASSERT_NE(d.ReleaseList(n), nullptr);
            EXPECT_EQ(Entries(*d.ReleaseList(n)), (std::vector<std::string>{"Atk * 2", "Atk * 4", "Atk * 6",
                                                                               "Atk * 8", "Atk * 16", "Atk * 32"}));
            for (CWnd* w : std::initializer_list<CWnd*>{&d.m_frames[n], &d.m_stripLabels[n], &d.m_thresholdEdits[n],
                                                        &d.m_attackEdits[n], &d.m_thresholdSpins[n],
                                                        &d.m_attackSpins[n], d.ReleaseList(n)})
                EXPECT_FALSE(w->IsWindowVisible()) << n << " " << w->GetDlgCtrlID();
        }
        // The source row stands where the template puts it.
        for (const auto& [id, units] : std::vector<std::pair<UINT, CRect>>{
                 {CCurSYSDlg::kSourceLabelId, CRect(40, 36, 69, 44)},
                 {CCurSYSDlg::kSourceListId, CRect(73, 34, 121, 46)}}) {
            // The template's numbers are dialog units, which MapDialogRect turns into pixels for
            // the dialog's font. The control's rectangle arrives in screen coordinates and is
            // brought into the dialog's client area before the corners are compared.
            CRect expected = units;
            d.MapDialogRect(&expected);
            CRect rc;
            d.GetDlgItem(static_cast<int>(id))->GetWindowRect(&rc);
            d.ScreenToClient(&rc);
            EXPECT_EQ(rc.TopLeft(), expected.TopLeft()) << id;
        }
        // The dialog's face takes the dialogs' brush.
        EXPECT_EQ(CUiHarness::Pixel(&d, 4, 4), RGB(0xE3, 0xE4, 0xEE));
        EXPECT_TRUE(CUiHarness::SavePng(&d, (std::string(SCREENSHOT_DIR) + c.shot).c_str()));
        d.DestroyWindow();
    }
}

TEST_F(LineBSystemDialogTest, ControlsShowTheModelAndCodesWithoutAnEntrySelectNothing)
{
    // Source codes 1 and 2 are entries 0 and 1; others select nothing. A threshold code counts
    // tenths of a dBu up from -30.0, so 1 shows -29.9 and 360 shows 6.0. Attack codes 0 to 6 run
    // from 0.3ms to 0.9ms in tenths, and from 7 on the time is the code less 6, so 106 shows
    // 100ms. Release codes 0 to 5 are the list entries themselves.
    struct SCase {
        int source;
        int sourceEntry;
        int threshold;
        const char* thresholdText;
        int attack;
        const char* attackText;
        int release;
        int releaseEntry;
    };
    // Output n of the case table holds case n's limiter; codes beyond the
    // spins' ranges come from the device and are held to them quietly.
    const std::vector<SCase> cases = {
        {1, 0, 0, "-30.0dBu", 6, "0.9ms", 0, 0},     {2, 1, 360, "6.0dBu", 7, "1ms", 5, 5},
        {3, -1, 300, "0.0dBu", 106, "100ms", 6, -1}, {0, -1, 400, "6.0dBu", 0, "0.3ms", 200, -1},
        {9, -1, 1, "-29.9dBu", 200, "100ms", 2, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.source);
        lineb::g_systemRecords.inputSetup[0] = static_cast<BYTE>(c.source);
        for (int n = 0; n < 6; ++n) {
            Out(n)->SetLimiterThreshold(c.threshold);
            Out(n)->SetLimiterAttack(c.attack);
            Out(n)->SetLimiterRelease(c.release);
        }
        CCurSYSDlg& d = Open();
        EXPECT_EQ(d.m_sourceList.GetCurSel(), c.sourceEntry);
        for (int n = 0; n < 6; ++n) {
            EXPECT_EQ(Text(d.m_thresholdEdits[n]), c.thresholdText) << n;
            EXPECT_EQ(Text(d.m_attackEdits[n]), c.attackText) << n;
            EXPECT_EQ(d.ReleaseList(n)->GetCurSel(), c.releaseEntry) << n;
        }
        // Opening writes nothing back and sends nothing.
        EXPECT_EQ(Limiter(0), (SLimiter{c.threshold, c.attack, c.release}));
        // The model keeps even a code the display had to limit: threshold 400 shows as 6.0dBu but
        // must still read 400 after opening.
        EXPECT_EQ(lineb::g_systemRecords.inputSetup[0], c.source);
        d.DestroyWindow();
    }
    // The recorder is not cleared between cases, so one check at the end covers all the openings.
    EXPECT_TRUE(items.queued.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LineBSystemDialogTest, ASourceChoiceIsStoredAndQueuedOnceTheStoredOneSendsNothing)
{
    // Code 3 has no entry, so the list starts with nothing selected and the first choice is a real
    // change. The second byte is a marker that must survive, showing that a choice writes only the
    // first.
    lineb::g_systemRecords.inputSetup[0] = 3;
    lineb::g_systemRecords.inputSetup[1] = 0x5A;
    CCurSYSDlg& d = Open();
    ASSERT_EQ(d.m_sourceList.GetCurSel(), -1);
    const std::vector<std::pair<int, int>> item2 = {{lineb::kItemInputSetup, 0}};
    struct SStep {
        int entry;
        int stored;
        size_t queued;
    };
    // The stored code is the entry plus one. Entry 0 stores 1 and queues once, and repeating it
    // leaves the count at 1. Entry 1 stores 2 and raises the count to 2, its repeat adds nothing,
    // and going back to entry 0 makes it 3.
    for (const SStep& s : {SStep{0, 1, 1}, SStep{0, 1, 1}, SStep{1, 2, 2}, SStep{1, 2, 2}, SStep{0, 1, 3}}) {
        Choose(d.m_sourceList, s.entry);
        EXPECT_EQ(lineb::g_systemRecords.inputSetup[0], s.stored) << s.entry;
        // Must be fatal, because back() on an empty vector is undefined.
        ASSERT_EQ(items.queued.size(), s.queued);
        EXPECT_EQ(items.queued.back(), item2.front());
    }
    EXPECT_EQ(lineb::g_systemRecords.inputSetup[1], 0x5A);
    // Without a queue (no form) the choice is only stored.
    d.m_pSystemItems = nullptr;
    // The code changes from 1 to 2, which would queue if a queue were set; the count staying at 3
    // shows that a null pointer is accepted and only the sending is skipped.
    Choose(d.m_sourceList, 1);
    EXPECT_EQ(lineb::g_systemRecords.inputSetup[0], 2);
    EXPECT_EQ(items.queued.size(), 3u);
}

TEST_F(LineBSystemDialogTest, ALimiterChangeSetsTheLinkGroupAndRefreshesItsStripsOnly)
{
    lineb::g_deviceConnected = 1;
    // Makes two pairs, 0 with 1 and 3 with 4, and leaves 2 and 5 outside them, so a change can be
    // checked against a partner, another pair and unlinked outputs.
    Link(0, 1);
    Link(3, 4);
    for (int n = 0; n < 6; ++n)
        Out(n)->SetLimiterRelease(0);
    // Cleared in a second loop after the setters have run, so that a mark found later can only
    // come from the dialog.
    for (int n = 0; n < 6; ++n)
        Out(n)->SetLimiterDirty(0);
    CCurSYSDlg& d = Open();
    const SLimiter untouched = Limiter(2);

    // Threshold by the spin's step, attack typed, release chosen.
    d.m_thresholdSpins[0].SetPos(0);
    // The message carries the spin's id but no value, so the new threshold is the position just
    // set: code 0, shown as -30.0dBu.
    d.SendMessage(WM_COMMAND, CCurSYSDlg::kThresholdSpinFirstId);
    ui.RunUntilIdle();
    EXPECT_EQ(Limiter(0).threshold, 0);
    EXPECT_EQ(Limiter(1).threshold, 0);
    EXPECT_EQ(Text(d.m_thresholdEdits[1]), "-30.0dBu");

    // Typed on output 1 this time, to show that the link works from either member of the pair:
    // 0.6ms is code 3 on both.
    TypeInto(d.m_attackEdits[1], "0.6");
    EXPECT_EQ(Limiter(1).attack, 3);
    EXPECT_EQ(Limiter(0).attack, 3);
    EXPECT_EQ(Text(d.m_attackEdits[0]), "0.6ms");

    Choose(*d.ReleaseList(0), 4);
    EXPECT_EQ(Limiter(0).release, 4);
    EXPECT_EQ(Limiter(1).release, 4);
    EXPECT_EQ(d.ReleaseList(1)->GetCurSel(), 4);

    // Both outputs' limiter groups are marked for sending; other groups
    // and outputs are untouched, and so are their controls.
    EXPECT_NE(Out(0)->GetLimiterDirty(), 0);
    EXPECT_NE(Out(1)->GetLimiterDirty(), 0);
    // The snapshot taken from output 2 serves for all four, since none of them has been changed
    // yet, not even the linked pair 3 and 4.
    for (int n : {2, 3, 4, 5}) {
        EXPECT_EQ(Limiter(n), untouched) << n;
        EXPECT_EQ(Out(n)->GetLimiterDirty(), 0) << n;
        EXPECT_EQ(Text(d.m_thresholdEdits[n]), "0.0dBu") << n;
        EXPECT_EQ(d.ReleaseList(n)->GetCurSel(), 0) << n;
    }

    // Output 3 typed 6.0dBu: 4 follows, 0 and 1 keep theirs.
    TypeInto(d.m_thresholdEdits[3], "6.0");
    EXPECT_EQ(Limiter(3).threshold, 360);
    EXPECT_EQ(Limiter(4).threshold, 360);
    EXPECT_EQ(Text(d.m_thresholdEdits[4]), "6.0dBu");
    EXPECT_EQ(Limiter(0).threshold, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LineBSystemDialogTest, TypedValuesAreHeldToTheRange)
{
    CCurSYSDlg& d = Open();
    struct SCase {
        bool threshold;
        const char* typed;
        int code;
        const char* shown;
    };
    // Values beyond the range stop at its ends: 7.0 would be code 370 and is held to 360, -31.0
    // would be -10 and is held to 0. Inside it they convert exactly: -12.5 is 17.5 above the
    // bottom, so 175, and 5ms is 5 plus 6, so 11. The unit is not typed but comes back in the
    // shown text.
    const std::vector<SCase> cases = {
        {true, "7.0", 360, "6.0dBu"}, {true, "-31.0", 0, "-30.0dBu"}, {true, "-12.5", 175, "-12.5dBu"},
        {false, "120", 106, "100ms"}, {false, "0.1", 0, "0.3ms"}, {false, "0.6", 3, "0.6ms"},
        {false, "5", 11, "5ms"},
    };
    for (const SCase& c : cases) {
        TypeInto(c.threshold ? d.m_thresholdEdits[2] : d.m_attackEdits[2], c.typed);
        EXPECT_EQ(c.threshold ? Limiter(2).threshold : Limiter(2).attack, c.code) << c.typed;
        EXPECT_EQ(Text(c.threshold ? d.m_thresholdEdits[2] : d.m_attackEdits[2]), c.shown) << c.typed;
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LineBSystemDialogTest, EnterAndEscapeKeepItOpenOnlyTheCloseBoxEndsItAndClosingSendsNothing)
{
    lineb::g_systemRecords.inputSetup[0] = 1;
    CCurSYSDlg modal;
    modal.m_pDevice = model.get();
    modal.m_pSystemItems = &items;
    bool openAfterEnter = false, openAfterEscape = false;
    // DoModal does not return until the dialog ends, so the user's actions are registered
    // beforehand and run from inside its message loop. Each later step first records whether the
    // dialog outlived the key sent by the one before.
    ui.WhenIdle([&] {
        modal.m_sourceList.SetFocus();
        ui.Key(&modal.m_sourceList, VK_RETURN);
    });
    ui.WhenIdle([&] {
        openAfterEnter = modal.GetSafeHwnd() && modal.IsWindowVisible();
        modal.m_sourceList.SetFocus();
        ui.Key(&modal.m_sourceList, VK_ESCAPE);
    });
    ui.WhenIdle([&] {
        openAfterEscape = modal.GetSafeHwnd() && modal.IsWindowVisible();
        CRect wr, cr;
        modal.GetWindowRect(&wr);
        modal.GetClientRect(&cr);
        modal.ClientToScreen(&cr);
        // The close box lies outside the client area, so its y is negative in the client
        // coordinates used here. With the window's top at 100 and the client's at 124, the middle
        // of the caption is 112 - 124 = -12.
        const CPoint box(wr.right - 12 - cr.left, (wr.top + cr.top) / 2 - cr.top);
        ui.MouseMove(&modal, box);
        ui.MouseDown(&modal, box);
        ui.MouseUp(&modal, box);
    });
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    EXPECT_FALSE(ui.Stalled());
    EXPECT_TRUE(openAfterEnter);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(items.queued.empty());
    EXPECT_EQ(lineb::g_systemRecords.inputSetup[0], 1);
    EXPECT_EQ(modal.GetSafeHwnd(), nullptr);

    // The opener's one call: the same dialog over the model.
    ui.WhenIdle([&] { ::PostMessage(::GetActiveWindow(), WM_CLOSE, 0, 0); });
    // Run creates its own dialog, which the test cannot name, so the idle step reaches it as the
    // active window. WM_CLOSE is posted rather than sent, which leaves it for the modal loop to
    // handle after the step has returned.
    EXPECT_EQ(CCurSYSDlg::Run(nullptr, model.get(), &items), IDCANCEL);
    EXPECT_FALSE(ui.Stalled());
}

TEST_F(LineBSystemDialogTest, TheSourceListDropsWithEveryEntryInReachAndAClickOnOneChoosesIt)
{
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese);
        SetChineseUi(chinese);
        lineb::g_systemRecords.inputSetup[0] = 1;
        // Both passes share the recorder, so it is emptied for the count of one below to hold in
        // the second pass too.
        items.queued.clear();
        CCurSYSDlg& d = Open();
        CComboBox& list = d.m_sourceList;
        ui.Click(&list, CPoint(8, 6));
        ui.RunUntilIdle();
        ASSERT_TRUE(list.GetDroppedState());
        auto* drop = dynamic_cast<CComboDropList*>(list.GetDroppedList());
        ASSERT_NE(drop, nullptr);
        // The template's 134 units leave room for the three entries a build
        // can have ("Phone" too), not one row.
        EXPECT_GE(list.ListRoom(), 3);
        // All entries shown with the first at the top means nothing has to be scrolled to; the
        // height check then rules out a cut-off row or spare space.
        EXPECT_EQ(drop->GetShownRows(), list.GetCount());
        EXPECT_EQ(drop->GetTopRow(), 0);
        const int row = drop->GetRowHeight();
        CRect lr;
        drop->GetClientRect(&lr);
        EXPECT_EQ(lr.Height(), list.GetCount() * row);
        // Every row carries its text.
        for (int r = 0; r < list.GetCount(); ++r) {
            // Counts the pixels that are neither the plain nor the selected background, so it
            // works for the highlighted row as well. Two columns at each side are skipped, and
            // more than ten pixels are asked for so that a few stray ones do not pass as text.
            int ink = 0;
            for (int x = 2; x < lr.Width() - 2; ++x)
                for (int y = r * row; y < (r + 1) * row; ++y) {
                    const COLORREF c = CUiHarness::Pixel(drop, x, y);
                    ink += c != GetSysColor(COLOR_WINDOW) && c != GetSysColor(COLOR_HIGHLIGHT) ? 1 : 0;
                }
            EXPECT_GT(ink, 10) << r;
        }
        EXPECT_TRUE(CUiHarness::SavePng(
            drop, (std::string(SCREENSHOT_DIR) + (chinese ? "/lineb_system_source_dropped_cn.png"
                                                           : "/lineb_system_source_dropped_en.png")).c_str()));
        // A click on the second entry chooses it and closes the list.
        CPoint second(lr.left + 10, row + row / 2);
        // The click is given in the combo box's coordinates although it lands on the drop list, so
        // the point goes through screen coordinates. It is the middle of the second row: with rows
        // 16 pixels high, y is 16 + 8 = 24 in the drop list.
        drop->ClientToScreen(&second);
        list.ScreenToClient(&second);
        ui.Click(&list, second);
        ui.RunUntilIdle();
        EXPECT_FALSE(list.GetDroppedState());
        EXPECT_FALSE(drop->IsWindowVisible());
        EXPECT_EQ(list.GetCurSel(), 1);
        EXPECT_EQ(lineb::g_systemRecords.inputSetup[0], 2);
        EXPECT_EQ(items.queued.size(), 1u);
        // Dropped again, Escape closes it and the dialog stays.
        ui.Click(&list, CPoint(8, 6));
        ui.RunUntilIdle();
        ASSERT_TRUE(list.GetDroppedState());
        // Moves away from entry 1 before Escape, so the selection still being 1 afterwards shows
        // that Escape drops the move and does not merely close the list.
        ui.Key(&list, VK_UP);
        ui.Key(&list, VK_ESCAPE);
        ui.RunUntilIdle();
        EXPECT_FALSE(list.GetDroppedState());
        EXPECT_EQ(list.GetCurSel(), 1);
        EXPECT_TRUE(d.IsWindowVisible());
        d.DestroyWindow();
    }
}

}  // namespace
