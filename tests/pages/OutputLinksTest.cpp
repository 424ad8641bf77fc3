// The output page's pair links, partner marks, strip lock, master volume,
// polarity and keys headless, beside the main view's engine (linked, no
// worker: what the page sends stays queued to be read); and the two link
// questions on their own.
#include <gmock/gmock.h>

#include <QDir>
#include <array>
#include <string>
#include <vector>

#include "OutputPage.h"
#include "controls/LinkDlgs.h"
#include "link/SendDataQueue.h"
#include "model/FrameBuilders.h"
#include "model/KTV_Data.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/SpeakerGroups.h"
#include "pages/MasterVolume.h"
#include "pages/OutRoute_Dlg.h"
#include "pages/OutputRoleWidgets.h"
#include "platform/ui/AfxMessageBox.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"

namespace outputpage {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// System item 5: the master word, then the master switch at byte 6.
constexpr int kMasterWordAt = kSysMasterBlock;
// Kept as an offset from kSysMasterBlock, so it moves along with the word if the block does.
constexpr int kMasterOnAt = kSysMasterBlock + 6;

// A null window gives an empty string and is not dereferenced, so the result of GetDlgItem can be
// passed in unchecked.
CString TextOf(CWnd* w)
{
    CString s;
    if (w)
        w->GetWindowText(s);
    return s;
}

// A null window reads as unchecked. The state comes from BM_GETCHECK, so it is what the control
// holds and not what the dialog's member says.
BOOL Checked(CWnd* w)
{
    return w && w->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// ---------------------------------------------------------------- questions

class LinkDialogsTest : public ::testing::Test {
protected:
    // Each test starts in English; those that need Chinese set the flag before they construct the
    // dialog.
    void SetUp() override
    {
        InstallResources();
        g_chineseUi = 0;
        QDir().mkpath(SCREENSHOT_DIR);
    }
    // The language flag is a global, so a test that ends in Chinese would otherwise hand it on to
    // whatever runs next.
    void TearDown() override { g_chineseUi = 0; }

    // Clicks the middle of the client area, in the control's own coordinates, so the dialog reacts
    // to a press and no handler is called directly.
    void Press(CWnd* w)
    {
        CRect rc;
        w->GetClientRect(&rc);
        ui.Click(w, rc.CenterPoint());
    }

    CUiHarness ui;
};

// Every case opens a fresh dialog, reads it from inside its modal loop, cancels it and compares
// afterwards. The trailing blanks in the expected texts count, since the comparison is exact.
TEST_F(LinkDialogsTest, PairQuestionTextsByPairKindAndLanguage)
{
    // One row holds the input (pair kind and language) and the three texts that depend on the
    // kind. Prompt, OK and Cancel depend on the language alone and are checked without a column.
    struct SCase {
        int kind;
        int chinese;
        const char* first;
        const char* second;
        const char* caption;
    };
    const SCase cases[] = {
        {0, 0, "Front Left be applied?", "Front Right be applied? ", "Grouping of Front channel"},
        {1, 0, "Rear Left be applied? ", "Rear Right be applied? ", "Grouping of Rear channel"},
        {2, 0, "Left Sub be applied? ", "Right Sub be applied? ", "Grouping of Sub channel"},
        {0, 1, "以 前左 为基准?", "以 前右 为基准? ", "前声场联调"},
        {1, 1, "以 后左 为基准? ", "以 后右 为基准? ", "后声场联调"},
        {2, 1, "以 左超低 为基准? ", "以 右超低 为基准? ", "低音联调"},
        // A kind the page never gives keeps the template's texts.
        {3, 0, "", "", "Link"},
        {3, 1, "", "", "Link"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.chinese ? " cn" : " en"));
        g_chineseUi = c.chinese;
        CCH_Link_Dlg dlg;
        // The kind has to be set before DoModal, because the texts are already in place when the
        // idle action reads them.
        dlg.m_nPairKind = c.kind;
        CString caption, prompt, first, second, ok, cancel;
        // Both flags start as the opposite of what is expected, so an idle action that did not run
        // fails the test. CLR_INVALID does the same for the dot's colour.
        bool firstChecked = false, secondChecked = true;
        COLORREF dot = CLR_INVALID;
        // Queued before DoModal, which does not return until the dialog closes: the action runs
        // inside the modal loop. It captures locals by reference, and they outlive that call.
        ui.WhenIdle([&] {
            dlg.GetWindowText(caption);
            prompt = TextOf(dlg.GetDlgItem(CCH_Link_Dlg::kPrompt));
            first = TextOf(dlg.GetDlgItem(CCH_Link_Dlg::kFirstChoice));
            second = TextOf(dlg.GetDlgItem(CCH_Link_Dlg::kSecondChoice));
            ok = TextOf(dlg.GetDlgItem(IDOK));
            cancel = TextOf(dlg.GetDlgItem(IDCANCEL));
            firstChecked = Checked(dlg.GetDlgItem(CCH_Link_Dlg::kFirstChoice));
            // The checked radio is drawn, dot and all (the dialog's first
            // paint must not cover the control that took the focus).
            CWnd* radio = dlg.GetDlgItem(CCH_Link_Dlg::kFirstChoice);
            CRect rr;
            radio->GetClientRect(&rr);
            // Samples six pixels in from the left at half height, inside the dot; a client height
            // of 16 would give the point (6, 8). Black is expected there.
            dot = CUiHarness::Pixel(radio, 6, rr.Height() / 2);
            secondChecked = Checked(dlg.GetDlgItem(CCH_Link_Dlg::kSecondChoice));
            // One pair kind is enough for the pictures, one per language. UpdateWindow paints what
            // is still pending before the picture is taken.
            if (c.kind == 1) {
                dlg.UpdateWindow();
                CUiHarness::SavePng(&dlg, c.chinese ? SCREENSHOT_DIR "/pair_link_question_cn.png"
                                                    : SCREENSHOT_DIR "/pair_link_question_en.png");
            }
            // Must come last in the action: it ends the dialog, and the controls read above are
            // gone once DoModal returns.
            Press(dlg.GetDlgItem(IDCANCEL));
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_FALSE(ui.Stalled());
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(prompt, c.chinese ? "选择哪个通道为基准?" : "Which channel data should be applied? ");
        EXPECT_EQ(ok, c.chinese ? "确定" : "OK");
        EXPECT_EQ(cancel, c.chinese ? "取消" : "Cancel");
        EXPECT_TRUE(firstChecked);
        EXPECT_FALSE(secondChecked);
        EXPECT_EQ(dot, RGB(0, 0, 0));
    }
}

// The three blocks differ in what is pressed before the dialog closes. Each has its own dialog, so
// no choice carries over from one to the next.
TEST_F(LinkDialogsTest, PairQuestionAnswersAtOnceAndItsMemberFollowsEachClick)
{
    // The rear pair in English, OK straight away: the left output.
    {
        CCH_Link_Dlg dlg;
        dlg.m_nPairKind = 1;
        dlg.m_nChoice = 0;
        ui.WhenIdle([&] { Press(dlg.GetDlgItem(IDOK)); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nChoice, 0);
    }
    // The second choice, then OK: 1.
    {
        CCH_Link_Dlg dlg;
        // Two idle actions, run in the order they were queued: the choice is made first and OK
        // closes the dialog after it. The other way round the dialog would close with the first
        // choice.
        ui.WhenIdle([&] { Press(dlg.GetDlgItem(CCH_Link_Dlg::kSecondChoice)); });
        ui.WhenIdle([&] { Press(dlg.GetDlgItem(IDOK)); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nChoice, 1);
    }
    // The second choice, then Cancel: the member already holds 1, and the
    // answer is Cancel, so a caller reads nothing.
    {
        CCH_Link_Dlg dlg;
        // No choice has the value -1, so reading 1 later proves that the second action ran and saw
        // the member while the dialog was still open.
        int afterClick = -1;
        ui.WhenIdle([&] { Press(dlg.GetDlgItem(CCH_Link_Dlg::kSecondChoice)); });
        ui.WhenIdle([&] {
            afterClick = dlg.m_nChoice;
            Press(dlg.GetDlgItem(IDCANCEL));
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(afterClick, 1);
        EXPECT_EQ(dlg.m_nChoice, 1);
    }
    EXPECT_FALSE(ui.Stalled());
}

// The same scheme as for the pair question, but with the controls reached through the dialog's
// members. Both languages answer right to left, the choice that is not preset, so a result of 1
// must come from the click.
TEST_F(LinkDialogsTest, DirectionQuestionCaptionTextsAndAnswerInBothLanguages)
{
    for (int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        g_chineseUi = chinese;
        CAll_Link_Dlg dlg;
        CString caption, prompt, left, right, ok;
        bool leftChecked = false;
        ui.WhenIdle([&] {
            dlg.GetWindowText(caption);
            prompt = TextOf(&dlg.m_staticPrompt);
            left = TextOf(&dlg.m_radioLeftToRight);
            right = TextOf(&dlg.m_radioRightToLeft);
            ok = TextOf(dlg.GetDlgItem(IDOK));
            // Read before the click further down in this action, so it is the preset choice that
            // is checked here.
            leftChecked = Checked(&dlg.m_radioLeftToRight);
            dlg.UpdateWindow();
            CUiHarness::SavePng(&dlg, chinese ? SCREENSHOT_DIR "/direction_link_question_cn.png"
                                              : SCREENSHOT_DIR "/direction_link_question_en.png");
            Press(&dlg.m_radioRightToLeft);
        });
        // OK has an idle step of its own, after the click on the second radio has been handled.
        ui.WhenIdle([&] { Press(dlg.GetDlgItem(IDOK)); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_FALSE(ui.Stalled());
        EXPECT_EQ(dlg.m_nDirection, 1);
        EXPECT_TRUE(leftChecked);
        if (chinese) {
            EXPECT_EQ(caption, "提示");
            // Two lines, broken after the comma.
            EXPECT_EQ(prompt, "联调前需要同步左右通道的数据,\n请选择同步方式");
            EXPECT_EQ(left, "从左复制到右");
            EXPECT_EQ(right, "从右复制到左");
            EXPECT_EQ(ok, "确定");
        } else {
            EXPECT_EQ(caption, "Prompting");
            EXPECT_EQ(prompt, "Need to synchronize the data transfer, \nplease select sync mode");
            EXPECT_EQ(left, "Copy from left to right");
            EXPECT_EQ(right, "Copy from right to left ");
            EXPECT_EQ(ok, "OK");
        }
    }
}

// ---------------------------------------------------------------- the page

class OutputLinksTest : public ::testing::Test {
protected:
    // Order matters: the globals are reset before the document and windows are built on them, and
    // the message box handler is in place before the application starts. The view and the page get
    // the same model, so a change made through one is seen by the other.
    void SetUp() override
    {
        InstallResources();
        ResetParameterImage();
        ResetPageGlobals();
        g_firstDataPending = 0;
        // Records the text and answers OK, so a message box cannot hold up a test. Tests that
        // expect no box check that the list is empty.
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
        app.InitApplication();
        g_deviceConnected = 0;
        doc = std::make_unique<CQE305Doc>();
        ASSERT_TRUE(beside.Build(app, doc->GetModel()));
        view = beside.view;
        // Counts the requests to show the level page. The fixture's address is the key under which
        // TearDown removes the filter again.
        view->AddMessageFilter(this, [this](UINT message, WPARAM, LPARAM, LRESULT*) {
            if (message == CQE305View::kShowLevelPage)
                ++levelPagePosts;
            return FALSE;
        });
        ASSERT_TRUE(host.Build(doc->GetModel()));
        beside.Attach(P());
        // The page queues frames while this flag is set; the test for the disconnected case clears
        // it and finds the queue empty.
        view->m_link.m_worker.m_bLinkRunning = 1;
        h.RunUntilIdle();
        QDir().mkpath(SCREENSHOT_DIR);
    }
    // Takes things down in reverse: the filter first, since it captures this fixture, then the
    // page and the view, and the document after both, because they work on its model. The globals
    // follow, so that the next test does not inherit links, a lock or a pending mark.
    void TearDown() override
    {
        view->RemoveMessageFilter(this);
        beside.Detach();
        host.Destroy();
        beside.Destroy(app);
        h.RunUntilIdle();
        doc.reset();
        ResetPageGlobals();
        g_speakerGroups.Reset();
        g_firstDataPending = 0;
        g_outputLinkOn = 0;
        g_systemItem5Pending = 0;
        // The handler installed in SetUp captures this fixture, which is about to be destroyed, so
        // it must not stay in place.
        AfxSetMessageBoxHandler(m_previousBox);
    }

    COutputDlg& P() { return host.page; }
    CKTV_OutData* Out(int n) { return doc->GetModel()->GetOutputChannel(n); }
    // Tests the window's own style bit. IsWindowVisible would also need every parent to be
    // visible.
    static bool Shown(CWnd& w) { return (w.GetStyle() & WS_VISIBLE) != 0; }
    // Goes from a role to its button on the speaker layout: the control id less 4600 is the index,
    // so an id of 4607 would give button 7.
    CBtnPng& RoleButton(int role)
    {
        return P().ChannelButton(static_cast<int>(OutputRoleWidgets(role).channelButton - 4600));
    }
    // The position in the list is the output and the value its role, 0 for none: {0, 0, 7, 9, ...}
    // gives output 2 role 7 and output 3 role 9. Callers give eight values, one per output.
    void Roles(std::initializer_list<int> roles)
    {
        ResetRoleTable();
        int o = 0;
        for (int r : roles) {
            // The role goes into the role table and into the system settings, so the two agree
            // before it is applied.
            g_roleTable[kRoleTableOutputs + o] = static_cast<BYTE>(r);
            g_systemSettings[kSysOutputRoles + o] = static_cast<BYTE>(r);
            ++o;
        }
        // Roles are applied first, the speaker groups are built from them, and the page is
        // refreshed last so that it shows the result.
        ApplyOutputRoles();
        g_speakerGroups.Build();
        P().RefreshAll();
        h.RunUntilIdle();
    }
    void Click(CWnd& w)
    {
        // Time moves on before each click, so that two presses of the same key, as in the polarity
        // test, stand apart.
        h.Advance(1000);
        CRect rc;
        w.GetClientRect(&rc);
        h.Click(&w, rc.CenterPoint());
        h.RunUntilIdle();
    }
    // The next modal question gets this answer: 0 or 1 for a choice then
    // OK, -1 for Cancel.
    void AnswerPairQuestion(int answer, int* kindSeen = nullptr)
    {
        // Has to be called before the press that opens the question, because that press blocks
        // until the question is closed. If another window is active, the cast gives null and the
        // assertion ends the action.
        h.WhenIdle([this, answer, kindSeen] {
            auto* dlg = dynamic_cast<CCH_Link_Dlg*>(CWnd::GetActiveWindow());
            ASSERT_NE(dlg, nullptr);
            if (kindSeen)
                *kindSeen = dlg->m_nPairKind;
            const auto press = [this](CWnd* w) {
                CRect rc;
                w->GetClientRect(&rc);
                h.Click(w, rc.CenterPoint());
            };
            // An answer of 0 clicks the first choice although it is preset, and -1 touches neither
            // choice before Cancel.
            if (answer == 1)
                press(dlg->GetDlgItem(CCH_Link_Dlg::kSecondChoice));
            if (answer == 0)
                press(dlg->GetDlgItem(CCH_Link_Dlg::kFirstChoice));
            press(dlg->GetDlgItem(answer < 0 ? IDCANCEL : IDOK));
        });
    }
    // The queued frames, head first: block, channel or item.
    std::vector<std::array<int, 2>> Frames()
    {
        std::vector<std::array<int, 2>> out;
        // Taking the frames empties the queue, so a bare call to Frames() throws away what earlier
        // steps sent. Of each frame the first two bytes are kept: the block of output 3 reads
        // {kBlockOutput, 3}.
        for (const auto& f : beside.TakeFrames())
            out.push_back({f[0], f[1]});
        return out;
    }
    // Distinct settings per output, all differing in what a link copies.
    void DistinctOutputs()
    {
        // Output 3 gets gain 330, threshold 103 and band position 153. A value found on another
        // output therefore tells which output it was copied from.
        CModelLock lock;
        for (int o = 0; o < kOutputChannelCount; ++o) {
            Out(o)->SetGain(300 + 10 * o);
            Out(o)->SetLimiterThreshold(100 + o);
            Out(o)->GetBand(1)->SetGainPos(150 + o);
        }
    }
    bool SameLinkedSettings(int a, int b)
    {
        // Compares the three settings that DistinctOutputs makes different, so equality means that
        // a copy took place, though not in which direction.
        CModelLock lock;
        return Out(a)->GetGain() == Out(b)->GetGain() &&
               Out(a)->GetLimiterThreshold() == Out(b)->GetLimiterThreshold() &&
               Out(a)->GetBand(1)->GetGainPos() == Out(b)->GetBand(1)->GetGainPos();
    }
    // Copies the global table so that it can be compared as a whole. Entry i holds the output
    // whose group i is in; an output that is not linked holds its own number.
    std::array<int, 8> Groups() const
    {
        std::array<int, 8> g{};
        for (int i = 0; i < 8; ++i)
            g[i] = g_outputLinkGroup[i];
        return g;
    }

    CUiHarness h;
    CQE305App app;
    CViewBeside beside;
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
    CPageHost host;
    // The texts of the message boxes raised since SetUp, in order.
    std::vector<std::string> boxes;
    int levelPagePosts = 0;

private:
    MessageBoxHandler m_previousBox;
};

// Runs 18 cases: three pairs, three answers, and the selection inside or outside the pair.
TEST_F(OutputLinksTest, PairLinkByPairAnswerAndSelection)
{
    const std::array<int, 8> own{0, 1, 2, 3, 4, 5, 6, 7};
    for (int first : {0, 2, 4}) {
        for (int answer : {0, 1, -1}) {
            for (bool selectedInPair : {true, false}) {
                SCOPED_TRACE("pair " + std::to_string(first) + " answer " + std::to_string(answer) +
                             (selectedInPair ? " selected in pair" : " selected elsewhere"));
                for (int i = 0; i < 8; ++i)
                    g_outputLinkGroup[i] = i;
                // Group table and buttons are both put back to unlinked. A pair left linked by the
                // previous case would be unlinked by the press, without a question, and the queued
                // answer would find none.
                P().ReleasePairLinkButtons();
                DistinctOutputs();
                // Inside the pair the second output is selected. Outside it is the first of the
                // next pair: 0 gives 2, 2 gives 4, and 4 wraps round to 0.
                const int selected = selectedInPair ? first + 1 : (first + 2) % 6;
                P().SelectOutput(selected);
                h.RunUntilIdle();
                // Drops whatever the selection queued, so that the exact lists below hold the
                // link's own frames.
                Frames();
                {
                    CModelLock lock;
                    // The master is on beforehand, so that putting the switch back can be told
                    // from leaving it muted.
                    g_systemSettings[kMasterOnAt] = 1;
                }
                int kind = -1;
                AnswerPairQuestion(answer, &kind);
                P().OnPairLinkButton(first);
                h.RunUntilIdle();
                EXPECT_FALSE(h.Stalled());
                // The first outputs 0, 2 and 4 are asked about as pair kinds 0, 1 and 2.
                EXPECT_EQ(kind, first / 2);
                CBitButton& button = P().PairLinkButton(first);
                // Cancel leaves no trace: button, groups, settings and queue are as before the
                // press.
                if (answer < 0) {
                    EXPECT_FALSE(button.GetSelected());
                    EXPECT_EQ(Groups(), own);
                    EXPECT_FALSE(SameLinkedSettings(first, first + 1));
                    EXPECT_THAT(Frames(), IsEmpty());
                    continue;
                }
                // For the pair starting at 2, answer 0 makes 2 the reference and 3 the follower,
                // and answer 1 swaps them. The follower's group entry then holds the reference:
                // for answer 1, entry 2 becomes 3.
                const int reference = first + answer, follower = first + 1 - answer;
                EXPECT_TRUE(button.GetSelected());
                std::array<int, 8> want = own;
                want[follower] = reference;
                EXPECT_EQ(Groups(), want);
                EXPECT_TRUE(SameLinkedSettings(reference, follower));
                {
                    CModelLock lock;
                    // Equal settings alone would also pass if the copy had gone the wrong way. The
                    // reference must still have its own gain, 330 for output 3.
                    EXPECT_EQ(Out(reference)->GetGain(), 300 + 10 * reference) << "the reference is not copied";
                }
                // Mute, the follower's block, the master switch put back.
                EXPECT_THAT(Frames(), ElementsAre(std::array<int, 2>{kBlockSystem, kSysItemMasterBlock},
                                                  std::array<int, 2>{kBlockOutput, follower},
                                                  std::array<int, 2>{kBlockSystem, kSysItemMasterBlock}));
                EXPECT_EQ(g_systemSettings[kMasterOnAt], 1);
                // The pair's select buttons latch only when the selection is in it.
                EXPECT_EQ(P().Strip(first).GetChannelButton().GetSelected(), selectedInPair);
                EXPECT_EQ(P().Strip(first + 1).GetChannelButton().GetSelected(), selectedInPair);
            }
        }
    }
    EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(OutputLinksTest, UnlinkingRestoresOwnGroupsClearsPartnerLooksAndSendsNothing)
{
    DistinctOutputs();
    // With answer 1 the selected output 2 is the follower and joins the group of 3, so output 3 is
    // the partner that gets the mark.
    P().SelectOutput(2);
    AnswerPairQuestion(1);
    P().OnPairLinkButton(2);
    h.RunUntilIdle();
    ASSERT_EQ(g_outputLinkGroup[2], 3);
    ASSERT_TRUE(P().Strip(3).GetLinkedMark()) << "the partner of the selected output";
    QDir().mkpath(SCREENSHOT_DIR);
    P().UpdateWindow();
    CUiHarness::SavePng(&P(), SCREENSHOT_DIR "/output_page_linked_rear_pair.png");
    // Drops the frames of the linking, so that the empty queue below speaks for the unlinking
    // alone.
    Frames();

    // Unlinking asks nothing: a question would find no answer queued.
    bool asked = false;
    // A modal question would be the active window at this point, in place of the page's top
    // window.
    h.WhenIdle([&] { asked = CWnd::GetActiveWindow() != &host.Top(); });
    P().OnPairLinkButton(2);
    h.RunUntilIdle();
    EXPECT_FALSE(asked);
    EXPECT_EQ(Groups(), (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(P().PairLinkButton(2).GetSelected());
    // The selected output keeps its look, its former partner loses it.
    EXPECT_FALSE(P().Strip(3).GetLinkedMark());
    EXPECT_THAT(Frames(), IsEmpty());
    EXPECT_TRUE(SameLinkedSettings(2, 3)) << "the copy stays";
}

// The copy and the group do not depend on the connection; just the sending does. The second half
// repeats links that change nothing.
TEST_F(OutputLinksTest, LinkingWhileDisconnectedCopiesButQueuesNothingAndOwnGroupDoesNothing)
{
    DistinctOutputs();
    view->m_link.m_worker.m_bLinkRunning = 0;
    AnswerPairQuestion(0);
    P().OnPairLinkButton(4);
    h.RunUntilIdle();
    EXPECT_EQ(g_outputLinkGroup[5], 4);
    EXPECT_TRUE(SameLinkedSettings(4, 5));
    EXPECT_THAT(Frames(), IsEmpty());

    // Sending is possible again, so an empty queue below means that LinkOutputTo had nothing to
    // do, not that the connection was down.
    view->m_link.m_worker.m_bLinkRunning = 1;
    {
        CModelLock lock;
        // Output 4 has gain 340, so a second copy would overwrite this 123.
        Out(5)->SetGain(123);
    }
    P().LinkOutputTo(4, 5);  // already there
    P().LinkOutputTo(1, 1);  // its own
    h.RunUntilIdle();
    EXPECT_THAT(Frames(), IsEmpty());
    CModelLock lock;
    EXPECT_EQ(Out(5)->GetGain(), 123);
    // 310 is the gain DistinctOutputs gave output 1.
    EXPECT_EQ(Out(1)->GetGain(), 310);
}

TEST_F(OutputLinksTest, PartnerMarksFollowTheSelection)
{
    // Outputs 2 and 3 have roles 7 and 9, which is why those two layout buttons are checked below.
    // Answer 0 then puts output 3 into the group of 2.
    Roles({1, 3, 7, 9, 22, 23, 0, 0});
    AnswerPairQuestion(0);
    P().OnPairLinkButton(2);
    h.RunUntilIdle();
    ASSERT_EQ(g_outputLinkGroup[3], 2);

    P().SelectOutput(2);
    h.RunUntilIdle();
    // The linked mark is checked on the partner, the link mark on both members of the pair.
    EXPECT_TRUE(P().Strip(3).GetLinkedMark());
    EXPECT_TRUE(P().Strip(2).GetLinkMark());
    EXPECT_TRUE(P().Strip(3).GetLinkMark());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Shown(P().LinkMarkPicture(i))) << i;
    EXPECT_TRUE(RoleButton(9).GetSelected()) << "the partner's place on the speaker layout";
    EXPECT_TRUE(RoleButton(7).GetSelected()) << "the selected output's own";

    // An output without partners: nothing marked.
    P().SelectOutput(0);
    // Outputs 2 and 3 are still linked. The marks go because the selection has left their group,
    // not because the link has ended.
    h.RunUntilIdle();
    EXPECT_FALSE(P().Strip(3).GetLinkedMark());
    EXPECT_FALSE(P().Strip(2).GetLinkMark());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Shown(P().LinkMarkPicture(i))) << i;
    EXPECT_FALSE(RoleButton(9).GetSelected());
    EXPECT_FALSE(RoleButton(7).GetSelected());
    EXPECT_TRUE(RoleButton(1).GetSelected());
}

TEST_F(OutputLinksTest, StripLockHoldsTheStripsUntilTheRolesAreKnown)
{
    // Outputs 2 and 3 have a role, the other six none. The selection starts on output 0, which has
    // none, so that its move can be seen.
    Roles({0, 0, 7, 9, 0, 0, 0, 0});
    P().SelectOutput(0);
    // The flag alone changes nothing on the page; UpdateOutputBlocks reads it and locks or frees
    // the strips.
    g_firstDataPending = 1;
    P().UpdateOutputBlocks();
    h.RunUntilIdle();
    for (int o = 0; o < 8; ++o) {
        SCOPED_TRACE(o);
        const bool role = o == 2 || o == 3;
        // A strip with a role keeps its levels; only its role is locked.
        EXPECT_EQ(P().Strip(o).IsWindowEnabled() != 0, role);
        EXPECT_EQ((P().Strip(o).GetGainField().GetStyle() & ES_READONLY) == 0, role);
        EXPECT_FALSE(P().Strip(o).GetRoleButton().IsWindowEnabled());
    }
    EXPECT_EQ(g_selectedOutput, 2) << "the first output with a role";

    // The lock ends: strips enabled, every link reset, the pair keys released.
    g_outputLinkGroup[3] = 2;
    // The link is set up by hand, without the question. The button of pair 0 is latched below
    // although that pair is not linked, to show that all three are released.
    g_outputLinkOn = 1;
    P().PairLinkButton(2).SetSelected(TRUE);
    P().PairLinkButton(0).SetSelected(TRUE);
    g_firstDataPending = 0;
    P().UpdateOutputBlocks();
    h.RunUntilIdle();
    for (int o = 0; o < 6; ++o) {
        EXPECT_TRUE(P().Strip(o).IsWindowEnabled()) << o;
        EXPECT_FALSE(P().Strip(o).GetGainField().GetStyle() & ES_READONLY) << o;
        EXPECT_TRUE(P().Strip(o).GetRoleButton().IsWindowEnabled()) << o;
    }
    EXPECT_EQ(Groups(), (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(g_outputLinkOn, 0);
    for (int first : {0, 2, 4})
        EXPECT_FALSE(P().PairLinkButton(first).GetSelected()) << first;
}

// Each case brings the page to a known lock state, then asks for the unlock. In the second case
// output 3 has role 5, so the flag stays 1, the role button of strip 0 stays disabled and the
// selection has moved to 3.
TEST_F(OutputLinksTest, AFileLoadUnlocksTheStripsOnlyWhenNoOutputHasARole)
{
    struct SCase {
        const char* name;
        int pending;
        std::vector<int> roles;
        int pendingAfter;
        bool roleButtonEnabled;
    };
    const SCase cases[] = {
        {"not locked", 0, {0, 0, 0, 0, 0, 0, 0, 0}, 0, true},
        {"a role: stays locked", 1, {0, 0, 0, 5, 0, 0, 0, 0}, 1, false},
        {"no role: unlocked", 1, {0, 0, 0, 0, 0, 0, 0, 0}, 0, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRoleTable();
        for (int o = 0; o < 8; ++o) {
            g_roleTable[kRoleTableOutputs + o] = static_cast<BYTE>(c.roles[o]);
            g_systemSettings[kSysOutputRoles + o] = static_cast<BYTE>(c.roles[o]);
        }
        ApplyOutputRoles();
        P().SelectOutput(0);
        // An update without the lock comes first, so that a case does not start from the locked
        // strips the previous one left.
        g_firstDataPending = 0;
        P().UpdateOutputBlocks();
        g_firstDataPending = c.pending;
        if (c.pending)
            P().UpdateOutputBlocks();
        P().UnlockStripsIfNoRoles();
        h.RunUntilIdle();
        EXPECT_EQ(g_firstDataPending, c.pendingAfter);
        EXPECT_EQ(P().Strip(0).GetRoleButton().IsWindowEnabled() != 0, c.roleButtonEnabled);
        if (c.pendingAfter) {
            EXPECT_EQ(g_selectedOutput, 3);
        }
    }
}

TEST_F(OutputLinksTest, MasterFaderFieldStepsAndSwitch)
{
    {
        CModelLock lock;
        g_systemSettings[kMasterOnAt] = 0;
    }
    StoreMasterOn(FALSE);
    BOOL switchedOn = FALSE;
    // Storing a level can switch the master on, as the fader does further down. The switch is
    // therefore turned off once more after this call.
    StoreMasterLevel(0, switchedOn);
    StoreMasterOn(FALSE);
    P().ShowMasterVolume();
    h.RunUntilIdle();
    CString text;
    P().MasterField().GetWindowText(text);
    EXPECT_EQ(text, "OFF") << "the fader at the bottom";
    EXPECT_FALSE(P().MasterOnButton().GetSelected());

    // Moving the fader while off switches the master on and marks item 5.
    g_systemItem5Pending = 0;
    // Sets the position alone; the handler is called by hand on the next line, as if the fader had
    // been dragged there.
    P().MasterFader().SetInvertedPos(40);
    P().OnMasterFaderMoved();
    EXPECT_EQ(ReadMasterWord(), 40);
    EXPECT_TRUE(ReadMasterOn());
    EXPECT_TRUE(P().MasterOnButton().GetSelected());
    EXPECT_EQ(g_systemItem5Pending, 1);
    EXPECT_EQ(P().MasterSpin().GetPos(), 40);
    // The same value again marks nothing.
    g_systemItem5Pending = 0;
    // The fader still stands at 40, which is the stored word, so there is nothing to send.
    P().OnMasterFaderMoved();
    EXPECT_EQ(g_systemItem5Pending, 0);

    // The steps stop at the ends.
    StoreMasterLevel(kMasterWordMax, switchedOn);
    // Storing a level directly does not mark item 5, so the mark checked below can only come from
    // the step.
    P().ShowMasterVolume();
    P().OnMasterStepUp();
    EXPECT_EQ(ReadMasterWord(), kMasterWordMax);
    EXPECT_EQ(g_systemItem5Pending, 0);
    StoreMasterLevel(0, switchedOn);
    P().ShowMasterVolume();
    P().OnMasterStepDown();
    EXPECT_EQ(ReadMasterWord(), 0);
    EXPECT_EQ(g_systemItem5Pending, 0);

    // Changed elsewhere (the level page) while the page was away: showing
    // the page shows it, and a step goes on from it.
    P().ShowPage(SW_HIDE);
    // Written past the hidden page, whose controls still stand at 0. A step from those would give
    // 1 and not 51.
    StoreMasterLevel(50, switchedOn);
    P().ShowPage(SW_SHOW);
    h.RunUntilIdle();
    EXPECT_EQ(P().MasterSpin().GetPos(), 50);
    EXPECT_EQ(P().MasterFader().GetInvertedPos(), 50);
    P().OnMasterStepUp();
    EXPECT_EQ(ReadMasterWord(), 51);

    // The switch toggles the byte and marks item 5.
    g_systemItem5Pending = 0;
    // The switch is compared with its state before the press, so the test does not depend on how
    // the steps above left it.
    const BOOL before = ReadMasterOn();
    P().OnMasterOnButton();
    EXPECT_NE(ReadMasterOn(), before);
    EXPECT_EQ(P().MasterOnButton().GetSelected(), ReadMasterOn());
    EXPECT_EQ(g_systemItem5Pending, 1);

    // A word beyond the range from a file shows clamped, quietly.
    {
        CModelLock lock;
        // The word is stored low byte first, so 90 and 0 read as 90.
        g_systemSettings[kMasterWordAt] = 90;
        g_systemSettings[kMasterWordAt + 1] = 0;
    }
    // Clamping concerns the controls alone; showing the page does not write the clamped value
    // back.
    P().ShowMasterVolume();
    EXPECT_EQ(P().MasterSpin().GetPos(), kMasterWordMax);
    EXPECT_EQ(ReadMasterWord(), 90) << "the model keeps it";
    EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(OutputLinksTest, PolarityKeyPasteLevelPageKey)
{
    // Outputs 0 and 1 linked: the partner keeps its own polarity (its level
    // group goes out again with it).
    g_outputLinkGroup[1] = 0;
    // Group and flag are set by hand, so no settings are copied and no question is asked.
    g_outputLinkOn = 1;
    P().SelectOutput(0);
    h.RunUntilIdle();
    const bool startMinus = P().PolarityButton().GetSelected();
    EXPECT_FALSE(startMinus);
    Click(*P().GetDlgItem(COutputDlg::kPolarity));
    EXPECT_TRUE(P().PolarityButton().GetSelected());
    // The pictures are numbered like the value: picture 1 shows for polarity 1, picture 0 for
    // polarity 0.
    EXPECT_TRUE(Shown(P().PolarityPicture(1)));
    EXPECT_FALSE(Shown(P().PolarityPicture(0)));
    {
        CModelLock lock;
        EXPECT_EQ(Out(0)->GetPolarity(), 1);
        EXPECT_EQ(Out(1)->GetPolarity(), 0);
    }
    EXPECT_TRUE(P().Strip(0).GetPolarityButton().GetSelected());
    Click(*P().GetDlgItem(COutputDlg::kPolarity));
    EXPECT_FALSE(P().PolarityButton().GetSelected());
    EXPECT_TRUE(Shown(P().PolarityPicture(0)));
    EXPECT_FALSE(Shown(P().PolarityPicture(1)));

    // A confirmed paste from a strip: output 4 onto output 0, shown.
    {
        CModelLock lock;
        Out(4)->SetGain(222);
        // Output 4 is given values of its own, so that the gain of 222 found on output 0 must come
        // from the paste.
        Out(4)->SetPolarity(1);
    }
    Frames();
    // The first parameter is the output copied from, the second the one pasted onto.
    P().SendMessage(WM_OUTSTRIP_PASTE, 4, 0);
    h.RunUntilIdle();
    {
        CModelLock lock;
        EXPECT_EQ(Out(0)->GetGain(), 222);
    }
    CString gain;
    P().Strip(0).GetGainField().GetWindowText(gain);
    EXPECT_FALSE(gain.IsEmpty());
    // One output block goes out, that of output 0; output 1 gets none although it is linked to it.
    EXPECT_THAT(Frames(), ElementsAre(std::array<int, 2>{kBlockSystem, kSysItemMasterBlock},
                                      std::array<int, 2>{kBlockOutput, 0},
                                      std::array<int, 2>{kBlockSystem, kSysItemMasterBlock}));
    // Out of range: nothing.
    P().SendMessage(WM_OUTSTRIP_PASTE, 9, 0);
    // The message above has a source beyond the last output; this one has a valid source and a
    // target below the first.
    P().SendMessage(WM_OUTSTRIP_PASTE, 0, static_cast<LPARAM>(-1));
    h.RunUntilIdle();
    EXPECT_THAT(Frames(), IsEmpty());

    // The level page key posts the view's page switch.
    Click(*P().GetDlgItem(5689));
    // Counted by the filter set on the view in SetUp; Click has already let the posted message
    // arrive.
    EXPECT_EQ(levelPagePosts, 1);
    EXPECT_THAT(boxes, IsEmpty());
}

}  // namespace
}  // namespace outputpage
