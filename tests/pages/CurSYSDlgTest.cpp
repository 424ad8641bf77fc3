// The System dialog over a real preset model: what it shows when it opens
// in either language, the threshold order, linked outputs, the release
// offset, the noise gate, the keys that do not end it, the close box that
// does, and a run without a model.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/Music_InData.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "pages/CurSYSDlg.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/UiApi.h"
#include "resources/Resources.h"
#include "support/UiHarness.h"

namespace {

using P = CCurSYSDlg;

// Runs the System dialog on a freshly built model and checks three things against each other: the
// field text, the stored words and the marks for sending. Tests prepare the model, call Open for a
// modeless dialog, then drive it with TypeInto or StepKey, which let the message queue drain
// before anything is read. The modal tests build their own dialog and queue their input ahead of
// DoModal. Language, connection and link groups are globals shared with other tests, so SetUp and
// TearDown both reset them.
class CurSYSDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        ResetParameterImage();
        g_chineseUi = 0;
        g_deviceConnected = 0;
        g_outputLinkOn = 0;
        model = std::make_unique<CKTV_Data>();
        model->InitOutputLinks();
        // Message boxes are answered with IDOK and their text is kept, so a box can't block a test
        // and a test can assert that none appeared. The handler captures this fixture, which is
        // why TearDown must put the previous one back.
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The dialog holds a raw pointer to the model, so its window and object go first, then the
        // queued messages are drained, and only then is the model released.
        if (dlg && dlg->GetSafeHwnd())
            dlg->DestroyWindow();
        dlg.reset();
        ui.RunUntilIdle();
        model->InitOutputLinks();
        model.reset();
        AfxSetMessageBoxHandler(m_previousBox);
        g_chineseUi = 0;
        g_deviceConnected = 0;
        ResetParameterImage();
    }

    CKTV_OutData* Out(int i) { return model->GetOutputChannel(i); }
    CMusic_InData* Music(int i) { return model->GetMusicChannel(i); }
    // Only b changes group: it takes a's number, and outputs that shared b's old group stay
    // behind.
    void Link(int a, int b) { g_outputLinkGroup[b] = g_outputLinkGroup[a].load(); }

    // Opened as the view does, but modeless, so the test can look at it.
    void Open()
    {
        dlg = std::make_unique<CCurSYSDlg>();
        // The model pointer has to be set before Create, because the fields and curves are filled
        // from it while the dialog opens.
        dlg->m_pData = model.get();
        ASSERT_TRUE(dlg->Create(CCurSYSDlg::IDD, nullptr));
        dlg->ShowWindow(SW_SHOW);
        ui.RunUntilIdle();
    }
    static CString Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s;
    }
    CString FieldText(int param, int i) { return Text(dlg->Field(param, i)); }
    // Typed into a field, committed by the focus moving away.
    void TypeInto(CNumEdit& field, const char* text)
    {
        field.SetFocus();
        ui.RunUntilIdle();
        // Selecting the whole text makes the typed characters replace the old value instead of
        // being inserted into it.
        field.SetSel(0, -1);
        ui.Type(&field, text);
        ui.RunUntilIdle();
        // The source list is a neutral place for the focus: it is empty and changes no value, so
        // the only effect is that the edited field loses the focus and commits.
        dlg->GetDlgItem(CCurSYSDlg::kSourceListId)->SetFocus();
        ui.RunUntilIdle();
    }
    // One arrow key in a field: its spin steps.
    void StepKey(CNumEdit& field, UINT vk)
    {
        field.SetFocus();
        ui.RunUntilIdle();
        ui.Key(&field, vk);
        ui.RunUntilIdle();
    }
    // Every value the dialog edits, with the marks for sending.
    std::vector<int> Snapshot()
    {
        // The lock is held for the whole copy so the values belong together. Each output gives 3
        // limiter words, 8 compressor bytes and 2 marks, so the result has 8 * 13 + 2 = 106
        // entries.
        CModelLock lock;
        std::vector<int> v;
        for (int i = 0; i < 8; ++i) {
            SHORT lim[3];
            BYTE comp[8];
            Out(i)->GetLimiter(lim);
            Out(i)->GetCompressor(comp);
            v.insert(v.end(), lim, lim + 3);
            v.insert(v.end(), comp, comp + 8);
            v.push_back(Out(i)->GetLimiterDirty());
            v.push_back(Out(i)->GetCompressorDirty());
        }
        v.push_back(Music(0)->GetNoiseGate());
        v.push_back(Music(0)->GetGateDirty());
        return v;
    }
    void Screenshot(const char* name)
    {
        CUiHarness::SavePng(dlg.get(), (std::string(SCREENSHOT_DIR) + "/" + name + ".png").c_str());
    }
    // The close box's centre in the dialog's client coordinates.
    CPoint CloseBox(CWnd* w)
    {
        CRect wr, cr;
        w->GetWindowRect(&wr);
        w->GetClientRect(&cr);
        // Both rectangles are now in screen coordinates, so subtracting the client origin gives
        // client coordinates. The y is negative because the caption lies above the client area:
        // with a window top of 100 and a client top of 130 it is 115 - 130 = -15.
        w->ClientToScreen(&cr);
        // The box lies at the caption's right end, above the client area.
        return CPoint(wr.right - 12 - cr.left, (wr.top + cr.top) / 2 - cr.top);
    }

    CUiHarness ui;
    std::unique_ptr<CKTV_Data> model;
    std::unique_ptr<CCurSYSDlg> dlg;
    std::vector<std::string> boxes;
    MessageBoxHandler m_previousBox;
};

