// Where data replies land in the image, which notices they raise, the
// handshake wait, and replies whose fields do not fit their targets.
#include "EngineFixture.h"

using namespace enginetest;

namespace {

// Everything a reply may write, for before/after comparisons.
struct SImageSnapshot {
    SPresetImage live;
    SPresetImage stored[kStoredPresetCount];
    BYTE system[kSystemSettingsSize];
    BYTE slotTable[kSlotTableSize];
    int status[kStatusValueCount];
    BYTE version[kDeviceVersionTextSize];

    // Lengths come from the snapshot's members, so each must match its global in size. A further
    // global that replies can write has to be added both here and in operator==, or a stray write
    // to it would go unnoticed.
    static SImageSnapshot Take()
    {
        SImageSnapshot s;
        s.live = g_currentPreset;
        std::memcpy(s.stored, g_machinePresets, sizeof s.stored);
        std::memcpy(s.system, g_systemSettings, sizeof s.system);
        std::memcpy(s.slotTable, g_slotTable, sizeof s.slotTable);
        std::memcpy(s.status, g_statusValues, sizeof s.status);
        std::memcpy(s.version, g_deviceVersionText, sizeof s.version);
        return s;
    }
    // Compares raw bytes. The outdated flag and the view's notices are not part of a snapshot, so
    // tests check those separately.
    bool operator==(const SImageSnapshot& o) const
    {
        return std::memcmp(&live, &o.live, sizeof live) == 0 && std::memcmp(stored, o.stored, sizeof stored) == 0 &&
               std::memcmp(system, o.system, sizeof system) == 0 &&
               std::memcmp(slotTable, o.slotTable, sizeof slotTable) == 0 &&
               std::memcmp(status, o.status, sizeof status) == 0 && std::memcmp(version, o.version, sizeof version) == 0;
    }
};

class ReplyStoreTest : public EngineTest {
protected:
    // One queued request answered by reply; returns the engine's result.
    int Answer(const Bytes& reply)
    {
        // Some replies keep their frame. Clearing first means that each reply meets one fresh
        // head, and a later queue count of 0 or 1 tells whether that frame was answered.
        m_engine.ClearQueue();
        Queue(1);
        return Feed(reply);
    }
};

// The preset and group bytes of the reply together choose the target.
struct SBlockCase {
    const char* name;
    BYTE preset;
    BYTE group;
    int target;  // 0 live, 1..6 stored preset
};

TEST_F(ReplyStoreTest, BlockRepliesGoByPresetAndTheWholeBlockMark)
{
    // Only group 0x77 with a preset from 1 to 6 reaches a stored preset: preset 3 goes to
    // g_machinePresets[2]. Any other pairing in the table lands in the live preset, including
    // preset 9 with 0x77 and preset 2 with group 0.
    const SBlockCase cases[] = {
        {"whole block of stored preset 3", 3, 0x77, 3},
        {"whole block of stored preset 6", 6, 0x77, 6},
        {"whole block of the live preset", 0, 0x77, 0},
        {"preset load (group 0) of preset 2", 2, 0, 0},
        {"group reply", 4, 7, 0},
        {"preset byte beyond the stored presets", 9, 0x77, 0},
    };
    for (const SBlockCase& c : cases) {
        // Without the reset, bytes stored by an earlier row with the same target could hide a
        // reply that was not stored.
        ResetParameterImage();
        const Bytes music = Pattern(kMusicBlockSize, c.preset + 1);
        const Bytes output = Pattern(kOutputBlockSize, c.preset + 2);
        // Music channel 5 and output channel 6 are both valid. Output 7 is avoided because it also
        // closes a read and raises a notice.
        EXPECT_EQ(Answer(Data(c.preset, kBlockMusic, 5, c.group, music)), 1) << c.name;
        EXPECT_EQ(Answer(Data(c.preset, kBlockOutput, 6, c.group, output)), 1) << c.name;
        EXPECT_EQ(m_engine.GetQueueCount(), 0) << c.name;
        SPresetImage& target = c.target ? g_machinePresets[c.target - 1] : g_currentPreset;
        EXPECT_EQ(std::memcmp(target.music[5], music.data(), music.size()), 0) << c.name;
        EXPECT_EQ(std::memcmp(target.output[6], output.data(), output.size()), 0) << c.name;
    }
}

TEST_F(ReplyStoreTest, ShortBlockReplyFillsTheStartOfTheBlock)
{
    // Index 8 is the first byte past the eight that are sent, so an overrun or a cleared remainder
    // would show there.
    const BYTE tail = g_currentPreset.music[2][8];
    EXPECT_EQ(Answer(Data(0, kBlockMusic, 2, 0, Pattern(8, 0x40))), 1);
    EXPECT_EQ(std::memcmp(g_currentPreset.music[2], Pattern(8, 0x40).data(), 8), 0);
    EXPECT_EQ(g_currentPreset.music[2][8], tail);
}

// Output 7 is the last output, and its reply may mark the end of a read.
struct SOutputSevenCase {
    const char* name;
    BYTE channel;
    BYTE preset;
    BYTE group;
    std::vector<SNotice> notices;
};

TEST_F(ReplyStoreTest, LastOutputClosesBlockReads)
{
    // For output 7 with group 0x77, preset 6 ends the read of all presets and preset 0 ends a live
    // read, while presets 1 and 5 stay silent. With another group the read-done notice carries the
    // preset byte, as with 4 in the preset load. Output 6 raises nothing even for preset 6.
    const SOutputSevenCase cases[] = {
        {"read-all, preset 6", 7, 6, 0x77, {{WM_ALL_PRESETS_READ_DONE, 6, 0}}},
        {"live read-back", 7, 0, 0x77, {{WM_PRESET_READ_DONE, 0, 0}}},
        {"read-all, preset 1", 7, 1, 0x77, {}},
        {"read-all, preset 5", 7, 5, 0x77, {}},
        {"preset load", 7, 4, 0, {{WM_PRESET_READ_DONE, 4, 0}}},
        {"group reply", 7, 0, 31, {{WM_PRESET_READ_DONE, 0, 0}}},
        {"another output", 6, 6, 0x77, {}},
    };
    for (const SOutputSevenCase& c : cases) {
        EXPECT_EQ(Answer(Data(c.preset, kBlockOutput, c.channel, c.group, Pattern(296, 3))), 1) << c.name;
        EXPECT_EQ(m_view.Take(), c.notices) << c.name;
    }
}

// Although nothing is stored, the frame must leave the queue, or the link would stay on a request
// that has already been answered.
TEST_F(ReplyStoreTest, MicrophoneAndEffectRepliesAreAnsweredButNotStored)
{
    const SImageSnapshot before = SImageSnapshot::Take();
    EXPECT_EQ(Answer(Data(0, kBlockMic, 0, 0x77, Pattern(kMicBlockSize, 1))), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    EXPECT_EQ(Answer(Data(2, kBlockEffect, 0, 0x77, Pattern(96, 1))), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    EXPECT_TRUE(SImageSnapshot::Take() == before);
}

TEST_F(ReplyStoreTest, PresetNameKeepsPrintableBytesAndClearsThirteenAndFourteen)
{
    // Marks the last name byte. The reply carries 'v' there, so finding 0x5A afterwards proves
    // that the byte is not copied.
    g_machinePresets[1].name[15] = 0x5A;
    Bytes name = {'A', 'B', 'C', 0x01, 0x1F, 0x80, 0xFF, 'x', ' ', 0x7F, 'q', 'r', 's', 't', 'u', 'v'};
    EXPECT_EQ(Answer(SystemData(kSysItemPresetName, name, 2)), 1);
    // Bytes 0 to 12 are filtered: control bytes, 0x80 and 0xFF become 0, while the blank and 0x7F
    // stay. 'x' survives after 0xFF because 0xFF cannot begin a GBK character. Bytes 13 and 14 are
    // cleared although 't' and 'u' were sent.
    const BYTE expected[16] = {'A', 'B', 'C', 0, 0, 0, 0, 'x', ' ', 0x7F, 'q', 'r', 's', 0, 0, 0x5A};
    EXPECT_EQ(std::memcmp(g_machinePresets[1].name, expected, 16), 0);

    // Preset byte 0 (or beyond the stored presets) names the live preset.
    EXPECT_EQ(Answer(SystemData(kSysItemPresetName, name, 0)), 1);
    // Only 13 bytes are compared because the live name's byte 15 was given no marker; the two
    // cleared bytes are checked separately.
    EXPECT_EQ(std::memcmp(g_currentPreset.name, expected, 13), 0);
    EXPECT_EQ(g_currentPreset.name[13], 0);
    EXPECT_EQ(g_currentPreset.name[14], 0);
    EXPECT_TRUE(m_view.Take().empty());
}

// A GBK lead byte is kept only together with a valid second byte inside the 13 bytes. Otherwise it
// alone becomes 0 and the next byte is judged afresh: in B2 01 'x' both B2 and 01 go but 'x'
// stays, and in CA 20 the blank survives. 7F is not a valid second byte, so it is kept as a
// character of its own.
TEST_F(ReplyStoreTest, PresetNameKeepsWholeGbkCharactersAndZeroesBytesThatFormNone)
{
    // "测" is B2 E2, "试" CA D4 in GBK.
    const struct {
        const char* what;
        Bytes reply;  // the first 13 payload bytes; three more follow
        Bytes kept;
    } cases[] = {
        {"Latin then Chinese", {'T', 'e', 's', 't', ' ', 0xB2, 0xE2, 0xCA, 0xD4, 0, 0, 0, 0},
         {'T', 'e', 's', 't', ' ', 0xB2, 0xE2, 0xCA, 0xD4, 0, 0, 0, 0}},
        {"Chinese first", {0xB2, 0xE2, 0xCA, 0xD4, 'A', 'B', 0, 0, 0, 0, 0, 0, 0},
         {0xB2, 0xE2, 0xCA, 0xD4, 'A', 'B', 0, 0, 0, 0, 0, 0, 0}},
        {"a character over bytes 11 and 12", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 0xB2, 0xE2},
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 0xB2, 0xE2}},
        {"a lead byte cut off by the field's end", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 0xB2},
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 0}},
        {"a lead byte before a control byte or a blank", {0xB2, 0x01, 'x', 0xCA, ' ', 'y', 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 'x', 0, ' ', 'y', 0, 0, 0, 0, 0, 0, 0}},
        {"fillers and a lead byte before a blank", {0xFF, 0xFF, 0x80, 0xE2, ' ', 0xB2, 0xE2, 'z', 0, 0, 0, 0, 0},
         {0, 0, 0, 0, ' ', 0xB2, 0xE2, 'z', 0, 0, 0, 0, 0}},
        {"a lead byte before 7F", {0xB2, 0x7F, 'q', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0x7F, 'q', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes reply = c.reply;
        // Brings the payload to 16 bytes. The first added byte, B2, would be a valid second byte
        // for a lead byte at index 12, so the cut-off row proves that the filter does not look
        // past the field's end.
        reply.insert(reply.end(), {0xB2, 0xE2, 0x41});
        // With this filling, each expected 0 must have been written by the reply, and the 0x33
        // expected in byte 15 must have been left alone.
        std::memset(g_machinePresets[2].name, 0x33, kPresetNameSize);
        EXPECT_EQ(Answer(SystemData(kSysItemPresetName, reply, 3)), 1);
        Bytes expected = c.kept;
        expected.insert(expected.end(), {0, 0, 0x33});
        EXPECT_EQ(Bytes(g_machinePresets[2].name, g_machinePresets[2].name + kPresetNameSize), expected);
    }
}

// The items run in one test against the same image. Each Take also empties the list, so a later
// check sees only what came after it.
TEST_F(ReplyStoreTest, SystemItemsTable)
{
    // Item 2: the eight input-block bytes.
    EXPECT_EQ(Answer(SystemData(kSysItemInputBlock, {5, 2, 1, 1, 4, 7, 8, 9})), 1);
    EXPECT_EQ(Bytes(g_systemSettings + kSysInputBlock, g_systemSettings + kSysInputBlock + 8),
              (Bytes{5, 2, 1, 1, 4, 7, 8, 9}));

    // Item 5: byte 7 follows byte 3.
    EXPECT_EQ(Answer(SystemData(kSysItemMasterBlock, {60, 0, 3, 44, 1, 2, 1, 0})), 1);
    EXPECT_EQ(Bytes(g_systemSettings + kSysMasterBlock, g_systemSettings + kSysMasterBlock + 8),
              (Bytes{60, 0, 3, 44, 1, 2, 1, 44}));

    // Item 6: roles of outputs 7 and 8 are cleared; the view is told at once.
    EXPECT_EQ(Answer(SystemData(kSysItemOutputRoles, {1, 2, 3, 4, 5, 6, 7, 8})), 1);
    EXPECT_EQ(Bytes(g_systemSettings + kSysOutputRoles, g_systemSettings + kSysOutputRoles + 8),
              (Bytes{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(m_view.Take(), (std::vector<SNotice>{{WM_OUTPUT_MAP_RECEIVED, 0, 0}}));

    // Item 4: eleven version characters, the twelfth byte untouched.
    g_deviceVersionText[11] = 0x33;
    EXPECT_EQ(Answer(SystemData(kSysItemVersion, {'M', 'P', 'K', 'A', '-', 'D', 'V', '1', '.', '0', '0'})), 1);
    EXPECT_EQ(std::memcmp(g_deviceVersionText, "MPKA-DV1.00\x33", 12), 0);
    EXPECT_EQ(m_view.Take(), (std::vector<SNotice>{{WM_DEVICE_VERSION, 0, 0}}));
    // A short text (here of 3, up to 10 bytes) is kept blank-padded and
    // checked all the same.
    EXPECT_EQ(Answer(SystemData(kSysItemVersion, {'M', 'P', 'K'})), 1);
    // Three characters and eight blanks make up the eleven bytes, so nothing of the longer text
    // before it remains. The marker in the twelfth byte still stands.
    EXPECT_EQ(std::memcmp(g_deviceVersionText, "MPK        \x33", 12), 0);
    EXPECT_EQ(m_view.Take(), (std::vector<SNotice>{{WM_DEVICE_VERSION, 0, 0}}));

    // Item 64: the slot table, posted.
    const Bytes table = Pattern(kSlotTableSize, 0x21);
    EXPECT_EQ(Answer(SystemData(kSysItemSlotTable, table)), 1);
    EXPECT_EQ(std::memcmp(g_slotTable, table.data(), table.size()), 0);
    // The slot table raises the same message as the output roles.
    EXPECT_EQ(m_view.Take(), (std::vector<SNotice>{{WM_OUTPUT_MAP_RECEIVED, 0, 0}}));

    // Item 52: the current preset; its stored name becomes the live name.
    std::memcpy(g_machinePresets[3].name, "Fourth preset!!\x77", 16);
    // The two names differ in byte 15, 0x77 against 0x11. The live 0x11 must survive, which shows
    // that only 15 bytes are copied.
    g_currentPreset.name[15] = 0x11;
    EXPECT_EQ(Answer(SystemData(kSysItemCurrentPreset, {4})), 1);
    EXPECT_EQ(g_systemSettings[kSysCurrentPreset], 4);
    EXPECT_EQ(std::memcmp(g_currentPreset.name, "Fourth preset!!\x11", 16), 0);
    std::memcpy(g_currentPreset.name, "Keep this name\0", 16);
    // Preset 0 is stored as the current one, but no stored preset matches it, so the live name
    // must stay.
    EXPECT_EQ(Answer(SystemData(kSysItemCurrentPreset, {0})), 1);
    EXPECT_EQ(g_systemSettings[kSysCurrentPreset], 0);
    EXPECT_EQ(std::memcmp(g_currentPreset.name, "Keep this name\0", 16), 0);

    // Unknown items and the factory default: answered, nothing stored.
    const SImageSnapshot before = SImageSnapshot::Take();
    EXPECT_EQ(Answer(SystemData(65, Pattern(8, 1))), 1);
    EXPECT_EQ(Answer(SystemData(99, Pattern(20, 1))), 1);
    EXPECT_EQ(Answer(SystemData(204, {0})), 1);
    // Answer clears the queue before each reply, so this count speaks only for the last of the
    // three.
    EXPECT_EQ(m_engine.GetQueueCount(), 0);
    EXPECT_TRUE(SImageSnapshot::Take() == before);
    // Also covers the two current-preset replies above, since the list was last emptied after the
    // slot table.
    EXPECT_TRUE(m_view.Take().empty());
}

TEST_F(ReplyStoreTest, StatusReportFillsTheValuesAndTellsTheView)
{
    // Index 5 lies just past the five values sent and must keep its old number.
    g_statusValues[5] = 1234;
    EXPECT_EQ(Answer(SystemData(kSysItemStatus, {0, 1, 0x80, 0xFF, 7})), 1);
    EXPECT_EQ(Bytes(g_statusValues, g_statusValues + 5), (Bytes{0, 1, 0x80, 0xFF, 7}));
    // The comparison above narrows each int to a byte, so -1 and 255 would look alike there. Only
    // this check tells zero extension from sign extension.
    EXPECT_EQ(g_statusValues[3], 255) << "zero-extended";
    EXPECT_EQ(g_statusValues[5], 1234);
    EXPECT_EQ(m_view.Take(), (std::vector<SNotice>{{WM_STATUS_REPORT, 0, 5}}));
}

// Feed still gives 1, but the frame is kept and the link does not count as synchronised. The
// outdated flag and the notice are the only effects expected.
TEST_F(ReplyStoreTest, EmptyPayloadMeansOutdatedFirmware)
{
    const SImageSnapshot before = SImageSnapshot::Take();
    EXPECT_EQ(Answer(Data(0, kBlockMusic, 0, 0x77, {})), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 1) << "the request stays queued";
    EXPECT_EQ(g_firmwareOutdated.load(), 1);
    EXPECT_EQ(m_view.Take(), (std::vector<SNotice>{{WM_FIRMWARE_OUTDATED, 0, 0}}));
    EXPECT_TRUE(SImageSnapshot::Take() == before);
    EXPECT_FALSE(m_engine.IsSynchronised());
}

// An unknown block keeps its request queued, unlike an unknown system item, which is answered and
// removed.
TEST_F(ReplyStoreTest, UnknownBlockKeepsTheHead)
{
    const SImageSnapshot before = SImageSnapshot::Take();
    EXPECT_EQ(Answer(Data(0, 5, 0, 0, Pattern(8, 1))), 1);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    EXPECT_TRUE(SImageSnapshot::Take() == before);
}

// While g_waitSystemAck is 1, only item 204 with exactly one payload byte of 0 ends the wait. Each
// other reply gives 1 as well, so the proof that it was ignored lies in the flag, the queue and
// the image.
TEST_F(ReplyStoreTest, HandshakeWaitEndsOnlyWithTheReadyAnswer)
{
    g_waitSystemAck = 1;
    // Two frames are needed: the ready answer takes one, and the other lets the following
    // input-block reply be stored.
    Queue(2);
    const SImageSnapshot before = SImageSnapshot::Take();

    EXPECT_EQ(Feed(SystemData(204, {1})), 1) << "busy";
    EXPECT_EQ(Feed(SystemData(204, {0, 0})), 1) << "wrong length";
    EXPECT_EQ(Feed(Data(0, 9, 203, 0, {0})), 1) << "another item";
    EXPECT_EQ(Feed(SystemData(kSysItemInputBlock, {9, 9, 9, 9, 9, 9, 9, 9})), 1) << "other data is not stored";
    EXPECT_EQ(Feed(Data(0, kBlockMusic, 0, 0x77, {})), 1) << "nor is an empty answer taken for old firmware";
    EXPECT_EQ(g_waitSystemAck.load(), 1);
    EXPECT_EQ(g_firmwareOutdated.load(), 0);
    EXPECT_EQ(m_engine.GetQueueCount(), 2);
    EXPECT_TRUE(SImageSnapshot::Take() == before);
    EXPECT_TRUE(m_view.Take().empty());

    EXPECT_EQ(Feed(SystemData(204, {0})), 1);
    EXPECT_EQ(g_waitSystemAck.load(), 0);
    EXPECT_EQ(m_engine.GetQueueCount(), 1);
    // The same reply was ignored during the wait, so storing it now shows that normal handling has
    // resumed.
    EXPECT_EQ(Feed(SystemData(kSysItemInputBlock, {9, 9, 9, 9, 9, 9, 9, 9})), 1);
    EXPECT_EQ(g_systemSettings[kSysInputBlock], 9);
}

// Replies whose fields do not fit the image: nothing is written anywhere,
// no notice claims data arrived, and the head is answered so the link goes on.
struct SMisfitCase {
    const char* name;
    Bytes reply;
};

TEST_F(ReplyStoreTest, RepliesThatDoNotFitStoreNothing)
{
    // Channels must stay below 6 for music and 8 for outputs, and the current preset within 0 to
    // 6. Block payloads may be short but not one byte too long, while the name, input, master and
    // role items are rejected when too short. The output 7 rows would raise a read-done notice if
    // their size were accepted.
    const SMisfitCase cases[] = {
        {"music channel 6", Data(0, kBlockMusic, 6, 0x77, Pattern(8, 1))},
        {"music channel 255", Data(3, kBlockMusic, 255, 0x77, Pattern(288, 1))},
        {"music payload of 289", Data(0, kBlockMusic, 0, 0x77, Pattern(289, 1))},
        {"output channel 8", Data(6, kBlockOutput, 8, 0x77, Pattern(296, 1))},
        {"output payload of 297", Data(6, kBlockOutput, 7, 0x77, Pattern(297, 1))},
        {"output payload of 387", Data(0, kBlockOutput, 7, 0, Pattern(387, 1))},
        {"current preset 7", SystemData(kSysItemCurrentPreset, {7})},
        {"current preset 255", SystemData(kSysItemCurrentPreset, {255})},
        {"17 status values", SystemData(kSysItemStatus, Pattern(17, 1))},
        {"slot table of 67", SystemData(kSysItemSlotTable, Pattern(67, 1))},
        {"name of 12", SystemData(kSysItemPresetName, Pattern(12, 0x41))},
        {"input block of 7", SystemData(kSysItemInputBlock, Pattern(7, 1))},
        {"master block of 7", SystemData(kSysItemMasterBlock, Pattern(7, 1))},
        {"roles of 7", SystemData(kSysItemOutputRoles, Pattern(7, 1))},
    };
    for (const SMisfitCase& c : cases) {
        // Taken anew for each row, so that a failing row does not make the later ones fail too.
        const SImageSnapshot before = SImageSnapshot::Take();
        EXPECT_EQ(Answer(c.reply), 1) << c.name;
        // Unlike an empty payload or an unknown block, a reply that does not fit still removes its
        // request.
        EXPECT_EQ(m_engine.GetQueueCount(), 0) << c.name;
        EXPECT_TRUE(SImageSnapshot::Take() == before) << c.name;
        EXPECT_TRUE(m_view.Take().empty()) << c.name;
    }
}

}  // namespace
