// The whole-preset model: its routes as built, loading and packing, the
// dirty flags, the change scan's order and results, and serialisation.
#include <algorithm>

#include "model/ModelLock.h"
#include "platform/base/File.h"
#include "tests/model/PresetModelFixture.h"

namespace {

using PresetModel = PresetModelFixture;

// Copies the bytes out, so two ranges compare by content in one expectation, and a copy taken
// before an edit stays as it was when the live image is packed again.
std::vector<BYTE> ImageBytes(const BYTE* p, int n)
{
    return std::vector<BYTE>(p, p + n);
}

TEST_F(PresetModel, RoutesAreBuiltFull)
{
    CKTV_Data& m = Model();
    EXPECT_EQ(m.GetMicRoute().GetSize(), 1);
    EXPECT_EQ(m.GetMusicRoute().GetSize(), 6);
    EXPECT_EQ(m.GetOutRoute().GetSize(), 8);
    // An index one past the end of a route must give null, not a neighbouring object; the same
    // rule is checked for the outputs at index 8.
    EXPECT_EQ(m.GetMicChannel(1), nullptr);
    EXPECT_EQ(m.GetOutputChannel(8), nullptr);

    CMIC_InData& mic = *m.GetMicChannel(0);
    EXPECT_EQ(mic.GetName(), "Mic 1");
    EXPECT_EQ(mic.GetCurveColor(), RGB(255, 128, 51));
    EXPECT_EQ(mic.GetEq().GetSize(), 11);
    EXPECT_EQ(mic.GetHighPass()->GetGroupIndex(), 10);
    EXPECT_EQ(mic.GetLowPass()->GetFreq(), 20000);

    const COLORREF musicColors[6] = {RGB(0, 255, 255), RGB(223, 18, 123), RGB(2, 123, 192),
                                     RGB(255, 255, 0), RGB(255, 102, 102), RGB(153, 0, 153)};
    // The music channels differ in name, colour and starting gain. Each colour is held twice, as a
    // COLORREF and as a GDI+ colour from g_colorMusic, and both are checked because they come from
    // separate values.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        CMusic_InData& music = Music(i);
        EXPECT_EQ(music.GetName(), CString("Music ") + CString(std::to_string(i + 1).c_str()));
        EXPECT_EQ(music.GetChannelIndex(), i);
        EXPECT_EQ(music.GetCurveColor(), musicColors[i]);
        EXPECT_EQ(music.GetCurveGdiColor().ToArgb(), g_colorMusic[i].ToArgb());
        EXPECT_EQ(music.GetBandCount(), 31);
        EXPECT_EQ(music.GetHighPass()->GetGroupIndex(), 32);
        EXPECT_EQ(music.GetLowPass()->GetFreq(), 20000);
        // Music 0 is the exception: it starts at gain 450 while the other five start at 600.
        EXPECT_EQ(music.GetGain(), i == 0 ? 450 : 600);
    }

    // Outputs 6 and 7 start without a name, which is a valid state and packs as eight zero bytes.
    const char* const names[8] = {"FL", "FR", "SL", "SR", "Center", "ULF", "", ""};
    const COLORREF outColors[8] = {RGB(255, 0, 0),   RGB(0, 192, 0),   RGB(128, 128, 192), RGB(255, 64, 255),
                                   RGB(0, 192, 192), RGB(192, 168, 0), RGB(125, 128, 0),   RGB(0, 0, 255)};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        CKTV_OutData& out = Out(i);
        EXPECT_EQ(out.GetName(), names[i]);
        EXPECT_EQ(out.GetChannelIndex(), i);
        EXPECT_EQ(out.GetCurveColor(), outColors[i]);
        EXPECT_EQ(out.GetEq().GetSize(), 33);
        EXPECT_EQ(out.GetCrossoverGroup(), 32);
        // The role comes from the role table, and its crossover preset
        // replaces the values the equaliser was built with.
        EXPECT_EQ(out.GetSpeakerRole(), GetOutputRole(i));
        // The expected crossover is read from the channel's own profile by role, so a change to
        // that table does not need new numbers here.
        const SRoleCrossover& row = out.GetProfile().output.roleCrossover[GetOutputRole(i)];
        EXPECT_EQ(out.GetHighPass()->GetFreq(), row.highPassHz);
        EXPECT_EQ(out.GetLowPass()->GetFreq(), row.lowPassHz);
        EXPECT_EQ(out.GetHighPass()->GetDragRule(), row.highPassDragRule);
        // The global table holds raw pointers to the channels inside this model, so its entries
        // are valid just as long as the model lives.
        EXPECT_EQ(g_outputChannels[i], &out);
        // A group number equal to the output's own index means the output is linked to nobody.
        EXPECT_EQ(g_outputLinkGroup[i], i);
    }
    EXPECT_EQ(g_outputLinkOn, 0);
}

