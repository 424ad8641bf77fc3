// The output page's speaker layout headless: which channel buttons and delay
// fields the refresh shows, the group links and linked stepping, pop-ups,
// the delay unit, a role chosen on a strip and the output-map import, with
// the view's engine queuing the transfers and the map file scripted.
#include <gmock/gmock.h>

#include <QDir>
#include <string>
#include <vector>

#include <array>
#include <mutex>

#include "controls/DropWnd.h"
#include "link/SendDataQueue.h"
#include "model/Conversions.h"
#include "model/Filter.h"
#include "model/FrameBuilders.h"
#include "model/LinkState.h"
#include "model/SpeakerGroups.h"
#include "pages/OutputMapLoader.h"
#include "pages/OutputRoleWidgets.h"
#include "pages/SpeakerGroupLinks.h"
#include "platform/ui/AfxMessageBox.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"
#include "OutputPage.h"

namespace outputpage {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The map file: read as scripted.
class CScriptedMapLoader : public IOutputMapLoader {
public:
    BOOL loadAnswer = FALSE;
    // Plays the part of the file's contents: it writes into the globals what a successful load
    // would leave there, and is not called when the load is refused.
    std::function<void()> onLoad;
    // Counts refused loads too, so a test can tell a refusal from a button that never asked.
    int loads = 0;

