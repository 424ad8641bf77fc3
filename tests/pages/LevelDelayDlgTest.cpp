// The level and delay page headless, over the real main view's engine with
// the link marked running and no worker, so every system item the page sends
// stays in the view's queue to be read: start state, what a refresh shows,
// the music strips' layout, level, mute, polarity and channel edits, the
// focus keys, the lamps, and screenshots in both languages.
#include <gmock/gmock.h>

#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "controls/SharedFonts.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LinkState.h"
#include "model/Music_InData.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "model/Conversions.h"
#include "model/SpeakerGroups.h"
#include "pages/InPutDlg.h"
#include "pages/SpeakerGroupLinks.h"
#include "platform/base/Trace.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/QE305App.h"
#include "LevelPage.h"

namespace leveltest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using L = CLevel_Delay_Dlg;

// Offset of the master block inside g_systemSettings. The tests use +0 and +1 for the master level
// (low byte first), +4 for the source flag that a music pick clears, and +6 for the master on
// byte.
constexpr int kMaster = kSysMasterBlock;
// Offset of the music input block in the same array: +0 holds the edited music channel, +2 the
// channel options (0 to 3) that decide which music strips are fitted.
constexpr int kInput = kSysInputBlock;

// One queued system item: its item number and payload.
struct SItem {
    // Taken from byte 8 of the frame; the tests here look for 2 (music channel) and 5 (master
    // block).
    int item;
    // The eight bytes that follow the frame header, copied out because the frame is popped from
    // the queue straight afterwards. Indexes match the block offsets: payload[4] of item 5 is the
    // byte at kMaster + 4.
    std::vector<BYTE> payload;
};

// Builds application, document, view and page for each test and takes them down again. Much of the
// tested state lives in process-wide globals (settings, roles, link groups, language), so set-up
// and tear-down both reset what a test may have changed; a test that changes a further global has
// to put it back itself.
class LevelDelayDlgTest : public ::testing::Test {
protected:
    // Leaves a shown page with eight outputs that all have a role, are switched on, not inverted
    // and at gain 300, plus an empty send queue and an empty recorder. Many expected numbers below
    // rest on exactly this state.
    void SetUp() override
    {
        InstallResources();
        app.InitApplication();
        g_chineseUi = 0;
        g_deviceConnected = 0;
        // The parameter image and the flags are cleared before the document and the page exist, so
        // that neither is built on values left behind by the previous test.
        ResetParameterImage();
        ResetFlags();
        // Records each box's text and answers OK, so a box can't hold up the run and a test can
        // assert that none came up. The lambda captures the fixture, which is why TearDown has to
        // put the old handler back before the fixture goes away.
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
        doc = std::make_unique<CQE305Doc>();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1260, 660), nullptr, 0));
        app.m_pMainWnd = &parent;
        view = new CQE305View;  // deletes itself with its window
        ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1260, 660), &parent, 1));
        ASSERT_TRUE(view->SetUpEngine(doc->GetModel()));
        view->m_link.m_worker.m_bLinkRunning = 1;
        // Gain 300 shows as -30.0dB: output codes run ten to the decibel with 600 as 0.0dB, so
        // (300 - 600) / 10 = -30. Tests that expect an untouched neighbour compare with this
        // value.
        for (int o = 0; o < kOutputChannelCount; ++o) {
            Out(o)->SetChannelOn(1);
            Out(o)->SetPolarity(0);
            Out(o)->SetGain(300);
        }
        // One role per output in order, so output 0 gets role 1 and output 3 gets role 9. The
        // delay panel tests depend on this assignment for their field and icon numbers.
        SetRoles({1, 3, 7, 9, 19, 20, 22, 23});
        page = MakeLevelPage(view, sender);
        ASSERT_TRUE(page);
        // Messages posted while the page was made have to run first; only then are the queue and
        // the recorder emptied. In the other order, start-up traffic could still arrive later and
        // break the tests that expect nothing to be sent.
        ui.RunUntilIdle();
        Drain();
        sender.Clear();
    }
    // Undoes SetUp from the inside out: queue, page, view, frame, then the document. The view's
    // DestroyWindow also frees the view, so there is no delete here and the pointer must not be
    // used after it.
    void TearDown() override
    {
        {
            // The queue is shared state guarded by this lock, as in Drain. The inner braces
            // release it before any window is destroyed, so no window handler runs while the lock
            // is held.
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->m_link.m_command.ClearQueue();
        }
        page->DestroyWindow();
        page.reset();
        view->DestroyWindow();
        parent.DestroyWindow();
        app.m_pMainWnd = nullptr;
        // Lets messages still waiting after the windows are gone run out while the document they
        // may concern still exists.
        ui.RunUntilIdle();
        doc.reset();
        AfxSetMessageBoxHandler(m_previousBox);
        ResetFlags();
        g_chineseUi = 0;
        g_outputLinkOn = 0;
        // An output whose group number is its own index is linked to no other. Tests link outputs
        // by writing the leader's index, for example g_outputLinkGroup[2] = 0, and this loop
        // dissolves such links.
        for (int i = 0; i < kOutputChannelCount; ++i)
            g_outputLinkGroup[i] = i;
    }
    // Called before and after each test. The master fader test, for one, leaves
    // g_systemItem5Pending at 1, which would otherwise carry over into the next test.
    static void ResetFlags()
    {
        g_bulkTransferActive = 0;
        g_waitSystemAck = 0;
        g_checkPresetName = 0;
        g_systemItem5Pending = 0;
        g_systemItem2Pending = 0;
    }
    // Writes the given roles to outputs 0, 1, 2 and so on, after resetting the table, so outputs
    // beyond the end of the list keep the reset value. The list may hold at most one role per
    // output.
    static void SetRoles(std::initializer_list<int> roles)
    {
        ResetRoleTable();
        int n = 0;
        for (int r : roles)
            g_roleTable[kRoleTableOutputs + n++] = static_cast<BYTE>(r);
        // Has to follow the loop, since it works from the table just filled.
        ApplyOutputRoles();
    }

    CKTV_OutData* Out(int n) { return doc->GetModel()->GetOutputChannel(n); }
    CMusic_InData* Music(int n) { return doc->GetModel()->GetMusicChannel(n); }
    static std::string Text(CWnd& w)
    {
        CString t;
        w.GetWindowText(t);
        return t.GetString();
    }
    // Joins the two bytes and narrows to a signed 16-bit value, so a negative word keeps its sign:
    // bytes FD FF give 0xFFFD, which reads as -3.
    static int MasterWord() { return static_cast<short>(g_systemSettings[kMaster] | (g_systemSettings[kMaster + 1] << 8)); }
    // Tests the window's own style bit rather than whether it can be seen on screen, so the answer
    // doesn't depend on its parents being visible.
    static bool Shown(CWnd& w) { return (w.GetStyle() & WS_VISIBLE) != 0; }
    CWnd* Focus() { return CWnd::GetFocus(); }

    // The system items in the view's queue, head first; the queue is emptied.
    std::vector<SItem> Drain()
    {
        std::vector<SItem> out;
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        // The head is only looked at here and popped at the end of the round, because the frame's
        // bytes are read in between. Popping first would leave d pointing at a frame no longer in
        // the queue.
        while (CSendData* f = view->m_link.m_command.GetHead()) {
            const BYTE* d = f->GetData();
            // Byte 7 names the block and byte 8 the item. The length test comes first, so a frame
            // with nothing after its header is not read as an item. Frames of other blocks are
            // dropped without being reported, so an empty result means no system items, not an
            // empty queue.
            if (f->GetLength() > kFrameHeaderSize && d[7] == kBlockSystem)
                out.push_back({d[8], std::vector<BYTE>(d + kFrameHeaderSize, d + kFrameHeaderSize + 8)});
            view->m_link.m_command.PopHead();
        }
        return out;
    }
    // Reduces drained items to their numbers, so their order can be compared in one expectation,
    // for example {5, 2}.
    static std::vector<int> Items(const std::vector<SItem>& items)
    {
        std::vector<int> out;
        for (const SItem& i : items)
            out.push_back(i.item);
        return out;
    }

    // Types text into a field, then presses key (Escape leaves it committed).
    void TypeInto(CNumEdit& f, const char* text, UINT key)
    {
        ui.Advance(1000);  // a click, not the second of a double click
        ui.Click(&f, CPoint(10, 5));
        ui.RunUntilIdle();
        f.SetSel(0, -1);  // a field that had the focus keeps its caret
        // The whole old text is selected at this point, so the typed characters replace it instead
        // of being inserted: "-30.0dB" becomes "-12.5".
        ui.Type(&f, text);
        ui.Key(&f, key);
        ui.RunUntilIdle();
    }
    // Gives a control the focus without a click and lets the focus handlers finish before the key
    // arrives, so that whatever they change is settled when the key is handled.
    void PressIn(CWnd& w, UINT key)
    {
        w.SetFocus();
        ui.RunUntilIdle();
        ui.Key(&w, key);
        ui.RunUntilIdle();
    }

    // Members are destroyed in reverse order, so the harness, declared first, outlives the
    // application and the windows, and the page goes before the recorder it was made with. Keep
    // this order when adding members.
    CUiHarness ui;
    CQE305App app;
    CWnd parent;
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
    CRecordingSender sender;
    std::unique_ptr<CLevel_Delay_Dlg> page;
    // Texts of the message boxes raised since SetUp. Tests that feed damaged or stray values
    // expect this to stay empty.
    std::vector<std::string> boxes;

private:
    MessageBoxHandler m_previousBox;
};

// ------------------------------------------------------------ start

TEST_F(LevelDelayDlgTest, StartsWithTheLinkIndicatorHiddenLampsOffAndTheMasterFieldFocused)
{
    // The fixture's own page has been shown and refreshed already, so the start state is checked
    // on a second page that gets neither model data nor a refresh.
    CLevel_Delay_Dlg fresh(view);
    ASSERT_TRUE(fresh.Create(L::IDD, view));
    fresh.ShowWindow(SW_SHOW);
    ui.RunUntilIdle();
    // Creating the page registers it in the global pointer, displacing the fixture's page;
    // destroying it clears the pointer to null rather than restoring the earlier one, as the last
    // expectation shows.
    EXPECT_EQ(g_pLevelDelayPage, &fresh);
    EXPECT_FALSE(Shown(fresh.LinkIndicator()));
    for (int n = 0; n < L::kOutputs; ++n)
        for (int lamp = 0; lamp < CSLamp::kLamps; ++lamp)
            EXPECT_FALSE(fresh.LampRow(n).IsLit(lamp));
    EXPECT_EQ(Focus(), &fresh.MasterField());
    // The seventh music spin is there, hidden, and nothing uses it.
    CWnd* spare = fresh.GetDlgItem(L::kUnusedMusicSpin);
    // Fatal on purpose, since the next line dereferences the pointer.
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(Shown(*spare));
    fresh.DestroyWindow();
    EXPECT_EQ(g_pLevelDelayPage, nullptr);
}

