// "W740"'s output map beside its real main view: the role buttons, the role
// change from a bar's menu, the lock with scripted answers, the left/right
// link, the reset question, and the map files (a scripted loader, and the
// view's own save and load).
#include <gmock/gmock.h>

#include <QDir>
#include <deque>
#include <string>
#include <vector>

#include "W740Fixture.h"
#include "controls/LinkDlgs.h"
#include "link/LinkMessages.h"
#include "model/FrameBuilders.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/SpeakerGroups.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "pages/OutputMapLoader.h"
#include "pages/OutputRoleWidgets.h"
#include "pages/SpeakerGroupLinks.h"
#include "resources/Resources.h"
#include "shell/ReMap_Dlg.h"
#include "support/PumpUntil.h"
#include "support/ScriptedFileChooser.h"
#include "support/TempFolder.h"
#include "support/WindowText.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"
#include "w740/OutputMapLock.h"
#include "w740/ui/OutputDlg.h"

namespace w740test {
namespace {

using w740::g_outputMapLocked;
using testing::ElementsAre;

// Indexed by output, valued by role number: output 2 starts with role 7, output 5 with role 18.
// The eight values differ and none is 0, so each output has a role button of its own at the start.
constexpr BYTE kStartRoles[8] = {1, 5, 7, 11, 15, 18, 21, 24};

// The map file's loader as a test scripts it: TRUE with item 6 and the
// crossover records filled in, or FALSE with nothing touched.
class CMapScript : public IOutputMapLoader {
public:
    // Only the system settings and the crossover records are written here, never g_roleTable. A
    // test that then finds new values through Role() has therefore seen the page apply what was
    // loaded.
    BOOL LoadOutputMapFile() override
    {
        // Counted before the outcome is decided, so a refused load still shows that the loader was
        // asked.
        ++calls;
        if (!succeed)
            return FALSE;
        // Held until the return, so roles and records change together under one lock.
        CModelLock lock;
        for (int o = 0; o < 8; ++o) {
            g_systemSettings[kSysOutputRoles + o] = roles[o];
            std::copy(records[o], records[o] + 8, g_outputMap[o]);
        }
        return TRUE;
    }
    BOOL succeed = TRUE;
    int calls = 0;
    BYTE roles[8] = {};
    // One record per output. Bytes 0-1 hold the high-pass frequency, low byte first, and byte 3
    // its slope; bytes 4-5 and 7 hold the same for the low-pass.
    BYTE records[8][8] = {};
};

// Drives the real output page and watches the state it shares with the view: the role table, the
// item-6 bytes, the lock flag and the link globals. Message boxes are answered from a queue, while
// modal dialogs are answered by hooks set up before the call that opens them.
class W740OutputMapTest : public W740Test {
protected:
    void SetUp() override
    {
        W740Test::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // checked for here before going on.
        if (HasFatalFailure())
            return;
        if (m_withDevice) {
            // W740's processor as a fake USB device.
            m_devices.push_back(std::make_unique<dspsim::CSimHidDevice>("/dev/hidraw-w740map", 0x0483, 0x5750,
                                                                        0x0200, dspsim::W740Profile()));
            // Added before Start() so that the device is already present when the editor comes up.
            m_backend.Backend().AddDevice(m_devices.back()->Info(), m_devices.back().get(), TRUE);
        }
        Start();
        if (HasFatalFailure())
            return;
        // The lock flag is a global and outlives a test, so each one begins from an unlocked map.
        g_outputMapLocked = 0;
        page = dynamic_cast<w740::COutputDlg*>(view->m_pageOutput.get());
        ASSERT_NE(page, nullptr);
        // The output page has to be the one on show: IsWindowVisible is false for a child of a
        // hidden page, which would leave ShownRoleButtons empty.
        view->ShowPage(1, TRUE);
        ui.RunUntilIdle();
        // Installing a handler hands back the previous one, which is kept for TearDown. From here
        // on each box is recorded and answered without being shown.
        m_fixtureBox = AfxSetMessageBoxHandler([this](const CString& text, UINT type, UINT) {
            asked.push_back(text.GetString());
            types.push_back(type);
            // With nothing queued the box gets OK, which suits plain notices. A yes/no question
            // needs its answer queued beforehand.
            if (answers.empty())
                return IDOK;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    void TearDown() override
    {
        // The installed handler captures this fixture, so the earlier one goes back before the
        // fixture is destroyed. If SetUp left early there is nothing to put back.
        if (m_fixtureBox)
            AfxSetMessageBoxHandler(m_fixtureBox);
        g_outputMapLocked = 0;
        g_chineseUi = 0;
        W740Test::TearDown();
    }
    CKTV_OutData* Out(int n) { return view->GetModel()->GetOutputChannel(n); }
    // The role as the editor's role table has it. Item6 reads the same role from the system
    // settings, and tests compare both because a role change must update the two together.
    static int Role(int o) { return g_roleTable[kRoleTableOutputs + o]; }
    static BYTE Item6(int o)
    {
        CModelLock lock;
        return g_systemSettings[kSysOutputRoles + o];
    }
    // Gives roles to outputs 0, 1, 2 and so on through the page's own handler, so the tables,
    // buttons and crossovers follow as in a real change. A list shorter than eight leaves the
    // remaining outputs alone.
    void SetRoles(std::initializer_list<int> roles)
    {
        int o = 0;
        for (int r : roles)
            page->OnRoleChanged(o++, r);
        ui.RunUntilIdle();
    }
    void Select(int o)
    {
        page->SelectOutput(o);
        ui.RunUntilIdle();
    }
    // Clicks the middle of the window in its own client coordinates, so the control's normal mouse
    // handling runs.
    void Press(CWnd* w)
    {
        CRect rc;
        w->GetClientRect(&rc);
        ui.Click(w, rc.CenterPoint());
    }
    // Presses the map key id with the left/right dialog answered by choice
    // (0 first option, 1 second, -1 Cancel).
    void LinkLeftRight(int choice)
    {
        // The hook is registered first because OnLinkLeftRight opens a modal dialog and does not
        // return until that dialog is closed.
        ui.WhenActive<CAll_Link_Dlg>([this, choice](CAll_Link_Dlg& dlg) {
            if (choice == 1)
                Press(&dlg.m_radioRightToLeft);
            // The closing key is pressed only once the dialog is idle, so a click on the radio
            // button has taken effect before OK reads the choice.
            ui.WhenIdle([this, &dlg, choice] { Press(dlg.GetDlgItem(choice < 0 ? IDCANCEL : IDOK)); });
        });
        page->OnLinkLeftRight();
        ui.RunUntilIdle();
    }
    // Button is the id of the dialog key to press: kEmptied, kDefault or IDCANCEL. As with the
    // link dialog, the hook must be in place before the modal call.
    int ResetMap(UINT button)
    {
        ui.WhenActive<CReMap_Dlg>([this, button](CReMap_Dlg& dlg) { Press(dlg.GetDlgItem(button)); });
        page->OnResetMap();
        ui.RunUntilIdle();
        return 0;
    }
    // Lists role numbers in rising order, not in output order: roles 3, 7 and 6 on outputs 0, 1
    // and 7 come back as 3, 6, 7. Expected lists must be sorted the same way.
    std::vector<int> ShownRoleButtons()
    {
        std::vector<int> shown;
        for (int r = 1; r <= 24; ++r)
            if (page->RoleButton(r).IsWindowVisible())
                shown.push_back(r);
        return shown;
    }

    // Read in SetUp, so a derived fixture has to set it in its constructor.
    bool m_withDevice = false;
    w740::COutputDlg* page = nullptr;
    // Texts and types pile up over a whole test, so a test clears them before the step whose boxes
    // it checks.
    std::vector<std::string> asked;
    std::vector<UINT> types;
    // Used from the front, one answer for each box.
    std::deque<int> answers;
    MessageBoxHandler m_fixtureBox;
};

// No roles are set first, so this also checks that the start-up roles are those of kStartRoles.
TEST_F(W740OutputMapTest, OneRoleButtonPerOutputWithARoleAndTheSelectedOnesSelected)
{
    Select(2);
    page->Refresh();
    ui.RunUntilIdle();
    EXPECT_THAT(ShownRoleButtons(), ElementsAre(1, 5, 7, 11, 15, 18, 21, 24));
    for (int o = 0; o < 8; ++o) {
        SCOPED_TRACE(o);
        CBtnPng& b = page->RoleButton(kStartRoles[o]);
        EXPECT_EQ(b.GetIndex(), o);
        EXPECT_EQ(b.GetSelected(), o == 2);
    }
    // Clicking a role button selects the output it holds.
    Press(&page->RoleButton(18));
    ui.RunUntilIdle();
    // Role 18 belongs to output 5 in kStartRoles. The selection leaves output 2, whose role 7
    // button must lose its mark.
    EXPECT_EQ(g_selectedOutput, 5);
    EXPECT_TRUE(page->RoleButton(18).GetSelected());
    EXPECT_FALSE(page->RoleButton(7).GetSelected());
}

// Each case posts the message a bar sends when a role is picked, then checks every place that
// keeps or shows the role. The two cases with a value out of range must leave the buttons as they
// were.
TEST_F(W740OutputMapTest, ARoleChosenOnABarTakesItsButtonTablesCrossoverAndGroups)
{
    struct SCase {
        const char* name;
        int selected;
        int output;
        int role;
        bool applied;
    };
    const SCase cases[] = {
        {"selected output becomes a tweeter", 0, 0, 7, true},
        {"another output loses its role", 0, 3, 0, true},
        {"another output becomes a woofer", 1, 6, 3, true},
        {"output outside 0..7", 0, 8, 2, false},
        {"role above 24", 0, 2, 25, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same roles, so no result depends on the case before it.
        SetRoles({1, 5, 7, 11, 15, 18, 21, 24});
        Select(c.selected);
        // Output 8 has no role of its own to look up, so the table is not read for it.
        const int old = c.output < 8 ? Role(c.output) : 0;
        // Shown on purpose beforehand: finding it hidden afterwards proves that the role change
        // hid it.
        page->LinkIndicator().ShowWindow(SW_SHOW);
        page->PostMessage(WM_OUTSTRIP_ROLE, static_cast<WPARAM>(c.output), c.role);
        ui.RunUntilIdle();
        if (!c.applied) {
            EXPECT_THAT(ShownRoleButtons(), ElementsAre(1, 5, 7, 11, 15, 18, 21, 24));
            continue;
        }
        EXPECT_EQ(Role(c.output), c.role);
        EXPECT_EQ(Item6(c.output), c.role);
        // Applies when one role replaces another: output 6 going from 21 to 3 must hide button 21.
        // The case that takes a role away is left out of this check.
        if (old != c.role && old != 0 && c.role != 0) {
            EXPECT_FALSE(page->RoleButton(old).IsWindowVisible());
        }
        if (c.role != 0) {
            EXPECT_TRUE(page->RoleButton(c.role).IsWindowVisible());
            // In the first case role 7 is already on output 2 when output 0 takes it, so button 7
            // has to end up naming output 0.
            EXPECT_EQ(page->RoleButton(c.role).GetIndex(), c.output);
            EXPECT_EQ(page->RoleButton(c.role).GetSelected(), c.output == c.selected);
        }
        CString label;
        // String ids run on from 6200 by role number: 6207 for role 7, and 6200 itself for no
        // role.
        label.LoadString(6200 + static_cast<UINT>(c.role));  // the bar's English role names
        EXPECT_EQ(testsupport::Text(page->Bar(c.output).GetRoleButton()), label.GetString());
        // The view's routing step preset the output's crossover for its role.
        EXPECT_EQ(Out(c.output)->GetSpeakerRole(), c.role);
        EXPECT_FALSE(page->LinkIndicator().IsWindowVisible());
        // The groups anew: the output is a member of its new role's group.
        if (RoleSpeakerGroup(c.role) >= 0) {
            // Reached only for a role that belongs to a group; RoleSpeakerGroup is negative for
            // the others.
            const SSpeakerGroupRef g = SpeakerGroup(RoleSpeakerGroup(c.role));
            EXPECT_THAT(std::vector<int>(g.members, g.members + 8), testing::Contains(c.output));
        }
        for (int u = 0; u < 3; ++u)
            EXPECT_FALSE(page->DelayEdit(u).GetStyle() & ES_READONLY);
        // The filter controls show the selected output only, so they can be checked just when that
        // output is the one changed. Of these cases that is output 0 becoming role 7.
        if (c.output == c.selected && IsTweeterRole(c.role)) {
            // A tweeter's high-pass list has no OFF; its preset is 2200 Hz Bessel 48 dB/Oct.
            EXPECT_EQ(page->HpfSlope().GetCount(), 7);
            // Index 6 is the last of the seven slopes, the steepest one.
            EXPECT_EQ(page->HpfSlope().GetCurSel(), 6);
            EXPECT_EQ(page->HpfDesign().GetCurSel(), 1);
            EXPECT_EQ(page->HpfSpin().GetPos(), Out(c.output)->GetHighPass()->GetFreq());
            EXPECT_EQ(Out(c.output)->GetHighPass()->GetFreq(), 2200);
        }
    }
}

TEST_F(W740OutputMapTest, LockAsksInTheLanguageAndHoldsTheBars)
{
    // The whole sequence runs once per language. It ends unlocked, so the second pass starts from
    // the same state as the first.
    for (int cn : {0, 1}) {
        SCOPED_TRACE(cn);
        g_chineseUi = cn;
        // No role anywhere: a notice with OK only, and no lock.
        SetRoles({0, 0, 0, 0, 0, 0, 0, 0});
        asked.clear();
        types.clear();
        page->OnLockMap();
        EXPECT_THAT(asked, ElementsAre(cn ? "所有输出配置为空，输出配置不能锁定。"
                                          : "All output map is empty, the output map could not be locked."));
        EXPECT_THAT(types, ElementsAre(static_cast<UINT>(MB_OK)));
        EXPECT_EQ(g_outputMapLocked, 0);

        // No: nothing.
        SetRoles({1, 5, 0, 11, 15, 18, 21, 24});
        // Output 2 is the one without a role here, which lets the later Yes show the selection
        // being moved off it.
        Select(2);
        asked.clear();
        answers = {IDNO};
        page->OnLockMap();
        EXPECT_THAT(asked, ElementsAre(cn ? "是否锁定输出配置?" : "Whether locking output map?"));
        EXPECT_EQ(g_outputMapLocked, 0);
        EXPECT_FALSE(page->LockButton().GetSelected());
        EXPECT_EQ(g_selectedOutput, 2);

        // Yes: locked; the role-less selection moves to the first output with a role.
        answers = {IDYES};
        page->OnLockMap();
        ui.RunUntilIdle();
        EXPECT_EQ(g_outputMapLocked, 1);
        EXPECT_TRUE(page->LockButton().GetSelected());
        EXPECT_EQ(g_selectedOutput, 0);
        EXPECT_FALSE(page->Bar(2).IsWindowEnabled());
        // A locked map holds only the choice of role: bars whose output has a role stay enabled
        // while their role buttons do not.
        for (int o : {0, 1, 3, 7}) {
            EXPECT_TRUE(page->Bar(o).IsWindowEnabled()) << o;
            EXPECT_FALSE(page->Bar(o).GetRoleButton().IsWindowEnabled()) << o;
        }

        // Unlock: the bars again, and any left/right link undone.
        g_outputLinkOn = 1;
        // Output 3 is made to follow output 1 by hand. An unlinked output holds its own number, so
        // after unlocking this entry must read 3 again.
        g_outputLinkGroup[3] = 1;
        asked.clear();
        answers = {IDYES};
        page->OnLockMap();
        ui.RunUntilIdle();
        EXPECT_THAT(asked, ElementsAre(cn ? "是否解锁输出配置?" : "Whether unlocked output map?"));
        EXPECT_EQ(g_outputMapLocked, 0);
        EXPECT_FALSE(page->LockButton().GetSelected());
        EXPECT_EQ(g_outputLinkOn, 0);
        EXPECT_EQ(g_outputLinkGroup[3], 3);
        for (int o = 0; o < 8; ++o) {
            EXPECT_TRUE(page->Bar(o).IsWindowEnabled()) << o;
            EXPECT_TRUE(page->Bar(o).GetRoleButton().IsWindowEnabled()) << o;
        }
    }
}

TEST_F(W740OutputMapTest, TheProcessorsRolesUnlockTheMapAndALockWithoutRolesKeepsTheSelection)
{
    // Locked with no output carrying a role (a stale lock): the selection stays.
    SetRoles({0, 0, 0, 0, 0, 0, 0, 0});
    Select(3);
    // The flag is set directly because OnLockMap refuses to lock a map without roles. ApplyMapLock
    // then brings the controls in line with the flag.
    g_outputMapLocked = 1;
    page->ApplyMapLock();
    ui.RunUntilIdle();
    EXPECT_EQ(g_selectedOutput, 3);

    // The processor's roles arrive while the first data is awaited: unlocked.
    SetRoles({1, 5, 7, 11, 15, 18, 21, 24});
    page->RefreshMapButtons();
    // Makes sure the key really shows the lock first, otherwise finding it released below would
    // prove nothing.
    ASSERT_TRUE(page->LockButton().GetSelected());
    g_firstDataPending = 1;
    // Sent, not posted, so the view has handled the arrival before the checks. The pending mark
    // set just above makes this count as the first data.
    view->SendMessage(WM_OUTPUT_MAP_RECEIVED, 0, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(g_firstDataPending, 0);
    EXPECT_EQ(g_outputMapLocked, 0);
    EXPECT_FALSE(page->LockButton().GetSelected());
    for (int o = 0; o < 8; ++o)
        EXPECT_TRUE(page->Bar(o).GetRoleButton().IsWindowEnabled()) << o;
}

// Pairs follow from the roles: 1 with 7, 5 with 11 and 15 with 18, which puts outputs 0, 1 and 4
// against 2, 3 and 5. Outputs 6 and 7 have no partner.
TEST_F(W740OutputMapTest, LeftRightLinkLocksLinksThePairsEitherWayAndASecondPressUnlinks)
{
    struct SCase {
        const char* name;
        int choice;
        int target[3];
        int source[3];
    };
    const SCase cases[] = {
        {"left to right", 0, {2, 3, 5}, {0, 1, 4}},
        {"right to left", 1, {0, 1, 4}, {2, 3, 5}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetRoles({1, 5, 7, 11, 15, 18, 21, 24});
        // Selecting the first source makes its target the partner that should be marked after
        // linking.
        Select(c.source[0]);
        for (int k = 0; k < 3; ++k) {
            // The sources get 100, 101 and 102 and every target 400, so a copied gain tells which
            // source it came from.
            Out(c.source[k])->SetGain(100 + k);
            Out(c.target[k])->SetGain(400);
        }
        LinkLeftRight(c.choice);
        EXPECT_EQ(g_outputMapLocked, 1);
        EXPECT_TRUE(page->LockButton().GetSelected());
        EXPECT_EQ(g_outputLinkOn, 1);
        EXPECT_TRUE(page->LinkLeftRightButton().GetSelected());
        for (int k = 0; k < 3; ++k) {
            // A linked target stores its source's number: linking left to right leaves entry 2 at
            // 0, entry 3 at 1 and entry 5 at 4.
            EXPECT_EQ(g_outputLinkGroup[c.target[k]], c.source[k]) << k;
            EXPECT_EQ(Out(c.target[k])->GetGain(), 100 + k) << k;
        }
        // The selected output's partner is marked, with its role button.
        EXPECT_TRUE(page->Bar(c.target[0]).IsLinked());
        EXPECT_TRUE(page->RoleButton(Role(c.target[0])).GetSelected());
        EXPECT_FALSE(page->Bar(6).IsLinked());

        // A second press unlinks; the map stays locked.
        page->OnLinkLeftRight();
        ui.RunUntilIdle();
        EXPECT_EQ(g_outputLinkOn, 0);
        EXPECT_FALSE(page->LinkLeftRightButton().GetSelected());
        EXPECT_EQ(g_outputMapLocked, 1);
        EXPECT_TRUE(page->LockButton().GetSelected());
        for (int o = 0; o < 8; ++o)
            EXPECT_EQ(g_outputLinkGroup[o], o) << o;
        EXPECT_FALSE(page->Bar(c.target[0]).IsLinked());
        // Unlinking leaves the map locked, so the lock is taken off by hand for the next case to
        // start unlocked.
        g_outputMapLocked = 0;
        page->ApplyMapLock();
    }

    // Cancel: nothing.
    LinkLeftRight(-1);
    EXPECT_EQ(g_outputLinkOn, 0);
    EXPECT_EQ(g_outputMapLocked, 0);

    // No mirrored pair: the notice, nothing else.
    SetRoles({6, 0, 0, 0, 0, 0, 0, 24});
    // Roles 6 and 24 do not mirror each other, so no dialog opens and only the notice appears,
    // which takes the default OK.
    asked.clear();
    page->OnLinkLeftRight();
    EXPECT_THAT(asked, ElementsAre("No link L&R output !"));
    EXPECT_EQ(g_outputMapLocked, 0);
    EXPECT_EQ(g_outputLinkOn, 0);
}

TEST_F(W740OutputMapTest, ResetEmptiesOrRestoresTheDefaultsAndUnlocks)
{
    // Emptied: every role and item-6 byte 0.
    SetRoles({2, 3, 8, 9, 0, 0, 22, 23});
    // Locked first so that the unlocking done by the reset can be seen.
    g_outputMapLocked = 1;
    page->ApplyMapLock();
    ResetMap(CReMap_Dlg::kEmptied);
    for (int o = 0; o < 8; ++o) {
        EXPECT_EQ(Role(o), 0) << o;
        EXPECT_EQ(Item6(o), 0) << o;
        // The role is kept in three places, the table, the item-6 byte and the output object, and
        // emptying must clear it in all of them.
        EXPECT_EQ(Out(o)->GetSpeakerRole(), 0) << o;
    }
    EXPECT_TRUE(ShownRoleButtons().empty());
    EXPECT_EQ(g_outputMapLocked, 0);
    EXPECT_FALSE(page->LockButton().GetSelected());

    // Cancel: nothing.
    SetRoles({2, 3, 8, 9, 0, 0, 22, 23});
    ResetMap(IDCANCEL);
    EXPECT_EQ(Role(0), 2);
    EXPECT_EQ(Role(7), 23);

    // Default: the start-up roles with their crossovers, unlocked.
    g_outputMapLocked = 1;
    page->ApplyMapLock();
    // Moved away from its preset, so the 2200 checked below can only come from the reset setting
    // the crossover again and not from a value left over.
    Out(0)->GetHighPass()->SetFreq(500, TRUE);
    ResetMap(CReMap_Dlg::kDefault);
    for (int o = 0; o < 8; ++o) {
        EXPECT_EQ(Role(o), kStartRoles[o]) << o;
        EXPECT_EQ(Item6(o), kStartRoles[o]) << o;
    }
    EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), 2200);
    EXPECT_THAT(ShownRoleButtons(), ElementsAre(1, 5, 7, 11, 15, 18, 21, 24));
    EXPECT_EQ(g_outputMapLocked, 0);
    // No processor linked: no routing queued.
    EXPECT_EQ(QueueCount(), 0);
}

// The scripted loader takes the place of the file, which leaves only the page's part under test:
// when it applies the loaded data and how it repairs it.
TEST_F(W740OutputMapTest, MapLoadAppliesRolesAndRepairedRecordsOnlyWhenTheLoaderSucceeds)
{
    CMapScript script;
    page->SetMapLoader(&script);
    SetRoles({1, 5, 7, 11, 15, 18, 21, 24});
    g_outputMapLocked = 1;
    page->ApplyMapLock();
    // Kept to show that a failed load leaves the crossover alone.
    const int hpBefore = Out(0)->GetHighPass()->GetFreq();

    // A failed load changes no role, crossover or lock.
    script.succeed = FALSE;
    page->OnLoadMap();
    EXPECT_EQ(script.calls, 1);
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(Role(o), kStartRoles[o]) << o;
    EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), hpBefore);
    EXPECT_EQ(g_outputMapLocked, 1);

    // A good one: a tweeter on output 2 whose record has a 500 Hz high-pass
    // with OFF slope and a 800 Hz low-pass; a woofer keeps its record; a
    // role byte above 24 stands for none.
    script.succeed = TRUE;
    // Output 3 gets role 30, which is above the highest role. It must end as 0 both in the role
    // table and in the item-6 byte the loader had just filled with 30.
    const BYTE roles[8] = {3, 7, 0, 30, 22, 23, 24, 6};
    std::copy(roles, roles + 8, script.roles);
    // Frequencies are stored low byte first: 0xF4, 0x01 is 0x01F4 = 500 and 0x20, 0x03 is 0x0320 =
    // 800. The 7 in byte 3 is the OFF slope.
    const BYTE tweeter[8] = {0xF4, 0x01, 1, 7, 0x20, 0x03, 0, 2};  // 500 Hz, OFF; 800 Hz
    const BYTE woofer[8] = {0x50, 0x00, 2, 3, 0xF4, 0x01, 1, 4};   // 80 Hz; 500 Hz
    // Records are indexed by output, so this one goes with role 7 on output 1 and the woofer's
    // with role 3 on output 0.
    std::copy(tweeter, tweeter + 8, script.records[1]);
    std::copy(woofer, woofer + 8, script.records[0]);
    page->OnLoadMap();
    ui.RunUntilIdle();
    EXPECT_EQ(Role(0), 3);
    EXPECT_EQ(Role(1), 7);
    EXPECT_EQ(Role(3), 0);
    EXPECT_EQ(Item6(3), 0);
    EXPECT_EQ(Role(7), 6);
    // The tweeter's record is repaired on all counts: the high-pass goes from 500 up to 1000, its
    // slope from OFF (7) to 6, and the low-pass from 800 up to 20000. The woofer's values below
    // pass through unchanged.
    EXPECT_EQ(Out(1)->GetHighPass()->GetFreq(), 1000);
    EXPECT_EQ(Out(1)->GetHighPass()->GetSlope(), 6);
    EXPECT_EQ(Out(1)->GetLowPass()->GetFreq(), 20000);
    EXPECT_EQ(Out(0)->GetHighPass()->GetFreq(), 80);
    EXPECT_EQ(Out(0)->GetLowPass()->GetFreq(), 500);
    EXPECT_EQ(Out(0)->GetLowPass()->GetSlope(), 4);
    // Six buttons for eight outputs: output 2 was loaded with no role and output 3 lost its
    // invalid one.
    EXPECT_THAT(ShownRoleButtons(), ElementsAre(3, 6, 7, 22, 23, 24));
    EXPECT_EQ(g_outputMapLocked, 0);
    EXPECT_FALSE(page->LockButton().GetSelected());
}

// No scripted loader is set here, so saving and loading both go through a real file in a temporary
// folder.
TEST_F(W740OutputMapTest, SaveThenLoadThroughTheViewRestoresAllEightRoles)
{
    CTempFolder folder{"w740map"};
    ASSERT_TRUE(folder.IsValid());
    CScriptedFileChooser chooser;
    SetRoles({2, 4, 8, 10, 13, 16, 19, 20});
    chooser.Answer(folder.Path("roles.pfcc").c_str());
    page->OnSaveMap();
    // Clears every role between save and load, so the roles found at the end can only come from
    // the file.
    SetRoles({0, 0, 0, 0, 0, 0, 0, 0});
    chooser.Answer(folder.Path("roles.pfcc").c_str());
    page->OnLoadMap();
    ui.RunUntilIdle();
    const int want[8] = {2, 4, 8, 10, 13, 16, 19, 20};
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(Role(o), want[o]) << o;
    EXPECT_THAT(ShownRoleButtons(), ElementsAre(2, 4, 8, 10, 13, 16, 19, 20));
}

// The pixels of w equal those of bitmap id, at the bitmap's size.
::testing::AssertionResult ShowsPicture(CWnd& w, UINT id)
{
    QImage img;
    if (!LoadResourceImage(RT_BITMAP, id, img))
        return ::testing::AssertionFailure() << "no bitmap " << id;
    CRect rc;
    w.GetClientRect(&rc);
    // The sizes must match exactly before pixels are compared; a larger key could otherwise pass
    // with only its corner checked.
    if (rc.Size() != CSize(img.width(), img.height()))
        return ::testing::AssertionFailure() << "key of " << rc.Width() << " x " << rc.Height() << " for " << id;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // QRgb and COLORREF order their colour bytes differently, so the colour is rebuilt
            // from its components instead of being compared as a number.
            if (CUiHarness::Pixel(&w, x, y) != RGB(qRed(c), qGreen(c), qBlue(c)))
                return ::testing::AssertionFailure() << "bitmap " << id << " differs at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

TEST_F(W740OutputMapTest, MapKeysShowThisEditorsPicturesByLanguageAndState)
{
    struct SKeyFace {
        int key;
        BOOL selected;
        UINT english, chinese;
    };
    // Key 2 has the same picture in both states, and keys 3 and 4 are checked unselected only.
    const SKeyFace faces[] = {
        {0, FALSE, 600, 4394}, {0, TRUE, 4412, 4411}, {1, FALSE, 604, 4399}, {1, TRUE, 4414, 4413},
        {2, FALSE, 4407, 4403}, {2, TRUE, 4407, 4403}, {3, FALSE, 4940, 4930}, {4, FALSE, 4943, 4933},
    };
    // Started in English; each switch redoes every key's pictures.
    for (int cn : {0, 1, 0}) {
        g_chineseUi = cn;
        page->ApplyLanguage();
        for (const SKeyFace& f : faces) {
            SCOPED_TRACE(testing::Message() << "language " << cn << " key " << f.key << " selected " << f.selected);
            CBitButton& key = page->MapButton(f.key);
            key.SetSelected(f.selected);
            // The repaint is forced and then run by the idle loop, so the pixels read next belong
            // to this state and language.
            key.Invalidate();
            ui.RunUntilIdle();
            EXPECT_TRUE(ShowsPicture(key, cn ? f.chinese : f.english));
            // Put back so that no key carries its selected state into the next face or language.
            key.SetSelected(FALSE);
        }
    }
    ui.RunUntilIdle();
}

// The control and its bitmap share the number 5084, so the same id finds the window and the
// picture to compare.
TEST_F(W740OutputMapTest, ThePolarityPictureIsTheOneItsTemplateNames)
{
    CWnd* picture = page->GetDlgItem(5084);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->IsWindowVisible());
    EXPECT_TRUE(ShowsPicture(*picture, 5084));
}

TEST_F(W740OutputMapTest, ScreenshotsOfALockedLinkedMapAndTheResetQuestion)
{
    QDir().mkpath(SCREENSHOT_DIR);
    SetRoles({1, 5, 7, 11, 15, 18, 21, 24});
    Select(0);
    LinkLeftRight(0);
    ASSERT_EQ(g_outputLinkOn, 1);
    page->Refresh();
    ui.RunUntilIdle();
    EXPECT_TRUE(CUiHarness::SavePng(page, SCREENSHOT_DIR "/w740_output_map_locked_linked.png"));
    for (int cn : {0, 1}) {
        g_chineseUi = cn;
        // Copied out inside the hook because the dialog is gone once OnResetMap returns. If the
        // hook never ran they stay empty and the comparisons fail.
        std::string caption, question, emptied, deflt, cancel;
        ui.WhenActive<CReMap_Dlg>([&](CReMap_Dlg& dlg) {
            caption = testsupport::Text(dlg);
            question = testsupport::Text(dlg.m_staticQuestion);
            emptied = testsupport::Text(dlg.m_btnEmptied);
            deflt = testsupport::Text(dlg.m_btnDefault);
            cancel = testsupport::Text(dlg.m_btnCancel);
            // Paints the dialog at once so that the saved picture is complete.
            dlg.UpdateWindow();
            CUiHarness::SavePng(&dlg, cn ? SCREENSHOT_DIR "/w740_remap_question_cn.png"
                                         : SCREENSHOT_DIR "/w740_remap_question_en.png");
            // Cancel closes the dialog without touching the map, so the second language starts
            // from the same linked state.
            Press(dlg.GetDlgItem(IDCANCEL));
        });
        page->OnResetMap();
        ui.RunUntilIdle();
        EXPECT_EQ(caption, cn ? "提示" : "Prompting");
        EXPECT_EQ(question, cn ? "清空输出配置或恢复默认" : "The output map emptied or restore default");
        EXPECT_EQ(emptied, cn ? "清空" : "Emptied");
        EXPECT_EQ(deflt, cn ? "默认" : "Default");
        EXPECT_EQ(cancel, cn ? "取消" : "Cancel");
    }
    // Cancel left the linked map as it was.
    EXPECT_EQ(g_outputLinkOn, 1);
    EXPECT_EQ(Role(0), 1);
}

// ------------------------------------------------------------ with the processor

class W740OutputMapDeviceTest : public W740OutputMapTest {
protected:
    // The constructor runs before SetUp, which is where the flag decides whether the device is
    // added.
    W740OutputMapDeviceTest() { m_withDevice = true; }
    // Valid only after SetUp has added the device.
    dspsim::CSimProcessor& Sim() { return m_devices.back()->Processor(); }
    std::vector<dspsim::SSimFrame> Writes()
    {
        std::vector<dspsim::SSimFrame> out;
        for (const auto& r : Sim().Log())
            if (r.frame.command == kFrameCmdWrite)
                out.push_back(r.frame);
        return out;
    }
    // Returns a copy made under the processor's lock, so the bytes can be compared after the lock
    // is released.
    std::vector<BYTE> DeviceBytes(int output, int from, int count)
    {
        auto lock = Sim().Lock();
        const std::span<const BYTE> block = Sim().Image().Block(0, kBlockOutput, output);
        return std::vector<BYTE>(block.begin() + from, block.begin() + from + count);
    }
    BYTE DeviceRole(int output)
    {
        auto lock = Sim().Lock();
        return Sim().Image().SystemBlock(kSysItemOutputRoles)[output];
    }
    void ReachStep() { ASSERT_TRUE(testsupport::PumpUntil([&] { return InStep(); }, 30000)); }
};

TEST_F(W740OutputMapDeviceTest, ARoleChangeReachesTheProcessorBetweenMasterMuteAndRestore)
{
    ReachStep();
    // Cleared only once editor and processor agree, so the log holds nothing but the frames of the
    // role change.
    Sim().ClearLog();
    page->PostMessage(WM_OUTSTRIP_ROLE, 2, 3);
    // The role's arrival alone is not enough, because the crossover and the master restore follow
    // it in the queue.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return DeviceRole(2) == 3 && QueueCount() == 0; }, 30000));
    const auto w = Writes();
    const auto item6 = std::find_if(w.begin(), w.end(), [](const dspsim::SSimFrame& f) {
        return f.block == kBlockSystem && f.item == kSysItemOutputRoles;
    });
    ASSERT_NE(item6, w.end());
    ASSERT_NE(item6, w.begin());
    // With the check before it, this guarantees one frame ahead of the roles and two after them,
    // which the neighbour checks below rely on.
    ASSERT_GE(w.end() - item6, 3);
    EXPECT_EQ((item6 - 1)->block, kBlockSystem);
    EXPECT_EQ((item6 - 1)->item, kSysItemMasterBlock);
    // The frame carries the roles of all eight outputs, so the unchanged ones must go out with
    // their current values.
    EXPECT_EQ(item6->payload[2], 3);
    for (int o : {0, 1, 3, 4, 5, 6, 7})
        EXPECT_EQ(item6->payload[o], kStartRoles[o]) << o;
    EXPECT_EQ((item6 + 1)->block, kBlockOutput);
    EXPECT_EQ((item6 + 1)->item, 2);
    EXPECT_EQ((item6 + 1)->group, kOutputCrossoverGroup);
    EXPECT_EQ((item6 + 2)->block, kBlockSystem);
    EXPECT_EQ((item6 + 2)->item, kSysItemMasterBlock);
}

TEST_F(W740OutputMapDeviceTest, ALeftRightLinkLeavesTheProcessorsRightOutputsEqualToTheLeftOnes)
{
    ReachStep();
    const int left[3] = {0, 1, 4}, right[3] = {2, 3, 5};
    for (int k = 0; k < 3; ++k) {
        // The left outputs get 150, 160 and 170 with band gains of 3, 4 and 5, and the right ones
        // 500, so each pair differs before the link and no two pairs look alike.
        Out(left[k])->SetGain(150 + 10 * k);
        Out(right[k])->SetGain(500);
        Out(left[k])->GetBand(2)->SetGain(3.0 + k);
        view->SendOutput(left[k]);
        view->SendOutput(right[k]);
    }
    const int gainAt = kOutputLevelGroup * kGroupSize + kOutputLevelGain;
    // Waits until the right output's own 500 has arrived; its low byte is 500 - 256 = 244. Without
    // this the equality checked at the end might not be the link's doing.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return QueueCount() == 0 && DeviceBytes(2, gainAt, 1)[0] == 500 % 256; },
                                       30000));
    // Confirms on the processor that the first pair really differs before it is linked.
    ASSERT_NE(DeviceBytes(2, kOutputLevelGroup * kGroupSize + kOutputLevelGain, 2),
              DeviceBytes(0, kOutputLevelGroup * kGroupSize + kOutputLevelGain, 2));
    LinkLeftRight(0);
    ui.EndScript();
    ASSERT_EQ(g_outputLinkOn, 1);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return QueueCount() == 0; }, 30000));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The 31 bands and the gain.
        EXPECT_EQ(DeviceBytes(right[k], 0, kOutputLevelGroup * kGroupSize),
                  DeviceBytes(left[k], 0, kOutputLevelGroup * kGroupSize));
        // Of the level group only the two-byte gain is compared; its other bytes are not checked
        // here.
        EXPECT_EQ(DeviceBytes(right[k], kOutputLevelGroup * kGroupSize + kOutputLevelGain, 2),
                  DeviceBytes(left[k], kOutputLevelGroup * kGroupSize + kOutputLevelGain, 2));
    }
}

}  // namespace
}  // namespace w740test