TEST_F(PresetModel, DestroyedModelLeavesNoOutputPointers)
{
    // The pointer table is global and outlives the document. Destroying the model has to null all
    // its entries, or code that walks the table would follow pointers to freed channels.
    m_doc.reset();
    for (CKTV_OutData* p : g_outputChannels)
        EXPECT_EQ(p, nullptr);
}

TEST_F(PresetModel, InitOutputLinksUndoesLinks)
{
    // All three pieces of link state are upset first: the group numbers, the switch and the
    // pointer table. InitOutputLinks must restore each of them.
    g_outputLinkGroup[3] = 1;
    g_outputLinkOn = 1;
    g_outputChannels[5] = nullptr;
    Model().InitOutputLinks();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(g_outputLinkGroup[i], i);
        EXPECT_EQ(g_outputChannels[i], &Out(i));
    }
    EXPECT_EQ(g_outputLinkOn, 0);
    EXPECT_FALSE(HasLinkPartner(3));
    // Linking is by equal group number. Output 3 joins group 1, where output 1 already is, so both
    // have a partner; output 2 stays alone in group 2.
    g_outputLinkGroup[3] = 1;
    EXPECT_TRUE(HasLinkPartner(3));
    EXPECT_TRUE(HasLinkPartner(1));
    EXPECT_FALSE(HasLinkPartner(2));
}

// --- Change scan ----------------------------------------------------------------

TEST_F(PresetModel, NothingPendingGivesTheStatusPollEveryTime)
{
    // The poll has command 0xA2 and eight zero bytes, while frames that carry a change have 0xA1.
    // Repeating the scan shows that idling neither uses the poll up nor posts a notice.
    const SFrame poll{0xA2, 0, 9, 3, 0, 0, std::vector<BYTE>(8, 0)};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Scan(), poll);
    EXPECT_TRUE(m_notices->Drain().empty());
}

TEST_F(PresetModel, SystemItem5GoesBeforeAnyChannel)
{
    g_deviceConnected = 1;
    // The output is edited before the system flag is raised, so the first frame shows priority and
    // not the order of the edits.
    Out(2).SetGain(500);
    g_systemItem5Pending = 1;
    const SFrame first = Scan();
    EXPECT_EQ(first.type, 9);
    EXPECT_EQ(first.channel, 5);
    EXPECT_EQ(first.preset, 0);
    EXPECT_EQ(first.payload, ImageBytes(g_systemSettings + kSysMasterBlock, 8));
    // Building the frame clears the flag; otherwise the same item would win each scan and the
    // output's level group, 31, would not get its turn.
    EXPECT_EQ(g_systemItem5Pending, 0);
    const SFrame second = Scan();
    EXPECT_EQ((std::vector<int>{second.type, second.channel, second.group}), (std::vector<int>{4, 2, 31}));
}