TEST_F(LevelDelayDlgTest, FieldsShowDecibelsAndOffInTheLanguageOfThePage)
{
    struct SCase {
        bool master;
        int code;
        int chinese;
        const char* text;
    };
    // The two scales differ. Master codes are whole decibels with 60 as 0dB, so 66 gives 6dB.
    // Output codes are tenths with 600 as 0.0dB, so 450 gives (450 - 600) / 10 = -15.0dB. Code 0
    // shows the off word of the language on both.
    const SCase cases[] = {
        {true, 60, 0, "0dB"},  {true, 0, 0, "OFF"},   {true, 66, 0, "6dB"},     {true, 0, 1, "关闭"},
        {false, 600, 0, "0.0dB"}, {false, 0, 0, "OFF"}, {false, 0, 1, "关闭"}, {false, 450, 1, "-15.0dB"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        g_chineseUi = c.chinese;
        if (c.master)
            page->MasterSpin().SetPos(c.code);
        else
            for (int n = 0; n < L::kOutputs; ++n)
                page->OutputSpin(n).SetPos(c.code);
        // The language is part of the field's text, so the fields are rewritten after g_chineseUi
        // and the spins have been set.
        page->RefreshLanguage();
        if (c.master) {
            EXPECT_EQ(Text(page->MasterField()), c.text);
        } else {
            // All outputs were given the code; field 3 stands for them.
            EXPECT_EQ(Text(page->OutputField(3)), c.text);
        }
    }
    // The last case leaves the page in Chinese, so the language goes back before the music field
    // is expected to read "OFF".
    g_chineseUi = 0;
    page->MusicSpin(1).SetPos(0);
    page->RefreshLanguage();
    EXPECT_EQ(Text(page->MusicField(1)), "OFF");
}

TEST_F(LevelDelayDlgTest, ControlsSitWhereTheTemplatePlacesThem)
{
    // Dialog-unit top-left corners of one control of each kind.
    struct SPlace {
        UINT id;
        // In dialog units, not pixels. The loop converts them through MapDialogRect, so the table
        // holds the template's numbers and not ones that depend on the font.
        int x, y;
    };
    const SPlace places[] = {
        {2568, 231, 91}, {2570, 234, 12}, {2755, 216, 105}, {3000, 352, 91}, {3005, 747, 91},
        {3020, 354, 12}, {3025, 750, 12}, {4460, 335, 105}, {4465, 735, 105}, {2771, 355, 134},
        {3050, 321, 147}, {3057, 759, 147}, {3030, 322, 264}, {3067, 760, 279}, {3070, 321, 297},
        {2791, 322, 315}, {2703, 760, 325}, {4800, 323, 349}, {4807, 761, 349},
        // The speaker delay panel.
        {6000, 22, 193}, {6002, 22, 236}, {6003, 230, 193}, {6006, 127, 150}, {6007, 127, 211},
        {6009, 22, 289}, {6011, 230, 289}, {6012, 98, 347}, {6013, 158, 347}, {6014, 127, 347},
        {6800, 85, 199}, {6803, 85, 221}, {6806, 199, 199}, {6807, 199, 221}, {6808, 85, 273},
        {6809, 199, 273}, {6810, 159, 181}, {6811, 123, 317}, {2683, 231, 323}, {2685, 231, 347},
    };
    for (const SPlace& p : places) {
        SCOPED_TRACE(p.id);
        CWnd* w = page->GetDlgItem(static_cast<int>(p.id));
        // Fatal, because a missing control leaves nothing to measure.
        ASSERT_NE(w, nullptr);
        // The size of 4 by 8 units is only there to make a valid rectangle; the comparison uses
        // the top-left corner alone.
        CRect want(p.x, p.y, p.x + 4, p.y + 8);
        page->MapDialogRect(&want);
        CRect got;
        w->GetWindowRect(&got);
        // Brings the screen rectangle into the page's client coordinates, the system the mapped
        // template position is in.
        page->ScreenToClient(&got);
        EXPECT_EQ(got.TopLeft(), want.TopLeft());
    }
}

// ------------------------------------------------------------ refresh

TEST_F(LevelDelayDlgTest, RefreshShowsTheMasterLevelsSwitchesRolesAndLinks)
{
    // The first members are what is written to the settings, the model and the role table; the
    // want members are what the page has to show. They differ where a value is clamped or an
    // output is muted by gain.
    struct SCase {
        const char* name;
        int master, masterOn, linkOn, chinese;
        int gain, mutedByGain, on, polarity, role;
        int wantMaster, wantGain;
        const char* wantField;
    };
    // In "muted by gain" the stored 450 shows as 0 with the off word. A master of 100 is held to
    // 66 at the top and -3 to 0 at the bottom, while a gain of 1 shows as (1 - 600) / 10 =
    // -59.9dB.
    const SCase cases[] = {
        {"plain", 30, 0, 0, 0, 450, 0, 1, 0, 9, 30, 450, "-15.0dB"},
        {"muted by gain", 66, 1, 1, 1, 450, 1, 0, 1, 9, 66, 0, "关闭"},
        {"off, inverted", 0, 1, 0, 0, 600, 0, 0, 1, 24, 0, 600, "0.0dB"},
        // A damaged master word from a file shows clamped, without a box.
        {"damaged master", 100, 1, 0, 1, 1, 0, 1, 0, 3, 66, 1, "-59.9dB"},
        {"negative master", -3, 1, 1, 0, 599, 0, 1, 0, 1, 0, 599, "-0.1dB"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_chineseUi = c.chinese;
        // The word is stored low byte first. For -3 the two bytes are FD and FF, so the page sees
        // a negative number only if it treats the word as signed.
        g_systemSettings[kMaster] = static_cast<BYTE>(c.master & 0xFF);
        g_systemSettings[kMaster + 1] = static_cast<BYTE>((c.master >> 8) & 0xFF);
        g_systemSettings[kMaster + 6] = static_cast<BYTE>(c.masterOn);
        g_outputLinkOn = c.linkOn;
        Out(3)->SetGain(c.gain);
        Out(3)->SetMutedByGain(c.mutedByGain);
        Out(3)->SetChannelOn(c.on);
        Out(3)->SetPolarity(c.polarity);
        g_roleTable[kRoleTableOutputs + 3] = static_cast<BYTE>(c.role);
        // Selects an output beforehand, so that the -1 expected at the end shows the refresh
        // dropped the selection and not that there never was one.
        page->SelectOutput(5);
        page->RefreshLanguage();
        page->Refresh();
        ui.RunUntilIdle();
        EXPECT_EQ(page->MasterSpin().GetPos(), c.wantMaster);
        EXPECT_EQ(page->MasterFader().GetInvertedPos(), c.wantMaster);
        EXPECT_EQ(page->MasterSwitch().GetSelected(), c.masterOn);
        EXPECT_EQ(Shown(page->LinkIndicator()), c.linkOn != 0);
        EXPECT_EQ(page->OutputSpin(3).GetPos(), c.wantGain);
        EXPECT_EQ(page->OutputFader(3).GetInvertedPos(), c.wantGain);
        EXPECT_EQ(Text(page->OutputField(3)), c.wantField);
        // A selected mute button means the output is on, so the button state equals the channel's
        // on flag and not its inverse.
        EXPECT_EQ(page->MuteButton(3).GetSelected(), c.on);
        EXPECT_EQ(page->PolarityButton(3).GetSelected(), c.polarity);
        // Role pictures are numbered by role from 4200 in English and 4230 in Chinese: role 9 is
        // 4209 or 4239.
        EXPECT_TRUE(ShowsBitmap(&page->RoleLabel(3), (c.chinese ? 4230u : 4200u) + static_cast<UINT>(c.role)));
        EXPECT_EQ(page->GetSelectedOutput(), -1);
        // The next case sets its gain before it sets this flag, so the flag is cleared here to let
        // that gain be stored on an output that isn't muted.
        Out(3)->SetMutedByGain(0);
    }
    EXPECT_THAT(boxes, IsEmpty());
    // Nothing of a refresh goes to the processor.
    EXPECT_THAT(Drain(), IsEmpty());
    EXPECT_THAT(sender.m_sent, IsEmpty());

    // The damaged master word leaves a trace line.
    const std::string path = QDir::tempPath().toStdString() + "/level-refresh-" + std::to_string(::getpid()) + ".log";
    // A log left over from an earlier run could hold the searched text already. The process id in
    // the name keeps test processes running side by side apart.
    std::remove(path.c_str());
    SetTraceFile(path.c_str());
    g_systemSettings[kMaster] = 100;
    g_systemSettings[kMaster + 1] = 0;
    page->Refresh();
    // Tracing is turned away from the file before it is read and deleted.
    SetTraceFile(nullptr);
    std::ifstream log(path);
    const std::string traced((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // Looks for the raw value 100 rather than the clamped 66, so the trace must tell what was
    // really in the settings. The rest of the wording is left free.
    EXPECT_NE(traced.find("100"), std::string::npos) << traced;
    std::remove(path.c_str());
    EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(LevelDelayDlgTest, MusicLevelsShowTheirEffectiveGains)
{
    // Strip n gets 100 * n, so each strip has its own value and a mix-up between strips would
    // show. Strip 0 lands on the off code and strip 3 on 300, which is -30.0dB.
    for (int n = 0; n < L::kMusicStrips; ++n)
        Music(n)->SetGain(100 * n);
    page->Refresh();
    for (int n = 0; n < L::kMusicStrips; ++n) {
        EXPECT_EQ(page->MusicSpin(n).GetPos(), 100 * n);
        EXPECT_EQ(page->MusicFader(n).GetInvertedPos(), 100 * n);
        EXPECT_TRUE(page->MusicFader(n).IsEnabled());
    }
    EXPECT_EQ(Text(page->MusicField(0)), "OFF");
    EXPECT_EQ(Text(page->MusicField(3)), "-30.0dB");
}

TEST_F(LevelDelayDlgTest, AnOutputWithoutARoleShowsOnlyItsPlaceholderAndDamagedRolesReadAsNone)
{
    struct SCase {
        int role;
        bool strip;
        UINT label;
    };
    // Two decisions are checked apart. Any role byte other than 0 keeps the strip, but only roles
    // up to 24 have a label picture: 24 gives 4224, while 25 and 200 keep the strip and fall back
    // to the empty label 4200.
    const SCase cases[] = {{0, false, 4200}, {5, true, 4205}, {24, true, 4224}, {25, true, 4200}, {200, true, 4200}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.role);
        g_roleTable[kRoleTableOutputs + 6] = static_cast<BYTE>(c.role);
        page->Refresh();
        ui.RunUntilIdle();
        EXPECT_EQ(Shown(page->OutputField(6)), c.strip);
        EXPECT_EQ(Shown(page->OutputFader(6)), c.strip);
        EXPECT_EQ(Shown(page->MuteButton(6)), c.strip);
        EXPECT_EQ(Shown(page->PolarityButton(6)), c.strip);
        EXPECT_EQ(Shown(page->LampRow(6)), c.strip);
        // The placeholder stands in exactly when the strip is hidden, while the role label stays
        // visible either way.
        EXPECT_EQ(Shown(page->Placeholder(6)), !c.strip);
        EXPECT_TRUE(Shown(page->RoleLabel(6)));
        EXPECT_TRUE(ShowsBitmap(&page->RoleLabel(6), c.label));
    }
    // A placeholder draws the "NULL" label (above the role label's place,
    // which covers its lower rows).
    g_roleTable[kRoleTableOutputs + 6] = 0;
    page->Refresh();
    ui.RunUntilIdle();
    EXPECT_TRUE(ShowsBitmap(&page->Placeholder(6), 4200, 14));
}

// ------------------------------------------------------------ layout

TEST_F(LevelDelayDlgTest, InputModesShowTheAuxStripsTheyHave)
{
    // aux2 is music strip 4 and aux3 is strip 5. Mode 0 has both, mode 1 only the first and mode 2
    // neither. Returning to mode 0 at the end shows that hidden strips come back.
    struct SCase {
        int mode;
        bool aux2, aux3;
    };
    // An unknown mode keeps what was shown before it (mode 2's).
    const SCase cases[] = {{0, true, true}, {1, true, false}, {2, false, false}, {7, false, false}, {0, true, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        g_inputMode = c.mode;
        page->Refresh();
        // Fader, field and selector are checked one by one, since a strip has no window of its own
        // that would hide all three together.
        for (int part = 0; part < 3; ++part) {
            CWnd* aux2[3] = {&page->MusicFader(4), &page->MusicField(4), &page->Selector(4)};
            CWnd* aux3[3] = {&page->MusicFader(5), &page->MusicField(5), &page->Selector(5)};
            EXPECT_EQ(Shown(*aux2[part]), c.aux2);
            EXPECT_EQ(Shown(*aux3[part]), c.aux3);
        }
    }
}

TEST_F(LevelDelayDlgTest, ChannelOptionsCloseTheMusicStripsUpIntoTheTemplateSlots)
{
    // Bit 1 of the options fits strip 0 and bit 0 fits strip 2; the other four strips are present
    // in each case. A fitted strip takes the slot equal to the number of fitted strips before it:
    // with options 0, strips 1, 3, 4 and 5 move to slots 0 to 3.
    struct SCase {
        int options;
        int slot[6];  // slot of each strip, -1 hidden
    };
    // The order counts: the unknown value 9 is expected to show the result of the case before it,
    // so moving the rows changes what they prove.
    const SCase cases[] = {
        {3, {0, 1, 2, 3, 4, 5}},
        {0, {-1, 0, -1, 1, 2, 3}},
        {1, {-1, 0, 1, 2, 3, 4}},
        {2, {0, 1, -1, 2, 3, 4}},
        // An unknown value leaves the strips as they were.
        {9, {0, 1, -1, 2, 3, 4}},
        {3, {0, 1, 2, 3, 4, 5}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.options);
        g_systemSettings[kInput + 2] = static_cast<BYTE>(c.options);
        page->UpdateMusicLayout();
        ui.RunUntilIdle();
        for (int s = 0; s < L::kMusicStrips; ++s) {
            SCOPED_TRACE(s);
            CWnd* parts[3] = {&page->MusicFader(s), &page->MusicField(s), &page->Selector(s)};
            for (int p = 0; p < 3; ++p) {
                EXPECT_EQ(Shown(*parts[p]), c.slot[s] >= 0);
                // A hidden strip has no slot to compare with, and -1 must not reach GetSlotRect.
                if (c.slot[s] < 0)
                    continue;
                CRect got;
                parts[p]->GetWindowRect(&got);
                page->ScreenToClient(&got);
                // The second argument picks the part in the order used in this test: 0 the fader,
                // 1 the field, 2 the selector.
                EXPECT_EQ(got.TopLeft(), page->GetSlotRect(c.slot[s], p).TopLeft());
            }
        }
    }
    // The slots are the template's places: slot k is strip k's own.
    CRect field(352, 91, 352 + 42, 91 + 10);
    // 352, 91 is the template corner of control 3000, the first music field, and 42 by 10 its size
    // in dialog units. Here the whole rectangle is compared, size included.
    page->MapDialogRect(&field);
    EXPECT_EQ(page->GetSlotRect(0, 1), field);
}

TEST_F(LevelDelayDlgTest, WithoutDigitalAndBluetoothAndOneSixChannelAuxOnlyTwoStripsRemain)
{
    // Options 0 take away strips 0 and 2, and input mode 2 takes away strips 4 and 5, which leaves
    // 1 and 3. The two rules are set in different places, so this checks that they combine.
    g_systemSettings[kInput + 2] = 0;
    g_inputMode = 2;
    // The refresh brings in the input mode and the layout call then closes the gaps.
    page->Refresh();
    page->UpdateMusicLayout();
    ui.RunUntilIdle();
    // Collects a strip only if its field, fader and selector are all visible, so a half-hidden
    // strip would make the list come out short.
    std::vector<int> shown;
    for (int s = 0; s < L::kMusicStrips; ++s)
        if (Shown(page->MusicField(s)) && Shown(page->MusicFader(s)) && Shown(page->Selector(s)))
            shown.push_back(s);
    // The high-level input and AUX1, in the first two slots.
    EXPECT_THAT(shown, ElementsAre(1, 3));
    CRect r;
    page->Selector(1).GetWindowRect(&r);
    page->ScreenToClient(&r);
    EXPECT_EQ(r.TopLeft(), page->GetSlotRect(0, 2).TopLeft());
    page->Selector(3).GetWindowRect(&r);
    page->ScreenToClient(&r);
    EXPECT_EQ(r.TopLeft(), page->GetSlotRect(1, 2).TopLeft());
}

TEST_F(LevelDelayDlgTest, SelectorImagesFollowTheSourceFlagAndTheLanguage)
{
    struct SCase {
        int flag, chinese;
        UINT selected, other;
    };
    // The picture number is a base plus the strip. Strip 2 selected gives 4830 + 2, or 4840 + 2
    // when the source flag is set; Chinese adds 40. The unselected strip 0 uses 4810 or 4850
    // whatever the flag is, and a flag of 7 counts the same as 1.
    const SCase cases[] = {{0, 0, 4832, 4810}, {1, 0, 4842, 4810}, {0, 1, 4872, 4850}, {7, 1, 4882, 4850}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.selected);
        g_chineseUi = c.chinese;
        g_systemSettings[kMaster + 4] = static_cast<BYTE>(c.flag);
        g_selectedMusicInput = 2;
        page->UpdateMusicLayout();
        ui.RunUntilIdle();
        EXPECT_TRUE(page->Selector(2).GetSelected());
        EXPECT_FALSE(page->Selector(0).GetSelected());
        EXPECT_TRUE(ShowsBitmap(&page->Selector(2), c.selected));
        EXPECT_TRUE(ShowsBitmap(&page->Selector(0), c.other));
    }
}

// ------------------------------------------------------------ edits

TEST_F(LevelDelayDlgTest, AFaderOnAMutedOutputSwitchesItOnAndItsLinkedOutputsFollowWithTheirMutesKept)
{
    // Puts outputs 1 and 2 into output 0's group. Outputs 0 and 1 are then switched off and 2
    // stays on, so the group has both kinds of partner when the level moves.
    g_outputLinkGroup[1] = 0;
    g_outputLinkGroup[2] = 0;
    Out(0)->SetChannelOn(0);
    Out(1)->SetChannelOn(0);
    page->Refresh();
    ui.RunUntilIdle();
    ASSERT_FALSE(page->MuteButton(0).GetSelected());

    // Setting the position by code raises no notice here, so the next line sends the one a drag
    // would, with the id of the fader in wParam.
    page->OutputFader(0).SetInvertedPos(450);
    page->SendMessage(WM_BITMAPSLIDER_MOVING, L::kOutputFader, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(Out(0)->GetEffectiveGain(), 450);
    // Moving the level of a muted output turns that output on. The partners take the level only:
    // output 1 is still off further down.
    EXPECT_EQ(Out(0)->IsChannelOn(), 1);
    EXPECT_TRUE(page->MuteButton(0).GetSelected());
    EXPECT_EQ(Text(page->OutputField(0)), "-15.0dB");
    EXPECT_EQ(page->GetSelectedOutput(), 0);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Out(i)->GetEffectiveGain(), 450);
        EXPECT_EQ(page->OutputFader(i).GetInvertedPos(), 450);
        EXPECT_EQ(Text(page->OutputField(i)), "-15.0dB");
    }
    EXPECT_EQ(Out(1)->IsChannelOn(), 0);
    EXPECT_FALSE(page->MuteButton(1).GetSelected());
    // Output 3 is outside the group and keeps the fixture's 300.
    EXPECT_EQ(page->OutputFader(3).GetInvertedPos(), 300);
    // Let go: the fader's field takes the focus.
    page->SendMessage(WM_BITMAPSLIDER_MOVED, L::kOutputFader, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(Focus(), &page->OutputField(0));
    page->SendMessage(WM_BITMAPSLIDER_MOVED, L::kMusicFader + 2, 0);
    EXPECT_EQ(Focus(), &page->MusicField(2));
    page->SendMessage(WM_BITMAPSLIDER_MOVED, L::kMasterFader, 0);
    EXPECT_EQ(Focus(), &page->MasterField());
}

TEST_F(LevelDelayDlgTest, TypedLevelsReachTheModelAndTheSameLevelChangesNothingButSelects)
{
    g_deviceConnected = 1;  // setters mark what they change
    Out(4)->SetChannelOn(0);
    page->Refresh();
    {
        CModelLock lock;
        // SetUp and the lines above have already changed levels, so the marks are cleared to leave
        // only what the typing causes. The lock is held in its own block and released before any
        // window message runs.
        doc->GetModel()->ClearDirtyFlags(0);
    }
    // -30dB is code 300, the level the output has already. Nothing is written or marked and the
    // output stays off; the selection is the one thing that changes.
    TypeInto(page->OutputField(4), "-30", VK_ESCAPE);
    EXPECT_EQ(Out(4)->GetEffectiveGain(), 300);
    EXPECT_EQ(Out(4)->GetLevelDirty(), 0);
    EXPECT_EQ(Out(4)->IsChannelOn(), 0);
    EXPECT_EQ(page->GetSelectedOutput(), 4);
    EXPECT_THAT(Drain(), IsEmpty());

    // -12.5dB is 600 - 125 = 475. This time the level differs, so it is stored and marked, and the
    // muted output is switched on.
    TypeInto(page->OutputField(4), "-12.5", VK_ESCAPE);
    EXPECT_EQ(Out(4)->GetEffectiveGain(), 475);
    EXPECT_NE(Out(4)->GetLevelDirty(), 0);
    EXPECT_EQ(Out(4)->IsChannelOn(), 1);
    EXPECT_TRUE(page->MuteButton(4).GetSelected());
    EXPECT_EQ(page->OutputFader(4).GetInvertedPos(), 475);

    TypeInto(page->MusicField(1), "-20", VK_ESCAPE);
    EXPECT_EQ(Music(1)->GetEffectiveGain(), 400);
    EXPECT_EQ(page->MusicFader(1).GetInvertedPos(), 400);
    // The same path from the other side: the fader's notice updates the model and the spin, where
    // the typed text above updated the model and the fader.
    page->MusicFader(1).SetInvertedPos(123);
    page->SendMessage(WM_BITMAPSLIDER_MOVING, L::kMusicFader + 1, 0);
    EXPECT_EQ(Music(1)->GetEffectiveGain(), 123);
    EXPECT_EQ(page->MusicSpin(1).GetPos(), 123);
    // Levels travel with the change scan, not as system items.
    EXPECT_THAT(sender.m_sent, IsEmpty());
    // TearDown doesn't reset this flag, so it is put back here.
    g_deviceConnected = 0;
}

TEST_F(LevelDelayDlgTest, TheMasterFaderWhileOffSwitchesItOnAndMarksItemFiveOncePerChangedValue)
{
    g_systemSettings[kMaster + 6] = 0;
    page->Refresh();
    ASSERT_FALSE(page->MasterSwitch().GetSelected());
    // Six moves but only three changes of value (to 40, 41 and 50), hence three marks. A fader
    // repeats its notice while it is held, and marking each notice would ask for needless sends.
    for (int v : {40, 40, 41, 41, 41, 50}) {
        page->MasterFader().SetInvertedPos(v);
        page->SendMessage(WM_BITMAPSLIDER_MOVING, L::kMasterFader, 0);
    }
    EXPECT_EQ(sender.m_item5Marks, 3);
    EXPECT_EQ(MasterWord(), 50);
    EXPECT_EQ(g_systemSettings[kMaster + 6], 1);
    EXPECT_TRUE(page->MasterSwitch().GetSelected());
    EXPECT_EQ(page->MasterSpin().GetPos(), 50);
    // Code 50 lies ten whole decibels below 60, the master's 0dB.
    EXPECT_EQ(Text(page->MasterField()), "-10dB");
    EXPECT_EQ(g_systemItem5Pending.load(), 1);

    // The master field: a new value is stored and marked; the same one is not.
    sender.Clear();
    // -10 is code 50, which is stored already, so there is no mark. The 3 typed next is 60 + 3 =
    // 63 and gives one.
    TypeInto(page->MasterField(), "-10", VK_ESCAPE);
    EXPECT_EQ(sender.m_item5Marks, 0);
    TypeInto(page->MasterField(), "3", VK_ESCAPE);
    EXPECT_EQ(sender.m_item5Marks, 1);
    EXPECT_EQ(MasterWord(), 63);
    EXPECT_EQ(page->MasterFader().GetInvertedPos(), 63);

    // The switch flips the on byte and marks item 5 each time.
    sender.Clear();
    page->SendMessage(WM_COMMAND, MAKEWPARAM(L::kMasterSwitch, BN_CLICKED), 0);
    EXPECT_EQ(g_systemSettings[kMaster + 6], 0);
    EXPECT_FALSE(page->MasterSwitch().GetSelected());
    page->SendMessage(WM_COMMAND, MAKEWPARAM(L::kMasterSwitch, BN_CLICKED), 0);
    EXPECT_EQ(g_systemSettings[kMaster + 6], 1);
    EXPECT_EQ(sender.m_item5Marks, 2);
    // Item 5 is only marked as pending for master edits. The page puts no frame in the queue
    // itself, unlike the music channel picks in the next test.
    EXPECT_THAT(Drain(), IsEmpty());
}

TEST_F(LevelDelayDlgTest, PickingAMusicChannelWritesAndSendsItemTwoAndReleasesTheSourceFlag)
{
    // Each case starts on channel 1 and clicks selector pick. items holds the system items
    // expected, in sending order.
    struct SCase {
        const char* name;
        int flag;
        int pick;
        std::vector<int> items;
        int edited;  // item 2 byte 0 afterwards
    };
    // The two reasons to send are independent: a set source flag sends item 5 to release it, and a
    // changed channel sends item 2. When both apply, 5 goes before 2. Picking the current channel
    // with the flag clear sends nothing.
    const std::vector<SCase> cases = {
        {"same channel", 0, 1, {}, 1},
        {"same channel, source flag set", 1, 1, {5}, 1},
        {"another channel", 0, 4, {2}, 4},
        {"another channel, source flag set", 3, 0, {5, 2}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_selectedMusicInput = 1;
        g_systemSettings[kInput] = 1;
        g_systemSettings[kMaster + 4] = static_cast<BYTE>(c.flag);
        // Brings the selectors in line with the globals just written, so the click starts from
        // channel 1 as the page shows it. Recorder and queue are emptied afterwards, so only the
        // click is counted.
        page->UpdateMusicLayout();
        sender.Clear();
        Drain();
        // Gives the pick a selection to clear; without it the -1 checked at the end would prove
        // nothing.
        page->SelectOutput(2);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(L::kMusicSelector + c.pick, BN_CLICKED), 0);
        ui.RunUntilIdle();
        EXPECT_EQ(sender.m_sent, c.items);
        const std::vector<SItem> queued = Drain();
        // The recorder and the view's queue must agree, which shows that the items asked for
        // really became frames and kept their order.
        EXPECT_EQ(Items(queued), c.items);
        EXPECT_EQ(g_systemSettings[kMaster + 4], 0);
        EXPECT_EQ(g_systemSettings[kInput], c.edited);
        EXPECT_EQ(g_selectedMusicInput, c.edited);
        // Checks the contents as well as the numbers: item 2 must carry the new channel, and item
        // 5 the source flag already cleared. Sending before the settings are written would put the
        // old values in the frames.
        for (const SItem& i : queued) {
            if (i.item == 2) {
                EXPECT_EQ(i.payload[0], c.edited);
            }
            if (i.item == 5) {
                EXPECT_EQ(i.payload[4], 0);
            }
        }
        for (int n = 0; n < L::kMusicStrips; ++n)
            EXPECT_EQ(page->Selector(n).GetSelected(), n == c.edited) << n;
        // 4830 is the base for a selected strip with the source flag clear, so the picture also
        // confirms that the flag was released.
        EXPECT_TRUE(ShowsBitmap(&page->Selector(c.edited), 4830u + static_cast<UINT>(c.edited)));
        // No output stays selected.
        EXPECT_EQ(page->GetSelectedOutput(), -1);
    }
}

TEST_F(LevelDelayDlgTest, MuteAndPolarityFlipTheirOutputAloneAndSelectIt)
{
    // Links output 6 to 5 and then expects 6 to stay on when 5 is muted: links carry levels, not
    // the mute switch.
    g_outputLinkGroup[6] = 5;
    page->SendMessage(WM_COMMAND, MAKEWPARAM(L::kMute + 5, BN_CLICKED), 0);
    EXPECT_EQ(Out(5)->IsChannelOn(), 0);
    EXPECT_FALSE(page->MuteButton(5).GetSelected());
    EXPECT_EQ(Out(6)->IsChannelOn(), 1);
    EXPECT_EQ(page->GetSelectedOutput(), 5);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(L::kPolarity + 6, BN_CLICKED), 0);
    EXPECT_EQ(Out(6)->GetPolarity(), 1);
    EXPECT_TRUE(page->PolarityButton(6).GetSelected());
    EXPECT_EQ(page->GetSelectedOutput(), 6);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(L::kMute + 5, BN_CLICKED), 0);
    EXPECT_EQ(Out(5)->IsChannelOn(), 1);
    EXPECT_TRUE(page->MuteButton(5).GetSelected());
}

TEST_F(LevelDelayDlgTest, ThePointerOverAMuteOrPolarityButtonSelectsItsOutputAndFocusesIt)
{
    struct SCase {
        UINT id;
        int selected;
        CWnd* focus;
    };
    // Cases run in order and the last two rely on the second one. They expect output 7 and its
    // polarity button to keep selection and focus, so they can't be moved ahead of it.
    const SCase cases[] = {
        {L::kMute + 3, 3, &page->MuteButton(3)},
        {L::kPolarity + 7, 7, &page->PolarityButton(7)},
        // Other buttons and faders are not strip buttons: nothing changes.
        {L::kMasterSwitch, 7, &page->PolarityButton(7)},
        {L::kOutputFader + 1, 7, &page->PolarityButton(7)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        // The id of the control under the pointer travels in lParam; wParam is not used by this
        // test.
        page->SendMessage(WM_CONTROL_MOUSEMOVE, 0, static_cast<LPARAM>(c.id));
        ui.RunUntilIdle();
        EXPECT_EQ(page->GetSelectedOutput(), c.selected);
        EXPECT_EQ(Focus(), c.focus);
    }
    // A real pointer move over a polarity button does the same.
    ui.MouseMove(&page->PolarityButton(2), CPoint(5, 5));
    ui.RunUntilIdle();
    EXPECT_EQ(page->GetSelectedOutput(), 2);
    EXPECT_EQ(Focus(), &page->PolarityButton(2));
}

TEST_F(LevelDelayDlgTest, ChannelNoticesMarkTheSelectorsAndFollowTheSourceFlag)
{
    g_selectedMusicInput = 3;
    page->UpdateMusicLayout();
    ASSERT_TRUE(page->Selector(3).GetSelected());

    // The view's notice after the music input page changed the channel.
    g_selectedMusicInput = 4;
    page->SendMessage(WM_VIEW_CHANNEL_SYNC, 0, 2);  // another channel than the one now edited
    // The notice names channel 2 while the edited channel is 4, so the page ignores it. Only the
    // next notice, which names the channel now in g_selectedMusicInput, moves the mark.
    EXPECT_TRUE(page->Selector(3).GetSelected());
    page->SendMessage(WM_VIEW_CHANNEL_SYNC, 0, 4);
    EXPECT_TRUE(page->Selector(4).GetSelected());
    EXPECT_FALSE(page->Selector(3).GetSelected());

    // The music input page's notice: it cleared the flag and moved to 0.
    g_systemSettings[kMaster + 4] = 0;
    g_selectedMusicInput = 0;
    // The notice carries 4, yet strip 0 must end up marked: the page goes by g_selectedMusicInput
    // and not by the number it is handed.
    page->SendMessage(WM_LEVEL_PAGE_SYNC, 1, 4);
    ui.RunUntilIdle();
    EXPECT_TRUE(page->Selector(0).GetSelected());
    EXPECT_FALSE(page->Selector(4).GetSelected());
    EXPECT_TRUE(ShowsBitmap(&page->Selector(0), 4830));
    // Both notices report changes made elsewhere, so answering them with a send would repeat the
    // item.
    EXPECT_THAT(Drain(), IsEmpty());
}

TEST_F(LevelDelayDlgTest, WithTheMusicInputPageBothPagesKeepTheChannelAndTheSourceFlagInStep)
{
    // The music input page as the view makes it: hidden, it still hears.
    g_fontArial16Heavy.CreateFont(16, 0, 0, 0, 1200, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Arial");
    auto music = std::make_unique<CInPutDlg>();
    ASSERT_TRUE(music->Create(CInPutDlg::IDD, view));
    music->BindData(doc->GetModel());
    music->SetView(view);
    view->SetMusicInputPage(music.get());
    music->ApplyLanguage();
    music->ApplyInputMode(FALSE);
    ui.RunUntilIdle();
    // Returns all selected buttons and not just the first, so ElementsAre(3) also proves that the
    // previous channel was released. levelSelected does the same for this page's selectors.
    auto musicSelected = [&] {
        std::vector<int> out;
        for (int k = 0; k < CInPutDlg::kChannels; ++k)
            if (music->ChannelButton(k).GetSelected())
                out.push_back(k);
        return out;
    };
    auto levelSelected = [&] {
        std::vector<int> out;
        for (int k = 0; k < L::kMusicStrips; ++k)
            if (page->Selector(k).GetSelected())
                out.push_back(k);
        return out;
    };
    ASSERT_THAT(musicSelected(), ElementsAre(0));

    // The processor chose the source: the music page shows it latched.
    g_systemSettings[kMaster + 4] = 1;
    // Sets the button by hand to match the flag, standing for a source the processor has chosen,
    // so that its release can be seen.
    music->SourceButton().SetSelected(TRUE);
    page->UpdateMusicLayout();
    // Picking the channel already edited still tells the music page, which
    // lets go of the source button.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(L::kMusicSelector + 0, BN_CLICKED), 0);
    ui.RunUntilIdle();
    EXPECT_FALSE(music->SourceButton().GetSelected());
    EXPECT_EQ(g_systemSettings[kMaster + 4], 0);

    // Another channel on the level page: the music page follows.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(L::kMusicSelector + 3, BN_CLICKED), 0);
    // The pages tell each other through posted messages, so the partner has changed only after the
    // queue has run. Checking straight after SendMessage would still see the old state.
    ui.RunUntilIdle();
    EXPECT_THAT(musicSelected(), ElementsAre(3));
    EXPECT_THAT(levelSelected(), ElementsAre(3));

    // A channel on the music page: the level page follows.
    music->SendMessage(WM_COMMAND, MAKEWPARAM(CInPutDlg::kChannelFirstId + 1, BN_CLICKED), 0);
    ui.RunUntilIdle();
    EXPECT_EQ(g_selectedMusicInput, 1);
    EXPECT_THAT(musicSelected(), ElementsAre(1));
    EXPECT_THAT(levelSelected(), ElementsAre(1));

    // The view's notice of a channel the processor reports, to both pages in turn.
    music->PostMessage(WM_VIEW_CHANNEL_SYNC, 0, 4);
    page->PostMessage(WM_VIEW_CHANNEL_SYNC, 0, 4);
    ui.RunUntilIdle();
    EXPECT_EQ(g_selectedMusicInput, 4);
    EXPECT_THAT(musicSelected(), ElementsAre(4));
    EXPECT_THAT(levelSelected(), ElementsAre(4));

    // The view lets go of the page before the page is destroyed, so that it doesn't keep a pointer
    // to a freed object.
    view->SetMusicInputPage(nullptr);
    music->DestroyWindow();
    music.reset();
    EXPECT_EQ(g_pMusicInputPage, nullptr);
    // Without the music page a pick posts nothing and still works.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(L::kMusicSelector + 2, BN_CLICKED), 0);
    ui.RunUntilIdle();
    EXPECT_THAT(levelSelected(), ElementsAre(2));
    // The font is a shared global created by this test alone, so it is released here and not in
    // TearDown.
    g_fontArial16Heavy.DeleteObject();
}

// ------------------------------------------------------------ keys

TEST_F(LevelDelayDlgTest, LeftAndRightWalkTheVisibleFieldsAndWrapAtTheEnds)
{
    // Output 2 has no role, music strips 1 and 3 are not fitted, AUX3 is
    // absent and the last output has no role either.
    g_roleTable[kRoleTableOutputs + 2] = 0;
    // Written straight into the table; the refresh below is what makes the page hide the strips
    // and delay fields of these two outputs.
    g_roleTable[kRoleTableOutputs + 7] = 0;
    g_systemSettings[kInput + 2] = 0;
    g_inputMode = 1;
    page->Refresh();
    page->UpdateMusicLayout();
    ui.RunUntilIdle();
    // Control ids: the field that has the focus, the key pressed and the field expected to get the
    // focus.
    struct SCase {
        UINT from;
        UINT key;
        UINT to;
    };
    // The walk goes master 2568, music 3000 up, delay 6000 up, outputs 3030 up, then back to the
    // master, passing over hidden fields. From 3001 it jumps to 3003 as strip 2 isn't fitted, and
    // from 3031 to 3033 as output 2 has no role. The first row starts on the hidden 3037 and still
    // wraps to the master.
    const SCase cases[] = {
        {3037, VK_RIGHT, 2568}, {2568, VK_LEFT, 3036}, {2568, VK_RIGHT, 3001}, {3001, VK_RIGHT, 3003},
        {3004, VK_RIGHT, 6000}, {6000, VK_RIGHT, 6002}, {6002, VK_RIGHT, 6005}, {6012, VK_RIGHT, 3030},
        {3031, VK_RIGHT, 3033}, {3033, VK_LEFT, 3031},  {3030, VK_LEFT, 6012},  {6000, VK_LEFT, 3004},
        {3001, VK_LEFT, 2568},  {3036, VK_RIGHT, 2568},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.from);
        CWnd* from = page->GetDlgItem(static_cast<int>(c.from));
        PressIn(*from, c.key);
        EXPECT_EQ(Focus(), page->GetDlgItem(static_cast<int>(c.to)));
    }
    // A move onto an output or a delay field selects that output; elsewhere none.
    PressIn(page->OutputField(0), VK_RIGHT);
    EXPECT_EQ(page->GetSelectedOutput(), 1);
    // Output 2 has no role here, so the step from output 1 lands on output 3.
    PressIn(page->OutputField(1), VK_RIGHT);
    EXPECT_EQ(page->GetSelectedOutput(), 3);
    PressIn(page->DelayField(2), VK_RIGHT);  // onto output 3's field (front right woofer)
    EXPECT_EQ(page->GetSelectedOutput(), 3);
    PressIn(page->DelayField(5), VK_RIGHT);  // onto output 4's (centre tweeter)
    EXPECT_EQ(page->GetSelectedOutput(), 4);
    EXPECT_TRUE(page->SpeakerIcon(12).GetSelected());
    // Leaving the master to the right reaches a music field, which belongs to no output, so the
    // selection and the speaker icon's highlight both go out.
    PressIn(page->MasterField(), VK_RIGHT);
    EXPECT_EQ(page->GetSelectedOutput(), -1);
    EXPECT_FALSE(page->SpeakerIcon(12).GetSelected());
    // Other keys move nothing.
    PressIn(page->OutputField(1), VK_UP);
    EXPECT_EQ(Focus(), &page->OutputField(1));
}

TEST_F(LevelDelayDlgTest, ReturnAndTabInAFieldCommitItAndMoveOnTypingNothing)
{
    for (UINT key : {VK_RETURN, VK_TAB}) {
        SCOPED_TRACE(key);
        // Kept to show that the key which ends the edit isn't also taken as input by the field
        // that receives the focus next.
        const int before = Out(1)->GetEffectiveGain();
        // Return types -10 (code 500) and Tab types -20 (code 400). Different values in the two
        // rounds make sure that the second commit really took place.
        TypeInto(page->OutputField(0), key == VK_RETURN ? "-10" : "-20", key);
        EXPECT_EQ(Out(0)->GetEffectiveGain(), key == VK_RETURN ? 500 : 400);
        EXPECT_EQ(Focus(), &page->OutputField(1));
        EXPECT_EQ(Text(page->OutputField(0)), key == VK_RETURN ? "-10.0dB" : "-20.0dB");
        // The next field took no character and no value.
        EXPECT_EQ(Out(1)->GetEffectiveGain(), before);
        EXPECT_EQ(Text(page->OutputField(1)), "-30.0dB");
    }
    // Escape leaves the field for the page, committing what was typed.
    TypeInto(page->OutputField(3), "-5", VK_ESCAPE);
    EXPECT_NE(Focus(), &page->OutputField(3));
    // -5dB is 600 - 50 = 550; leaving with Escape commits the text instead of dropping it.
    EXPECT_EQ(Out(3)->GetEffectiveGain(), 550);
}

// ------------------------------------------------------------ lamps

TEST_F(LevelDelayDlgTest, LampRowsShowTheStatusFlagsAndClearOff)
{
    // The low four bits count the green lamps, held to nine. Bit 0x40 lights lamp 9, 0x20 lamp 10
    // and 0x10 lamp 11. So 0x29 means nine greens and lamp 10, and 0x79 lights the whole row.
    const int flags[8] = {0x00, 0x01, 0x05, 0x09, 0x19, 0x29, 0x49, 0x79};
    for (int n = 0; n < 8; ++n)
        g_statusValues[6 + n] = flags[n];
    g_statusValues[5] = 0x79;  // not a lamp value of this page
    // The eight output values sit at 6 to 13, and their neighbours on both sides are set to fully
    // lit. Reading one place too low would light row 0, whose own flag is 0.
    g_statusValues[14] = 0x79;
    page->UpdateLevelLamps();
    ui.RunUntilIdle();
    // Reads the pixel in the middle of a lamp, taking the row as equal cells: lamp 2 in cells of
    // width w is sampled at 2 * w + w / 2.
    auto centre = [&](int n, int lamp) {
        CSLamp& row = page->LampRow(n);
        CRect rc;
        row.GetClientRect(&rc);
        const int w = rc.Width() / CSLamp::kLamps;
        return CUiHarness::Pixel(&row, lamp * w + w / 2, rc.Height() / 2);
    };
    // Row 0 has flag 0, so its first lamp serves as the reference colour for unlit.
    const COLORREF unlit = centre(0, 0);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        // Works out the expected count from the flag itself, with the same cap of nine as there
        // are green lamps.
        const int greens = std::min(flags[n] & 0x0F, 9);
        for (int lamp = 0; lamp < CSLamp::kGreens; ++lamp)
            EXPECT_EQ(page->LampRow(n).IsLit(lamp), lamp < greens) << lamp;
        EXPECT_EQ(page->LampRow(n).IsLit(9), (flags[n] & 0x40) != 0);
        EXPECT_EQ(page->LampRow(n).IsLit(10), (flags[n] & 0x20) != 0);
        EXPECT_EQ(page->LampRow(n).IsLit(11), (flags[n] & 0x10) != 0);
    }
    // Pixels: a lit green, a lit red, an unlit lamp.
    const COLORREF green = centre(3, 0);
    EXPECT_NE(green, unlit);
    EXPECT_GT(GetGValue(green), GetRValue(green));
    // Row 7 has 0x79, and its bit 0x10 lights lamp 11, the last one in the row.
    const COLORREF red = centre(7, 11);
    EXPECT_GT(GetRValue(red), GetGValue(red));
    // Row 1 has flag 0x01, so lamp 0 is lit and the one beside it must still look unlit.
    EXPECT_EQ(centre(1, 1), unlit);

    page->ClearLevelLamps();
    ui.RunUntilIdle();
    for (int n = 0; n < 8; ++n)
        for (int lamp = 0; lamp < CSLamp::kLamps; ++lamp) {
            EXPECT_FALSE(page->LampRow(n).IsLit(lamp));
            EXPECT_EQ(centre(n, lamp), unlit) << n << " " << lamp;
        }
}

// ------------------------------------------------------------ pictures

TEST_F(LevelDelayDlgTest, FadersShowTheirChannelsOnceThePageIsShownAndRefreshed)
{
    // The fixture showed the page and then refreshed it, as the view does:
    // the faders set during the refresh are not covered by the page's paint.
    struct SProbe {
        // The point x, y is used both in the fader's window and in its bitmap, which works because
        // the two share their top-left corner.
        CBitmapSlider* fader;
        UINT bitmap;
        int x, y;
    };
    const SProbe probes[] = {
        {&page->MasterFader(), 357, 36, 60}, {&page->MusicFader(2), 388, 49, 100},
        {&page->OutputFader(0), 539, 36, 100}, {&page->OutputFader(7), 539, 10, 30},
    };
    g_outputLinkOn = 1;
    page->Refresh();
    ui.RunUntilIdle();
    EXPECT_TRUE(ShowsBitmap(&page->LinkIndicator(), 710));
    for (const SProbe& p : probes) {
        SCOPED_TRACE(p.bitmap);
        QImage img;
        ASSERT_TRUE(LoadResourceImage(RT_BITMAP, p.bitmap, img));
        // The expected colour is read from the resource, so replacing the picture doesn't break
        // the test. The channels are passed one by one because QRgb and COLORREF pack red and blue
        // in opposite order.
        const QRgb want = img.pixel(p.x, p.y);
        EXPECT_EQ(CUiHarness::Pixel(p.fader, p.x, p.y), RGB(qRed(want), qGreen(want), qBlue(want)));
    }
}

TEST_F(LevelDelayDlgTest, ScreenshotsInBothLanguages)
{
    // Sets up one example of each look for the pictures: an inverted output, a muted one, one
    // without a role, the link indicator and a music channel other than the first.
    Out(2)->SetPolarity(1);
    Out(5)->SetChannelOn(0);
    g_roleTable[kRoleTableOutputs + 7] = 0;
    g_outputLinkOn = 1;
    g_selectedMusicInput = 1;
    // Output n shows n green lamps, and output 7 gets 0x77: seven greens and the three lamps after
    // the greens.
    for (int n = 0; n < 8; ++n)
        g_statusValues[6 + n] = n + (n == 7 ? 0x70 : 0);
    QDir().mkpath(SCREENSHOT_DIR);
    // A point of the top band where the two backgrounds' titles differ.
    QImage en, cnImage;
    ASSERT_TRUE(LoadResourceImage(RT_BITMAP, 523, en));
    ASSERT_TRUE(LoadResourceImage(RT_BITMAP, 7030, cnImage));
    // -1 means not found yet and is also what ends both loops at the first differing point.
    CPoint differs(-1, -1);
    for (int y = 0; y < 18 && differs.x < 0; ++y)
        for (int x = 490; x < 1200 && differs.x < 0; ++x)
            if (en.pixel(x, y) != cnImage.pixel(x, y))
                differs = CPoint(x, y);
    // If the two backgrounds were equal in that band there would be no point to tell them apart
    // by, and the pixel reads below would use -1.
    ASSERT_GE(differs.x, 0);
    for (int cn : {0, 1}) {
        g_chineseUi = cn;
        // The language goes first and the data after it, so that fields, labels, selectors and
        // lamps are all drawn for the language of the picture about to be saved.
        page->RefreshLanguage();
        page->Refresh();
        page->UpdateMusicLayout();
        page->UpdateLevelLamps();
        ui.RunUntilIdle();
        // The background of the page's language.
        const QRgb p = (cn ? cnImage : en).pixel(differs.x, differs.y);
        EXPECT_EQ(CUiHarness::Pixel(page.get(), differs.x, differs.y), RGB(qRed(p), qGreen(p), qBlue(p)));
        const std::string path = std::string(SCREENSHOT_DIR) + (cn ? "/level_page_cn.png" : "/level_page_en.png");
        EXPECT_TRUE(CUiHarness::SavePng(page.get(), path.c_str()));
    }
}

// ------------------------------------------------------------ speaker delay panel

// The fixture's roles: output 0 front left tweeter, 1 front left woofer,
// 2 front right tweeter, 3 front right woofer, 4 centre tweeter, 5 centre
// woofer, 6 left and 7 right subwoofer.
class DelayPanelTest : public LevelDelayDlgTest {
protected:
    // The base builds the page and assigns the roles; the groups are then built from those roles,
    // and the second refresh lets the page show them. The unit is set to 0, milliseconds, because
    // it is a global that other tests change.
    void SetUp() override
    {
        LevelDelayDlgTest::SetUp();
        g_delayUnit = 0;
        g_speakerGroups.Build();
        page->Refresh();
        ui.RunUntilIdle();
    }
    // Clears this class's own globals while the page still exists, then lets the base take the
    // rest down.
    void TearDown() override
    {
        g_delayUnit = 0;
        g_speakerGroups.Reset();
        LevelDelayDlgTest::TearDown();
    }
    // Gives the outputs new roles in the middle of a test. The order matters: groups are derived
    // from the roles, and the page shows both, so the refresh comes last.
    void Rebuild(std::initializer_list<int> roles)
    {
        SetRoles(roles);
        g_speakerGroups.Build();
        page->Refresh();
        ui.RunUntilIdle();
    }
    // Clicks the middle of a control. The clock is moved on by a second first, so that two clicks
    // in a row on the same button toggle it twice and don't merge into a double click.
    void Click(CWnd& w)
    {
        ui.Advance(1000);
        CRect rc;
        w.GetClientRect(&rc);
        ui.Click(&w, rc.CenterPoint());
        ui.RunUntilIdle();
    }
    // A double click on the right part of a locked field's step button.
    void StepUpWithButton(CNumEdit& f)
    {
        // The field gets the focus before its button is used, and the queue is run so the button
        // is in place when it is measured.
        f.SetFocus();
        ui.RunUntilIdle();
        CSpinBtn& b = f.GetSpinButton();
        CRect rc;
        b.GetClientRect(&rc);
        ui.MouseMove(&b, CPoint(rc.right - 4, rc.Height() / 2));
        ui.RunUntilIdle();
        // Sent straight to the button, four pixels in from its right edge. The test that uses this
        // helper expects a single step up from it, 10 to 11.
        b.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(rc.right - 4, rc.Height() / 2));
        ui.RunUntilIdle();
    }
    // A locked field has two signs, and both are required: the text is read-only and the step
    // button is on view in its place as the way to change the value.
    static bool Locked(CNumEdit& f) { return (f.GetStyle() & ES_READONLY) != 0 && f.GetSpinButton().IsWindowVisible(); }
};

TEST_F(DelayPanelTest, ALinkedStepMovesEachPartnerToItsOwnNextCodeInTheUnitShown)
{
    // tweeter and woofer are the starting codes of outputs 0 and 1, delta is the step direction,
    // and unit is 0 for milliseconds, 1 for centimetres and 2 for inches.
    struct SCase {
        const char* name;
        int unit;
        bool linked;
        int tweeter, woofer, delta;
    };
    std::vector<SCase> cases = {
        {"ms linked", 0, true, 100, 150, 1},      {"ms linked, woofer at the top", 0, true, 200, 259, 1},
        {"ms unlinked", 0, false, 100, 150, 1},   {"ms linked down at zero", 0, true, 5, 0, -1},
        {"cm linked", 1, true, 100, 150, 1},      {"cm linked down", 1, true, 100, 151, -1},
        {"cm unlinked", 1, false, 100, 150, 1},   {"inch linked", 2, true, 100, 150, 1},
        {"inch linked down", 2, true, 37, 203, -1}, {"inch unlinked", 2, false, 100, 150, 1},
    };
    // In centimetres partners can move by different numbers of codes.
    int uneven = -1;
    // Looks for a code whose centimetre step covers a different number of codes than the step from
    // 100. With such a pair, a page that simply copied the tweeter's change to the woofer would
    // fail.
    for (int code = 1; code < 258 && uneven < 0; ++code)
        if (StepDelayByCentimetre(code, 1) - code != StepDelayByCentimetre(100, 1) - 100)
            uneven = code;
    ASSERT_GE(uneven, 0);
    cases.push_back({"cm linked, uneven steps", 1, true, 100, uneven, 1});
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Out(0)->SetDelay(c.tweeter);
        Out(1)->SetDelay(c.woofer);
        // Output 2 belongs to the front right group; 77 is there to prove that the step stays
        // within the linked group.
        Out(2)->SetDelay(77);
        // Rebuilding also leaves the group unlinked. The click below toggles, so a link kept from
        // the previous case would be switched off by it.
        g_speakerGroups.Build();
        page->Refresh();
        // The unit decides how far one step goes, so it is set before the step.
        page->SetDelayUnit(c.unit);
        if (c.linked)
            Click(page->GroupLink(2));  // front left, tweeter and woofer
        ASSERT_EQ(g_speakerGroups.frontLeft.link, c.linked ? 1 : 0);
        page->DelaySpin(0).StepBy(c.delta);
        ui.RunUntilIdle();
        // Each output is stepped from its own code, never by the other's difference. At the limits
        // this pulls them apart: in the case 200 and 259 the tweeter moves on while the woofer
        // stays at 259.
        const int wantTweeter = StepDelayInUnit(c.unit, c.tweeter, c.delta);
        const int wantWoofer = c.linked ? StepDelayInUnit(c.unit, c.woofer, c.delta) : c.woofer;
        EXPECT_EQ(Out(0)->GetDelay(), wantTweeter);
        EXPECT_EQ(Out(1)->GetDelay(), wantWoofer);
        EXPECT_EQ(page->DelaySpin(2).GetPos(), wantWoofer);
        EXPECT_EQ(Out(2)->GetDelay(), 77);  // another group
        // The oracle in its own terms.
        if (c.unit == 1 && c.linked) {
            // Checks the expectation against the plain centimetre step held to 0..259, so that a
            // mistake in StepDelayInUnit can't confirm itself.
            EXPECT_EQ(Out(1)->GetDelay(), std::clamp(StepDelayByCentimetre(c.woofer, c.delta), 0, 259));
        }
        if (c.unit == 2 && c.linked) {
            EXPECT_EQ(Out(1)->GetDelay(), std::clamp(StepDelayByInch(c.woofer, c.delta), 0, 259));
        }
    }
}

