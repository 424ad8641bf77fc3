// What each reply code does to the queue, the long-command notice, the
// transfer progress and the firmware-step progress.
#include "EngineFixture.h"

using namespace enginetest;

namespace {

class ReplyDispatchTest : public EngineTest {};

// The head starts fully written, so a rewind to 0 is visible, and the same frame then meets three
// kinds of reply in turn. Feed's result does not tell whether a frame left: the refusal gives 0
// and the other code gives 1, yet both leave two frames queued.
TEST_F(ReplyDispatchTest, AcceptedPopsRefusedRewindsOtherCodesKeep)
{
    Queue(2);
    CSendData* first = m_engine.GetHead();
    first->SetWritePos(first->GetLength());

    // Refused: written again from its first byte, marked, kept.
    EXPECT_EQ(Feed(Refused()), 0);
    ASSERT_EQ(m_engine.GetQueueCount(), 2);
    EXPECT_EQ(m_engine.GetHead(), first);
    EXPECT_EQ(first->GetWritePos(), 0);
    EXPECT_EQ(first->GetResendFlag(), 1);
    EXPECT_FALSE(m_engine.IsSynchronised());

    // Another code: the exchange counts as finished, the frame stays.
    EXPECT_EQ(Feed(Reply(0x54, 0, 4, 0, 0)), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 2);
    EXPECT_FALSE(m_engine.IsSynchronised());

    // Accepted: the head leaves; serial receive flags and frame reference go.
    g_serialCurrentFrame = first;
    // The frame reference and this flag get values first, so the checks below prove that accepting
    // clears them and not that they were empty all along.
    g_serialRxFlags[0] = 1;
    EXPECT_EQ(Feed(Accepted()), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_NE(m_engine.GetHead(), first);
    EXPECT_EQ(g_serialCurrentFrame.load(), nullptr);
    for (auto& flag : g_serialRxFlags)
        EXPECT_EQ(flag.load(), 0);
    EXPECT_TRUE(m_view.Take().empty());
}

// With a request waiting, this reply for output 7 would be stored and would raise a read-done
// notice. The unchanged preset and the empty notice list therefore show that the queue is checked
// before the payload is used.
TEST_F(ReplyDispatchTest, ReplyWithNothingQueuedIsDiscarded)
{
    const SPresetImage before = g_currentPreset;
    EXPECT_EQ(Feed(Data(0, kBlockOutput, 7, 5, Pattern(296, 9))), 0);
    EXPECT_EQ(Feed(Accepted()), 0);
    EXPECT_EQ(std::memcmp(&g_currentPreset, &before, sizeof before), 0) << "nothing stored";
    EXPECT_TRUE(m_view.Take().empty());
    EXPECT_TRUE(m_transferBar.m_history.empty());
    // The next reply to a queued frame is understood.
    Queue(1);
    EXPECT_EQ(Feed(Accepted()), 1);
}

TEST_F(ReplyDispatchTest, LongCommandNoticeOnAcceptAndOnRefusal)
{
    // Accepted factory default: notice with 1, popped.
    Queue(1, {.longCommand = 1});
    Queue(1);
    EXPECT_EQ(Feed(Accepted(9, 65)), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_EQ(m_view.Take(), (std::vector<SNotice>{{WM_WIFI_DEFAULT_DONE, 0, 1}}));

    // Refused: dropped, notice with 0, and the unrelated frame behind it is
    // neither marked for resending nor rewound.
    m_engine.ClearQueue();
    Queue(1, {.longCommand = 1});
    CSendData* next = MarkedFrame();
    // Position 10 marks a partly written frame. If the refusal were also applied to the new head,
    // the position would fall to 0 and the resend flag would become 1.
    next->SetWritePos(10);
    m_engine.Enqueue(next);
    EXPECT_EQ(Feed(Refused(9, 65)), 0);
    ASSERT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_EQ(m_engine.GetHead(), next);
    EXPECT_EQ(next->GetResendFlag(), 0);
    EXPECT_EQ(next->GetWritePos(), 10);
    EXPECT_EQ(m_view.Take(), (std::vector<SNotice>{{WM_WIFI_DEFAULT_DONE, 0, 0}}));

    // An ordinary frame: no notice either way.
    EXPECT_EQ(m_engine.NotifyHeadDone(0), 0);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_TRUE(m_view.Take().empty());
}

// One frame with the given marks meets one reply. A row with queued at 0 means the reply answered
// the frame; 1 means the frame was kept.
struct SProgressCase {
    const char* name;
    SFrameMarks marks;
    Bytes reply;
    std::vector<int> bar;              // positions the transfer bar was given
    std::vector<SNotice> notices;
    int queued;                        // of one frame
};

TEST_F(ReplyDispatchTest, TransferProgressMovesOnlyOnAnswersToTheHead)
{
    // Output 3 is used because output 7 can raise a read-done notice of its own, which would mix
    // with the transfer end expected here.
    const Bytes outData = Data(2, kBlockOutput, 3, 0x77, Pattern(296, 4));
    const Bytes damaged = Damaged(Accepted(), -1, 0x01);
    // A position moves the bar only when the reply answers the frame. The last-of-write and
    // last-of-read marks need a position to raise the end notice, whose final value is 1 for a
    // write and 0 for a read. An end-notify frame raises it with 0 and leaves the bar alone, even
    // with position 3.
    const SProgressCase cases[] = {
        {"accepted", {.progressPos = 5}, Accepted(), {5}, {}, 0},
        {"accepted, last of write", {.progressPos = 9, .lastOfWrite = 1}, Accepted(), {9}, {{WM_TRANSFER_END, 0, 1}}, 0},
        {"data, last of read", {.progressPos = 12, .lastOfRead = 1}, outData, {12}, {{WM_TRANSFER_END, 0, 0}}, 0},
        {"end notify", {.progressPos = 3, .endNotify = 1}, Accepted(), {}, {{WM_TRANSFER_END, 0, 0}}, 0},
        {"no position", {.lastOfWrite = 1}, Accepted(), {}, {}, 0},
        {"refused", {.progressPos = 9, .lastOfWrite = 1}, Refused(), {}, {}, 1},
        {"refused end notify", {.progressPos = 3, .endNotify = 1}, Refused(), {}, {}, 1},
        {"other code", {.progressPos = 9, .lastOfWrite = 1}, Reply(0x50, 0, 4, 0, 0), {}, {}, 1},
        {"data of an unknown block", {.progressPos = 9, .lastOfRead = 1}, Data(0, 5, 0, 0, {1, 2}), {}, {}, 1},
        {"empty data", {.progressPos = 9, .lastOfRead = 1}, Data(0, 3, 0, 0x77, {}), {}, {{WM_FIRMWARE_OUTDATED, 0, 0}}, 1},
        {"damaged", {.progressPos = 9, .lastOfWrite = 1}, damaged, {}, {}, 1},
    };
    for (const SProgressCase& c : cases) {
        // Rows such as the refused one leave their frame queued, and the empty-data row sets the
        // outdated flag, so each row starts by clearing both.
        m_engine.ClearQueue();
        m_transferBar.m_history.clear();
        g_firmwareOutdated = 0;
        Queue(1, c.marks);
        Feed(c.reply);
        EXPECT_EQ(m_transferBar.m_history, c.bar) << c.name;
        EXPECT_EQ(m_view.Take(), c.notices) << c.name;
        EXPECT_EQ(m_engine.GetQueueCount(), c.queued) << c.name;
    }
}

// With the mode at 0, being accepted is not enough for the end notice: the last frame must also
// have been written. Both frames carry the same marks, so only the write position can explain the
// different outcomes.
TEST_F(ReplyDispatchTest, LastFlagsCountOnlyOnceWrittenWhileNoModeIsSet)
{
    g_connectionMode = 0;
    Queue(1, {.progressPos = 4, .lastOfWrite = 1});
    EXPECT_EQ(Feed(Accepted()), 1);
    EXPECT_EQ(m_view.Take(), std::vector<SNotice>{}) << "not written yet: no end";
    Queue(1, {.progressPos = 4, .lastOfWrite = 1});
    // The first frame left when it was accepted, so the head is the second one.
    m_engine.GetHead()->SetWritePos(24);
    EXPECT_EQ(Feed(Accepted()), 1);
    EXPECT_EQ(m_view.Take(), (std::vector<SNotice>{{WM_TRANSFER_END, 0, 1}}));
}

// Each row first brings the data phase and the bar to a known state, then sends one reply to a
// frame marked with the step.
struct SFirmwareCase {
    const char* name;
    int step;
    int dataPhaseBefore;  // 0 or 1 (set by a step 58 reply first)
    int cancelling;
    // Matters at step 60: with 0 the update finishes, while with 1 the bar only moves on by one
    // and no finish notice is sent.
    int mcuFollows;
    int barBefore;
    Bytes reply;
    std::vector<std::string> texts;
    std::vector<int> bar;
    std::vector<SNotice> notices;
    // Expected g_firmwareUploadEnded. Accepted step 57 sets it, even while cancelling; step 60
    // leaves it at 0.
    int ended;
    int dataPhaseAfter;
};

TEST_F(ReplyDispatchTest, FirmwareStepsTable)
{
    const std::string begins = "Firmware update begins Do not interrupt";
    const std::string programming = "Programming Do not interrupt";
    const std::string done = "Update successfully";
    // The notice carries 57 for both ways of finishing, step 57 and step 60.
    const SNotice finished = {WM_FIRMWARE_UPDATE_DONE, 0, 57};
    // The same reply bytes serve different steps, so the outcome has to come from the step marked
    // on the head frame.
    const Bytes ok = Accepted(9, 0);
    const Bytes no = Refused(9, 0);
    // The bar normally advances by one, from 10 to 11. First data and step 59 stop at 99, whereas
    // further step 56 data goes from 99 to 100. Cancelling silences texts and bar, but the data
    // phase, the end flag and the finish notice still follow the step. A refusal changes none of
    // them.
    const SFirmwareCase cases[] = {
        {"apply", 54, 1, 0, 0, 10, ok, {begins}, {11}, {}, 0, 0},
        {"start", 55, 1, 0, 0, 10, ok, {}, {11}, {}, 0, 0},
        {"first data", 56, 0, 0, 0, 10, ok, {programming}, {11}, {}, 0, 1},
        {"first data at the end of the bar", 56, 0, 0, 0, 99, ok, {programming}, {99}, {}, 0, 1},
        {"further data", 56, 1, 0, 0, 99, ok, {}, {100}, {}, 0, 1},
        {"end", 57, 1, 0, 0, 40, ok, {done}, {100}, {finished}, 1, 0},
        {"end while cancelling", 57, 1, 1, 0, 40, ok, {}, {}, {finished}, 1, 0},
        {"refused end", 57, 1, 0, 0, 40, no, {}, {}, {}, 0, 1},
        {"dsp request", 58, 0, 0, 0, 10, ok, {programming}, {11}, {}, 0, 1},
        {"dsp data at the end of the bar", 59, 1, 0, 0, 99, ok, {programming}, {99}, {}, 0, 1},
        {"dsp data while cancelling", 59, 0, 1, 0, 99, ok, {}, {}, {}, 0, 1},
        {"dsp end", 60, 1, 0, 0, 7, ok, {done}, {100}, {finished}, 0, 0},
        {"dsp end with an mcu image to come", 60, 1, 0, 1, 7, ok, {}, {8}, {}, 0, 0},
        {"refused dsp end", 60, 1, 0, 0, 7, no, {}, {}, {}, 0, 1},
        {"keep-alive", 255, 1, 0, 0, 7, ok, {}, {8}, {}, 0, 1},
    };
    for (const SFirmwareCase& c : cases) {
        m_engine.ClearQueue();
        g_upgradeCancelling = 0;
        g_firmwareUploadEnded = 0;
        g_mcuImageFollows = c.mcuFollows;
        // The phase is reached through real replies: accepting step 58 sets it and accepting step
        // 55 clears it.
        if (c.dataPhaseBefore) {
            Queue(1, {.progressPos = 1, .iapStep = 58});
            Feed(ok);
        } else {
            Queue(1, {.progressPos = 1, .iapStep = 55});
            Feed(ok);
        }
        ASSERT_EQ(m_engine.GetDataPhase(), c.dataPhaseBefore) << c.name;
        // The preparing reply has its own effects, for example the programming text of step 58.
        // They are thrown away so that the row sees only its own.
        m_upgradeStatus.m_texts.clear();
        m_upgradeBar.m_history.clear();
        m_upgradeBar.m_pos = c.barBefore;
        m_view.Take();
        g_upgradeCancelling = c.cancelling;
        // Read after the preparing reply, which is itself counted. From here an accepted reply
        // adds one, cancelling or not, and a refused one adds nothing.
        const int counted = m_engine.m_nSum_Pos;

        Queue(1, {.progressPos = 1, .iapStep = c.step});
        Feed(c.reply);
        EXPECT_EQ(m_upgradeStatus.m_texts, c.texts) << c.name;
        EXPECT_EQ(m_upgradeBar.m_history, c.bar) << c.name;
        EXPECT_EQ(m_view.Take(), c.notices) << c.name;
        EXPECT_EQ(g_firmwareUploadEnded.load(), c.ended) << c.name;
        EXPECT_EQ(m_engine.GetDataPhase(), c.dataPhaseAfter) << c.name;
        EXPECT_EQ(m_engine.m_nSum_Pos, counted + (c.reply == ok ? 1 : 0)) << c.name;
    }
}

// Accepting step 54 leaves the data phase at 0, so the step 56 frame counts as first data and
// writes its text. Each accepted reply removes one frame, which keeps replies and steps in the
// same order.
TEST_F(ReplyDispatchTest, FirmwareTextsFollowTheLanguage)
{
    g_chineseUi = 1;
    Queue(1, {.progressPos = 1, .iapStep = 54});
    Queue(1, {.progressPos = 2, .iapStep = 56});
    Queue(1, {.progressPos = 3, .iapStep = 57});
    Feed(Accepted(9, 54));
    Feed(Accepted(9, 56));
    Feed(Accepted(9, 57));
    EXPECT_EQ(m_upgradeStatus.m_texts,
              (std::vector<std::string>{"固件更新开始 请勿中断", "数据传输中 请勿中断", "更新完成"}));
}

// The end flag and the finish notice must not depend on the progress controls, so both are still
// expected with the two pointers null.
TEST_F(ReplyDispatchTest, FirmwareProgressWithoutTheDialogIsHarmless)
{
    g_pUpgradeProgress = nullptr;
    g_pUpgradeStatus = nullptr;
    Queue(1, {.progressPos = 1, .iapStep = 57});
    EXPECT_EQ(Feed(Accepted(9, 57)), 1);
    EXPECT_EQ(g_firmwareUploadEnded.load(), 1);
    EXPECT_EQ(m_view.Take(), (std::vector<SNotice>{{WM_FIRMWARE_UPDATE_DONE, 0, 57}}));
}

// An accepted step 57 reply writes no text and leaves the bar alone while cancelling. FinishUpdate
// differs: it shows the final text and takes the bar from 20 to 100. It also removes one frame,
// leaving the second.
TEST_F(ReplyDispatchTest, FinishUpdateEndsANetworkUploadEvenWhileCancelling)
{
    g_upgradeCancelling = 1;
    m_upgradeBar.m_pos = 20;
    Queue(1, {.progressPos = 1, .iapStep = 57});
    Queue(1);
    m_engine.FinishUpdate();
    EXPECT_EQ(m_upgradeStatus.m_texts, std::vector<std::string>{"Update successfully"});
    EXPECT_EQ(m_upgradeBar.m_pos, 100);
    EXPECT_EQ(g_firmwareUploadEnded.load(), 1);
    EXPECT_EQ(m_engine.GetDataPhase(), 0);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_EQ(m_view.Take(), (std::vector<SNotice>{{WM_FIRMWARE_UPDATE_DONE, 0, 57}}));
}

// Only the notices depend on the window: the bar still moves to 2 and the roles are still stored.
TEST_F(ReplyDispatchTest, NoNoticeWithoutANotifyWindow)
{
    m_engine.SetNotifyWnd(nullptr);
    Queue(1, {.progressPos = 2, .lastOfWrite = 1});
    Queue(1);
    EXPECT_EQ(Feed(Accepted()), 1);
    EXPECT_EQ(Feed(SystemData(kSysItemOutputRoles, {1, 2, 3, 4, 5, 6, 7, 8})), 1);
    EXPECT_EQ(m_transferBar.m_history, std::vector<int>{2});
    EXPECT_TRUE(m_view.Take().empty());
    // The sixth role is checked because the seventh and eighth are stored as 0 whatever was sent.
    EXPECT_EQ(g_systemSettings[kSysOutputRoles + 5], 6);
}

}  // namespace