// Everything pending at once comes out one frame per scan, in the scan's
// order, then the status poll.
TEST_F(PresetModel, ScanOrder)
{
    // The preset name is settled first because a pending name check puts its own frame ahead of
    // the channels, as PresetNameCheck shows, and that would upset the expected rows.
    SettleName();
    // A non-zero preset number is needed here so that its change to 0 by the name frame can be
    // seen.
    g_systemSettings[kSysCurrentPreset] = 3;
    g_systemItem5Pending = 1;
    g_systemItem2Pending = 1;
    g_presetNamePending = 1;

    // The connection is set before the edits. While disconnected a filter's device frequency
    // follows its target at once, so a frequency edit would not be left waiting.
    g_deviceConnected = 1;
    // Output 7 first, so the order is the scan's, not the edits'.
    Out(7).SetName("");
    Out(6).SetName("");
    CKTV_OutData& o = Out(0);
    o.GetBand(2)->SetGainPos(250);
    o.SetLimiterAttack(70);
    o.SetCompressorAttack(60);
    o.GetHighPass()->SetFreq(30, TRUE); // within an octave of 20 Hz: one frame
    o.SetGain(500);
    o.SetName("Front");
    Music(1).GetBand(3)->SetGainPos(260);
    Music(1).SetNoiseGate(50);
    Music(1).SetGain(300);
    // Not scanned: the microphone, the music crossover and dynamics, the
    // output mix.
    Model().GetMicChannel(0)->SetLevel(5);
    Music(2).SetDynamicsLevel(400);
    Music(2).GetHighPass()->SetFreq(30, TRUE);
    o.SetInputLeftLevel(20);

    struct SRow {
        int type, channel, group;
    };
    // System items go first, then music, then outputs, each by rising channel. A music channel
    // sends level, gate and then bands. An output sends name 36, level 31, crossover 32,
    // compressor 34, limiter 35 and then bands. Moving a check in the scan means reordering these
    // rows.
    const SRow expected[] = {
        {9, 5, 0},  {9, 2, 0},  {9, 0, 0},                                     // system items 5, 2, name
        {3, 1, 31}, {3, 1, 33}, {3, 1, 3},                                     // music 1 level, gate, band 3
        {4, 0, 36}, {4, 0, 31}, {4, 0, 32}, {4, 0, 34}, {4, 0, 35}, {4, 0, 2}, // output 0
        {4, 6, 36}, {4, 7, 36},                                                // the unnamed outputs
    };
    for (const SRow& row : expected) {
        const SFrame f = Scan();
        SCOPED_TRACE(testing::Message() << "expected " << row.type << "/" << row.channel << "/" << row.group);
        EXPECT_EQ(f.command, 0xA1);
        EXPECT_EQ(f.type, row.type);
        EXPECT_EQ(f.channel, row.channel);
        EXPECT_EQ(f.group, row.group);
        if (row.type == 9 && row.channel == 0) {
            // The name frame carries current preset 0 from here on.
            EXPECT_EQ(g_systemSettings[kSysCurrentPreset], 0);
        }
        if (row.type == 4 && row.group == 36 && row.channel >= 6) {
            EXPECT_EQ(f.payload, std::vector<BYTE>(8, 0));
        }
        // "Front" has five letters, so three zero bytes fill the field to eight.
        if (row.type == 4 && row.channel == 0 && row.group == 36) {
            EXPECT_EQ(f.payload, (std::vector<BYTE>{'F', 'r', 'o', 'n', 't', 0, 0, 0}));
        }
    }
    // A poll straight after the last row proves that the microphone, mix and other unscanned edits
    // above produced no frame.
    EXPECT_TRUE(IsStatusPoll(Scan()));
    EXPECT_TRUE(IsStatusPoll(Scan()));
    // The channel frames armed the name check; the name was already the
    // default, so nothing was posted.
    EXPECT_EQ(g_checkPresetName, 1);
    EXPECT_TRUE(m_notices->Drain().empty());
    // Each frame packed its group into the live image first.
    EXPECT_EQ(ReadImageWord(g_currentPreset.output[0] + 31 * 8 + kOutputLevelGain), 500);
    // Groups are eight bytes each, so group 33 starts at byte 264 of the channel's block, and its
    // first byte is the gate.
    EXPECT_EQ(g_currentPreset.music[1][33 * 8], 50);
}

TEST_F(PresetModel, LargeBandChangeGoesOutOneOctavePerFrame)
{
    SettleName();
    CFilter* band = Music(0).GetBand(5);
    band->SetFreq(100, TRUE); // disconnected: the device takes it at once
    ASSERT_EQ(band->GetDeviceFreq(), 100);
    g_deviceConnected = 1;
    // From 100 Hz to 1600 Hz is four octaves. The device value may at most double per frame, so
    // the band needs 200, 400, 800 and 1600 in turn.
    band->SetFreq(1600, TRUE);
    Music(0).GetBand(6)->SetGainPos(250);

    std::vector<int> band5;
    SFrame f = Scan();
    // The loop stops at the first frame that is not for band 5. That frame stays in f and is
    // checked below, so it must not be thrown away by another scan.
    while (f.type == 3 && f.group == 5) {
        band5.push_back(ReadImageWord(f.payload.data()));
        f = Scan();
    }
    // This has to be an assertion that ends the test, since the next line forms an iterator four
    // elements in.
    ASSERT_GE(band5.size(), 4u);
    EXPECT_EQ((std::vector<int>(band5.begin(), band5.begin() + 4)), (std::vector<int>{200, 400, 800, 1600}));
    // Repeats after arrival are allowed, but they must all hold the final frequency.
    for (size_t i = 4; i < band5.size(); ++i)
        EXPECT_EQ(band5[i], 1600);
    // Band 6 waited until band 5 was done.
    EXPECT_EQ((std::vector<int>{f.type, f.channel, f.group}), (std::vector<int>{3, 0, 6}));
    EXPECT_TRUE(IsStatusPoll(Scan()));
}