TEST_F(DelayPanelTest, TheStepButtonOfALockedFieldStepsTheWholeGroup)
{
    Out(4)->SetDelay(10);
    Out(5)->SetDelay(20);
    g_speakerGroups.Build();
    page->Refresh();
    Click(page->GroupLink(10));  // centre
    ASSERT_TRUE(Locked(page->DelayField(6)));
    ASSERT_TRUE(Locked(page->DelayField(7)));
    // Only the tweeter's button is used, yet both delays rise by one code, 10 to 11 and 20 to 21,
    // because the group is linked.
    StepUpWithButton(page->DelayField(6));
    EXPECT_EQ(Out(4)->GetDelay(), 11);
    EXPECT_EQ(Out(5)->GetDelay(), 21);
    // The selection goes to the output whose button was used and not to its partner.
    EXPECT_EQ(page->GetSelectedOutput(), 4);
    EXPECT_TRUE(page->SpeakerIcon(12).GetSelected());
    EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(DelayPanelTest, LinkButtonsShowTheGroupsStateAndWayAndLockTheMembers)
{
    // Fixture roles give every group but the rear ones two members.
    struct SCase {
        int group;  // 0 centre, 1 front left, 3 rear left, 5 subwoofers
        int state;
        // Which speakers of the front left group are combined. It matters for that group alone;
        // the other cases leave it 0.
        int way;
        int button;  // expected shown button, -1 none
    };
    std::vector<SCase> cases;
    // State -1 hides the group's button, 0 shows it unlatched, and 1 shows it latched and locks
    // the member fields.
    for (int state : {-1, 0, 1}) {
        cases.push_back({0, state, 0, state < 0 ? -1 : 10});
        cases.push_back({3, state, 0, state < 0 ? -1 : 8});
        cases.push_back({5, state, 0, state < 0 ? -1 : 11});
        // Maps a way to its button: ways 1 to 3 use buttons 1 to 3, and way 4 uses button 0. Entry
        // 0 only fills the place, as ways start at 1.
        const int byWay[5] = {-1, 1, 2, 3, 0};
        for (int way = 1; way <= 4; ++way)
            cases.push_back({1, state, way, state < 0 ? -1 : byWay[way]});
    }
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << c.group << " state " << c.state << " way " << c.way);
        // Starts each case from freshly built groups, which removes the members, state and way
        // that the previous case wrote by hand.
        g_speakerGroups.Build();
        // Members of the rear left group for its case: outputs 0 and 1.
        if (c.group == 3)
            for (int o = 0; o < 8; ++o)
                g_speakerGroups.rearLeft.members[o] = o < 2 ? o : -1;
        int* link = c.group == 0 ? &g_speakerGroups.centre.link
                  : c.group == 1 ? &g_speakerGroups.frontLeft.link
                  : c.group == 3 ? &g_speakerGroups.rearLeft.link
                                 : &g_speakerGroups.subwoofer.link;
        *link = c.state;
        if (c.group == 1)
            g_speakerGroups.frontLeft.way = c.way;
        // Only the page is refreshed from here on. Building the groups again would overwrite the
        // values this case has just set.
        page->Refresh();
        ui.RunUntilIdle();
        // Front left has four buttons, 0 to 3, of which at most one may show; the other groups
        // have a single button, so first and last coincide.
        const int first = c.group == 1 ? 0 : c.group == 0 ? 10 : c.group == 3 ? 8 : 11;
        const int last = c.group == 1 ? 3 : first;
        for (int b = first; b <= last; ++b) {
            EXPECT_EQ(Shown(page->GroupLink(b)), b == c.button) << b;
            if (b == c.button) {
                EXPECT_EQ(page->GroupLink(b).GetSelected(), c.state == 1);
            }
        }
        // The two fields that should lock: 6 and 7 for the centre, 12 and 13 for the subwoofers,
        // otherwise 0 and 2. The rear left case uses 0 and 2 as well, since it borrows outputs 0
        // and 1.
        const int fieldA = c.group == 0 ? 6 : c.group == 5 ? 12 : 0;
        const int fieldB = c.group == 0 ? 7 : c.group == 5 ? 13 : 2;
        EXPECT_EQ(Locked(page->DelayField(fieldA)), c.state == 1);
        EXPECT_EQ(Locked(page->DelayField(fieldB)), c.state == 1);
        // Field 3 belongs to output 2, which is in none of the groups changed here, so it must
        // stay freely editable in all cases.
        EXPECT_TRUE(page->DelayField(3).IsEditable() && !Locked(page->DelayField(3)));
    }

    // A click toggles the group, its button and its fields, and selects no output.
    g_speakerGroups.Build();
    page->Refresh();
    ui.RunUntilIdle();
    // The first round links the group and the second unlinks it; an output is selected before each
    // click, so that losing the selection can be seen both times.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        page->SelectOutput(6);
        Click(page->GroupLink(11));
        const bool linked = round == 0;
        EXPECT_EQ(g_speakerGroups.subwoofer.link, linked ? 1 : 0);
        EXPECT_EQ(page->GroupLink(11).GetSelected(), linked);
        EXPECT_EQ(Locked(page->DelayField(12)), linked);
        EXPECT_EQ(Locked(page->DelayField(13)), linked);
        EXPECT_EQ(page->GetSelectedOutput(), -1);
        EXPECT_FALSE(page->SpeakerIcon(21).GetSelected());
    }
    EXPECT_THAT(Drain(), IsEmpty());  // linking sends nothing
}