    BOOL LoadOutputMapFile() override
    {
        ++loads;
        if (loadAnswer && onLoad)
            onLoad();
        return loadAnswer;
    }
};

// Fixture with the page next to a view and its link engine. What the page sends ends up in the
// engine's queue, where Frames reads it; message boxes are collected in boxes.
class OutputLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        ResetParameterImage();
        ResetPageGlobals();
        // Installed before the application, view and page are built, so a box during their
        // creation is also caught. Answering IDOK at once keeps a test from waiting for a user.
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
        app.InitApplication();
        g_deviceConnected = 0;
        doc = std::make_unique<CQE305Doc>();
        ASSERT_TRUE(beside.Build(app, doc->GetModel()));
        view = beside.view;
        ASSERT_TRUE(host.Build(doc->GetModel()));
        // Needs both the view and the page, so it follows the two builds; TearDown undoes it
        // before either is destroyed.
        beside.Attach(P());
        P().SetMapLoader(&loader);
        // Linked, with no worker: the transfers stay in the queue to be read.
        view->m_link.m_worker.m_bLinkRunning = 1;
        h.RunUntilIdle();
    }
    void TearDown() override
    {
        // The reverse of SetUp: first the tie between page and view, then the page, then the view
        // with the application, and the document last, since the page and the view were both built
        // on its model.
        beside.Detach();
        host.Destroy();
        beside.Destroy(app);
        h.RunUntilIdle();
        doc.reset();
        ResetPageGlobals();
        g_speakerGroups.Reset();
        g_firstDataPending = 0;
        // The handler installed in SetUp captures the fixture, so it must not stay in place after
        // the fixture has gone.
        AfxSetMessageBoxHandler(m_previousBox);
    }

    COutputDlg& P() { return host.page; }
    CKTV_OutData* Out(int n) { return doc->GetModel()->GetOutputChannel(n); }
    static bool Shown(CWnd& w) { return (w.GetStyle() & WS_VISIBLE) != 0; }
    // A linked field can no longer be typed in but keeps its spin for stepping. Both are required,
    // so a read-only field without a visible spin does not count as locked.
    static bool Locked(CNumEdit& f) { return (f.GetStyle() & ES_READONLY) != 0 && f.GetSpinButton().IsWindowVisible(); }
    // Buttons are indexed from id 4600: role 2 has button 4604 and so index 4. The role must be
    // one that has widgets; role 0 has none.
    CBtnPng& Button(int role) { return P().ChannelButton(static_cast<int>(OutputRoleWidgets(role).channelButton - 4600)); }
    CNumEdit& Field(int role) { return P().DelayField(static_cast<int>(OutputRoleWidgets(role).delayField - 6000)); }
    // A spin shares the index of its delay field, so the field's id leads to it as well.
    CNumSpin& Spin(int role) { return P().DelaySpin(static_cast<int>(OutputRoleWidgets(role).delayField - 6000)); }
    // Roles of outputs 0..7, as a loaded preset gives them, shown by a refresh.
    void Roles(std::initializer_list<int> roles)
    {
        // A list shorter than eight leaves the remaining outputs at the value the reset gives.
        ResetRoleTable();
        int o = 0;
        for (int r : roles) {
            g_roleTable[kRoleTableOutputs + o] = static_cast<BYTE>(r);
            g_systemSettings[kSysOutputRoles + o] = static_cast<BYTE>(r);
            ++o;
        }
        // The order counts: the roles go to the model, the groups are built from the roles, and
        // only then does the refresh show both.
        ApplyOutputRoles();
        g_speakerGroups.Build();
        P().RefreshAll();
        h.RunUntilIdle();
    }
    void Click(CWnd& w)
    {
        // Puts time between this click and the last one, so that two rounds on one button count as
        // two single clicks.
        h.Advance(1000);
        CRect rc;
        w.GetClientRect(&rc);
        h.Click(&w, rc.CenterPoint());
        h.RunUntilIdle();
    }

    // The queued frames, head first: block, channel or item, group.
    std::vector<std::array<int, 3>> Frames()
    {
        // Reading empties the queue, so a second call returns just what was queued since. Some
        // tests call it only to throw away earlier frames.
        std::vector<std::array<int, 3>> out;
        // For system frames the third number is set to 0, because their third byte is not a group;
        // Routing uses the same 0, so the lists can be compared directly.
        for (const auto& f : beside.TakeFrames())
            out.push_back({f[0], f[1], f[0] == kBlockSystem ? 0 : f[2]});
        return out;
    }
    // What SendOutputRouting queues for one output, or for all.
    static std::vector<std::array<int, 3>> Routing(int output, bool all)
    {
        // Two system frames come first, then one crossover frame per output, and the first system
        // item again at the end. That makes 4 frames for a single output and 11 for all eight.
        std::vector<std::array<int, 3>> want{{kBlockSystem, kSysItemMasterBlock, 0}, {kBlockSystem, 6, 0}};
        for (int o = all ? 0 : output; o <= (all ? 7 : output); ++o)
            want.push_back({kBlockOutput, o, kOutputCrossoverGroup});
        want.push_back({kBlockSystem, kSysItemMasterBlock, 0});
        return want;
    }

    CUiHarness h;
    CQE305App app;
    CViewBeside beside;
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
    CPageHost host;
    // The page holds a plain pointer to this loader, which is destroyed before the host. That is
    // fine as long as TearDown has already destroyed the page.
    CScriptedMapLoader loader;
    std::vector<std::string> boxes;

private:
    MessageBoxHandler m_previousBox;
};