// ---------------------------------------------------------------- opening

TEST_F(CurSYSDlgTest, OpeningShowsTheModelInEitherLanguageAndWritesNothing)
{
    struct SCase {
        int chinese;
        const char* caption;
        const char* gateOff;
    };
    for (const SCase c : {SCase{0, "System", "OFF"}, SCase{1, "系统", "关闭"}}) {
        SCOPED_TRACE(c.caption);
        g_chineseUi = c.chinese;
        Link(2, 3);
        Out(0)->SetLimiterThreshold(300);
        Out(0)->SetCompressorThreshold(200);
        Out(0)->SetCompressorRatio(5);
        Out(1)->SetLimiterRelease(100);
        Out(1)->SetCompressorRelease(0);
        Out(4)->SetLimiterAttack(3);
        Out(5)->SetCompressorAttack(100);
        Music(0)->SetNoiseGate(0);
        // The device counts as connected here because zero marks would prove little otherwise: in
        // the end-to-end test, edits made without a link leave the marks at 0 too.
        g_deviceConnected = 1;
        {
            // Clearing comes after the setters, so a mark found later can only come from opening
            // the dialog. The block releases the lock before Open.
            CModelLock lock;
            model->ClearDirtyFlags(0);
        }
        Open();
        EXPECT_EQ(Text(*dlg), c.caption);
        // Thresholds are stored in tenths of a dB with 300 as 0 dBu: 200 gives (200 - 300) / 10 =
        // -10.0dBu.
        EXPECT_EQ(FieldText(P::kLimiterThreshold, 0), "0.0dBu");
        EXPECT_EQ(FieldText(P::kCompressorThreshold, 0), "-10.0dBu");
        EXPECT_EQ(FieldText(P::kCompressorRatio, 0), "1.4:1");
        // Releases are shown with 50 ms added to the stored number: 100 reads 150ms and 0 reads
        // 50ms.
        EXPECT_EQ(FieldText(P::kLimiterRelease, 1), "150ms");
        EXPECT_EQ(FieldText(P::kCompressorRelease, 1), "50ms");
        // Attacks are stored as codes, not milliseconds: code 3 reads 0.6ms and code 100 reads
        // 94ms.
        EXPECT_EQ(FieldText(P::kLimiterAttack, 4), "0.6ms");
        EXPECT_EQ(FieldText(P::kCompressorAttack, 5), "94ms");
        EXPECT_EQ(Text(dlg->GateField()), c.gateOff);
        // The other texts do not follow the language.
        EXPECT_EQ(Text(*dlg->GetDlgItem(5610)), "CH1  Limiter &&Compression");
        // The window text keeps the doubled ampersand, which a static control draws as a single
        // one.
        EXPECT_EQ(Text(*dlg->GetDlgItem(5617)), "CH8  Limiter && Compression");
        EXPECT_EQ(Text(*dlg->GetDlgItem(5601)), "At.Time");
        EXPECT_EQ(Text(*dlg->GetDlgItem(2062)), "NoiseGate");
        // Eight curves, each of its own output, drawn.
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(dlg->Curve(i).GetChannel(), Out(i));
            EXPECT_EQ(dlg->Curve(i).GetMode(), CCOM_EXT_LIMStatic::kModeShown);
            // At least one draw is asked for, not an exact number, since opening may paint a curve
            // more than once.
            EXPECT_GE(dlg->Curve(i).GetDrawCount(), 1);
            EXPECT_EQ(CUiHarness::Pixel(&dlg->Curve(i), 0, 0), RGB(0, 0, 0));
        }
        EXPECT_EQ(dlg->Curve(0).GetThreshold(), 300);
        // Nothing was marked for sending.
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(Out(i)->GetLimiterDirty(), 0) << i;
            EXPECT_EQ(Out(i)->GetCompressorDirty(), 0) << i;
        }
        EXPECT_EQ(Music(0)->GetGateDirty(), 0);
        EXPECT_TRUE(boxes.empty());
        Screenshot(c.chinese ? "system_dialog_cn" : "system_dialog_en");
        dlg->DestroyWindow();
        dlg.reset();
        g_deviceConnected = 0;
        // Undoes the link made in this pass, so the second language starts from the same groups.
        model->InitOutputLinks();
    }
}

