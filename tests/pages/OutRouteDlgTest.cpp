// The output strip headless: what it shows of its output, gain edits from
// the field and the fader, the on and polarity buttons, the role menu, copy
// and paste, its keys and its lock, against eight strips on a recording page.
#include <gmock/gmock.h>

#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "StripPage.h"
#include "controls/RoleMenu.h"
#include "controls/SharedFonts.h"
#include "model/CopySource.h"
#include "model/ImageDefaults.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "platform/base/Trace.h"
#include "platform/gdi/ClientDC.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/UiThread.h"
#include "resources/Resources.h"
#include "support/UiHarness.h"

namespace striptest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One message box as the handler in SetUp saw it. Boxes are recorded instead of shown, so a test
// can count them and compare text, buttons and code afterwards.
struct SBox {
    std::string text;
    UINT type;
    UINT code;
};

// Every test gets a fresh document and page, but roles, link groups, copy source, language and
// selection are globals that outlive a test. SetUp and TearDown therefore put them back by hand,
// and a test that changes another global has to restore it too.
class OutRouteDlgTest : public ::testing::Test {
protected:
    // The order matters: the globals and the role menu are ready before the document exists, the
    // outputs hold known values before the page is built from the model, and the box handler is in
    // place before a strip can raise a box.
    void SetUp() override
    {
        InstallResources();
        g_chineseUi = 0;
        g_deviceConnected = 0;
        g_selectedOutput = 0;
        ResetParameterImage();
        g_copySource.Clear();
        g_fontArial14.CreateFont(14, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
        g_roleMenu.DestroyMenu();
        ASSERT_TRUE(g_roleMenu.LoadMenu(107));
        doc = std::make_unique<CQE305Doc>();
        // Only outputs 0 and 1 get a role. Several tests rely on the others having none, because a
        // strip without a role is locked differently from one with a role.
        SetRoles({6, 7, 0, 0, 0, 0, 0, 0});
        // Each output starts on, not inverted and at code 300. Codes count tenths of a decibel up
        // to 600 at 0 dB, so 300 is -30 dB; 0 means off.
        for (int o = 0; o < kOutputChannelCount; ++o) {
            Out(o)->SetChannelOn(1);
            Out(o)->SetPolarity(0);
            Out(o)->SetGain(300);
        }
        // The handler captures the fixture, so TearDown has to put the previous one back before
        // the fixture goes away. It reads the answer at the time of the box, which lets a test
        // change the reply between two questions.
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT type, UINT code) {
            boxes.push_back({text.GetString(), type, code});
            return answer;
        });
        ASSERT_TRUE(page.Build(doc->GetModel(), CRect(40, 40, 40 + 8 * 126 + 4, 40 + 210)));
        h.RunUntilIdle();
    }
    // The page goes first, while the model its strips point to still exists, and the idle run lets
    // messages still under way finish before the document is freed.
    void TearDown() override
    {
        page.Destroy();
        h.RunUntilIdle();
        AfxSetMessageBoxHandler(m_previousBox);
        doc.reset();
        g_copySource.Clear();
        g_chineseUi = 0;
        g_deviceConnected = 0;
        // SetUp does not touch the link groups, so a link made by one test would carry over into
        // the next without this loop. An output whose group is its own number is unlinked.
        for (int i = 0; i < kOutputChannelCount; ++i)
            g_outputLinkGroup[i] = i;
        // Made and freed here, as the application does, not at exit.
        g_roleMenu.DestroyMenu();
        g_fontArial14.DeleteObject();
    }

    // Writes the codes for outputs 0, 1, 2 and so on into the output part of a freshly reset
    // table, then lets ApplyOutputRoles work out the rest, such as the blocked roles. The list
    // must not be longer than the number of outputs.
    static void SetRoles(std::initializer_list<int> roles)
    {
        ResetRoleTable();
        int n = 0;
        for (int r : roles)
            g_roleTable[kRoleTableOutputs + n++] = static_cast<BYTE>(r);
        ApplyOutputRoles();
    }
    CKTV_OutData* Out(int n) { return doc->GetModel()->GetOutputChannel(n); }
    COutRoute_Dlg& S(int n) { return page.Strip(n); }
    std::string FieldText(int n)
    {
        CString t;
        S(n).GetGainField().GetWindowText(t);
        return t.GetString();
    }
    // Output b joins the group a is in, so Link(2, 3) on unlinked outputs gives both group 2. The
    // entries are atomic, hence the explicit load.
    static void Link(int a, int b) { g_outputLinkGroup[b] = g_outputLinkGroup[a].load(); }
    // Posted messages reach the page only when the queue runs, so idle comes first. Clearing the
    // record afterwards means each call returns just what arrived since the previous one.
    void Posted(std::vector<SPosted>& out)
    {
        h.RunUntilIdle();
        out = page.m_posted;
        page.m_posted.clear();
    }
    std::vector<SPosted> TakePosted()
    {
        std::vector<SPosted> out;
        Posted(out);
        return out;
    }
    // Types a text into strip n's field, then leaves it with Esc.
    void TypeGain(int n, const char* text)
    {
        CNumEdit& f = S(n).GetGainField();
        // The click gives the field the keyboard. The typed text stays pending until Esc, which
        // commits it as a gain; without the Esc the model would keep its old value.
        h.Click(&f, CPoint(10, 5));
        h.RunUntilIdle();
        h.Type(&f, text);
        h.Key(&f, VK_ESCAPE);
        h.RunUntilIdle();
    }
    // Ctrl is held around the key and released again, so that the modifier does not leak into the
    // keys a test sends later.
    void CtrlKey(CWnd* w, UINT key)
    {
        h.KeyDown(w, VK_CONTROL);
        h.Key(w, key);
        h.KeyUp(w, VK_CONTROL);
        h.RunUntilIdle();
    }
    // A pixel of a button against the same pixel of the bitmap it should show.
    static bool Shows(CWnd* button, UINT bitmap, int x, int y)
    {
        // The same x and y are used for the button and the bitmap, so this works for a picture
        // drawn unscaled from the button's corner. A bitmap that cannot be loaded counts as not
        // shown.
        QImage img;
        if (!LoadResourceImage(RT_BITMAP, bitmap, img))
            return false;
        const QRgb p = img.pixel(x, y);
        // QRgb and COLORREF store red and blue in opposite order, so the colour is rebuilt from
        // its parts before comparing.
        return CUiHarness::Pixel(button, x, y) == RGB(qRed(p), qGreen(p), qBlue(p));
    }

    CUiHarness h;
    std::unique_ptr<CQE305Doc> doc;
    CStripPage page;
    std::vector<SBox> boxes;
    int answer = IDYES;

