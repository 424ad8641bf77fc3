// The main view as the link engine's owner, and the frame sequences of its
// bulk transfers, read back from the send queue without a worker thread:
// header bytes, progress positions, bulk and last marks, the master mute
// and the bars and window each transfer leaves.
#include <gmock/gmock.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/Conversions.h"
#include "model/FrameBuilders.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/LinkState.h"
#include "model/ModelNotices.h"
#include "model/OutputLinks.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "model/SpeakerRoles.h"
#include "model/ViewState.h"
#include "platform/base/SettingsStore.h"
#include "platform/ui/AfxMessageBox.h"
#include "resources/Resources.h"
#include "shell/QE305App.h"
#include "shell/QE305TransferDlg.h"
#include "shell/QE305View.h"
#include "support/ScriptedFileChooser.h"
#include "support/TempFolder.h"
#include "support/UiHarness.h"

namespace {

constexpr int W = kFrameCmdWrite;
constexpr int R = kFrameCmdRead;
constexpr int kSys = kBlockSystem;
constexpr int kPayload = kFrameHeaderSize;
// The same offset 6 is used in the payload of a master block frame and in g_systemSettings from
// kSysMasterBlock, so a test can set the switch in the settings and find it again in the frame.
constexpr int kMasterByte = kPayload + 6;

// One queued frame as the transfer left it.
struct SFrame {
    // A copy of the frame's bytes, because the queued frame is popped right after it has been
    // read.
    std::vector<BYTE> bytes;
    int pos = 0;
    // 1 when the frame moves the progress bar. The position is compared only for such frames.
    int counted = 0;
    int lastWrite = 0;
    int lastRead = 0;
    int longCommand = 0;
};

// What a frame must be: command, preset, block, channel or item, group
// (-1: any), progress position (-1: not counted), last marks.
struct SExpected {
    int command, preset, block, channel, group, pos;
    int lastWrite = 0;
    int lastRead = 0;
};

// Each test gets a real view with its engine set up, under a plain parent window. Link only flips
// the running flag, so what a sender queues stays there until Drain takes it out and
// ExpectSequence compares it with a list built by hand or by AddBlocks.
class ViewTransfersTest : public ::testing::Test {
protected:
    // The order counts: resources and application come before the windows, and the document before
    // SetUpEngine, which is given its model. The parameter image and the flags are globals shared
    // by the tests, so they are put back to a known state before the view exists.
    void SetUp() override
    {
        InstallResources();
        app.InitApplication();
        g_chineseUi = 0;
        g_deviceConnected = 0;
        ResetParameterImage();
        ResetFlags();
        doc = std::make_unique<CQE305Doc>();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(100, 50, 1100, 750), nullptr, 0));
        app.m_pMainWnd = &parent;
        view = new CQE305View;  // the view deletes itself with its window
        ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), &parent, 1));
        ASSERT_TRUE(view->SetUpEngine(doc->GetModel()));
        ui.RunUntilIdle();
    }
    // Takes things down in the reverse order: queued frames, view, parent window, then the
    // document whose model the view was using. The idle run handles messages still pending from
    // the windows before that model goes.
    void TearDown() override
    {
        {
            // The inner block releases the queue lock before the view's window is destroyed.
            std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
            view->m_link.m_command.ClearQueue();
        }
        view->DestroyWindow();
        parent.DestroyWindow();
        app.m_pMainWnd = nullptr;
        ui.RunUntilIdle();
        doc.reset();
        ResetFlags();
        g_deviceConnected = 0;
        // Every output goes back to a group of its own, since the tests of linked outputs leave
        // changed groups in this global table.
        for (int i = 0; i < kOutputChannelCount; ++i)
            g_outputLinkGroup[i] = i;
    }
    static void ResetFlags()
    {
        g_bulkTransferActive = 0;
        g_waitSystemAck = 0;
        g_checkPresetName = 0;
        g_systemItem5Pending = 0;
        g_systemItem2Pending = 0;
    }

    // Sets only the flag that marks the link as running. No connection is opened, so the senders
    // queue their frames and nothing takes them away.
    void Link(bool on) { view->m_link.m_worker.m_bLinkRunning = on ? 1 : 0; }

    // Takes every queued frame out of the queue, head first.
    std::vector<SFrame> Drain()
    {
        std::vector<SFrame> out;
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        while (CSendData* f = view->m_link.m_command.GetHead()) {
            SFrame s;
            s.bytes.assign(f->GetData(), f->GetData() + f->GetLength());
            s.pos = f->GetProgressPos();
            s.counted = f->GetCountsProgress();
            s.lastWrite = f->GetLastOfWrite();
            s.lastRead = f->GetLastOfRead();
            s.longCommand = f->IsLongCommand();
            out.push_back(std::move(s));
            view->m_link.m_command.PopHead();
        }
        return out;
    }

    // The header bytes compared are 4 command, 6 preset, 7 block, 8 channel or item and 9 group. A
    // failed ASSERT leaves only this helper and the calling test goes on, so a test that indexes
    // its frames afterwards may need a size check of its own.
    static void ExpectSequence(const std::vector<SFrame>& got, const std::vector<SExpected>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            const SFrame& f = got[i];
            const SExpected& e = want[i];
            // A frame shorter than the fixed overhead stops the comparison before its header bytes
            // are indexed.
            ASSERT_GE(f.bytes.size(), size_t(kFrameOverhead)) << i;
            EXPECT_EQ(f.bytes[4], e.command) << "frame " << i;
            EXPECT_EQ(f.bytes[6], e.preset) << "frame " << i;
            EXPECT_EQ(f.bytes[7], e.block) << "frame " << i;
            EXPECT_EQ(f.bytes[8], e.channel) << "frame " << i;
            if (e.group >= 0) {
                EXPECT_EQ(f.bytes[9], e.group) << "frame " << i;
            }
            if (e.pos < 0) {
                EXPECT_EQ(f.counted, 0) << "frame " << i;
            } else {
                EXPECT_EQ(f.counted, 1) << "frame " << i;
                EXPECT_EQ(f.pos, e.pos) << "frame " << i;
            }
            EXPECT_EQ(f.lastWrite, e.lastWrite) << "frame " << i;
            EXPECT_EQ(f.lastRead, e.lastRead) << "frame " << i;
        }
    }

    // Appends one preset's blocks, the music channels first and then the outputs, and moves pos on
    // for the caller. With 6 music channels and 8 outputs, a pos of 0 gives the outputs 6 to 13
    // and leaves 14. With advanceAfterLast false it stays at 13, so the next counted frame shares
    // the last output's position.
    static void AddBlocks(std::vector<SExpected>& v, int command, int preset, int group, int& pos, bool lastMarksFinal,
                          bool write, bool advanceAfterLast = true)
    {
        for (int c = 0; c < kMusicChannelCount; ++c)
            v.push_back({command, preset, kBlockMusic, c, group, pos++});
        for (int c = 0; c < kOutputChannelCount; ++c) {
            SExpected e{command, preset, kBlockOutput, c, group, pos};
            const bool last = c == kOutputChannelCount - 1;
            // Only the last output can carry a last mark, and write decides which of the two it
            // is. A caller that lists several presets passes lastMarksFinal for the final one
            // alone, so the whole transfer has a single mark.
            if (last && lastMarksFinal)
                (write ? e.lastWrite : e.lastRead) = 1;
            if (!last || advanceAfterLast)
                ++pos;
            v.push_back(e);
        }
    }

    // The view's own bar and the one in the transfer window must agree. Both are still at 0
    // because the frames are only queued here, and lo and hi start at -1 so that a range never
    // filled in is noticed.
    void ExpectBars(int upper)
    {
        int lo = -1, hi = -1;
        view->m_progress.GetRange(lo, hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, upper);
        EXPECT_EQ(view->m_progress.GetPos(), 0);
        g_pTransferDlg->m_progress.GetRange(lo, hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, upper);
        EXPECT_EQ(g_pTransferDlg->m_progress.GetPos(), 0);
    }

    // Members are built in this order and destroyed in reverse, so the harness is there before the
    // application and the parent window and outlives both.
    CUiHarness ui;
    CQE305App app;
    CWnd parent;
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
};