TEST_F(PresetModel, CrossoverJumpAlsoSteps)
{
    SettleName();
    g_deviceConnected = 1;
    CKTV_OutData& o = Out(1); // role 12: full range, high-pass 20 Hz
    // 20 Hz to 160 Hz is three octaves, giving 40, 80 and 160. The step rule is thus the same for
    // a crossover filter as for a band.
    o.GetHighPass()->SetFreq(160, TRUE);
    std::vector<int> sent;
    for (SFrame f = Scan(); f.type == 4 && f.group == 32; f = Scan())
        sent.push_back(ReadImageWord(f.payload.data() + kXoverHpFreq));
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ((std::vector<int>(sent.begin(), sent.begin() + 3)), (std::vector<int>{40, 80, 160}));
}

// The preset-name check, with a dirty output behind it.
TEST_F(PresetModel, PresetNameCheck)
{
    struct SCase {
        const char* liveName;
        int currentPreset;
        const char* presetName;
        bool nameFrame;             // else the output's frame
        const char* liveNameAfter;
        const char* presetNameAfter;
    };
    // The name frame is held back only if three things agree: the trimmed live name is "Custom",
    // the current preset is 0 and g_presetName is "Custom". Rows one to three and the last each
    // break at least one of them. g_presetName is replaced in row three, where the preset is 0,
    // but kept in rows one and two, where it is 2.
    const SCase cases[] = {
        {"Song A", 2, "Song A", true, "Custom", "Song A"},
        {"Custom", 2, "Song A", true, "Custom", "Song A"},
        {"Custom", 0, "Song A", true, "Custom", "Custom"},
        {"Custom", 0, "Custom", false, "Custom", "Custom"},
        {"  Custom", 0, "Custom", false, "  Custom", "Custom"},
        {"", 0, "Custom", true, "Custom", "Custom"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.liveName);
        SetLiveName(c.liveName);
        g_systemSettings[kSysCurrentPreset] = static_cast<BYTE>(c.currentPreset);
        g_presetName = c.presetName;
        g_checkPresetName = 1;
        g_deviceConnected = 1;
        // A delay edit marks the level group, 31, which gives the scan something to send when the
        // name check lets it through.
        Out(4).SetDelay(9);
        const SFrame f = Scan();
        if (c.nameFrame) {
            std::vector<BYTE> name(16, 0);
            std::memcpy(name.data(), "Custom", 6);
            EXPECT_EQ((std::vector<int>{f.type, f.channel}), (std::vector<int>{9, 0}));
            EXPECT_EQ(f.payload, name);
            EXPECT_EQ(m_notices->Drain(), std::vector<UINT>{WM_PRESET_NAME_RESET});
            // The output is still waiting.
            EXPECT_EQ(Out(4).GetLevelDirty(), 1);
        } else {
            EXPECT_EQ((std::vector<int>{f.type, f.channel, f.group}), (std::vector<int>{4, 4, 31}));
            EXPECT_TRUE(m_notices->Drain().empty());
        }
        // The raw field is compared without trimming. In the row with leading spaces the check
        // passes, so the field must keep those spaces.
        EXPECT_EQ(GbkFieldToString(g_currentPreset.name, 16), c.liveNameAfter);
        EXPECT_EQ(g_presetName, c.presetNameAfter);
        // The model's copy is the trimmed name from before the scan: after the first row it is
        // still "Song A", although the live field now reads "Custom".
        EXPECT_EQ(Model().GetPresetName(), CString(c.liveName).Trim());
        EXPECT_EQ(g_checkPresetName, 1);
        // The output may still be waiting at this point. Clearing it keeps one row's edit from
        // showing up in the next.
        Model().ClearDirtyFlags(0);
    }
}