TEST_F(CurSYSDlgTest, GateShowsOffAtZeroAndMinusTwentyAtTheTop)
{
    struct SCase {
        int value;
        const char* text;
    };
    // The shown level is the stored value less 120: 1 gives -119 and 100 gives -20. Zero is the
    // exception and reads OFF, not -120.
    for (const SCase c : {SCase{0, "OFF"}, SCase{1, "-119.0dB"}, SCase{100, "-20.0dB"}}) {
        Music(0)->SetNoiseGate(c.value);
        Open();
        EXPECT_EQ(Text(dlg->GateField()), c.text) << c.value;
        dlg->DestroyWindow();
    }
}

TEST_F(CurSYSDlgTest, WordsOutsideTheRangesAreHeldQuietlyAndNotWritten)
{
    // The stored 4990 would read 4990 + 50 = 5040 ms, past the field's 5000 ms end, so the field
    // shows the end while the model keeps its word.
    Out(2)->SetLimiterRelease(4990);      // 5040 ms
    Out(3)->SetCompressorThreshold(400);  // above -> 6.0 dBu
    Out(4)->SetCompressorRatio(0);
    g_deviceConnected = 1;
    {
        CModelLock lock;
        model->ClearDirtyFlags(0);
    }
    Open();
    EXPECT_EQ(FieldText(P::kLimiterRelease, 2), "5000ms");
    EXPECT_EQ(FieldText(P::kCompressorThreshold, 3), "6.0dBu");
    EXPECT_EQ(FieldText(P::kCompressorRatio, 4), "1:1");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Out(2)->GetLimiterRelease(), 4990);
    EXPECT_EQ(Out(3)->GetCompressorThreshold(), 400);
    EXPECT_EQ(Out(2)->GetLimiterDirty(), 0);
    EXPECT_EQ(Out(3)->GetCompressorDirty(), 0);
    EXPECT_EQ(Out(4)->GetCompressorDirty(), 0);
}

// ---------------------------------------------------------------- changes