TEST_F(ViewTransfersTest, EngineSetUpMakesTheViewTheLinksTargetWithAHiddenBarAndTransferWindow)
{
    EXPECT_EQ(g_pMainView.load(), view);
    EXPECT_EQ(g_pMainViewWnd.load(), view->m_hWnd);
    EXPECT_EQ(g_modelNoticeWnd.load(), view->m_hWnd);
    EXPECT_EQ(g_pLinkCommand.load(), &view->m_link.m_command);
    EXPECT_EQ(view->m_link.m_command.GetNotifyWnd(), view->m_hWnd);
    EXPECT_EQ(view->GetModel(), doc->GetModel());

    CWnd* bar = view->GetDlgItem(CQE305View::kProgressBarId);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, static_cast<CWnd*>(&view->m_progress));
    EXPECT_FALSE(view->m_progress.IsWindowVisible());

    ASSERT_NE(g_pTransferDlg, nullptr);
    EXPECT_FALSE(g_pTransferDlg->IsWindowVisible());
    EXPECT_EQ(g_pTransferProgress.load(), static_cast<IProgressBar*>(&g_pTransferDlg->m_progress));

    // A second set-up makes no second bar or window.
    CDisplayDlg* first = g_pTransferDlg;
    ASSERT_TRUE(view->SetUpEngine(doc->GetModel()));
    EXPECT_EQ(g_pTransferDlg, first);

    // Destroying the window also deletes the view, so the pointer is cleared at once. The globals
    // that pointed at the view, its command queue and the transfer window must then all be null,
    // or later code would reach freed objects.
    view->DestroyWindow();
    view = nullptr;
    EXPECT_EQ(g_pMainView.load(), nullptr);
    EXPECT_EQ(g_pMainViewWnd.load(), nullptr);
    EXPECT_EQ(g_pLinkCommand.load(), nullptr);
    EXPECT_EQ(g_pTransferDlg, nullptr);
    EXPECT_EQ(g_pTransferProgress.load(), nullptr);
    // TearDown's view is gone: make one it can close.
    view = new CQE305View;
    // This replacement has no engine set up. TearDown needs only its command queue to clear and
    // its window to destroy.
    ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD, CRect(0, 0, 10, 10), &parent, 1));
}