// A name too long for its field goes out with the bytes the group already
// holds; the scan runs on the link worker, so the length message reaches
// the user as a notice to the main view.
TEST_F(PresetModel, RefusedOutputNameIsSentAsItWasAndReported)
{
    SettleName();
    Out(3).SetName("SR");
    // The frame is built just to pack "SR" into the live image, which gives the later comparison
    // known bytes; the frame itself is dropped at once.
    OwnedFrame(Out(3).BuildNameFrame());
    const std::vector<BYTE> before = ImageBytes(g_currentPreset.output[3] + 36 * 8, 8);
    g_deviceConnected = 1;
    // Ten characters do not fit an eight-byte field that also needs a closing zero.
    Out(3).SetName("Surround R");
    const SFrame f = Scan();
    EXPECT_EQ((std::vector<int>{f.type, f.channel, f.group}), (std::vector<int>{4, 3, 36}));
    EXPECT_EQ(f.payload, before);
    EXPECT_EQ(ImageBytes(g_currentPreset.output[3] + 36 * 8, 8), before);
    EXPECT_EQ(m_notices->Drain(), std::vector<UINT>{WM_NAME_TOO_LONG});

    // A name that fits is sent without a notice.
    Out(3).SetName("Rear R");
    // The earlier refusal does not block the channel: a new name marks it again and is packed at
    // once, six letters and two zeros.
    EXPECT_EQ(Scan().payload, (std::vector<BYTE>{'R', 'e', 'a', 'r', ' ', 'R', 0, 0}));
    EXPECT_TRUE(m_notices->Drain().empty());
}

// Packing the whole model (before a preset file is written) reports a
// refused name the same way; the other bytes are still written.
TEST_F(PresetModel, StoreToImageReportsARefusedName)
{
    // A fresh model packs without a refusal, so the failure further down can come only from the
    // names set there.
    EXPECT_TRUE(Model().StoreToImage());
    EXPECT_TRUE(m_notices->Drain().empty());

    Music(2).SetName("Music 3 long");
    Out(0).SetName("Front left");
    // The gain is changed in the same channel as the refused name, to show that the refusal does
    // not stop that channel's other groups from being packed.
    Out(0).SetGain(123);
    EXPECT_FALSE(Model().StoreToImage());
    EXPECT_EQ(ReadImageWord(g_currentPreset.output[0] + 31 * 8 + kOutputLevelGain), 123);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_currentPreset.output[0] + 36 * 8)), "FL");
    // Two long names are set, yet the whole pack leaves a single notice, so the user is not told
    // once per channel.
    EXPECT_EQ(m_notices->Drain(), std::vector<UINT>{WM_NAME_TOO_LONG});
}

TEST_F(PresetModel, PresetNamePendingSendsTheNameAsPresetZero)
{
    SetLiveName("Live");
    g_systemSettings[kSysCurrentPreset] = 4;
    g_presetNamePending = 1;
    const SFrame f = Scan();
    // The frame is addressed to preset 0 although preset 4 was current, and the stored current
    // preset follows it.
    EXPECT_EQ((std::vector<int>{f.preset, f.type, f.channel}), (std::vector<int>{0, 9, 0}));
    EXPECT_EQ(std::string(f.payload.begin(), f.payload.begin() + 4), "Live");
    EXPECT_EQ(g_systemSettings[kSysCurrentPreset], 0);
    EXPECT_EQ(g_presetNamePending, 0);
    EXPECT_TRUE(IsStatusPoll(Scan()));
}