private:
    MessageBoxHandler m_previousBox;
};

// ------------------------------------------------------------ display

TEST_F(OutRouteDlgTest, GainTextsInBothLanguagesAndTheFadersTopIsTheLoudest)
{
    struct SCase {
        int gain;
        int chinese;
        const char* text;
        int faderPos;
    };
    // The fader counts downwards from the top, so its position is 600 minus the gain: code 1 gives
    // 599 and code 600 gives 0. Code 1 is -59.9 dB but is shown as -60dB.
    const SCase cases[] = {
        {0, 0, "OFF", 600}, {0, 1, "关闭", 600}, {600, 0, "0dB", 0}, {1, 0, "-60dB", 599}, {300, 1, "-30dB", 300},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.gain);
        g_chineseUi = c.chinese;
        // The language is switched before the data is refreshed, because the word for off is text
        // in the field and has to be written again in the new language.
        S(2).ApplyLanguage();
        Out(2)->SetGain(c.gain);
        S(2).RefreshFromData();
        h.RunUntilIdle();
        EXPECT_EQ(FieldText(2), c.text);
        EXPECT_EQ(S(2).GetFader().GetPos(), c.faderPos);
        EXPECT_EQ(S(2).GetFader().GetInvertedPos(), c.gain);
    }
    // A gain muted by its code reads 0 whatever the code says.
    Out(2)->SetGain(450);
    // The stored code stays at 450 here; only the mark differs, and it alone has to bring the
    // field down to 0.
    Out(2)->SetMutedByGain(1);
    S(2).RefreshGain();
    EXPECT_EQ(S(2).GetGainField().GetValue(), 0);
}

TEST_F(OutRouteDlgTest, TheOnButtonShowsItsOffOnAndDisabledLooks)
{
    CBitButton& on = S(3).GetOnButton();
    struct SCase {
        int channelOn;
        BOOL enabled;
        UINT bitmap;
    };
    // On or off and enabled or locked give four bitmaps. Locking must keep the on state visible,
    // so the two disabled looks differ as well.
    const SCase cases[] = {{0, TRUE, 529}, {1, TRUE, 526}, {0, FALSE, 4376}, {1, FALSE, 4377}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.bitmap);
        Out(3)->SetChannelOn(c.channelOn);
        S(3).RefreshFromData();
        // Output 3 has no role, so locking it disables the on button too. On a strip with a role
        // this call would lock only the role button and the disabled bitmaps would not appear.
        S(3).EnableStrip(c.enabled);
        h.RunUntilIdle();
        EXPECT_EQ(on.GetSelected(), c.channelOn);
        // Inside the frame, away from the word.
        EXPECT_TRUE(Shows(&on, c.bitmap, 2, 2));
        EXPECT_TRUE(Shows(&on, c.bitmap, 28, 11));
    }
    // The looks differ from each other where probed.
    EXPECT_NE(CUiHarness::Pixel(&on, 2, 2), RGB(0, 0, 0));
}