TEST_F(DelayPanelTest, UnitButtonsChangeEveryFieldsTextButNoStoredDelay)
{
    // Delays of 48, 68 and so on up to 188 give each output its own value within range, so a unit
    // change that wrote to the model or mixed up outputs would be noticed.
    for (int o = 0; o < 8; ++o)
        Out(o)->SetDelay(48 + 20 * o);
    page->Refresh();
    ui.RunUntilIdle();
    const std::string ms = Text(page->DelayField(0));
    // Something has to be selected for the click on the unit button to clear.
    page->SelectOutput(3);
    Click(page->UnitButton(2));
    EXPECT_EQ(g_delayUnit, 2);
    for (int k = 0; k < L::kDelayFields; ++k)
        EXPECT_EQ(page->DelayField(k).GetKind(), 2) << k;
    EXPECT_NE(Text(page->DelayField(0)), ms);
    for (int u = 0; u < 3; ++u)
        EXPECT_EQ(page->UnitButton(u).GetSelected(), u == 2) << u;
    EXPECT_EQ(page->GetSelectedOutput(), -1);
    // The unit only changes how a delay is written. Converting there and back through the model
    // would round the stored codes.
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(Out(o)->GetDelay(), 48 + 20 * o);
    // Again: nothing, not even the selection.
    const std::string inch = Text(page->DelayField(0));
    // Clicking the unit already in use does nothing at all, so this selection survives where the
    // one before the first click was dropped.
    page->SelectOutput(3);
    Click(page->UnitButton(2));
    EXPECT_EQ(page->GetSelectedOutput(), 3);
    EXPECT_EQ(Text(page->DelayField(0)), inch);
    // The output page switched to centimetres: the next refresh follows.
    g_delayUnit = 1;
    // Only the global was changed, without telling the page; the refresh compares and brings
    // buttons and fields into the new unit.
    page->Refresh();
    ui.RunUntilIdle();
    for (int u = 0; u < 3; ++u)
        EXPECT_EQ(page->UnitButton(u).GetSelected(), u == 1) << u;
    EXPECT_EQ(page->DelayField(14).GetKind(), 1);
    // 4325 is the latched centimetre button and 4320 the unlatched millisecond one. After the
    // language change the centimetre button is expected as 4335.
    EXPECT_TRUE(ShowsBitmap(&page->UnitButton(1), 4325));
    EXPECT_TRUE(ShowsBitmap(&page->UnitButton(0), 4320));
    g_chineseUi = 1;
    page->RefreshLanguage();
    ui.RunUntilIdle();
    EXPECT_TRUE(ShowsBitmap(&page->UnitButton(1), 4335));
    EXPECT_TRUE(ShowsBitmap(&page->UnitButton(2), 4336));
}