TEST_F(ViewTransfersTest, AllPresetsAre108FramesInOrderCountedTo104)
{
    Link(true);
    // The switch starts at 1 so that the muted 0 in the first frame and the restored 1 in the last
    // can be told apart.
    g_systemSettings[kSysMasterBlock + 6] = 1;
    {
        // The frames are queued with the lock held, and the block ends before the idle run so that
        // pending messages are handled with the lock free.
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        view->SendAllPresets();
    }
    ui.RunUntilIdle();
    EXPECT_EQ(view->m_link.m_nTransferCount, 104);
    ExpectBars(104);
    EXPECT_TRUE(g_pTransferDlg->IsWindowVisible());
    EXPECT_EQ(g_bulkTransferActive.load(), 1);
    EXPECT_EQ(g_checkPresetName.load(), 0);

    std::vector<SExpected> want{{W, 0, kSys, kSysItemMasterBlock, -1, -1}, {W, 0, kSys, kSysItemOutputRoles, -1, -1}};
    // Counting starts after the two leading system frames. The live preset gives 14 blocks and
    // each of the 6 stored presets a name and 14 blocks, so 14 + 6 * 15 = 104 counted frames. The
    // two frames before them and the two after make 108.
    int pos = 0;
    AddBlocks(want, W, 0, -1, pos, false, true);
    for (int p = 1; p <= kStoredPresetCount; ++p) {
        want.push_back({W, p, kSys, kSysItemPresetName, -1, pos++});
        AddBlocks(want, W, p, -1, pos, p == kStoredPresetCount, true);
    }
    want.push_back({W, 0, kSys, kSysItemInputBlock, -1, -1});
    want.push_back({W, 0, kSys, kSysItemMasterBlock, -1, -1});
    const std::vector<SFrame> got = Drain();
    ExpectSequence(got, want);
    ASSERT_EQ(got.size(), 108u);
    EXPECT_EQ(got.front().bytes[kMasterByte], 0);  // muted around the write
    EXPECT_EQ(got.back().bytes[kMasterByte], 1);   // the switch restored
    EXPECT_EQ(g_systemSettings[kSysMasterBlock + 6], 1);
    // Index 105 is the two uncounted frames plus 104 counted ones, less one. Positions run from 0,
    // so the last is 103 while the bar's upper end is the full count of 104.
    EXPECT_EQ(got[105].pos, 103);  // the last counted frame
}