TEST_F(CurSYSDlgTest, CompressorNeverStandsAboveTheLimiter)
{
    Out(0)->SetLimiterThreshold(300);
    Out(0)->SetCompressorThreshold(200);
    Open();
    // 4.0 dBu is 300 + 40 = 340, above the limiter's 300, so the compressor is stored at 300 and
    // its field is rewritten to match.
    TypeInto(dlg->Field(P::kCompressorThreshold, 0), "4.0");  // 340
    EXPECT_EQ(Out(0)->GetCompressorThreshold(), 300);
    EXPECT_EQ(FieldText(P::kCompressorThreshold, 0), "0.0dBu");
    Out(0)->SetCompressorThreshold(200);
    // The setter above changes only the model, so the spin is moved by hand to agree with it
    // before the next edit.
    dlg->Spin(P::kCompressorThreshold, 0).SetPos(200);
    // The same rule from the other side: -15.0 dBu is 150, below the compressor's 200, so the
    // limiter stops at 200.
    TypeInto(dlg->Field(P::kLimiterThreshold, 0), "-15.0");  // 150
    EXPECT_EQ(Out(0)->GetLimiterThreshold(), 200);
    EXPECT_EQ(FieldText(P::kLimiterThreshold, 0), "-10.0dBu");
    EXPECT_EQ(dlg->Curve(0).GetThreshold(), 200);

    // Spin steps meet the same stop from either side.
    StepKey(dlg->Field(P::kLimiterThreshold, 0), VK_DOWN);
    EXPECT_EQ(Out(0)->GetLimiterThreshold(), 200);
    EXPECT_EQ(FieldText(P::kLimiterThreshold, 0), "-10.0dBu");
    StepKey(dlg->Field(P::kCompressorThreshold, 0), VK_UP);
    EXPECT_EQ(Out(0)->GetCompressorThreshold(), 200);
    EXPECT_EQ(FieldText(P::kCompressorThreshold, 0), "-10.0dBu");
    // With both at 200, only steps that move the two apart get through. One step is one stored
    // unit, 0.1 dB.
    StepKey(dlg->Field(P::kLimiterThreshold, 0), VK_UP);
    EXPECT_EQ(Out(0)->GetLimiterThreshold(), 201);
    StepKey(dlg->Field(P::kCompressorThreshold, 0), VK_DOWN);
    EXPECT_EQ(Out(0)->GetCompressorThreshold(), 199);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CurSYSDlgTest, LinkedPartnersFollowAndRedrawOnlyForTheCurveParameters)
{
    Link(2, 3);
    Out(2)->SetCompressorRatio(4);
    Open();
    int draws[8];
    for (int i = 0; i < 8; ++i)
        draws[i] = dlg->Curve(i).GetDrawCount();

    StepKey(dlg->Field(P::kCompressorRatio, 2), VK_UP);  // 4 -> 5
    EXPECT_EQ(Out(2)->GetCompressorRatio(), 5);
    EXPECT_EQ(Out(3)->GetCompressorRatio(), 5);
    EXPECT_EQ(FieldText(P::kCompressorRatio, 2), "1.4:1");
    EXPECT_EQ(FieldText(P::kCompressorRatio, 3), "1.4:1");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dlg->Curve(i).GetDrawCount() - draws[i], i == 2 || i == 3 ? 1 : 0) << i;
    // The partner's field is refreshed without counting as a change made there; only the output
    // the user edited is handled as an edit.
    EXPECT_EQ(dlg->GetChangesHandled(3), 0);

    for (int i = 0; i < 8; ++i)
        draws[i] = dlg->Curve(i).GetDrawCount();
    // An attack time still reaches the partner, but it is no part of the drawn curve, so no draw
    // count may move.
    TypeInto(dlg->Field(P::kLimiterAttack, 2), "20");  // 20 ms: code 26
    EXPECT_EQ(Out(2)->GetLimiterAttack(), 26);
    EXPECT_EQ(Out(3)->GetLimiterAttack(), 26);
    EXPECT_EQ(FieldText(P::kLimiterAttack, 3), "20ms");
    EXPECT_EQ(FieldText(P::kLimiterAttack, 1), FieldText(P::kLimiterAttack, 4));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dlg->Curve(i).GetDrawCount(), draws[i]) << i;
    EXPECT_EQ(dlg->GetChangesHandled(3), 0);

    // A threshold moves the partner's curve to the new point.
    TypeInto(dlg->Field(P::kLimiterThreshold, 2), "3.0");  // 330
    EXPECT_EQ(Out(3)->GetLimiterThreshold(), 330);
    EXPECT_EQ(dlg->Curve(3).GetThreshold(), 330);
    EXPECT_EQ(FieldText(P::kLimiterThreshold, 3), "3.0dBu");
    // An unlinked output is left alone.
    EXPECT_NE(Out(4)->GetLimiterThreshold(), 330);
    Screenshot("system_dialog_linked");
}

TEST_F(CurSYSDlgTest, ReleasesStoreTheirMillisecondsLessFifty)
{
    Link(2, 3);
    Open();
    struct SCase {
        int param;
        const char* typed;
        int stored;
        const char* shown;
    };
    // The cases take both ends of the limiter's range and a value in between for the compressor:
    // 5000 - 50 = 4950 and 1234 - 50 = 1184. The partner must store the same number, so the 50 is
    // taken off just once.
    for (const SCase c : {SCase{P::kLimiterRelease, "50", 0, "50ms"}, SCase{P::kLimiterRelease, "5000", 4950, "5000ms"},
                          SCase{P::kCompressorRelease, "50", 0, "50ms"},
                          SCase{P::kCompressorRelease, "1234", 1184, "1234ms"}}) {
        SCOPED_TRACE(c.typed);
        TypeInto(dlg->Field(c.param, 2), c.typed);
        const int s2 = c.param == P::kLimiterRelease ? Out(2)->GetLimiterRelease() : Out(2)->GetCompressorRelease();
        const int s3 = c.param == P::kLimiterRelease ? Out(3)->GetLimiterRelease() : Out(3)->GetCompressorRelease();
        EXPECT_EQ(s2, c.stored);
        EXPECT_EQ(s3, c.stored);
        EXPECT_EQ(FieldText(c.param, 3), c.shown);
    }
}

