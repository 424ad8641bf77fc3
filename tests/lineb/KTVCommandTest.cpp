// Line B's link engine: assembly with its start rule, the store table, the
// system records, the status values, progress and firmware steps.
#include "LineBEngineFixture.h"

#include <cstring>

#include "model/PresetImage.h"
#include "tests/model/HexBytes.h"

namespace lineb::enginetest {
namespace {

using Notices = std::vector<SNotice>;

// ---- assembly ----

TEST_F(LineBEngineTest, StartRule)
{
    const Bytes reply = Accepted();
    const Bytes body(reply.begin() + 4, reply.end());      // from the code on
    const Bytes fromEe(reply.begin() + 3, reply.end());    // EE, code, ...
    // popped is the number of queued frames the stream takes off. The last two rows differ by a
    // single 6E: with three, the 01 stands in for EE and the reply counts; with four, no reply
    // comes out of the stream.
    const struct { const char* what; Bytes stream; int popped; } cases[] = {
        {"6E 6E 6E EE", reply, 1},
        {"a lone EE", fromEe, 1},
        {"four 6E then EE", Concat({{0x6E}, reply}), 1},
        {"garbage then EE", Concat({{0x01, 0x6E, 0x02}, fromEe}), 1},
        // Three 6E then any byte: that byte is byte 0 of the frame, so the
        // rest lines up as a frame whose first byte is not EE.
        {"three 6E then 01", Concat({{0x6E, 0x6E, 0x6E, 0x01}, body}), 1},
        {"four 6E then 01", Concat({{0x6E, 0x6E, 0x6E, 0x6E, 0x01}, body}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that pops nothing leaves its frame queued, so the queue is emptied to let the
        // count below start from exactly one.
        m_engine.ClearQueue();
        Queue(1);
        const int result = Feed(c.stream);
        EXPECT_EQ(1 - m_engine.GetQueueCount(), c.popped);
        // Feed returns the number of replies it completed, not the number of frames popped. The
        // two agree here, but a refusal or a block that cannot be stored also returns 1 while the
        // head stays.
        EXPECT_EQ(result, c.popped);
        // Must hold after each stream, also after the one that gave no reply.
        EXPECT_FALSE(m_engine.IsSynchronised());
    }
}

TEST_F(LineBEngineTest, SplitReportsShortRepliesAndDamage)
{
    // A whole output block (309 bytes) over five reports, then read back.
    Queue(1);
    const Bytes block = Pattern(296, 3);
    EXPECT_EQ(FeedAll(Data(0, 4, 2, 0x77, block)), 1);
    EXPECT_EQ(Bytes(g_liveProgram.output[2], g_liveProgram.output[2] + 296), block);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);

    // A 13-byte reply (no payload, no preamble) is complete at once.
    Queue(1);
    const Bytes q = Accepted();
    EXPECT_EQ(Feed(Bytes(q.begin() + 3, q.end())), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);

    // Right XOR, trailer AB: dropped, head kept.
    Queue(1);
    // The frame queued just above serves all the steps down to the oversize case: both damaged
    // replies have to leave it in place, and the good reply after them takes it.
    Bytes bad = Accepted();
    bad.back() = 0xAB;
    EXPECT_EQ(Feed(bad), 0);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    Bytes badSum = Accepted();
    // The XOR is the last byte but one. Flipping one bit of it leaves the trailer at AA, so only
    // the sum can be the cause of the drop.
    badSum[badSum.size() - 2] ^= 1;
    EXPECT_EQ(Feed(badSum), 0);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);

    // An oversize length, then a good reply in the same stream.
    Bytes oversize = {0x6E, 0x6E, 0x6E, 0xEE, 0x53, 1, 0, 4, 0, 0x77, 0, 0, 0x29, 0x01}; // 297
    EXPECT_EQ(Feed(Concat({oversize, Accepted()})), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);

    // A reply with nothing queued is ignored whole.
    EXPECT_EQ(Feed(Data(0, 4, 0, 0x77, Pattern(296, 9))), 0);
    EXPECT_NE(g_liveProgram.output[0][20], Pattern(296, 9)[20]);
    // Nothing was taken from the form earlier, so this also shows that none of the steps above
    // sent it a notice.
    EXPECT_EQ(m_form.Take(), Notices{});
}

// ---- stores ----

struct SStoreCase {
    const char* what;
    BYTE program, block, channel, group;
    int payload;
    // Points into the global images, which stay where they are, so one table can serve all rows
    // although the images are reset before each.
    BYTE* target;                // null: nothing stored, head kept
    Notices notices;
};

TEST_F(LineBEngineTest, StoreTable)
{
    // Group 0x77 stores by program: 0 is the live image, 1 to 20 the stored entry program - 1, 21
    // to 40 the effect entry program - 21. Any other group tried goes to the live image whatever
    // the program says, and the bytes land at the start of the block: the eight bytes of group 9
    // go to mic[0], not mic[72]. Among the outputs only output 5 brings a notice, and for stored
    // programs with program 10 but not with 3.
    const SStoreCase cases[] = {
        {"mic of program 5", 5, 1, 0, 0x77, 112, g_storedPrograms[4].mic, {}},
        {"live mic, whole", 0, 1, 0, 0x77, 112, g_liveProgram.mic, {}},
        {"live mic, group", 7, 1, 0, 9, 8, g_liveProgram.mic, {}},
        {"effect of program 3", 3, 2, 0, 0x77, 96, g_storedPrograms[2].effect, {}},
        {"effect program 23", 23, 2, 0, 0x77, 152, g_effectPrograms[2].effect, {}},
        {"effect program 40", 40, 2, 0, 0x77, 96, g_effectPrograms[19].effect, {{WM_LAST_EFFECT_READ, 40, 0}}},
        {"live effect, whole", 0, 2, 0, 0x77, 96, g_liveProgram.effect, {}},
        {"live effect from 25", 25, 2, 0, 0, 96, g_liveProgram.effect, {{WM_EFFECT_BLOCK_READ, 25, 0}}},
        {"live effect from 20", 20, 2, 0, 0, 96, g_liveProgram.effect, {}},
        {"music of program 4", 4, 3, 2, 0x77, 112, g_storedPrograms[3].music, {}},
        {"live music", 0, 3, 2, 0x77, 112, g_liveProgram.music, {}},
        {"output 5 of program 10", 10, 4, 5, 0x77, 296, g_storedPrograms[9].output[5], {{WM_PROGRAMS_READ_DONE, 10, 0}}},
        {"output 5 of program 3", 3, 4, 5, 0x77, 296, g_storedPrograms[2].output[5], {}},
        {"live output 5, whole", 0, 4, 5, 0x77, 296, g_liveProgram.output[5], {{WM_LIVE_PROGRAM_READ, 0, 0}}},
        {"live output 5, group", 7, 4, 5, 0, 296, g_liveProgram.output[5], {{WM_LIVE_PROGRAM_READ, 7, 0}}},
        {"live output 2", 0, 4, 2, 0x77, 296, g_liveProgram.output[2], {}},
        {"program 41", 41, 4, 0, 0x77, 8, nullptr, {}},
        {"mic of effect program 21", 21, 1, 0, 0x77, 8, nullptr, {}},
        {"music of program 30", 30, 3, 2, 0x77, 8, nullptr, {}},
        {"output of program 40", 40, 4, 0, 0x77, 8, nullptr, {}},
        {"mic channel 1", 0, 1, 1, 0x77, 8, nullptr, {}},
        {"music channel 0", 0, 3, 0, 0x77, 8, nullptr, {}},
        {"output 6", 0, 4, 6, 0x77, 8, nullptr, {}},
        {"mic longer than its block", 0, 1, 0, 0x77, 113, nullptr, {}},
        {"effect program longer than 152", 23, 2, 0, 0x77, 153, nullptr, {}},
        {"block type 5", 0, 5, 0, 0x77, 8, nullptr, {}},
    };
    for (const SStoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset, bytes left by an earlier row could make a reply that stored nothing
        // look stored.
        ResetParameterImage();
        m_engine.ClearQueue();
        m_transferBar.m_history.clear();
        // The 9 shows up in the bar's history only if this frame is finished by the reply.
        Queue(1, {.progressPos = 9});
        const Bytes payload = Pattern(static_cast<std::size_t>(c.payload), c.program);
        // Rows without a target compare this copy with the live image afterwards; the stored
        // images are not compared.
        const std::vector<BYTE> liveBefore(reinterpret_cast<BYTE*>(&g_liveProgram),
                                           reinterpret_cast<BYTE*>(&g_liveProgram) + sizeof g_liveProgram);
        // Returns 1 for the rejected rows as well: those replies are well formed and fail only
        // when a place for their payload is looked up.
        EXPECT_EQ(Feed(Data(c.program, c.block, c.channel, c.group, payload)), 1);
        if (c.target) {
            EXPECT_EQ(Bytes(c.target, c.target + c.payload), payload);
            EXPECT_EQ(m_engine.GetQueueCount(), 0);
            EXPECT_EQ(m_transferBar.m_history, std::vector<int>{9});
        } else {
            EXPECT_EQ(m_engine.GetQueueCount(), 1) << "head kept";
            EXPECT_TRUE(m_transferBar.m_history.empty());
            EXPECT_TRUE(std::memcmp(liveBefore.data(), &g_liveProgram, sizeof g_liveProgram) == 0);
        }
        EXPECT_EQ(m_form.Take(), c.notices);
    }
}

TEST_F(LineBEngineTest, ClampsAfterLiveReplies)
{
    // Builds a 112-byte block of zeros with the word under test at byte 78. Mic and music rows
    // share it because both hold the word at the same place.
    auto micWith = [](int gain) {
        Bytes b(112, 0);
        WriteImageWord(b.data() + 78, gain);
        return b;
    };
    // The blocks start at live offsets 184 and 296. In a group reply the word is held within 40 to
    // 90, so 95 becomes 90 and 30 becomes 40, while a whole read (0x77) keeps both as sent. The -3
    // must give 40: read as unsigned it would be 65533 and end at 90.
    const struct { const char* what; BYTE program, block, channel, group; int offset, gain, expect; } cases[] = {
        {"mic group reply", 0, 1, 0, 9, 184 + 78, 95, 90},
        {"mic whole live", 0, 1, 0, 0x77, 184 + 78, 95, 95},
        {"mic signed", 0, 1, 0, 9, 184 + 78, -3, 40},
        {"music group reply", 0, 3, 2, 9, 296 + 78, 30, 40},
        {"music whole live", 0, 3, 2, 0x77, 296 + 78, 30, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Queue(1);
        Feed(Data(c.program, c.block, c.channel, c.group, micWith(c.gain)));
        EXPECT_EQ(ReadImageWord(reinterpret_cast<BYTE*>(&g_liveProgram) + c.offset), c.expect);
    }
    // The effect byte at live offset 171 after a whole live effect read.
    Bytes effect(96, 0);
    Bytes full(152, 0);
    // Byte 139 of the effect lands at live offset 171, as the block starts at 32. It lies beyond
    // the first 96 bytes, so the payload has to be the full 152.
    full[139] = 250;
    Queue(2);
    Feed(Data(0, 2, 0, 0x77, full));
    EXPECT_EQ(reinterpret_cast<BYTE*>(&g_liveProgram)[171], 100);
    full[139] = 250;
    // The opposite of mic and music: here the whole read limits the value, 250 to 100, and a group
    // reply leaves it alone.
    Feed(Data(0, 2, 0, 5, full));
    EXPECT_EQ(reinterpret_cast<BYTE*>(&g_liveProgram)[171], 250) << "no clamp outside the whole read";
}

TEST_F(LineBEngineTest, SystemItems)
{
    // More frames than replies, so the count further down shows that each of the twelve replies
    // took exactly one.
    Queue(20);
    Feed(System(0, {0x41, 0x42, 0x01, 0x43, 0x80, 0x7F, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'y', 'y'}));
    // Bytes outside 20 to 7F turn into spaces (01 and 80 here, while 7F stays). Only 13 characters
    // are kept: both y become spaces, and the sixteenth byte is 0.
    EXPECT_EQ(HexBytes(g_liveProgram.name, 16), "41 42 20 43 20 7F 78 78 78 78 78 78 78 20 20 00");
    Feed(System(0, Bytes(15, 'N'), 20));
    EXPECT_EQ(HexBytes(g_storedPrograms[19].name, 15), "4E 4E 4E 4E 4E 4E 4E 4E 4E 4E 4E 4E 4E 20 20");
    Feed(System(1, Bytes(15, 'E'), 21));
    EXPECT_EQ(g_effectPrograms[0].name[12], 'E');
    Feed(System(1, Bytes(15, 'L'), 0));
    EXPECT_EQ(g_liveProgram.effectName[0], 'L');

    Feed(System(2, {3, 4, 5, 6}));
    EXPECT_EQ(HexBytes(g_systemRecords.inputSetup, 4), "03 04 05 06");
    Feed(System(16, Concat({{0x01, 'A'}, Bytes(38, 0x1F)})));
    EXPECT_EQ(g_systemRecords.deviceText[0], ' ');
    EXPECT_EQ(g_systemRecords.deviceText[1], 'A');
    EXPECT_EQ(g_systemRecords.deviceText[39], ' ');
    Feed(System(18, {0x01, 'a', 0x05, 0x90, 'b', 'c', 'd'}));
    // The first byte of this record is kept raw, so 01 survives, while 05 and 90 further on become
    // spaces.
    EXPECT_EQ(HexBytes(g_systemRecords.item18, 7), "01 61 20 20 62 63 64");
    Feed(System(34, {77}));
    EXPECT_EQ(g_systemRecords.settings[2], 77);
    Feed(System(50, {0x20, 0x03}));
    // Low byte first: 0x20 + 0x03 * 256 = 800.
    EXPECT_EQ(ReadImageUWord(g_systemRecords.crossoverCap), 800);
    Feed(System(4, Bytes{'L', 'B', 'B', '6', '1', '-', 'V', '1', '.', '0', '0'}));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g_systemRecords.version), 11), "LBB61-V1.00");
    Feed(System(52, {3}));
    Feed(System(64, Pattern(50, 1)));
    EXPECT_EQ(Bytes(g_positionBlock, g_positionBlock + 50), Pattern(50, 1));
    EXPECT_EQ(m_engine.GetQueueCount(), 20 - 12);
    // Of the twelve replies only the version, item 52 and the positions reach the form, in the
    // order they were fed. Item 52 passes its byte, 3, along in the notice.
    EXPECT_EQ(m_form.Take(), (Notices{{WM_DEVICE_VERSION, 0, 0}, {WM_DEVICE_VIEW_MODE, 3, 0}, {WM_POSITIONS_READ, 0, 0}}));