TEST_F(DelayPanelTest, EachRoleHasItsFieldAndIconAndRolesOfOneFieldShareIt)
{
    struct SCase {
        int role;
        int field;  // -1: none
        int icon;
    };
    // Several roles share a field but none share an icon: roles 2, 4, 5 and 6 all use field 1 with
    // icons 1, 3, 4 and 5. Role 0 and the out-of-range role 30 get neither.
    const SCase cases[] = {
        {0, -1, -1},  {1, 0, 0},    {2, 1, 1},    {4, 1, 3},    {5, 1, 4},    {6, 1, 5},    {3, 2, 2},
        {8, 4, 7},    {10, 4, 9},   {11, 4, 10},  {12, 4, 11},  {13, 8, 15},  {15, 9, 17},  {18, 11, 20},
        {19, 6, 12},  {21, 7, 14},  {22, 12, 21}, {23, 13, 22}, {24, 14, 23}, {30, -1, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.role);
        // Only output 2 has a role, so at most one field and one icon may be visible and any
        // further one is an error.
        Rebuild({0, 0, c.role, 0, 0, 0, 0, 0});
        Out(2)->SetDelay(33);
        page->Refresh();
        ui.RunUntilIdle();
        for (int k = 0; k < L::kDelayFields; ++k)
            EXPECT_EQ(Shown(page->DelayField(k)), k == c.field) << k;
        for (int i = 0; i < L::kSpeakerIcons; ++i)
            EXPECT_EQ(Shown(page->SpeakerIcon(i)), i == c.icon) << i;
        // An output without a place on the panel is bound to no field, so callers have to expect a
        // null pointer here.
        EXPECT_EQ(page->BoundDelayField(2), c.field < 0 ? nullptr : &page->DelayField(c.field));
        for (int o : {0, 1, 3})
            EXPECT_EQ(page->BoundDelayField(o), nullptr);
        if (c.field >= 0) {
            // The spin carries the index of the output it edits. Field and output numbers differ,
            // so this is what leads an edit to the right channel.
            EXPECT_EQ(page->DelaySpin(c.field).GetIndex(), 2);
            EXPECT_EQ(page->DelaySpin(c.field).GetPos(), 33);
        }
    }
    // Role 2 becoming 6 on the same output keeps field 6001.
    Rebuild({2, 0, 0, 0, 0, 0, 0, 0});
    CNumEdit* before = page->BoundDelayField(0);
    Rebuild({6, 0, 0, 0, 0, 0, 0, 0});
    // Compares the controls themselves: both roles map to field 1, so the change of role swaps the
    // icon and leaves the field in place.
    EXPECT_EQ(page->BoundDelayField(0), before);
    EXPECT_TRUE(Shown(page->SpeakerIcon(5)));
    EXPECT_FALSE(Shown(page->SpeakerIcon(1)));
}