TEST_F(ViewTransfersTest, OnePresetFromTheModelOrInsideAMasterMute)
{
    Link(true);
    // TRUE also makes the preset current: its name goes to slot 3 and to the live slot 0, followed
    // by the new index. No master mute surrounds these frames.
    view->SendPreset(3, TRUE);
    EXPECT_EQ(g_systemSettings[kSysCurrentPreset], 3);
    std::vector<SExpected> want{{W, 3, kSys, kSysItemPresetName, -1, 0},
                                {W, 0, kSys, kSysItemPresetName, -1, 1},
                                {W, 0, kSys, kSysItemCurrentPreset, -1, 2}};
    int pos = 3;
    AddBlocks(want, W, 3, -1, pos, true, true, false);
    ExpectSequence(Drain(), want);
    // Three system frames and 14 blocks take positions 0 to 16. Here the bar ends at the last
    // position and not at the number of frames, unlike the transfer of all presets.
    ExpectBars(16);
    EXPECT_EQ(g_bulkTransferActive.load(), 1);
    EXPECT_TRUE(g_pTransferDlg->IsWindowVisible());

    g_systemSettings[kSysMasterBlock + 6] = 1;
    // FALSE sends only the stored preset's name and blocks, between two master frames that are not
    // counted. The name has position 0 and the blocks 1 to 14, which gives the bar its upper end
    // of 14.
    view->SendPreset(2, FALSE);
    want = {{W, 0, kSys, kSysItemMasterBlock, -1, -1}, {W, 2, kSys, kSysItemPresetName, -1, 0}};
    pos = 1;
    AddBlocks(want, W, 2, -1, pos, true, true, false);
    want.push_back({W, 0, kSys, kSysItemMasterBlock, -1, -1});
    const std::vector<SFrame> got = Drain();
    ExpectSequence(got, want);
    ExpectBars(14);
    EXPECT_EQ(got.front().bytes[kMasterByte], 0);
    EXPECT_EQ(got.back().bytes[kMasterByte], 1);
}

TEST_F(ViewTransfersTest, UnlinkedOrOutOfRangeSendersDoNothing)
{
    view->SendPreset(0, FALSE);
    view->SendAllPresets();
    view->ReadPresetFromDevice(2);
    EXPECT_FALSE(view->ReadAllPresetsFromDevice());
    view->SendSystemItem(kSysItemFactoryDefault, 0);
    view->SendMusicInput(0);
    view->SendOutput(0);
    view->MuteOutputOnDevice(0);
    // With the link up only the arguments are left to refuse. The values 7, 6 and 8 are the first
    // ones past the 6 stored presets, the 6 music channels and the 8 outputs, and -1 tests the
    // lower end.
    Link(true);
    view->SendPreset(7, FALSE);
    view->SendPreset(-1, TRUE);
    view->ReadPresetFromDevice(9);
    view->SendMusicInput(6);
    view->SendOutput(8);
    view->SendOutputUnlocked(-1);
    view->MuteOutputOnDevice(8);
    view->SendPresetNameAndIndex(7);
    // An item that names no frame: refused, so nothing counted or shown.
    view->SendSystemItem(200, 0);
    // Lets pending messages run first, so that a transfer window shown late would also be caught.
    ui.RunUntilIdle();
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(view->m_link.m_nTransferCount, 0);
    EXPECT_EQ(g_bulkTransferActive.load(), 0);
    EXPECT_FALSE(g_pTransferDlg->IsWindowVisible());
}