    // Short or misplaced records store nothing, and the head still goes.
    m_engine.ClearQueue();
    ResetParameterImage();
    // Taken after the reset, otherwise it would hold the records stored by the first half of the
    // test.
    const std::vector<BYTE> before(reinterpret_cast<BYTE*>(&g_systemRecords),
                                   reinterpret_cast<BYTE*>(&g_systemRecords) + sizeof g_systemRecords);
    // Some are a byte short, such as 3 of the 4 bytes of item 2; item 64 is one over its 50; and
    // two names come with a program that does not fit their item.
    const Bytes shortOnes[] = {
        System(2, {1, 2, 3}), System(4, Bytes(10, 'v')), System(16, Bytes(39, 'a')), System(17, Bytes(23, 's')),
        System(18, Bytes(6, 'a')), System(50, {1}), System(51, {1}), System(64, Pattern(51, 2)),
        System(0, Bytes(15, 'Q'), 21), System(1, Bytes(15, 'Q'), 5), System(0, Bytes(14, 'Q')),
    };
    // One frame for each reply, so an empty queue at the end proves that every one of them took
    // its head. A rejected data block, in contrast, keeps it.
    Queue(static_cast<int>(std::size(shortOnes)));
    for (const Bytes& r : shortOnes)
        EXPECT_EQ(Feed(r), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    EXPECT_TRUE(std::memcmp(before.data(), &g_systemRecords, sizeof g_systemRecords) == 0);
    EXPECT_EQ(g_positionBlock[0], 0);
    EXPECT_EQ(g_liveProgram.name[0], 0);
    EXPECT_EQ(m_form.Take(), Notices{});
}

TEST_F(LineBEngineTest, StatusValues)
{
    Queue(2);
    Feed(System(3, Pattern(12, 1)));
    const Bytes twelve = Pattern(12, 1);
    // Twelve bytes of payload fill only values 0 to 9, and the last two stay 0. The reply of
    // twenty below fills all twelve.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(g_statusInts[i].load(), i < 10 ? twelve[i] : 0) << i;
    // Bytes 4 to 9 are also stored as the levels of outputs 0 to 5, so output n is byte 4 + n.
    EXPECT_EQ(g_outputLevelCodes[0].load(), twelve[4]);
    EXPECT_EQ(g_outputLevelCodes[5].load(), twelve[9]);
    Feed(System(3, Pattern(20, 2)));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(g_statusInts[i].load(), Pattern(20, 2)[i]) << "at most twelve";
    EXPECT_EQ(m_form.Take(), (Notices{{WM_STATUS_LEVELS, 0, 0}, {WM_STATUS_LEVELS, 0, 0}}));
}

// The processor repeats its levels many times a second: the form hears of
// them when they change, and of the first ones on a new link or window.
TEST_F(LineBEngineTest, RepeatedStatusTellsTheFormNothing)
{
    struct SCase {
        const char* what;
        Bytes values;
        bool clearFirst;  // the queue emptied before it, as a new link does
        bool told;
    };
    // The rows run in order on one engine, and each is judged against the levels left by the row
    // before, so they cannot be reordered. Byte 6, the one changed, is the level of output 2.
    const SCase cases[] = {
        {"the first levels", Pattern(12, 1), false, true},
        {"the same again", Pattern(12, 1), false, false},
        {"one level changed", [] { Bytes b = Pattern(12, 1); b[6] ^= 1; return b; }(), false, true},
        {"the same as the last", [] { Bytes b = Pattern(12, 1); b[6] ^= 1; return b; }(), false, false},
        {"the same on a new link", [] { Bytes b = Pattern(12, 1); b[6] ^= 1; return b; }(), true, true},
    };
    for (const SCase& c : cases) {
        // Emptying the queue also makes the engine forget which levels it last reported. It has to
        // come before Queue, or the frame waiting for this reply would be lost.
        if (c.clearFirst)
            m_engine.ClearQueue();
        Queue(1);
        Feed(System(3, c.values));
        EXPECT_EQ(g_outputLevelCodes[2].load(), c.values[6]) << c.what << ": stored whether told or not";
        EXPECT_EQ(m_form.Take(), (c.told ? Notices{{WM_STATUS_LEVELS, 0, 0}} : Notices{})) << c.what;
    }
}

TEST_F(LineBEngineTest, EmptyDataReplyAsksForFirmware)
{
    // A data reply without payload stores nothing and does not finish the request: the flag is
    // set, the form is told, and the head stays with the bar unmoved.
    Queue(1, {.progressPos = 3});
    EXPECT_EQ(Feed(Data(0, 4, 0, 0x77, {})), 1);
    EXPECT_EQ(g_firmwareRequested.load(), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_TRUE(m_transferBar.m_history.empty());
    EXPECT_EQ(m_form.Take(), (Notices{{WM_FIRMWARE_REQUIRED, 0, 0}}));
}

TEST_F(LineBEngineTest, WarningForAFrameTriedTooOften)
{
    CSendData* f = Marked();
    // The limit lies between the two frames: 11 tries bring the warning and 10 do not. The count
    // is set before Enqueue because the check happens there.
    f->SetRetryCount(11);
    m_engine.Enqueue(f);
    CSendData* g = Marked();
    g->SetRetryCount(10);
    m_engine.Enqueue(g);
    EXPECT_EQ(m_engine.GetQueueCount(), 2) << "queued anyway";
    ASSERT_EQ(m_ui.m_texts.size(), 1u);
    EXPECT_EQ(m_ui.m_texts[0], CString("数据错误!"));
}

// ---- progress ----

TEST_F(LineBEngineTest, ProgressOfTransfers)
{
    // Five frames for four replies: the fifth stays queued for the refusal below. The fourth has
    // no position, so it adds nothing to the bar's history and only sends its end notice.
    Queue(1, {.progressPos = 4});
    Queue(1, {.progressPos = 5, .lastOfWrite = 1});
    Queue(1, {.progressPos = 6, .lastOfRead = 1});
    Queue(1, {.endNotify = 1});
    Queue(1, {.progressPos = 7});
    Feed(Accepted());
    Feed(Accepted());
    Feed(System(20, {1}));
    Feed(Accepted());
    EXPECT_EQ(m_transferBar.m_history, (std::vector<int>{4, 5, 6}));
    // The last frame of a write ends with 1, the last of a read and the plain end mark with 0.
    EXPECT_EQ(m_form.Take(), (Notices{{WM_TRANSFER_END, 0, 1}, {WM_TRANSFER_END, 0, 0}, {WM_TRANSFER_END, 0, 0}}));

    // A refusal rewinds the head and moves nothing.
    EXPECT_EQ(Feed(Refused()), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    // Back at position 0 the frame can be sent again from its first byte.
    EXPECT_EQ(m_engine.GetHead()->GetWritePos(), 0);
    EXPECT_EQ(m_transferBar.m_history.size(), 3u);
    EXPECT_EQ(m_form.Take(), Notices{});
    // Not written whole yet: the last-of marks do not count.
    m_engine.ClearQueue();
    CSendData* half = Marked({.progressPos = 8, .lastOfWrite = 1});
    // Ten bytes written is less than a whole frame, so the accepted reply must not bring the end
    // notice that lastOfWrite would otherwise cause.
    half->SetWritePos(10);
    m_engine.Enqueue(half);
    Feed(Accepted());
    EXPECT_EQ(m_form.Take(), Notices{});
}

TEST_F(LineBEngineTest, FirmwareStepsByLanguage)
{
    // A null text means the status line is left alone. Step 56 appears twice because only the
    // first of the two writes its text.
    const struct { int step; const char* english; const char* chinese; } steps[] = {
        {54, nullptr, "固件开始更新"}, {55, nullptr, nullptr},        {56, "Programming......", "数据传输"},
        {56, nullptr, nullptr},        {57, "Update successfully!", "更新完成!"}, {58, nullptr, "数据传输"},
        {59, "Programming......", "DSP更新开始"},
    };
    for (int chinese : {0, 1}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        g_chineseUi = chinese;
        // Flag, texts and bar are set back for each language; otherwise the second pass would
        // start with the bar at 7 and the flag already up.
        g_firmwareFinished = 0;
        m_status.m_texts.clear();
        m_upgradeBar.m_pos = 0;
        std::vector<std::string> expected;
        for (const auto& s : steps) {
            Queue(1, {.progressPos = 1, .iapStep = s.step});
            Feed(Accepted());
            if (const char* t = chinese ? s.chinese : s.english)
                expected.push_back(t);
        }
        EXPECT_EQ(m_status.m_texts, expected);
        // Seven accepted frames move the bar by one each, those without a text included.
        EXPECT_EQ(m_upgradeBar.m_pos, 7);
        EXPECT_EQ(g_firmwareFinished.load(), 1);
        // Only step 57 reports the end, once, although 58 and 59 follow it in the table.
        EXPECT_EQ(m_form.Take(), (Notices{{WM_FIRMWARE_DONE, 0, 57}}));
    }
    // A refused firmware frame moves nothing and ends nothing.
    g_firmwareFinished = 0;
    // Step 57 would set the flag and send the notice if it were accepted. The bar is still at 7
    // from the last pass, so an unchanged 7 shows that the refusal did not move it.
    Queue(1, {.progressPos = 1, .iapStep = 57});
    Feed(Refused());
    EXPECT_EQ(g_firmwareFinished.load(), 0);
    EXPECT_EQ(m_upgradeBar.m_pos, 7);
    EXPECT_EQ(m_form.Take(), Notices{});
}

}  // namespace
}  // namespace lineb::enginetest