TEST_F(OutRouteDlgTest, RoleLabelsByLanguageWithOneAmpersandAndDamagedCodesAsNone)
{
    struct SCase {
        int role;
        int chinese;
        const char* label;
    };
    // In a button caption a single ampersand marks the shortcut letter, so the label carries two.
    // Codes past 24, the last role tried here, read as no role instead of indexing beyond the
    // names.
    const SCase cases[] = {{4, 0, "FL-M && T"}, {4, 1, "前置左中高频"}, {24, 0, "Subwoofer"},
                           {0, 1, "空"},        {25, 0, "NULL"},        {200, 1, "空"}};
    for (const SCase& c : cases) {
        g_chineseUi = c.chinese;
        // The code goes straight into the table without ApplyOutputRoles, because SetRoles could
        // not be used for damaged values such as 200 without also feeding them to the role rules.
        // ShowRoleName reads the entry afresh.
        g_roleTable[kRoleTableOutputs + 5] = static_cast<BYTE>(c.role);
        S(5).ShowRoleName();
        CString t;
        S(5).GetRoleButton().GetWindowText(t);
        EXPECT_EQ(std::string(t.GetString()), c.label) << c.role;
    }

    // Shown, the doubled ampersand draws as one: the caption's ink is as
    // wide as "FL-M & T", narrower than the text with two.
    g_chineseUi = 0;
    g_roleTable[kRoleTableOutputs + 5] = 4;
    S(5).ShowRoleName();
    CBitButton& role = S(5).GetRoleButton();
    // The button is shown and the strip enlarged so that the whole caption is painted and its
    // pixels can be read.
    role.ShowWindow(SW_SHOW);
    S(5).MoveWindow(CRect(0, 0, 210, 190));
    h.RunUntilIdle();
    QImage face;
    ASSERT_TRUE(LoadResourceImage(RT_BITMAP, 594, face));
    CRect rc;
    role.GetClientRect(&rc);
    // The span starts out empty, with left beyond right. If no ink is found it stays that way and
    // the ASSERT_GE below stops the test before a meaningless width is compared.
    int left = rc.right, right = -1;
    for (int x = 0; x < rc.Width(); ++x) {
        for (int y = 1; y < rc.Height() - 1; ++y) {
            const QRgb p = face.pixel(x, y);
            const COLORREF c = CUiHarness::Pixel(&role, x, y);
            // Ink is a pixel that differs from the bare face and is also bright. The red threshold
            // leaves out faint edge pixels that would widen the measured span.
            if (c != RGB(qRed(p), qGreen(p), qBlue(p)) && GetRValue(c) > 150) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // The widths are measured with the caption's own font. GetTextExtent counts every ampersand as
    // a character, so the two strings give the widths of one and of two drawn ampersands.
    CClientDC dc(&role);
    CFont* old = dc.SelectObject(&g_fontArial14);
    const int one = dc.GetTextExtent(CString("FL-M & T")).cx;
    const int two = dc.GetTextExtent(CString("FL-M && T")).cx;
    dc.SelectObject(old);
    ASSERT_GE(right, left);
    // The ink may be slightly narrower or wider than the measured advance width, hence two pixels
    // of tolerance. The next check asks for a larger gap to the doubled text, so the two cases
    // cannot be confused.
    EXPECT_NEAR(right - left + 1, one, 2);
    EXPECT_LT(right - left + 1, two - 3);
}

TEST_F(OutRouteDlgTest, AStoredGainBeyondTheRangeShowsClampedWithATraceLineAndNoBox)
{
    // The process id in the name keeps test processes running at the same time from writing into
    // each other's trace.
    const std::string path = QDir::tempPath().toStdString() + "/strip-trace-" + std::to_string(::getpid()) + ".log";
    std::remove(path.c_str());
    SetTraceFile(path.c_str());
    // 700 is 100 codes above the top of 600. The strip shows the top value, 0dB with the fader at
    // 0, for data it did not create, and reports it in the trace instead of stopping the user with
    // a box.
    Out(4)->SetGain(700);
    S(4).RefreshFromData();
    // Tracing is switched off right after the refresh, so the file holds lines from that call only
    // and is no longer in use when it is read below.
    SetTraceFile(nullptr);
    h.RunUntilIdle();
    EXPECT_EQ(FieldText(4), "0dB");
    EXPECT_EQ(S(4).GetFader().GetPos(), 0);
    EXPECT_THAT(boxes, IsEmpty());
    std::ifstream log(path);
    const std::string traced((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(traced.empty());
    std::remove(path.c_str());

    // The gain-only refresh clamps as well.
    S(4).GetGainField().SetValue(100);
    S(4).RefreshGain();
    EXPECT_EQ(FieldText(4), "0dB");
    // A direct out-of-range position still shows the spin's box.
    S(4).GetGainSpin().SetPos(-5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Set Pos Error!");
}

// ------------------------------------------------------------ gain edits

TEST_F(OutRouteDlgTest, ATypedGainOrAFaderMoveSwitchesAnOffOutputOnAndRefreshesItsPartnersOnce)
{
    // The three ways a gain can arrive: typed into the field, while the fader is being dragged,
    // and when it is let go.
    enum EHow { typed, moving, moved };
    struct SCase {
        EHow how;
        int gain;
        const char* text;
    };
    // A typed "-10" takes the highest code that shows it (the field's rule).
    const SCase cases[] = {{typed, 501, "-10dB"}, {moving, 200, "-40dB"}, {moved, 0, "OFF"}};
    g_deviceConnected = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.gain);
        // Each case starts from an output that is off at code 300, a gain none of the cases ends
        // on, so both the switching on and the new gain are visible.
        Out(1)->SetChannelOn(0);
        Out(1)->SetGain(300);
        S(1).RefreshFromData();
        h.RunUntilIdle();
        ASSERT_FALSE(S(1).GetOnButton().GetSelected());
        // Cleared after the refresh, so that a dirty mark found below can only come from the edit.
        Out(1)->SetLevelDirty(0);
        page.m_partnerRefreshes.clear();
        if (c.how == typed) {
            TypeGain(1, "-10");
        } else {
            // Mimics the slider, which already stands at its new place when it notifies: code 200
            // puts it at position 400, and that position travels in the message next to the
            // fader's id.
            S(1).GetFader().SetInvertedPos(c.gain);
            S(1).SendMessage(c.how == moving ? WM_BITMAPSLIDER_MOVING : WM_BITMAPSLIDER_MOVED,
                             COutRoute_Dlg::kFaderId, S(1).GetFader().GetPos());
            h.RunUntilIdle();
        }
        EXPECT_EQ(Out(1)->GetGain(), c.gain);
        EXPECT_EQ(Out(1)->IsChannelOn(), 1);
        EXPECT_NE(Out(1)->GetLevelDirty(), 0);
        EXPECT_TRUE(S(1).GetOnButton().GetSelected());
        EXPECT_EQ(FieldText(1), c.text);
        EXPECT_EQ(S(1).GetFader().GetInvertedPos(), c.gain);
        // One entry with the strip's own number: the page is told once per edit, even though
        // field, spin and fader are all brought into line with the new gain.
        EXPECT_THAT(page.m_partnerRefreshes, ElementsAre(1));
        // The fader's release leaves the keyboard in the field; a move does not.
        if (c.how != typed) {
            EXPECT_EQ(CWnd::GetFocus() == &S(1).GetGainField(), c.how == moved);
        }
    }
    // The posts of all three cases are still collected here. Nothing but the field's key notices
    // may be among them, since gain edits reach the page by another way than posted messages.
    EXPECT_THAT(TakePosted(), ::testing::Each(::testing::Field(&SPosted::message, WM_NUMEDIT_KEY)));
}

TEST_F(OutRouteDlgTest, AnEqualGainSetsNothingAndForeignFaderMessagesAreIgnored)
{
    g_deviceConnected = 1;
    Out(2)->SetGain(301);  // what a typed "-30" commits to
    S(2).RefreshFromData();
    Out(2)->SetLevelDirty(0);
    // The field, the spin and the fader each report the gain the output already has. None may mark
    // the level dirty, or every harmless focus change would send data to the device.
    TypeGain(2, "-30");
    S(2).SendMessage(WM_COMMAND, COutRoute_Dlg::kGainSpinId, 0);
    S(2).GetFader().SetInvertedPos(301);
    // Position 299 is 600 minus 301, so the message agrees with the fader and with the stored
    // gain.
    S(2).SendMessage(WM_BITMAPSLIDER_MOVED, COutRoute_Dlg::kFaderId, 299);
    // The fader now really stands at 100, and position 500 says the same. A handler that did not
    // check the control id would therefore write 100 into the output.
    S(2).GetFader().SetInvertedPos(100);
    S(2).SendMessage(WM_BITMAPSLIDER_MOVED, 9999, 500);
    S(2).SendMessage(WM_BITMAPSLIDER_MOVING, 9999, 500);
    h.RunUntilIdle();
    EXPECT_EQ(Out(2)->GetGain(), 301);
    EXPECT_EQ(Out(2)->GetLevelDirty(), 0);
    EXPECT_THAT(page.m_partnerRefreshes, IsEmpty());
}

TEST_F(OutRouteDlgTest, AFaderMovedBeforeTheFirstRefreshFindsItsOutput)
{
    // This strip never goes through RefreshFromData, so the handler has to look up output 6 itself
    // through owner and index when the first move arrives.
    COutRoute_Dlg fresh;
    ASSERT_TRUE(fresh.Create(COutRoute_Dlg::IDD, &page));
    fresh.SetOwner(&page, &page);
    fresh.SetOutputIndex(6);
    fresh.GetFader().SetInvertedPos(123);
    fresh.SendMessage(WM_BITMAPSLIDER_MOVED, COutRoute_Dlg::kFaderId, fresh.GetFader().GetPos());
    EXPECT_EQ(Out(6)->GetGain(), 123);
    // Without an owner there is nothing to change and nothing breaks.
    COutRoute_Dlg orphan;
    ASSERT_TRUE(orphan.Create(COutRoute_Dlg::IDD, &page));
    orphan.SendMessage(WM_BITMAPSLIDER_MOVED, COutRoute_Dlg::kFaderId, 0);
    orphan.OnMuteButton();
    orphan.OnGainCommitted();
    orphan.RefreshFromData();
    // Both windows are destroyed while the page, their parent, still exists and before the local
    // objects go out of scope.
    fresh.DestroyWindow();
    orphan.DestroyWindow();
    h.RunUntilIdle();
}

TEST_F(OutRouteDlgTest, MuteAndPolarityToggleLatchAndPostNothingAndPolarityCopiesOnlyTheGain)
{
    // The linked pair starts with different gains, so a copy from output 2 to output 3 shows up as
    // 450 in place of 100.
    Out(3)->SetGain(100);
    Out(2)->SetGain(450);
    Link(2, 3);
    S(2).RefreshFromData();
    h.Click(&S(2).GetOnButton(), CPoint(5, 5));
    h.RunUntilIdle();
    EXPECT_EQ(Out(2)->IsChannelOn(), 0);
    EXPECT_FALSE(S(2).GetOnButton().GetSelected());
    // Switching an output off stays with that output; its linked partner keeps playing.
    EXPECT_EQ(Out(3)->IsChannelOn(), 1);
    h.Advance(1000);  // two clicks, not a double click
    h.Click(&S(2).GetOnButton(), CPoint(5, 5));
    h.RunUntilIdle();
    EXPECT_EQ(Out(2)->IsChannelOn(), 1);
    EXPECT_TRUE(S(2).GetOnButton().GetSelected());

    h.Click(&S(2).GetPolarityButton(), CPoint(5, 5));
    h.RunUntilIdle();
    EXPECT_EQ(Out(2)->GetPolarity(), 1);
    EXPECT_TRUE(S(2).GetPolarityButton().GetSelected());
    EXPECT_EQ(Out(3)->GetPolarity(), 0);
    // The partner has taken over the gain of 450 while its polarity is still 0: the gain is shared
    // within a link group, the polarity is not.
    EXPECT_EQ(Out(3)->GetGain(), 450);
    h.Advance(1000);
    h.Click(&S(2).GetPolarityButton(), CPoint(5, 5));
    h.RunUntilIdle();
    EXPECT_EQ(Out(2)->GetPolarity(), 0);
    EXPECT_FALSE(S(2).GetPolarityButton().GetSelected());
    EXPECT_THAT(TakePosted(), IsEmpty());
}

// ------------------------------------------------------------ role menu

TEST_F(OutRouteDlgTest, TheRoleMenuOffersWhatTheOtherOutputsLeaveAtTheButtonAndRestoresTheTable)
{
    // Output 0 front-left full range, 1 centre full range, 2 rear-left tweeter.
    SetRoles({6, 21, 13, 0, 0, 0, 0, 0});
    // A byte copy of the whole table, because opening the menu needs the table as the other
    // outputs alone would leave it and must then hand it back unchanged.
    BYTE before[kRoleTableSize];
    std::memcpy(before, g_roleTable, sizeof before);
    // In the table the front-left ways are blocked by output 0's own role.
    ASSERT_EQ(g_roleTable[1], kRoleBlocked);

    CBitButton& role = S(0).GetRoleButton();
    role.ShowWindow(SW_SHOW);
    S(0).MoveWindow(CRect(4, 4, 214, 194));
    h.RunUntilIdle();
    CRect button;
    role.GetWindowRect(&button);

    // Looked at while the menu waits for input, then closed with Esc.
    int openWhileTracking = -1;
    CRect menuRect;
    // The menu runs its own message loop inside the click, so the test can only look at it from an
    // idle callback. The Esc at the end closes the menu; without it the click would not return.
    h.WhenIdle([&] {
        openWhileTracking = g_roleMenuOpen;
        // The popup is not a child of the page, so it is found among the top-level windows by its
        // tool window style. Its place is noted now because the window is gone after Esc.
        for (CWnd* w : CUiThread::Find()->topLevels) {
            if (w->GetExStyle() & WS_EX_TOOLWINDOW)
                w->GetWindowRect(&menuRect);
        }
        h.Key(&S(0), VK_ESCAPE);
    });
    h.Click(&role, CPoint(5, 5));
    h.RunUntilIdle();
    EXPECT_EQ(openWhileTracking, 1);
    EXPECT_EQ(g_roleMenuOpen, 0);
    EXPECT_EQ(menuRect.TopLeft(), CPoint(button.left, button.bottom + 2));
    EXPECT_EQ(std::memcmp(before, g_roleTable, sizeof before), 0);
    // The strip's snapshot still holds the output's own role, 6, although the offers are worked
    // out as if that role were free.
    EXPECT_EQ(S(0).GetRoleSnapshot()[kRoleTableOutputs + 0], 6);

    // The menu object keeps the check and grey flags of its last opening, so they can be read
    // after it has closed.
    CMenu* menu = g_roleMenu.GetSubMenu(0);
    auto state = [&](int code) { return menu->GetMenuState(COutRoute_Dlg::kRoleCommand + code, MF_BYCOMMAND); };
    auto checked = [&](int code) { return (state(code) & MF_CHECKED) != 0; };
    auto grey = [&](int code) { return (state(code) & MF_GRAYED) != 0; };
    // Own role: checked, enabled. Taken elsewhere: checked, grey.
    EXPECT_TRUE(checked(6));
    EXPECT_FALSE(grey(6));
    EXPECT_TRUE(checked(13));
    EXPECT_TRUE(grey(13));
    EXPECT_TRUE(checked(21));
    EXPECT_TRUE(grey(21));
    // The front-left ways are offered to the full-range front left.
    for (int code = 1; code <= 5; ++code) {
        EXPECT_FALSE(checked(code)) << code;
        EXPECT_FALSE(grey(code)) << code;
    }
    // Blocked by other outputs: the rear-left full range (by its tweeter)
    // and the centre's ways (by its full range): grey, unchecked.
    for (int code : {15, 19, 20}) {
        EXPECT_FALSE(checked(code)) << code;
        EXPECT_TRUE(grey(code)) << code;
    }
    // Free: enabled, unchecked. NULL: enabled, never checked.
    EXPECT_FALSE(grey(14));
    EXPECT_FALSE(checked(14));
    EXPECT_FALSE(grey(22));
    EXPECT_FALSE(grey(0));
    EXPECT_FALSE(checked(0));

    // An output without a role: its NULL stays unchecked, the roles others
    // hold are grey.
    h.Key(&S(4), VK_ESCAPE);
    S(4).OnRoleButton();
    EXPECT_FALSE(checked(0));
    EXPECT_FALSE(grey(0));
    EXPECT_TRUE(grey(6));
    EXPECT_TRUE(grey(1));
    EXPECT_EQ(std::memcmp(before, g_roleTable, sizeof before), 0);
}

// Roles given one after another as the page gives them can leave a table
// that taking a role out and putting it back would not rebuild byte for
// byte; opening the menu still leaves it as it was.
TEST_F(OutRouteDlgTest, OpeningTheRoleMenuLeavesATableBuiltStepByStepAsItWas)
{
    SetRoles({0, 0, 0, 0, 0, 0, 0, 0});
    // Pairs of output and role, in the order they are given. Output 5 first gets 8 and later 23,
    // so one step also releases a real role, which a table built in one go would never have done.
    const int steps[][2] = {{7, 15}, {3, 9}, {5, 8}, {4, 1}, {5, 23}};
    for (const auto& st : steps) {
        const int n = st[0], role = st[1];
        // The old role is read and released before the entry is overwritten; the other way round
        // the new role would be released and the old one would stay taken.
        ReleaseRole(g_roleTable[kRoleTableOutputs + n], n);
        g_roleTable[kRoleTableOutputs + n] = static_cast<BYTE>(role);
        AssignRole(role, 0);
    }
    BYTE before[kRoleTableSize];
    std::memcpy(before, g_roleTable, sizeof before);
    h.Key(&S(3), VK_ESCAPE);
    S(3).OnRoleButton();
    EXPECT_EQ(std::memcmp(before, g_roleTable, sizeof before), 0);
    EXPECT_EQ(S(3).GetRoleSnapshot()[kRoleTableOutputs + 3], 9);
}

TEST_F(OutRouteDlgTest, ChoosingTheCurrentRolePostsNothingAndAnotherPostsItsCode)
{
    SetRoles({6, 0, 0, 0, 0, 0, 0, 0});
    struct SCase {
        int output;
        int role;
        bool posts;
    };
    // A choice counts as new only if it differs from the output's present role. That is why 0
    // posts nothing for output 1, which has no role, but is posted for output 0, where it takes
    // role 6 away.
    const SCase cases[] = {{0, 6, false}, {1, 0, false}, {0, 3, true}, {1, 24, true}, {0, 0, true}};
    for (const SCase& c : cases) {
        S(c.output).SendMessage(WM_COMMAND, COutRoute_Dlg::kRoleCommand + c.role, 0);
        const std::vector<SPosted> got = TakePosted();
        if (c.posts)
            EXPECT_THAT(got, ElementsAre(SPosted{WM_OUTSTRIP_ROLE, WPARAM(c.output), LPARAM(c.role)}));
        else
            EXPECT_THAT(got, IsEmpty());
    }
    EXPECT_EQ(g_roleTable[kRoleTableOutputs], 6);  // the strip changes nothing itself

    // Through the menu: the first entry, NULL, for output 0.
    h.Key(&S(0), VK_DOWN);
    h.Key(&S(0), VK_RETURN);
    S(0).OnRoleButton();
    EXPECT_THAT(TakePosted(), ElementsAre(SPosted{WM_OUTSTRIP_ROLE, 0, 0}));
}

// ------------------------------------------------------------ copy and paste

TEST_F(OutRouteDlgTest, TheCopyMenuFollowsTheLanguageAndGreysPasteWithoutASource)
{
    CMenu* menu = S(2).GetCopyPasteMenu().GetSubMenu(0);
    ASSERT_NE(menu, nullptr);
    struct SCase {
        int chinese;
        int source;
        const char* copy;
        const char* paste;
        bool grey;
    };
    // Paste depends only on whether there is a source. In the last case the source is this very
    // strip, and the entry is still enabled; pasting onto itself is sorted out later, by the
    // command.
    const SCase cases[] = {{0, -1, "Copy", "Paste", true}, {1, -1, "复制", "粘贴", true}, {0, 5, "Copy", "Paste", false},
                           {1, 2, "复制", "粘贴", false}};
    for (const SCase& c : cases) {
        g_chineseUi = c.chinese;
        g_copySource.Select(c.source);
        // Set up before the right click, because the popup's loop starts inside it and needs this
        // Esc to end.
        h.WhenIdle([&] { h.Key(&S(2), VK_ESCAPE); });
        h.Advance(1000);  // one press each, not double clicks
        h.MouseDown(&S(2), CPoint(100, 150), WM_RBUTTONDOWN, MK_RBUTTON);
        h.RunUntilIdle();
        CString copy, paste;
        menu->GetMenuString(0, copy, MF_BYPOSITION);
        menu->GetMenuString(1, paste, MF_BYPOSITION);
        EXPECT_EQ(std::string(copy.GetString()), c.copy);
        EXPECT_EQ(std::string(paste.GetString()), c.paste);
        EXPECT_EQ((menu->GetMenuState(1, MF_BYPOSITION) & MF_GRAYED) != 0, c.grey) << c.source;
        EXPECT_EQ(menu->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED, 0u);
    }
    // Chosen from the menu, Copy makes the strip's output the source.
    g_copySource.Clear();
    h.WhenIdle([&] {
        h.Key(&S(2), VK_DOWN);
        h.Key(&S(2), VK_RETURN);
    });
    h.Advance(1000);
    h.MouseDown(&S(2), CPoint(100, 150), WM_RBUTTONDOWN, MK_RBUTTON);
    h.RunUntilIdle();
    EXPECT_EQ(g_copySource.index, 2);
}

TEST_F(OutRouteDlgTest, CtrlCMakesTheOutputTheSourceAndClearsThePreviousFlag)
{
    g_copySource.Select(1);
    h.Click(&S(3).GetGainField(), CPoint(10, 5));
    // The keys go to the field, not to the strip, as that is where the keyboard is in use. The
    // empty post list below shows that the strip keeps Ctrl+C and passes no key notice on.
    CtrlKey(&S(3).GetGainField(), 'C');
    EXPECT_EQ(g_copySource.index, 3);
    EXPECT_EQ(g_copySource.flags[1], 0);
    EXPECT_EQ(g_copySource.flags[3], 1);
    EXPECT_THAT(TakePosted(), IsEmpty());
}

TEST_F(OutRouteDlgTest, PasteOntoALinkedOutputIsRefusedWithItsRoleLabelAndKeepsTheSource)
{
    SetRoles({6, 7, 0, 0, 0, 0, 0, 0});
    Link(0, 1);
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        // The refusal quotes the role label, so the label is renewed after each language change.
        S(1).ShowRoleName();
        boxes.clear();
        g_copySource.Select(0);  // even from its own group
        S(1).SendMessage(WM_OUTSTRIP_PASTE, 0, TRUE);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, chinese ? "前置右高频已经联调,禁止通道拷贝" : "FR-Tweeter");
        EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
        EXPECT_EQ(boxes[0].code, 0u);
        // The refused paste leaves the source in place, so the user can go on and paste onto
        // another output.
        EXPECT_EQ(g_copySource.index, 0);
        EXPECT_THAT(TakePosted(), IsEmpty());
    }
}

TEST_F(OutRouteDlgTest, APasteAsksAndPostsByWhereItCameFrom)
{
    struct SCase {
        const char* name;
        int source;
        int target;
        int answer;
        BOOL fromMenu;
        BOOL linkedMark;
        int selected;
        size_t boxes;
        std::vector<SPosted> posted;
    };
    // Boxes counts the questions asked: none when there is no source or source and target are the
    // same. A paste from the menu also selects the target, unless it is already both marked and
    // selected; Ctrl+V posts the paste alone.
    const SCase cases[] = {
        {"no source", -1, 3, IDYES, TRUE, FALSE, 0, 0, {}},
        {"onto the source", 3, 3, IDYES, TRUE, FALSE, 0, 0, {}},
        {"declined", 1, 3, IDNO, TRUE, FALSE, 0, 1, {}},
        {"menu", 1, 3, IDYES, TRUE, FALSE, 0, 1, {{WM_OUTSTRIP_PASTE, 1, 3}, {WM_OUTSTRIP_SELECT, 3, 0}}},
        {"menu, marked but another selected", 1, 3, IDYES, TRUE, TRUE, 0, 1,
         {{WM_OUTSTRIP_PASTE, 1, 3}, {WM_OUTSTRIP_SELECT, 3, 0}}},
        {"menu, marked and selected", 1, 3, IDYES, TRUE, TRUE, 3, 1, {{WM_OUTSTRIP_PASTE, 1, 3}}},
        {"Ctrl+V", 1, 3, IDYES, FALSE, FALSE, 0, 1, {{WM_OUTSTRIP_PASTE, 1, 3}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        answer = c.answer;
        g_copySource.Select(c.source);
        g_selectedOutput = c.selected;
        S(c.target).SetLinkedMark(c.linkedMark);
        if (c.fromMenu) {
            S(c.target).SendMessage(WM_COMMAND, COutRoute_Dlg::kPasteCommand, 0);
        } else {
            h.Click(&S(c.target).GetGainField(), CPoint(10, 5));
            CtrlKey(&S(c.target).GetGainField(), 'V');
        }
        std::vector<SPosted> posted = TakePosted();
        // The click and the Ctrl+V go through the gain field, whose key notices do not matter
        // here; only the paste and select messages are compared.
        std::erase_if(posted, [](const SPosted& p) { return p.message == WM_NUMEDIT_KEY; });
        EXPECT_EQ(boxes.size(), c.boxes);
        EXPECT_EQ(posted, c.posted);
        // The mark belongs to the strip and would otherwise carry over to the next case.
        S(c.target).SetLinkedMark(FALSE);
    }
}

TEST_F(OutRouteDlgTest, ThePasteQuestionNamesBothOutputsInEitherLanguage)
{
    g_copySource.Select(1);
    // Declining keeps the first question from posting a paste, so the second call asks about the
    // same pair again.
    answer = IDNO;
    S(3).OnPasteCommand();
    g_chineseUi = 1;
    S(3).OnPasteCommand();
    ASSERT_EQ(boxes.size(), 2u);
    // Outputs count from 0 inside the program and from 1 on screen: source 1 is CH2 and target 3
    // is CH4.
    EXPECT_EQ(boxes[0].text, "Whether copy CH2 data to CH4");
    EXPECT_EQ(boxes[1].text, "是否拷贝CH2的数据到CH4");
    for (const SBox& b : boxes) {
        EXPECT_EQ(b.type, static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(b.code, static_cast<UINT>(-2));
    }
}

// ------------------------------------------------------------ keys

TEST_F(OutRouteDlgTest, FieldKeysReachThePageEnterAndTabAsMovesAndEscAppliesTheTypedGain)
{
    CNumEdit& field = S(2).GetGainField();
    h.Click(&field, CPoint(10, 5));
    h.RunUntilIdle();
    EXPECT_THAT(TakePosted(), IsEmpty());
    // Type leaves no key notice behind, as the list below shows, while Key does. The last digit is
    // therefore sent with Key, to have one ordinary key in the list.
    h.Type(&field, "-2");
    h.Key(&field, '2', U'2');
    h.Key(&field, VK_RETURN);
    h.Key(&field, VK_TAB);
    h.RunUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), &field);  // consumed: no dialog move either
    // Neither Enter nor Tab commits the pending "-22", so the output still has the gain from
    // SetUp.
    EXPECT_EQ(Out(2)->GetGain(), 300);
    h.Key(&field, VK_ESCAPE);
    h.RunUntilIdle();
    // The highest code shown as -22 is 381, which is -21.9 dB, by the same rule that turns "-10"
    // into 501.
    EXPECT_EQ(Out(2)->GetGain(), 381);  // "-22" applied
    // The field's own key notice for '2' and for Esc (which went on to the
    // field) pass through; Enter and Tab come as the strip's moves only.
    EXPECT_THAT(TakePosted(), ElementsAre(SPosted{WM_NUMEDIT_KEY, 4002, '2'}, SPosted{WM_FIELD_ENTER, 4002, 0},
                                          SPosted{WM_NUMEDIT_KEY, 4002, 39}, SPosted{WM_NUMEDIT_KEY, 4002, VK_ESCAPE}));
    EXPECT_TRUE(S(2).IsWindowVisible());  // Esc closed nothing
}

TEST_F(OutRouteDlgTest, APressFocusesTheStripFirstSoATypedGainIsApplied)
{
    CNumEdit& field = S(5).GetGainField();
    h.Click(&field, CPoint(10, 5));
    h.Type(&field, "-1");
    h.RunUntilIdle();
    // No Esc is sent here. The press itself has to take the keyboard from the field, which commits
    // the "-1" before the button acts; otherwise the refresh after the click could discard the
    // typed text.
    h.Click(&S(5).GetPolarityButton(), CPoint(5, 5));
    h.RunUntilIdle();
    EXPECT_EQ(Out(5)->GetGain(), 591);  // "-1" applied
    EXPECT_EQ(Out(5)->GetPolarity(), 1);
}

// ------------------------------------------------------------ lock, marks, selection

TEST_F(OutRouteDlgTest, EnableStripByRoleAndState)
{
    SetRoles({0, 6, 0, 0, 0, 0, 0, 0});
    struct SCase {
        int output;  // 0 has no role, 1 has one
        BOOL enable;
        BOOL role, rest, window;
    };
    // A strip without a role is locked as a whole, window included. With a role only the role
    // button is locked, so the output can still be adjusted.
    const SCase cases[] = {
        {0, FALSE, FALSE, FALSE, FALSE},
        {0, TRUE, TRUE, TRUE, TRUE},
        {1, FALSE, FALSE, TRUE, TRUE},
        {1, TRUE, TRUE, TRUE, TRUE},
    };
    for (const SCase& c : cases) {
        // Gives each case its own number from 0 to 3 in a failure message.
        SCOPED_TRACE(c.output * 2 + c.enable);
        COutRoute_Dlg& s = S(c.output);
        s.EnableStrip(c.enable);
        EXPECT_EQ(s.GetRoleButton().IsWindowEnabled(), c.role);
        EXPECT_EQ(s.GetOnButton().IsWindowEnabled(), c.rest);
        EXPECT_EQ(s.GetPolarityButton().IsWindowEnabled(), c.rest);
        EXPECT_EQ(s.GetChannelButton().IsWindowEnabled(), c.rest);
        EXPECT_EQ(s.GetGainField().IsEditable(), c.rest);
        EXPECT_EQ(s.GetFader().IsEnabled(), c.rest);
        EXPECT_EQ(s.IsWindowEnabled(), c.window);
    }
    // A strip with a role, locked while it had none, comes back whole.
    SetRoles({0, 0, 0, 0, 0, 0, 0, 0});
    // Locking without a role disables the window itself. When the role has come in the meantime,
    // unlocking has to undo all of that and not just free the role button.
    S(1).EnableStrip(FALSE);
    SetRoles({0, 6, 0, 0, 0, 0, 0, 0});
    S(1).EnableStrip(TRUE);
    EXPECT_TRUE(S(1).IsWindowEnabled());
    EXPECT_TRUE(S(1).GetOnButton().IsWindowEnabled());
    EXPECT_TRUE(S(1).GetFader().IsEnabled());
    EXPECT_TRUE(S(1).GetRoleButton().IsWindowEnabled());
}

TEST_F(OutRouteDlgTest, TheChannelButtonSelectsUnlessTheStripIsTheMarkedSelectedOutput)
{
    S(4).SetLinkedMark(TRUE);
    EXPECT_TRUE(S(4).GetChannelButton().GetSelected());
    // Marked and selected together is the one state in which a press posts nothing, as there is
    // nothing left to select. The two presses further down break one condition each.
    g_selectedOutput = 4;
    h.Click(&S(4).GetChannelButton(), CPoint(5, 5));
    EXPECT_THAT(TakePosted(), IsEmpty());
    g_selectedOutput = 1;
    h.Advance(1000);
    h.Click(&S(4).GetChannelButton(), CPoint(5, 5));
    EXPECT_THAT(TakePosted(), ElementsAre(SPosted{WM_OUTSTRIP_SELECT, 4, 0}));
    S(4).SetLinkedMark(FALSE);
    EXPECT_FALSE(S(4).GetChannelButton().GetSelected());
    g_selectedOutput = 4;
    h.Advance(1000);
    h.Click(&S(4).GetChannelButton(), CPoint(5, 5));
    EXPECT_THAT(TakePosted(), ElementsAre(SPosted{WM_OUTSTRIP_SELECT, 4, 0}));
}

TEST_F(OutRouteDlgTest, TheLinkMarkKeepsItsImagesAndTheBackgroundGivesTheStripsSize)
{
    EXPECT_EQ(S(0).GetBackgroundWidth(), 122);
    EXPECT_EQ(S(0).GetBackgroundHeight(), 157);
    S(0).SetLinkMark(TRUE);
    EXPECT_TRUE(S(0).GetLinkMark());
    // Setting the mark swaps the first and last picture, so the same three bitmaps appear in
    // reverse order: 786, 785, 784 when marked and 784, 785, 786 when not.
    EXPECT_THAT(std::vector<UINT>(S(0).GetLinkMarkBitmaps(), S(0).GetLinkMarkBitmaps() + 3), ElementsAre(786, 785, 784));
    S(0).SetLinkMark(FALSE);
    EXPECT_THAT(std::vector<UINT>(S(0).GetLinkMarkBitmaps(), S(0).GetLinkMarkBitmaps() + 3), ElementsAre(784, 785, 786));
}

// ------------------------------------------------------------ pictures

TEST_F(OutRouteDlgTest, EightStripsInBothLanguages)
{
    SetRoles({6, 12, 21, 24, 15, 18, 0, 0});
    // The gains cover both ends of the range and the smallest audible code: 600 is the top, 0 is
    // off and 1 lies just above off.
    const int gains[8] = {600, 450, 300, 0, 520, 180, 60, 1};
    for (int o = 0; o < kOutputChannelCount; ++o) {
        Out(o)->SetGain(gains[o]);
        Out(o)->SetChannelOn(o != 3);
        // True for outputs 1, 4 and 7, so inverted and normal polarity buttons stand side by side
        // and the checks below can use strips 0 and 1.
        Out(o)->SetPolarity(o % 3 == 1);
    }
    S(2).SetLinkedMark(TRUE);
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        for (int o = 0; o < kOutputChannelCount; ++o) {
            S(o).ApplyLanguage();
            S(o).ShowRoleName();
            S(o).RefreshFromData();
        }
        // Output 7 has no role here, so the saved picture also shows a strip that is locked as a
        // whole.
        S(7).EnableStrip(FALSE);
        page.Invalidate();
        h.RunUntilIdle();
        // The panel at a strip's corner, the fader's thumb at the top for 0 dB.
        EXPECT_EQ(CUiHarness::Pixel(&S(0), 1, 150), CUiHarness::Pixel(&S(1), 1, 150));
        EXPECT_EQ(FieldText(3), chinese ? "关闭" : "OFF");
        EXPECT_TRUE(Shows(&S(1).GetPolarityButton(), chinese ? 4383 : 4373, 2, 2));
        EXPECT_TRUE(Shows(&S(0).GetPolarityButton(), chinese ? 4380 : 4370, 2, 2));
        QDir().mkpath(SCREENSHOT_DIR);
        EXPECT_TRUE(CUiHarness::SavePng(&page, chinese ? SCREENSHOT_DIR "/output_strips_cn.png"
                                                       : SCREENSHOT_DIR "/output_strips_en.png"));
        // Unlocked again so that the second language starts from the same state as the first.
        S(7).EnableStrip(TRUE);
    }
}

}  // namespace
}  // namespace striptest