TEST_F(OutputLayoutTest, TheRefreshPlacesOutputsZeroToFiveAndLatchesTheSelectedOnesButton)
{
    // Gives each output its own delay, from 5 to 75, so a spin or pop-up tied to the wrong output
    // shows a wrong number.
    for (int o = 0; o < 8; ++o)
        Out(o)->SetDelay(10 * o + 5);
    // Set before the roles are, because the refresh inside Roles reads it to decide which button
    // to latch.
    g_selectedOutput = 2;
    Roles({1, 3, 7, 9, 22, 23, 19, 20});
    for (int role : {1, 3, 7, 9, 22, 23}) {
        SCOPED_TRACE(role);
        EXPECT_TRUE(Shown(Button(role)));
        EXPECT_TRUE(Shown(Field(role)));
        // Role 7 is third in the list and so belongs to output 2, the selected one.
        EXPECT_EQ(Button(role).GetSelected(), role == 7);
    }
    // The centre ways of outputs 6 and 7 have no place until an import.
    for (int role : {19, 20, 2, 24}) {
        EXPECT_FALSE(Shown(Button(role))) << role;
        EXPECT_FALSE(Shown(Field(role))) << role;
    }
    // A role alone gives no place: outputs 6 and 7 have roles here, yet their layout entries stay
    // null.
    EXPECT_EQ(P().LayoutOf(6).spin, nullptr);
    EXPECT_EQ(P().LayoutOf(7).button, nullptr);
    EXPECT_EQ(Spin(9).GetIndex(), 3);
    // Role 9 stands on output 3, whose delay is 10 * 3 + 5 = 35.
    EXPECT_EQ(Spin(9).GetPos(), 35);
    EXPECT_EQ(Button(23).GetIndex(), 5);
    EXPECT_EQ(P().LayoutOf(5).popup, &P().SliderPopup(6));
    EXPECT_EQ(P().SliderPopup(6).GetPos(), 55);
    // Group links: front left and right (tweeter and woofer), subwoofers,
    // and the centre, whose members have no place.
    for (int b = 0; b < 12; ++b)
        EXPECT_EQ(Shown(P().GroupLink(b)), b == 2 || b == 6 || b == 11 || b == 10) << b;
    // The pop-ups stand hidden at their places.
    const CPoint places[6] = {{15, 250}, {15, 418}, {15, 550}, {285, 250}, {285, 418}, {285, 550}};
    // Pop-ups are numbered from 1 and the table of places from 0, hence k - 1.
    for (int k = 1; k <= 6; ++k) {
        CRect rc;
        P().SliderPopup(k).GetWindowRect(&rc);
        P().ScreenToClient(&rc);
        EXPECT_EQ(rc, CRect(places[k - 1], CSize(100, 22))) << k;
        EXPECT_FALSE(Shown(P().SliderPopup(k)));
    }
    // A stored delay beyond the range shows held, quietly; the model keeps it.
    Out(0)->SetDelay(400);
    P().RefreshAll();
    // 259 is the highest position of a delay spin. The refresh holds only the display there;
    // writing the value back would change the stored 400.
    EXPECT_EQ(Spin(1).GetPos(), 259);
    EXPECT_EQ(Out(0)->GetDelay(), 400);
    EXPECT_THAT(boxes, IsEmpty());
}