TEST_F(PresetModel, ClearDirtyFlags)
{
    // The band is first put at 100 Hz while disconnected, so its device value is known. The later
    // jump to 1600 Hz then leaves it four octaves behind.
    CFilter* band = Music(3).GetBand(0);
    band->SetFreq(100, TRUE);
    g_deviceConnected = 1;
    band->SetFreq(1600, TRUE);
    Music(2).SetGain(1);
    Music(2).SetName("x");
    Out(5).SetName("Sub");
    Out(5).SetLimiterRelease(3);
    Out(5).GetBand(7)->SetGainPos(100);
    Model().GetMicChannel(0)->SetNoiseGate(1);
    Model().GetEffectData()->SetParamA0(3);
    g_systemItem2Pending = 1;

    // The argument decides system item 5: 1 leaves it pending and 0 clears it. The other flags
    // checked here are cleared.
    Model().ClearDirtyFlags(1);
    EXPECT_EQ(g_systemItem5Pending, 1);
    EXPECT_EQ(g_systemItem2Pending, 0);
    EXPECT_EQ(Music(2).GetLevelDirty(), 0);
    EXPECT_EQ(Music(2).GetNameDirty(), 0);
    EXPECT_EQ(Out(5).GetNameDirty(), 0);
    EXPECT_EQ(Out(5).GetLimiterDirty(), 0);
    EXPECT_EQ(Out(5).GetBand(7)->IsDirty(), 0);
    EXPECT_EQ(Model().GetMicChannel(0)->GetGateDirty(), 0);
    EXPECT_EQ(Model().GetEffectData()->GetGroupADirty(), 0);
    // The far band took one step and is still on its way.
    EXPECT_EQ(band->GetDeviceFreq(), 200);
    EXPECT_EQ(band->IsDirty(), 1);

    EXPECT_EQ(Scan().channel, 5); // system item 5
    const SFrame f = Scan();
    EXPECT_EQ((std::vector<int>{f.type, f.channel, f.group}), (std::vector<int>{3, 3, 0}));
    // The scan goes on from the 200 Hz left by the clear, so its first frame carries 400 Hz.
    EXPECT_EQ(ReadImageWord(f.payload.data()), 400);

    Model().ClearDirtyFlags(0);
    EXPECT_EQ(g_systemItem5Pending, 0);
}

// --- Loading and packing --------------------------------------------------------