// With the link down the reads and a stored preset's send say the connection
// failed, in the words of the link last chosen; with none chosen they say nothing.
TEST_F(ViewTransfersTest, UnlinkedReadsAndStoredSendsSayTheConnectionFailed)
{
    std::vector<std::pair<std::string, UINT>> shown;
    // The handler is global and refers to the local list, so the old one has to be put back before
    // this test returns. It records the text and prompt code of each box and answers IDOK without
    // showing anything.
    const MessageBoxHandler old = AfxSetMessageBoxHandler([&](const CString& text, UINT, UINT code) {
        shown.emplace_back(text.GetString(), code);
        return IDOK;
    });
    const auto unlinked = [&] {
        view->ReadPresetFromDevice(2);
        EXPECT_FALSE(view->ReadAllPresetsFromDevice());
        view->SendPreset(3, FALSE);
        view->OnSaveAllPresetsCommand();
    };
    const struct {
        int mode;
        const CString& text;
    } cases[] = {{1, g_msgUsbConnectFailEn}, {2, g_msgWifiConnectFailEn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        shown.clear();
        g_connectionMode = c.mode;
        unlinked();
        const std::pair<std::string, UINT> box{c.text.GetString(), CQE305View::kPromptConnect};
        // Four equal entries mean that each of the four calls showed exactly one box, with the
        // same text and prompt code.
        EXPECT_EQ(shown, std::vector(4, box));
    }
    shown.clear();
    g_connectionMode = 0;
    unlinked();
    EXPECT_TRUE(shown.empty());
    AfxSetMessageBoxHandler(old);
    ui.RunUntilIdle();
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(g_bulkTransferActive.load(), 0);
}

TEST_F(ViewTransfersTest, ReadsOfOnePresetAllStoredPresetsAndTheDeviceInformation)
{
    Link(true);
    // Set beforehand so that the check below can see the read clear it.
    g_deviceConnected = 1;
    g_systemSettings[kSysMasterBlock + 6] = 1;
    view->ReadPresetFromDevice(2);
    EXPECT_EQ(g_deviceConnected.load(), 0);
    EXPECT_EQ(g_systemSettings[kSysCurrentPreset], 2);
    std::vector<SExpected> want{{W, 0, kSys, kSysItemMasterBlock, -1, -1}};
    int pos = 0;
    // The 14 requests take positions 0 to 13 and the last one carries the last-read mark. The
    // final false leaves pos at 13, the position expected for the name write that follows.
    AddBlocks(want, R, 2, 0, pos, true, false, false);
    // The name write takes the position the last request left uncounted.
    want.push_back({W, 0, kSys, kSysItemPresetName, -1, 13});
    want.push_back({W, 0, kSys, kSysItemMasterBlock, -1, -1});
    std::vector<SFrame> got = Drain();
    ExpectSequence(got, want);
    EXPECT_EQ(got.back().bytes[kMasterByte], 1);
    EXPECT_EQ(g_bulkTransferActive.load(), 1);
    EXPECT_TRUE(g_pTransferDlg->IsWindowVisible());

    // After a version check: the information, then the live preset, in one count.
    view->m_link.m_nTransferCount = 0;
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        view->QueueDeviceInfoRequests(TRUE);
        view->ReadPresetFromDevice(0);
    }
    want.clear();
    pos = 0;
    for (int p = 1; p <= kStoredPresetCount; ++p)
        want.push_back({R, p, kSys, kSysItemPresetName, -1, pos++});
    for (int item : {0, 52, 2, 5, 6})
        want.push_back({R, 0, kSys, item, -1, pos++});
    // The positions go on from the information requests: 6 names and 5 items use 0 to 10, so the
    // live preset's 14 blocks use 11 to 24. That is why the bar ends at 24. This read has no
    // master frames and no name write.
    AddBlocks(want, R, 0, kWholeBlockGroup, pos, true, false, false);
    ExpectSequence(Drain(), want);
    int lo = -1, hi = -1;
    g_pTransferDlg->m_progress.GetRange(lo, hi);
    EXPECT_EQ(hi, 24);

    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        view->QueueDeviceInfoRequests(FALSE);
    }
    // With FALSE just two requests are queued, neither of them counted, and the flag for the
    // awaited system answer is raised.
    EXPECT_EQ(g_waitSystemAck.load(), 1);
    ExpectSequence(Drain(), {{R, 0, kSys, 204, -1, -1}, {R, 0, kSys, kSysItemVersion, -1, -1}});

    // All stored presets: the file they end in is asked for first (the
    // folder it is in is remembered in a settings file of the test's own).
    CTempFolder folder("viewtransfers");
    CSettingsStore::Default().SetFilePath(folder.Path("settings.conf").c_str());
    CScriptedFileChooser chooser;
    // The answer has no extension, while the path remembered for the finished read must end in
    // .pfda.
    chooser.Answer(folder.Path("All").c_str());
    EXPECT_TRUE(view->ReadAllPresetsFromDevice());
    // Puts the default settings file back, so that later tests do not write into this test's
    // temporary folder.
    CSettingsStore::Default().SetFilePath(nullptr);
    EXPECT_EQ(g_allPresetsFilePath, CString(folder.Path("All.pfda")));
    want.clear();
    pos = 0;
    // The position runs on through all presets: 6 * 14 = 84 requests at 0 to 83. Only the last
    // output of the last preset has the last-read mark, so the earlier presets do not look like
    // the end.
    for (int p = 1; p <= kStoredPresetCount; ++p)
        AddBlocks(want, R, p, kWholeBlockGroup, pos, p == kStoredPresetCount, false);
    ExpectSequence(Drain(), want);
    ExpectBars(84);
}

TEST_F(ViewTransfersTest, FactoryDefaultIsOneLongUncountedCommandWithTheFactoryBar)
{
    Link(true);
    view->SendSystemItem(kSysItemFactoryDefault, 0);
    const std::vector<SFrame> got = Drain();
    ExpectSequence(got, {{W, 0, kSys, kSysItemFactoryDefault, -1, -1}});
    EXPECT_EQ(got[0].longCommand, 1);
    int lo = -1, hi = -1;
    g_pTransferDlg->m_progress.GetRange(lo, hi);
    // This range does not come from counted frames; the transfer count stays 0.
    EXPECT_EQ(hi, 110);
    EXPECT_EQ(g_pTransferDlg->m_progress.GetPos(), 0);
    EXPECT_TRUE(g_pTransferDlg->IsWindowVisible());
    EXPECT_EQ(g_bulkTransferActive.load(), 1);
    EXPECT_EQ(view->m_link.m_nTransferCount, 0);

    // An ordinary item sent next must not inherit the long-command mark.
    view->SendSystemItem(kSysItemOutputRoles, 0);
    const std::vector<SFrame> one = Drain();
    ExpectSequence(one, {{W, 0, kSys, kSysItemOutputRoles, -1, -1}});
    EXPECT_EQ(one[0].longCommand, 0);
}