// For each case two outputs of one group are linked and one spin is stepped. Both delays must move
// by the same step in the unit in force, including that of a partner with no spin on the page.
TEST_F(OutputLayoutTest, LinkedMembersStepTogetherInTheirUnitAndAMemberWithoutAPlaceToo)
{
    struct SCase {
        const char* name;
        std::vector<int> roles;
        // 0 is milliseconds, 1 centimetres and 2 inches.
        int unit;
        int stepped;   // output
        int partner;   // output
        int start, partnerStart, delta;
    };
    // The second case starts the partner at the top of the range, the last one beyond it. In the
    // front left cases the partner is output 6, which has no place on the layout, so its step has
    // to be made in the model.
    const SCase cases[] = {
        {"rear left in cm", {13, 14, 0, 0, 0, 0, 0, 0}, 1, 0, 1, 100, 150, 1},
        {"rear left in cm, partner at the top", {13, 14, 0, 0, 0, 0, 0, 0}, 1, 0, 1, 100, 259, 1},
        {"rear left in inches, down", {13, 14, 0, 0, 0, 0, 0, 0}, 2, 1, 0, 120, 60, -1},
        {"front left woofer on output 7, ms", {1, 0, 0, 0, 0, 0, 3, 0}, 0, 0, 6, 40, 90, 1},
        {"front left woofer on output 7, cm", {1, 0, 0, 0, 0, 0, 3, 0}, 1, 0, 6, 40, 90, 1},
        {"woofer on output 7 beyond the range", {1, 0, 0, 0, 0, 0, 3, 0}, 0, 0, 6, 40, 300, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The delays are set before the refresh, because that is when the spins take their
        // positions from the model.
        Out(c.stepped)->SetDelay(c.start);
        Out(c.partner)->SetDelay(c.partnerStart);
        ResetRoleTable();
        for (int o = 0; o < 8; ++o)
            g_roleTable[kRoleTableOutputs + o] = static_cast<BYTE>(c.roles[static_cast<size_t>(o)]);
        ApplyOutputRoles();
        g_speakerGroups.Build();
        P().RefreshAll();
        P().SetDelayUnit(c.unit);
        const int group = RoleSpeakerGroup(GetOutputRole(c.stepped));
        // With roles 1 and 3 the front left group shows its link button 2 and not the three-way
        // button 0, so that is the one to click.
        Click(P().GroupLink(LinkButtonOfGroup(group, group == kGroupFrontLeft ? 2 : 0)));
        // Without the link the partner would not move, and the checks below would fail for a
        // misleading reason.
        ASSERT_EQ(*SpeakerGroup(group).link, 1);
        CNumSpin* spin = P().LayoutOf(c.stepped).spin;
        ASSERT_NE(spin, nullptr);
        EXPECT_TRUE(Locked(*P().LayoutOf(c.stepped).field));
        spin->StepBy(c.delta);
        h.RunUntilIdle();
        EXPECT_EQ(Out(c.stepped)->GetDelay(), StepDelayInUnit(c.unit, c.start, c.delta));
        // The partner's delay is brought into range before the step: a stored 300 counts as 259
        // and is stepped from there.
        const int want = StepDelayInUnit(c.unit, std::min(c.partnerStart, 259), c.delta);
        EXPECT_EQ(Out(c.partner)->GetDelay(), want);
        // The model has been checked already; a spin is compared as well where the partner has
        // one.
        if (CNumSpin* partner = P().LayoutOf(c.partner).spin) {
            EXPECT_EQ(partner->GetPos(), want);
        }
    }
    // In centimetres the oracle is the model's own step.
    EXPECT_EQ(StepDelayInUnit(1, 150, 1), std::clamp(StepDelayByCentimetre(150, 1), 0, 259));
    EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(OutputLayoutTest, LinkButtonsLockAndFreeTheMembersAndNothingIsSent)
{
    Roles({1, 2, 3, 7, 8, 9, 22, 23});
    EXPECT_TRUE(Shown(P().GroupLink(0)));  // three ways: 6800
    EXPECT_FALSE(Shown(P().GroupLink(2)));
    // The first round links the group, the second frees it with another click on the same button.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Click(P().GroupLink(0));
        const bool linked = round == 0;
        EXPECT_EQ(g_speakerGroups.frontLeft.link, linked ? 1 : 0);
        EXPECT_EQ(P().GroupLink(0).GetSelected(), linked);
        for (int role : {1, 2, 3}) {
            EXPECT_EQ(Locked(Field(role)), linked) << role;
            // The lock does not come through the field's editable flag, which is TRUE in both
            // rounds.
            EXPECT_EQ(Field(role).IsEditable(), TRUE);
        }
        // Role 7 belongs to the right side, so linking the left group must leave its field free.
        EXPECT_FALSE(Locked(Field(7)));
    }
    EXPECT_THAT(Frames(), IsEmpty());
}

TEST_F(OutputLayoutTest, PopUpsAndFieldsFollowEachOther)
{
    // The roles are listed in the order of the pop-ups, so pop-up k belongs to output k - 1.
    Roles({6, 15, 22, 12, 18, 23, 0, 0});
    // Pop-up k follows the delay of role 6, 15, 22, 12, 18, 23.
    const int popupOutput[6] = {0, 1, 2, 3, 4, 5};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        // wParam is the pop-up's number, counted from 1, and lParam the new delay. Each gets
        // another value, 101 to 106, so a delay written to the wrong output is noticed.
        P().SendMessage(WM_SLIDERDLG_CHANGED, static_cast<WPARAM>(k), 100 + k);
        EXPECT_EQ(Out(popupOutput[k - 1])->GetDelay(), 100 + k);
        EXPECT_EQ(P().LayoutOf(popupOutput[k - 1]).spin->GetPos(), 100 + k);
    }
    // A field change moves its pop-up.
    Spin(6).SetPos(80);
    // The spin was set in code, so the notice for role 6's field, 6001, is sent by hand.
    P().SendMessage(WM_COMMAND, MAKEWPARAM(6001, 0), 0);
    EXPECT_EQ(Out(0)->GetDelay(), 80);
    EXPECT_EQ(P().SliderPopup(1).GetPos(), 80);
    // Stray notices: pop-ups out of range, a spin that carries no output.
    Roles({6, 0, 0, 0, 0, 0, 0, 0});
    const int before = Out(0)->GetDelay();
    // 0, 7 and -1 are no pop-up numbers; 2 and 6 are valid but have no output behind them now.
    for (int k : {0, 7, -1, 2, 6})
        P().SendMessage(WM_SLIDERDLG_CHANGED, static_cast<WPARAM>(k), 5);
    // 6029 is a real spin, number 9 counted from 6020, but no output uses it; 7000 lies outside
    // the spins altogether.
    P().SendMessage(WM_NUMSPIN_DELAY, 6029, 1);
    P().SendMessage(WM_NUMSPIN_DELAY, 7000, 1);
    P().SendMessage(WM_COMMAND, MAKEWPARAM(6029, 0), 0);
    EXPECT_EQ(Out(0)->GetDelay(), before);
    EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(OutputLayoutTest, TheUnitChangesEveryFieldsTextButNoStoredDelay)
{
    Roles({1, 3, 7, 9, 22, 23, 0, 0});
    // The delays are 0, 48 and so on up to 240, whole milliseconds from 0 to 5, and stay inside
    // the range that ends at 259.
    for (int o = 0; o < 6; ++o)
        Out(o)->SetDelay(48 * o);
    P().RefreshAll();
    CString selectorText;
    P().DelayUnitSelector().GetWindowText(selectorText);
    // Remembered because the notice below is sent straight to the page: the unit changes while the
    // selector itself keeps its old choice.
    const int selectorChoice = P().DelayUnitSelector().GetCurSel();
    P().SendMessage(WM_DROP_CHOICE, COutputDlg::kDelayUnitReport, 2);
    EXPECT_EQ(g_delayUnit, 2);
    // All fifteen fields take the new unit, the hidden ones too, so one shown later needs no
    // update of its own.
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(P().DelayField(k).GetKind(), 2) << k;
    for (int u = 0; u < 3; ++u)
        EXPECT_EQ(P().UnitButton(u).GetSelected(), u == 2) << u;
    for (int o = 0; o < 6; ++o)
        EXPECT_EQ(Out(o)->GetDelay(), 48 * o);
    // The buttons leave the selector alone until the language switch.
    Click(P().UnitButton(1));
    EXPECT_EQ(g_delayUnit, 1);
    EXPECT_EQ(P().DelayField(3).GetKind(), 1);
    EXPECT_EQ(P().DelayUnitSelector().GetCurSel(), selectorChoice);
    CString after;
    P().DelayUnitSelector().GetWindowText(after);
    EXPECT_EQ(after, selectorText);
    // Until this call selector and unit may disagree; the language switch sets the selector from
    // the unit in force.
    P().ApplyLanguage();
    EXPECT_EQ(P().DelayUnitSelector().GetCurSel(), 1);
    // Again the unit in force, and a choice outside the three: nothing.
    Click(P().UnitButton(1));
    // Units run from 0 to 2, so 5 has to be ignored and must not reach the global.
    P().SendMessage(WM_DROP_CHOICE, COutputDlg::kDelayUnitReport, 5);
    EXPECT_EQ(g_delayUnit, 1);
    EXPECT_TRUE(P().UnitButton(1).GetSelected());
    // Typed on the grid in milliseconds: "1.000" is code 48.
    P().SetDelayUnit(0);
    CNumEdit& f = Field(1);
    h.Click(&f, CPoint(10, 5));
    h.RunUntilIdle();
    // Selects the whole text, so that typing replaces the old value.
    f.SetSel(0, -1);
    h.Type(&f, "1.000");
    // Escape leaves the field, and the typed text must have reached the model after that.
    h.Key(&f, VK_ESCAPE);
    h.RunUntilIdle();
    EXPECT_EQ(Out(0)->GetDelay(), 48);
}

// Each case starts from a layout with one role replaced, links a group where a button is named,
// and changes that role by message. It then checks tables, widgets, sent frames and groups, in
// that order.
TEST_F(OutputLayoutTest, ARoleChosenOnAStripMovesItsWidgetsAndRebuildsTheGroups)
{
    struct SCase {
        const char* name;
        int output, from, to;
        bool selected;
        int oldButton, newButton;  // link buttons redrawn (-1 none)
    };
    const SCase cases[] = {
        {"woofer becomes midrange", 1, 3, 2, false, 2, 1},
        {"midrange becomes full range", 1, 2, 6, true, 1, -1},
        {"selected woofer becomes mid and woofer", 1, 3, 5, true, 2, 1},
        {"sub becomes none", 4, 22, 0, false, 11, -1},
        {"front right tweeter becomes none, subwoofers linked", 2, 7, 0, false, 11, -1},
        {"none becomes rear left woofer", 6, 0, 14, false, -1, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> roles = {1, 3, 7, 9, 22, 23, 0, 0};
        roles[static_cast<size_t>(c.output)] = c.from;
        ResetRoleTable();
        for (int o = 0; o < 8; ++o)
            g_roleTable[kRoleTableOutputs + o] = static_cast<BYTE>(roles[static_cast<size_t>(o)]);
        ApplyOutputRoles();
        g_speakerGroups.Build();
        // No case uses output 0, so selecting it means that the changed output is not the selected
        // one.
        g_selectedOutput = c.selected ? c.output : 0;
        P().RefreshAll();
        // Written to the model after the refresh, so the spin can show 77 only if the role change
        // loads it anew.
        Out(c.output)->SetDelay(77);
        if (c.oldButton >= 0)
            Click(P().GroupLink(c.oldButton));  // linked before the change
        // Throws away what is queued so far, leaving only the frames of the role change for the
        // comparison.
        Frames();
        // Fetched before the change, because afterwards the layout entry points to the new field
        // or to none.
        CNumEdit* oldField = P().LayoutOf(c.output).field;

        P().SendMessage(WM_OUTSTRIP_ROLE, static_cast<WPARAM>(c.output), c.to);
        h.RunUntilIdle();

        EXPECT_EQ(GetOutputRole(c.output), c.to);
        EXPECT_EQ(g_systemSettings[kSysOutputRoles + c.output], c.to);
        if (c.from) {
            EXPECT_EQ(Shown(Button(c.from)), c.from == c.to);
        }
        if (c.to) {
            EXPECT_TRUE(Shown(Button(c.to)));
            EXPECT_TRUE(Shown(Field(c.to)));
            EXPECT_EQ(Button(c.to).GetSelected(), c.selected);
            EXPECT_EQ(Button(c.to).GetIndex(), c.output);
            EXPECT_EQ(Spin(c.to).GetPos(), 77);
            // Two roles can share one delay field, as roles 2 and 6 do with 6001. The old field
            // must be hidden only when the new role uses another.
            if (oldField && oldField != &Field(c.to)) {
                EXPECT_FALSE(Shown(*oldField));
            }
        } else {
            EXPECT_EQ(P().LayoutOf(c.output).field, nullptr);
            if (oldField) {
                EXPECT_FALSE(Shown(*oldField));
            }
        }
        CString name;
        P().Strip(c.output).GetRoleButton().GetWindowText(name);
        CString want;
        want.LoadString(6200 + static_cast<UINT>(c.to));
        EXPECT_EQ(name, want);
        // A role change sends the routing of this one output: two system frames, its crossover and
        // the closing system frame.
        EXPECT_EQ(Frames(), Routing(c.output, false));
        EXPECT_EQ(Out(c.output)->GetSpeakerRole(), c.to);
        // The selected output's crossover section shows the role's crossover.
        if (c.selected) {
            auto* hpf = dynamic_cast<CNumSpin*>(P().GetDlgItem(COutputDlg::kHpfSpin));
            ASSERT_NE(hpf, nullptr);
            EXPECT_EQ(hpf->GetPos(), Out(c.output)->GetHighPass()->GetFreq());
        }
        // Groups rebuilt: nothing linked, the fields free.
        for (int g = 0; g < kSpeakerGroupCount; ++g)
            EXPECT_NE(*SpeakerGroup(g).link, 1) << g;
        // Every group's button shows released, wherever it stands.
        for (int b = 0; b < 12; ++b) {
            // A hidden button may keep an old latch, since nobody sees it; only visible and
            // latched together is wrong.
            EXPECT_FALSE(Shown(P().GroupLink(b)) && P().GroupLink(b).GetSelected()) << b;
        }
        if (c.newButton >= 0) {
            EXPECT_TRUE(Shown(P().GroupLink(c.newButton)));
        }
        for (int k = 0; k < 15; ++k)
            EXPECT_FALSE(Locked(P().DelayField(k))) << k;
    }
    // Role 2 to 6 kept field 6001 and gained pop-up 1.
    EXPECT_EQ(P().LayoutOf(1).popup, nullptr);  // the last case changed output 6 only
    Roles({1, 2, 0, 0, 0, 0, 0, 0});
    CNumEdit* field = P().LayoutOf(1).field;
    P().SendMessage(WM_OUTSTRIP_ROLE, 1, 6);
    EXPECT_EQ(P().LayoutOf(1).field, field);
    EXPECT_EQ(P().LayoutOf(1).popup, &P().SliderPopup(1));
    // Out of range: nothing.
    Frames();
    // Refused are an output above 7, a role above 24, and -1, which as a WPARAM turns into a huge
    // number.
    P().SendMessage(WM_OUTSTRIP_ROLE, 8, 3);
    P().SendMessage(WM_OUTSTRIP_ROLE, 2, 25);
    P().SendMessage(WM_OUTSTRIP_ROLE, static_cast<WPARAM>(-1), 3);
    EXPECT_THAT(Frames(), IsEmpty());
    EXPECT_EQ(GetOutputRole(2), 0);
}

TEST_F(OutputLayoutTest, AMapImportAppliesRolesAndCrossoversToAllEightOutputs)
{
    Roles({1, 3, 7, 9, 22, 23, 0, 0});
    // Refused: nothing changes.
    loader.loadAnswer = FALSE;
    // Set before both tries: the refused load has to leave it at 1 and the successful one clears
    // it to 0.
    g_firstDataPending = 1;
    Frames();
    Click(*P().GetDlgItem(COutputDlg::kImportMap));
    EXPECT_EQ(loader.loads, 1);
    EXPECT_THAT(Frames(), IsEmpty());
    EXPECT_EQ(GetOutputRole(0), 1);
    EXPECT_EQ(g_firstDataPending, 1);

    // The 30 for output 5 lies outside the roles and must come out as 0, in the settings bytes as
    // well as in the role table.
    const int roles[8] = {2, 1, 8, 7, 24, 30, 19, 20};
    loader.loadAnswer = TRUE;
    loader.onLoad = [&] {
        for (int o = 0; o < 8; ++o) {
            // Only the settings bytes are filled, not the role table: carrying the roles over to
            // the table and the model is the page's part, which is what is tested.
            g_systemSettings[kSysOutputRoles + o] = static_cast<BYTE>(roles[o]);
            const int hp = 100 + 10 * o, lp = 10000 + 100 * o;
            // Each frequency is stored low byte first, the high-pass at byte 0 and the low-pass at
            // byte 4. For output 0 the low-pass 10000 is hex 2710 and so becomes 10, 27.
            const BYTE rec[8] = {BYTE(hp & 0xFF), BYTE(hp >> 8), 1, 2, BYTE(lp & 0xFF), BYTE(lp >> 8), 2, 3};
            std::memcpy(g_outputMap[o], rec, 8);
        }
    };
    Click(*P().GetDlgItem(COutputDlg::kImportMap));
    for (int o = 0; o < 8; ++o) {
        SCOPED_TRACE(o);
        const int want = roles[o] == 30 ? 0 : roles[o];
        EXPECT_EQ(GetOutputRole(o), want);
        EXPECT_EQ(g_systemSettings[kSysOutputRoles + o], want);
        EXPECT_EQ(Out(o)->GetSpeakerRole(), want);
        EXPECT_EQ(static_cast<int>(Out(o)->GetHighPass()->GetFreq()), 100 + 10 * o);
        EXPECT_EQ(static_cast<int>(Out(o)->GetLowPass()->GetFreq()), 10000 + 100 * o);
    }
    // Outputs 6 and 7 now stand on the layout too; output 5 has none.
    EXPECT_TRUE(Shown(Button(19)));
    EXPECT_TRUE(Shown(Button(20)));
    // Role 20 was given to output 7, so its spin must carry index 7, although that output had no
    // place before the import.
    EXPECT_EQ(Spin(20).GetIndex(), 7);
    EXPECT_EQ(P().LayoutOf(5).button, nullptr);
    EXPECT_FALSE(Shown(Button(3)));
    EXPECT_TRUE(Shown(P().GroupLink(10)));  // centre
    EXPECT_EQ(g_speakerGroups.centre.link, 0);
    // The import sends the routing for all outputs at once, 11 frames, and not one full sequence
    // per output.
    EXPECT_EQ(Frames(), Routing(0, true));
    EXPECT_EQ(g_firstDataPending, 0);
    EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(OutputLayoutTest, ScreenshotsOfALinkedThreeWayFrontAndSubwoofers)
{
    Roles({1, 2, 3, 22, 23, 24, 0, 0});
    for (int o = 0; o < 6; ++o)
        Out(o)->SetDelay(15 * o);
    P().RefreshAll();
    // Links the three-way front left group and then the subwoofers, so both kinds of latched
    // button are in the pictures.
    Click(P().GroupLink(0));
    Click(P().GroupLink(11));
    P().SelectOutput(1);
    QDir().mkpath(SCREENSHOT_DIR);
    for (int cn : {0, 1}) {
        g_chineseUi = cn;
        P().ApplyLanguage();
        h.RunUntilIdle();
        QImage latched;
        ASSERT_TRUE(LoadResourceImage("PNG", 7343, latched));
        // One pixel of the latched picture, read from the resource, is compared with the button on
        // the page. The mask drops the alpha byte, which may differ between the file and a grab.
        const QRgb want = latched.pixel(3, 8);
        const QImage got = Grab(&P().GroupLink(0));
        EXPECT_EQ(got.pixel(3, 8) & 0xFFFFFF, want & 0xFFFFFF);
        const std::string path = std::string(SCREENSHOT_DIR) + (cn ? "/output_layout_cn.png" : "/output_layout_en.png");
        EXPECT_TRUE(CUiHarness::SavePng(&P(), path.c_str()));
    }
}

}  // namespace
}  // namespace outputpage