TEST_F(PresetModel, EffectBlockLoadsOnlyForPresetZeroOrSix)
{
    // The values run from one below to one above 0 to 6, so both ends of the condition are
    // covered.
    for (int preset : {-1, 0, 1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(preset);
        SPresetImage image{};
        std::memcpy(&image, &g_currentPreset, sizeof image);
        // Each pass writes a different number, so a load that wrongly happens or fails to happen
        // shows up: preset 0 writes 40 and preset 6 writes 46.
        image.effect[CEffect_Data::kAreaA0] = static_cast<BYTE>(40 + preset);
        WriteImageWord(image.music[4] + 31 * 8 + 4, 70 + preset); // music 4 delay
        WriteImageWord(image.output[3] + 31 * 8 + kOutputLevelGain, 120 + preset);
        // This is what the previous passes left. Presets 1 to 5 must keep the 40 loaded by preset
        // 0, and preset 7 must keep the 46 loaded by preset 6.
        const int before = Model().GetEffectData()->GetParamA0();
        Model().LoadFromImage(image, preset);
        const bool loads = preset == 0 || preset == 6;
        EXPECT_EQ(Model().GetEffectData()->GetParamA0(), loads ? 40 + preset : before);
        EXPECT_EQ(Music(4).GetDelay(), 70 + preset);
        EXPECT_EQ(Out(3).GetGain(), 120 + preset);
    }
}

TEST_F(PresetModel, LoadingWhileConnectedLeavesNothingDirty)
{
    g_deviceConnected = 1;
    SPresetImage image{};
    std::memcpy(&image, &g_currentPreset, sizeof image);
    // Band groups lie at eight bytes times the band index. Loading must set the device frequency
    // along with the target; if it went through the stepped path for edits, the scan would find
    // these bands still on their way.
    WriteBandGroup(image.music[0] + 8 * 4, 8000, 500, 3, 0, 0);
    WriteBandGroup(image.output[1] + 8 * 9, 50, 450, 2, 0, 0);
    Model().LoadFromImage(image, 0);
    EXPECT_EQ(Music(0).GetBand(4)->GetFreq(), 8000);
    EXPECT_EQ(Out(1).GetBand(9)->GetFreq(), 50);
    EXPECT_TRUE(IsStatusPoll(Scan()));
}

TEST_F(PresetModel, StoreToImageThenLoadRestoresEveryChannel)
{
    Out(2).SetGain(321);
    Out(2).SetLimiterThreshold(77);
    Out(5).GetBand(3)->SetFreq(4321, TRUE);
    Music(5).SetNoiseGate(17);
    Music(1).GetBand(30)->SetGainPos(111);
    Model().GetMicChannel(0)->SetDelay(42);
    Model().GetEffectData()->SetParamB3(12);
    // The edits live in the channel objects until this call packs them into g_currentPreset.
    Model().StoreToImage();

    SPresetImage packed;
    // A private copy is needed because the second model later packs into the same global image.
    std::memcpy(&packed, &g_currentPreset, sizeof packed);
    CQE305Doc other;
    // Preset 0 is passed because the effect block would be skipped for most other numbers, and the
    // effect parameter is checked below.
    other.GetModel()->LoadFromImage(packed, 0);
    CKTV_Data& m = *other.GetModel();
    EXPECT_EQ(m.GetOutputChannel(2)->GetGain(), 321);
    EXPECT_EQ(m.GetOutputChannel(2)->GetLimiterThreshold(), 77);
    EXPECT_EQ(m.GetOutputChannel(5)->GetBand(3)->GetFreq(), 4321);
    EXPECT_EQ(m.GetMusicChannel(5)->GetNoiseGate(), 17);
    EXPECT_EQ(m.GetMusicChannel(1)->GetBand(30)->GetGainPos(), 111);
    EXPECT_EQ(m.GetMicChannel(0)->GetDelay(), 42);
    EXPECT_EQ(m.GetEffectData()->GetParamB3(), 12);
    // Packing again gives the same bytes.
    m.StoreToImage();
    // The second pack goes over the same live image, so bytes that no packer writes match simply
    // by staying put. The comparison tests those that are written.
    EXPECT_EQ(std::memcmp(&packed, &g_currentPreset, sizeof packed), 0);
}

TEST_F(PresetModel, FillOutputMapTakesEachCrossover)
{
    // Frequencies are stored low byte first: 0x0320 is 800 and 0x2710 is 10000. Each is followed
    // by its filter's design and slope.
    const BYTE record[8] = {0x20, 0x03, 2, 3, 0x10, 0x27, 1, 2}; // 800 Hz, 10000 Hz
    Out(4).SetSpeakerRoleAndCrossover(19, record);
    Model().FillOutputMap();
    EXPECT_EQ(ImageBytes(g_outputMap[4], 8), ImageBytes(record, 8));
    BYTE expected[8];
    // An output that was not edited is compared with its own record, which shows that the map is
    // filled for each channel and not just for the changed one.
    Out(0).GetCrossoverRecord(expected);
    EXPECT_EQ(ImageBytes(g_outputMap[0], 8), ImageBytes(expected, 8));
}

TEST_F(PresetModel, SerializeRoundTrip)
{
    Out(6).SetName("Rear");
    Out(6).SetGain(222);
    Music(3).SetDelay(15);
    Music(3).GetBand(12)->SetFreq(2500, TRUE);
    Model().GetMicChannel(0)->SetLevel(7);
    Model().GetEffectData()->SetParamA1(9);

    CMemFile file;
    {
        // The inner scope ends the storing archive before the file is rewound and a second archive
        // opens on it.
        CArchive ar(&file, CArchive::store);
        Model().Serialize(ar);
        ASSERT_FALSE(ar.IsFailed());
    }
    file.SeekToBegin();
    CQE305Doc other;
    CArchive ar(&file, CArchive::load);
    other.GetModel()->Serialize(ar);
    ASSERT_FALSE(ar.IsFailed());
    // Nothing may be left over. A field written but not read back would leave bytes here even if
    // the values below happened to match.
    EXPECT_EQ(ar.Remaining(), 0u);
    CKTV_Data& m = *other.GetModel();
    EXPECT_EQ(m.GetOutputChannel(6)->GetName(), "Rear");
    EXPECT_EQ(m.GetOutputChannel(6)->GetGain(), 222);
    EXPECT_EQ(m.GetMusicChannel(3)->GetDelay(), 15);
    EXPECT_EQ(m.GetMusicChannel(3)->GetBand(12)->GetFreq(), 2500);
    EXPECT_EQ(m.GetMicChannel(0)->GetLevel(), 7);
    EXPECT_EQ(m.GetEffectData()->GetParamA1(), 9);
}

TEST_F(PresetModel, ShortSerializeArchiveDoesNotCrash)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        Model().Serialize(ar);
    }
    // Cut inside the output route: the load runs through the other objects
    // first and stops at the end of the data.
    CMemFile half(file.Data().substr(0, file.Data().size() * 3 / 4));
    CQE305Doc other;
    CArchive ar(&half, CArchive::load);
    other.GetModel()->Serialize(ar);
    // The load has to come back with the archive marked as failed; what the channels hold after a
    // broken load is not promised.
    EXPECT_TRUE(ar.IsFailed());
}

} // namespace