TEST_F(ViewTransfersTest, WholeChannelsGoSilentAroundTheirBlockAndKeepTheirSwitches)
{
    Link(true);
    CKTV_Data& model = *doc->GetModel();
    g_deviceConnected = 1;
    g_systemSettings[kSysMasterBlock + 6] = 1;
    model.GetMusicChannel(4)->SetChannelOn(1);
    // Cleared first, because the send silences the channel for a while and then restores it. The
    // checks after the send expect the switch at 1 and the dirty flag still at 0, so that detour
    // leaves no change behind in the model.
    model.GetMusicChannel(4)->SetLevelDirty(0);
    view->SendMusicInput(4);
    std::vector<SFrame> got = Drain();
    ExpectSequence(got, {{W, 0, kSys, kSysItemMasterBlock, -1, -1},
                         {W, 0, kBlockMusic, 4, kMusicLevelGroup, -1},
                         {W, 0, kBlockMusic, 4, -1, -1},
                         {W, 0, kBlockMusic, 4, kMusicLevelGroup, -1},
                         {W, 0, kSys, kSysItemMasterBlock, -1, -1}});
    EXPECT_EQ(got[0].bytes[kMasterByte], 0);
    EXPECT_EQ(got[1].bytes[kPayload + 3], 0);  // silent first
    EXPECT_EQ(got[3].bytes[kPayload + 3], 1);  // then its own switch
    EXPECT_EQ(got[4].bytes[kMasterByte], 1);
    EXPECT_EQ(model.GetMusicChannel(4)->IsChannelOn(), 1);
    EXPECT_EQ(model.GetMusicChannel(4)->GetLevelDirty(), 0);

    CKTV_OutData* out = model.GetOutputChannel(6);
    out->SetChannelOn(1);
    out->SetLevelDirty(0);
    // An output is silenced by its own level group before its block and switched back after it.
    // Unlike the music channel above it gets no master frames, and both ways of sending must queue
    // these same three.
    const std::vector<SExpected> outputSteps{{W, 0, kBlockOutput, 6, kOutputLevelGroup, -1},
                                             {W, 0, kBlockOutput, 6, -1, -1},
                                             {W, 0, kBlockOutput, 6, kOutputLevelGroup, -1}};
    view->SendOutput(6);
    got = Drain();
    ExpectSequence(got, outputSteps);
    EXPECT_EQ(got[0].bytes[kPayload + kOutputLevelOn], 0);
    EXPECT_EQ(got[2].bytes[kPayload + kOutputLevelOn], 1);
    view->SendOutputUnlocked(6);
    ExpectSequence(Drain(), outputSteps);

    view->MuteOutputOnDevice(6);
    got = Drain();
    ExpectSequence(got, {{W, 0, kBlockOutput, 6, kOutputLevelGroup, -1}});
    EXPECT_EQ(got[0].bytes[kPayload + kOutputLevelOn], 0);
    EXPECT_EQ(out->IsChannelOn(), 1);  // only the device has it muted
    EXPECT_EQ(out->GetLevelDirty(), 0);
}