TEST_F(DelayPanelTest, IconsSelectTheirOutputAndLinkedOutputsShareTheHighlight)
{
    // An icon click selects its output and focuses its field.
    Click(page->SpeakerIcon(8));  // front right woofer: output 3
    EXPECT_EQ(page->GetSelectedOutput(), 3);
    EXPECT_TRUE(page->SpeakerIcon(8).GetSelected());
    EXPECT_EQ(Focus(), &page->DelayField(5));
    // Outputs 0 and 2 linked: a level edit lights both, the next choice clears both.
    g_outputLinkGroup[2] = 0;
    // Setting the spin by code doesn't tell the page, so the next line sends the command that the
    // field's change would raise.
    page->OutputSpin(0).SetPos(200);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(L::kOutputField, 0), 0);
    ui.RunUntilIdle();
    EXPECT_EQ(page->GetSelectedOutput(), 0);
    EXPECT_TRUE(page->SpeakerIcon(0).GetSelected());
    // Icon 6 belongs to output 2, which is lit only because of the link; output 0 alone counts as
    // the selected output.
    EXPECT_TRUE(page->SpeakerIcon(6).GetSelected());
    EXPECT_FALSE(page->SpeakerIcon(8).GetSelected());
    page->SelectOutput(5);
    EXPECT_FALSE(page->SpeakerIcon(0).GetSelected());
    EXPECT_FALSE(page->SpeakerIcon(6).GetSelected());
    EXPECT_TRUE(page->SpeakerIcon(13).GetSelected());
    // A master change selects none; the same output's fader lights it again.
    page->MasterSpin().SetPos(40);
    // A master change belongs to no output, so it clears the selection together with the icon's
    // highlight.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(L::kMasterField, 0), 0);
    ui.RunUntilIdle();
    EXPECT_EQ(page->GetSelectedOutput(), -1);
    EXPECT_FALSE(page->SpeakerIcon(13).GetSelected());
    page->OutputFader(5).SetInvertedPos(100);
    page->SendMessage(WM_BITMAPSLIDER_MOVED, L::kOutputFader + 5, 0);
    ui.RunUntilIdle();
    EXPECT_EQ(page->GetSelectedOutput(), 5);
    EXPECT_TRUE(page->SpeakerIcon(13).GetSelected());
    // The selected icon shows its pressed picture.
    EXPECT_EQ(page->SpeakerIcon(13).GetCurrentLook(), CBtnPng::lookSelNormal);
}