TEST_F(CurSYSDlgTest, GateChangesMusicChannelZeroOnly)
{
    // All six channels start at the same 40, so a write to the wrong one would show.
    for (int c = 0; c < 6; ++c)
        Music(c)->SetNoiseGate(40);
    Open();
    // -50 dB is stored as 120 - 50 = 70, and the arrow step below adds 1, which is 1 dB.
    TypeInto(dlg->GateField(), "-50");  // 70
    EXPECT_EQ(Music(0)->GetNoiseGate(), 70);
    for (int c = 1; c < 6; ++c)
        EXPECT_EQ(Music(c)->GetNoiseGate(), 40) << c;
    StepKey(dlg->GateField(), VK_UP);
    EXPECT_EQ(Music(0)->GetNoiseGate(), 71);
    EXPECT_EQ(Text(dlg->GateField()), "-49.0dB");
}

TEST_F(CurSYSDlgTest, RatioTakesNoTypingAndTheEmptySourceListChangesNothing)
{
    Out(0)->SetCompressorRatio(5);
    Open();
    // The typed text stays on show but is never read: the next step goes
    // on from the stored ratio.
    TypeInto(dlg->Field(P::kCompressorRatio, 0), "9");
    EXPECT_EQ(Out(0)->GetCompressorRatio(), 5);
    EXPECT_EQ(dlg->Spin(P::kCompressorRatio, 0).GetPos(), 5);
    StepKey(dlg->Field(P::kCompressorRatio, 0), VK_UP);
    EXPECT_EQ(Out(0)->GetCompressorRatio(), 6);
    EXPECT_EQ(FieldText(P::kCompressorRatio, 0), "1.5:1");

    // The snapshot includes the marks for sending, so a handler that rewrote an equal value but
    // marked it would be noticed as well.
    const std::vector<int> before = Snapshot();
    CComboBox& source = dlg->SourceList();
    EXPECT_EQ(source.GetCount(), 0);
    ui.Click(&source, CPoint(10, 5));
    ui.Click(&source, CPoint(10, 30));
    ui.Key(&source, VK_DOWN);
    ui.RunUntilIdle();
    // An empty list has nothing to select, so the notification is sent by hand to run its handling
    // with no current selection.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CCurSYSDlg::kSourceListId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(source.GetSafeHwnd()));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(source.GetCurSel(), -1);
}

// ---------------------------------------------------------------- modal run

TEST_F(CurSYSDlgTest, EnterAndEscapeCommitAndOnlyTheCloseBoxEndsIt)
{
    Out(1)->SetLimiterThreshold(300);
    Out(1)->SetCompressorThreshold(100);
    CCurSYSDlg modal;
    modal.m_pData = model.get();
    bool openAfterEnter = false, openAfterEscape = false;
    // DoModal does not return until the dialog ends, so the steps are queued beforehand and run in
    // order inside its loop. Each key's effect is checked in the following step, once its messages
    // have been handled.
    ui.WhenIdle([&] {
        CNumEdit& f = modal.Field(P::kLimiterThreshold, 1);
        f.SetFocus();
        f.SetSel(0, -1);
        ui.Type(&f, "-5.0");
        ui.Key(&f, VK_RETURN);
    });
    ui.WhenIdle([&] {
        openAfterEnter = modal.GetSafeHwnd() && modal.IsWindowVisible();
        CNumEdit& f = modal.Field(P::kCompressorThreshold, 1);
        f.SetFocus();
        f.SetSel(0, -1);
        ui.Type(&f, "-15.0");
        // Escape has to commit the typed text, not drop it: -15.0 dBu is stored as 150, which is
        // allowed because the limiter now stands at 250.
        ui.Key(&f, VK_ESCAPE);
    });
    ui.WhenIdle([&] {
        openAfterEscape = modal.GetSafeHwnd() && modal.IsWindowVisible();
        const CPoint box = CloseBox(&modal);
        ui.MouseMove(&modal, box);
        ui.MouseDown(&modal, box);
        ui.MouseUp(&modal, box);
    });
    // The close box reports IDCANCEL, but that cancels nothing: edits go into the model as they
    // are committed.
    EXPECT_EQ(modal.DoModal(), IDCANCEL);
    EXPECT_FALSE(ui.Stalled());
    EXPECT_TRUE(openAfterEnter);
    EXPECT_TRUE(openAfterEscape);
    // What was changed stays changed.
    EXPECT_EQ(Out(1)->GetLimiterThreshold(), 250);
    EXPECT_EQ(Out(1)->GetCompressorThreshold(), 150);
    EXPECT_EQ(modal.GetSafeHwnd(), nullptr);
}

TEST_F(CurSYSDlgTest, WithoutAModelItEndsBeforeShowing)
{
    // m_pData is deliberately left unset: the run must end by itself with IDCANCEL, without a
    // window left behind or a message box.
    CCurSYSDlg lonely;
    EXPECT_EQ(lonely.DoModal(), IDCANCEL);
    EXPECT_EQ(lonely.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