TEST_F(ViewTransfersTest, PasteOntoATweeterHoldsItsCrossoverAboveTheTweeterLimits)
{
    CKTV_Data& model = *doc->GetModel();
    const BYTE low[8] = {0xF4, 0x01, 0, 8, 0x20, 0x03, 0, 1};  // high-pass 500 Hz off, low-pass 800 Hz
    BYTE record[8];
    std::copy(low, low + 8, record);
    model.GetOutputChannel(0)->UnpackCrossoverGroup(record);
    // Slope code 8 (off) comes from older files, past the unpack's limit.
    model.GetOutputChannel(0)->GetHighPass()->SetSlope(8, FALSE);
    // Each case is the role of the target, output 3, and the crossover expected after the copy.
    // Roles 13 and 1 turn 500 Hz, 800 Hz and slope 8 into 1000 Hz, 20000 Hz and slope 1; role 3
    // takes the source's values as they are. Role 3 comes last, so values held for an earlier role
    // would show.
    struct SCase {
        int role;
        int hp, lp, hpSlope;
    } cases[] = {{13, 1000, 20000, 1}, {1, 1000, 20000, 1}, {3, 500, 800, 8}};
    for (const SCase& c : cases) {
        g_roleTable[kRoleTableOutputs + 3] = static_cast<BYTE>(c.role);
        view->CopyOutputWithRoleLimits(0, 3);
        BYTE rec[8];
        model.GetOutputChannel(3)->GetCrossoverRecord(rec);
        // Frequencies are stored low byte first: 0xF4 and 0x01 give 244 + 256 = 500.
        EXPECT_EQ(rec[0] | rec[1] << 8, c.hp) << "role " << c.role;
        EXPECT_EQ(rec[4] | rec[5] << 8, c.lp) << "role " << c.role;
        EXPECT_EQ(rec[3], c.hpSlope) << "role " << c.role;
    }
    EXPECT_TRUE(Drain().empty());  // unlinked: a copy, no frames

    Link(true);
    g_roleTable[kRoleTableOutputs + 3] = 13;
    view->CopyOutputWithRoleLimits(0, 3);
    ExpectSequence(Drain(), {{W, 0, kSys, kSysItemMasterBlock, -1, -1},
                             {W, 0, kBlockOutput, 3, -1, -1},
                             {W, 0, kSys, kSysItemMasterBlock, -1, -1}});
    // The plain copy sends the output's block alone; only the copy with role limits wraps it in a
    // master mute.
    view->CopyOutput(0, 3);
    ExpectSequence(Drain(), {{W, 0, kBlockOutput, 3, -1, -1}});
}

TEST_F(ViewTransfersTest, EqResetOfALinkedOutputSendsItThenItsPartnerInOneMute)
{
    Link(true);
    g_selectedOutput = 2;
    // Giving output 5 the group of output 2 links them, which makes it the partner that the reset
    // must also reach.
    g_outputLinkGroup[5] = g_outputLinkGroup[2].load();
    CKTV_Data& model = *doc->GetModel();
    // Moves one band of the partner off its default, so the later comparison with the table proves
    // that the partner was reset too.
    model.GetOutputChannel(5)->GetBand(3)->ResetBand(12000);
    view->ResetOutputEqFreqs();
    ExpectSequence(Drain(), {{W, 0, kSys, kSysItemMasterBlock, -1, -1},
                             {W, 0, kBlockOutput, 2, -1, -1},
                             {W, 0, kBlockOutput, 5, -1, -1},
                             {W, 0, kSys, kSysItemMasterBlock, -1, -1}});
    EXPECT_EQ(g_currentPreset.output[5][3 * kGroupSize + kBandFreq] | g_currentPreset.output[5][3 * kGroupSize + 1] << 8,
              g_eqFreqTableA[3]);

    // Unlinked, the two master frames still wait in the queue.
    Link(false);
    view->ResetOutputEqFreqs();
    ExpectSequence(Drain(), {{W, 0, kSys, kSysItemMasterBlock, -1, -1}, {W, 0, kSys, kSysItemMasterBlock, -1, -1}});

    Link(true);
    view->ResetInputEqFreqs(1);
    ExpectSequence(Drain(), {{W, 0, kSys, kSysItemMasterBlock, -1, -1},
                             {W, 0, kBlockMusic, 1, -1, -1},
                             {W, 0, kSys, kSysItemMasterBlock, -1, -1}});
    // A music channel takes its first band from table B but its band 20 from table A, so one table
    // cannot stand in for both.
    EXPECT_EQ(g_currentPreset.music[1][0] | g_currentPreset.music[1][1] << 8, g_eqFreqTableB[0]);
    EXPECT_EQ(g_currentPreset.music[1][20 * kGroupSize] | g_currentPreset.music[1][20 * kGroupSize + 1] << 8,
              g_eqFreqTableA[20]);
}