TEST_F(DelayPanelTest, TypedDelaysLandOnTheirCodesInEveryUnitAndOutOfRangeOnesHold)
{
    // Milliseconds are on the code grid: a shown text reads back as its code.
    // A whole centimetre or inch lies between codes: it reads back as the
    // code that shows the same text.
    for (int unit : {0, 1, 2})
        for (int code : {48, 1, 100, 259}) {
            SCOPED_TRACE(testing::Message() << "unit " << unit << " code " << code);
            page->SetDelayUnit(unit);
            // Lets the field produce the text for this code in the current unit; that text is then
            // typed back in.
            page->DelaySpin(3).SetPos(code);
            const std::string shown = Text(page->DelayField(3));
            page->DelaySpin(3).SetPos(0);
            // Spin, model and selection are all reset before typing, so the code, the text and the
            // selected output found afterwards can only come from the typed value. Field 3 edits
            // output 2.
            Out(2)->SetDelay(0);
            page->SelectOutput(-1);
            TypeInto(page->DelayField(3), shown.c_str(), VK_ESCAPE);
            // Only milliseconds must return the very same code. In the other units a neighbouring
            // code may show the same text, so there the text is compared and the code is left
            // open.
            if (unit == 0) {
                EXPECT_EQ(Out(2)->GetDelay(), code) << shown;
            }
            EXPECT_EQ(Text(page->DelayField(3)), shown);
            EXPECT_EQ(page->DelaySpin(3).GetPos(), Out(2)->GetDelay());
            EXPECT_EQ(page->GetSelectedOutput(), 2);
        }
    page->SetDelayUnit(0);
    TypeInto(page->DelayField(3), "1.000", VK_RETURN);
    // There are 48 codes to a millisecond, so 1.000 becomes 48.
    EXPECT_EQ(Out(2)->GetDelay(), 48);
    // A stored delay beyond the range shows held to it, quietly; the model keeps it.
    Out(3)->SetDelay(300);
    page->Refresh();
    ui.RunUntilIdle();
    // The spin stops at 259, the highest code, while the model keeps its 300: showing a value must
    // not change the stored one.
    EXPECT_EQ(page->DelaySpin(5).GetPos(), 259);
    EXPECT_EQ(Out(3)->GetDelay(), 300);
    EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(DelayPanelTest, StrayDelayNoticesChangeNothing)
{
    // With the front left group linked, a stray notice that was taken for a real step would move
    // outputs 0 and 1 and so be seen.
    Click(page->GroupLink(2));
    Out(0)->SetDelay(10);
    Out(1)->SetDelay(20);
    // A spin out of the panel's range, an unbound spin, a spin of no group.
    page->SendMessage(WM_NUMSPIN_DELAY, 6019, 1);
    page->SendMessage(WM_NUMSPIN_DELAY, 6035, 1);
    page->SendMessage(WM_NUMSPIN_DELAY, L::kDelaySpin + 8, 1);  // rear left: no output
    page->SendMessage(WM_COMMAND, MAKEWPARAM(L::kDelaySpin + 8, 0), 0);
    ui.RunUntilIdle();
    EXPECT_EQ(Out(0)->GetDelay(), 10);
    EXPECT_EQ(Out(1)->GetDelay(), 20);
    EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(DelayPanelTest, ScreenshotsOfALinkedThreeWayFrontAndSubwoofers)
{
    // Roles 1, 2 and 3 make the front left group three-way and 7, 8 and 9 the front right; the
    // last two outputs are the subwoofers. Rebuilding before the clicks matters, because the
    // clicks set the links on the groups as built.
    Rebuild({1, 2, 3, 7, 8, 9, 22, 23});
    for (int o = 0; o < 8; ++o)
        Out(o)->SetDelay(12 * o);
    page->Refresh();
    Click(page->GroupLink(0));   // front left, three ways
    Click(page->GroupLink(11));  // subwoofers
    page->SelectOutput(1);
    QDir().mkpath(SCREENSHOT_DIR);
    for (int cn : {0, 1}) {
        g_chineseUi = cn;
        page->RefreshLanguage();
        ui.RunUntilIdle();
        // Button 0 is the one for a three-way front left group, as the roles above require.
        EXPECT_TRUE(Shown(page->GroupLink(0)));
        EXPECT_TRUE(Shown(page->GroupLink(4)));  // front right: three ways, not linked
        // The latched button's face in its picture.
        QImage latched;
        ASSERT_TRUE(LoadResourceImage("PNG", 7343, latched));
        const QRgb want = latched.pixel(3, 8);
        // Compares one point of the button on screen with the same point of its latched picture.
        // The same picture number is used in both language rounds.
        EXPECT_EQ(CUiHarness::Pixel(&page->GroupLink(0), 3, 8), RGB(qRed(want), qGreen(want), qBlue(want)));
        const std::string path =
            std::string(SCREENSHOT_DIR) + (cn ? "/level_delay_panel_cn.png" : "/level_delay_panel_en.png");
        EXPECT_TRUE(CUiHarness::SavePng(page.get(), path.c_str()));
    }
}

}  // namespace
}  // namespace leveltest