TEST_F(ViewTransfersTest, OutputRoutingOneOrAll)
{
    Link(true);
    // A second argument of 0 sends the one output named. The roles go out before the crossover
    // group, both inside the master mute.
    view->SendOutputRouting(3, 0);
    ExpectSequence(Drain(), {{W, 0, kSys, kSysItemMasterBlock, -1, -1},
                             {W, 0, kSys, kSysItemOutputRoles, -1, -1},
                             {W, 0, kBlockOutput, 3, kOutputCrossoverGroup, -1},
                             {W, 0, kSys, kSysItemMasterBlock, -1, -1}});
    // A second argument of 1 sends the crossover group of all 8 outputs after a single roles
    // frame, 11 frames with the two master frames.
    view->SendOutputRouting(0, 1);
    std::vector<SExpected> want{{W, 0, kSys, kSysItemMasterBlock, -1, -1}, {W, 0, kSys, kSysItemOutputRoles, -1, -1}};
    for (int o = 0; o < kOutputChannelCount; ++o)
        want.push_back({W, 0, kBlockOutput, o, kOutputCrossoverGroup, -1});
    want.push_back({W, 0, kSys, kSysItemMasterBlock, -1, -1});
    ExpectSequence(Drain(), want);

    view->SendPresetNameAndIndex(4);
    ExpectSequence(Drain(), {{W, 4, kSys, kSysItemPresetName, -1, -1}, {W, 0, kSys, kSysItemCurrentPreset, -1, -1}});
    // Sending the name and index leaves the current preset in the settings alone, while SendPreset
    // with TRUE changes it.
    EXPECT_EQ(g_systemSettings[kSysCurrentPreset], 0);

    view->MarkSystemItem5Changed(TRUE);
    view->MarkSystemItem2Changed(TRUE);
    EXPECT_EQ(g_systemItem5Pending.load(), 1);
    EXPECT_EQ(g_systemItem2Pending.load(), 1);
    Link(false);
    // With the link down, marking the item clears the flag instead of setting it, so no request is
    // left waiting for a later connection.
    view->MarkSystemItem5Changed(TRUE);
    EXPECT_EQ(g_systemItem5Pending.load(), 0);
}

}  // namespace

TEST_F(ViewTransfersTest, LinkedPairsAreCopiedOneWayInsideOneMasterMute)
{
    Link(true);
    // The role pairs are global, so they are saved here and written back at the end for the other
    // tests.
    const SRolePair saved[4] = {g_orderedRolePairs[0], g_orderedRolePairs[1], g_orderedRolePairs[2],
                                g_orderedRolePairs[3]};
    // The third value says whether the pair is in use. Direction 0 copies from the first output to
    // the second, here 0 to 1 and 4 to 5; direction 1 goes the other way.
    g_orderedRolePairs[0] = {0, 1, 1};
    g_orderedRolePairs[1] = {2, 3, 0};  // not used: left alone
    g_orderedRolePairs[2] = {4, 5, 1};
    g_orderedRolePairs[3] = {6, 7, 0};
    // The call returns TRUE when the selected output was overwritten. In direction 0 that holds
    // for output 5, a target, but not for 4, a source; output 2 belongs to an unused pair and
    // gives FALSE.
    struct {
        int direction;
        int selected;
        BOOL selectedWasTarget;
        int target1, target2;  // targets in order
        int source1, source2;
    } rows[] = {
        {0, 5, TRUE, 1, 5, 0, 4},
        {0, 4, FALSE, 1, 5, 0, 4},
        {1, 0, TRUE, 0, 4, 1, 5},
        {1, 2, FALSE, 0, 4, 1, 5},
    };
    for (const auto& r : rows) {
        // Each row starts with every output in its own group, because the row before has linked
        // the targets to their sources.
        for (int i = 0; i < kOutputChannelCount; ++i)
            g_outputLinkGroup[i] = i;
        g_selectedOutput = r.selected;
        EXPECT_EQ(view->CopyLinkedPairs(r.direction), r.selectedWasTarget) << r.direction << " " << r.selected;
        EXPECT_EQ(g_outputLinkGroup[r.target1], r.source1);
        EXPECT_EQ(g_outputLinkGroup[r.target2], r.source2);
        EXPECT_EQ(g_outputLinkGroup[2], 2);
        EXPECT_EQ(g_outputLinkGroup[3], 3);
        // The master goes silent once around both copies.
        const std::vector<SFrame> frames = Drain();
        ASSERT_GE(frames.size(), 4u);
        EXPECT_EQ(frames.front().bytes[8], kSysItemMasterBlock);
        EXPECT_EQ(frames.back().bytes[8], kSysItemMasterBlock);
        std::vector<int> outputs;
        // Leaves out the two master frames at the ends. One output may need several frames in a
        // row, so repeats are folded together and the list shows only the order in which the
        // outputs were sent.
        for (size_t i = 1; i + 1 < frames.size(); ++i) {
            EXPECT_NE(frames[i].bytes[7], kSys) << i;
            if (frames[i].bytes[7] == kBlockOutput && (outputs.empty() || outputs.back() != frames[i].bytes[8]))
                outputs.push_back(frames[i].bytes[8]);
        }
        EXPECT_THAT(outputs, ::testing::ElementsAre(r.target1, r.target2));
    }
    for (int i = 0; i < 4; ++i)
        g_orderedRolePairs[i] = saved[i];
}
