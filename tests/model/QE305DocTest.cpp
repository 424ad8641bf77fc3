// The preset files: exact bytes, round trips, refused and damaged files,
// the all-presets load steps, the output map, whole-file writes, and another
// editor's signatures.
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>

#include "tests/model/PresetModelFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using Serializer = BOOL (CQE305Doc::*)(CArchive&);

// Exercises the three preset file formats as byte strings in memory and as files in a temporary
// folder. kFormats pairs a serialiser with its exact size and signature; Store and Load call the
// same member function, and the archive's direction decides whether it writes or reads. Storing a
// preset packs the model into the live preset first, so a reference Snapshot is taken after Store.
// Loads act on shared globals, namely the live and stored presets, the system settings and the
// output map, and a refused file must leave these and the model as they were.
struct SFormat {
    const char* name;
    Serializer serialize;
    size_t size;
    const char* signature;
};
// The sizes add up from the parts: 19 signature bytes and one 4392-byte image make 4411; 22, seven
// images and 23 setting bytes make 30789; 14, eight roles and eight 8-byte records make 86. Tests
// use the position in this table as an index into their own lists, so the order matters.
const SFormat kFormats[] = {
    {"one preset", &CQE305Doc::SerializePreset, 4411, "KTV-QE305_File_1.0"},
    {"all presets", &CQE305Doc::SerializeAllPresets, 30789, "KTV-QE305_ALLFile_1.0"},
    {"output map", &CQE305Doc::SerializeOutputMap, 86, "KTV-QE305_Map"},
};

// Everything a reader may touch.
struct SState {
    SPresetImage live;
    SPresetImage stored[kStoredPresetCount];
    BYTE settings[kSystemSettingsSize];
    BYTE map[kOutputChannelCount][8];
    std::string model;
};

class PresetFiles : public PresetModelFixture {
protected:
    // Fails the test if the serialiser reports failure, which it must not do even for a name that
    // does not fit.
    std::string Store(Serializer fn)
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE((m_doc.get()->*fn)(ar));
        return file.Data();
    }
    // Returns the reader's answer unchecked, because many tests expect a refusal.
    BOOL Load(Serializer fn, const std::string& bytes)
    {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        return (m_doc.get()->*fn)(ar);
    }
    std::string ModelBytes()
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        Model().Serialize(ar);
        return file.Data();
    }
    SState Snapshot()
    {
        SState s;
        std::memcpy(&s.live, &g_currentPreset, sizeof s.live);
        std::memcpy(s.stored, g_machinePresets, sizeof s.stored);
        std::memcpy(s.settings, g_systemSettings, sizeof s.settings);
        std::memcpy(s.map, g_outputMap, sizeof s.map);
        s.model = ModelBytes();
        return s;
    }
    // Images and tables byte for byte; the model's own record only when
    // asked (a load rebuilds bandwidths from their codes, so a model that
    // went through an image keeps its values but not every last bit).
    static void ExpectSame(const SState& a, const SState& b, bool model = true)
    {
        EXPECT_EQ(std::memcmp(&a.live, &b.live, sizeof a.live), 0) << "live preset";
        EXPECT_EQ(std::memcmp(a.stored, b.stored, sizeof a.stored), 0) << "stored presets";
        EXPECT_EQ(std::memcmp(a.settings, b.settings, sizeof a.settings), 0) << "system settings";
        EXPECT_EQ(std::memcmp(a.map, b.map, sizeof a.map), 0) << "output map";
        if (model) {
            EXPECT_TRUE(a.model == b.model) << "model";
        }
    }
    // Distinct bytes in every stored preset and in the settings.
    static void FillImages(int seed)
    {
        // The seed shifts each value, so two fills with different seeds differ everywhere they
        // write; with seed 0, byte 2 of preset 1 is 26 + 7 = 33. The live preset is not filled.
        for (int p = 0; p < kStoredPresetCount; ++p) {
            auto* raw = reinterpret_cast<BYTE*>(&g_machinePresets[p]);
            for (int i = 0; i < kPresetImageSize; ++i)
                raw[i] = static_cast<BYTE>(i * 13 + p * 7 + seed);
        }
        for (int i = 0; i < 8; ++i) {
            g_systemSettings[kSysInputBlock + i] = static_cast<BYTE>(10 + i + seed);
            g_systemSettings[kSysMasterBlock + i] = static_cast<BYTE>(20 + i + seed);
            g_systemSettings[kSysOutputRoles + i] = static_cast<BYTE>(30 + i + seed);
        }
    }
    // One length byte, then the text. This form suits texts below 255 bytes, since a first byte of
    // 0xFF announces a longer length form.
    static std::string Counted(const std::string& text)
    {
        return std::string(1, static_cast<char>(text.size())) + text;
    }
};

TEST_F(PresetFiles, SizesAndSignatures)
{
    for (const SFormat& f : kFormats) {
        SCOPED_TRACE(f.name);
        const std::string bytes = Store(f.serialize);
        EXPECT_EQ(bytes.size(), f.size);
        EXPECT_EQ(bytes.substr(0, 1 + std::strlen(f.signature)), Counted(f.signature));
    }
}

TEST_F(PresetFiles, OnePresetFileIsTheLivePresetAfterPacking)
{
    // The setters change the model only; the image shows 333 and 44 because storing packs the
    // model into it. Offset 19 skips the length byte and the 18 signature characters.
    Out(1).SetGain(333);
    Music(2).SetNoiseGate(44);
    const std::string bytes = Store(&CQE305Doc::SerializePreset);
    ASSERT_EQ(bytes.size(), 4411u);
    EXPECT_EQ(std::memcmp(bytes.data() + 19, &g_currentPreset, kPresetImageSize), 0);
    EXPECT_EQ(ReadImageWord(g_currentPreset.output[1] + 31 * 8 + kOutputLevelGain), 333);
    EXPECT_EQ(g_currentPreset.music[2][33 * 8], 44);
}

// A name that does not fit its field keeps the bytes the image holds; the
// file is still written whole and the view is told.
TEST_F(PresetFiles, StoringWithARefusedNameWritesTheFileAndReports)
{
    Out(5).SetName("Subwoofer");
    const std::string bytes = Store(&CQE305Doc::SerializePreset);
    ASSERT_EQ(bytes.size(), 4411u);
    EXPECT_EQ(std::memcmp(bytes.data() + 19, &g_currentPreset, kPresetImageSize), 0);
    EXPECT_EQ(m_notices->Drain(), std::vector<UINT>{WM_NAME_TOO_LONG});
    Out(5).SetName("ULF");
    Store(&CQE305Doc::SerializePreset);
    // Drain hands over what it collected and starts empty again, so this sees only what the second
    // store posted.
    EXPECT_TRUE(m_notices->Drain().empty());
}

TEST_F(PresetFiles, AllPresetsFileLayout)
{
    FillImages(0);
    const std::string bytes = Store(&CQE305Doc::SerializeAllPresets);
    ASSERT_EQ(bytes.size(), 30789u);
    // 22 is the length byte plus 21 signature characters. Six stored presets follow, then the live
    // one.
    size_t at = 22;
    for (int p = 0; p < kStoredPresetCount; ++p, at += kPresetImageSize)
        EXPECT_EQ(std::memcmp(bytes.data() + at, &g_machinePresets[p], kPresetImageSize), 0) << p;
    EXPECT_EQ(std::memcmp(bytes.data() + at, &g_currentPreset, kPresetImageSize), 0);
    at += kPresetImageSize;
    // Input byte 0, master 2, master 0-1, input 1, master 3, input 0 again,
    // input 3-7, master 4-6, the eight roles.
    const std::vector<BYTE> settings = {10, 22, 20, 21, 11, 23, 10, 13, 14, 15, 16, 17,
                                        24, 25, 26, 30, 31, 32, 33, 34, 35, 36, 37};
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + static_cast<long>(at), bytes.end()), settings);
}

// Slope before design in the file; design before slope in the image.
TEST_F(PresetFiles, OutputMapFileLayout)
{
    for (int i = 0; i < 8; ++i)
        g_systemSettings[kSysOutputRoles + i] = static_cast<BYTE>(i + 1);
    const BYTE record[8] = {0x20, 0x03, 2, 3, 0x10, 0x27, 1, 2}; // 800 Hz d2 s3, 10000 Hz d1 s2
    Out(2).SetSpeakerRoleAndCrossover(3, record);
    const std::string bytes = Store(&CQE305Doc::SerializeOutputMap);
    ASSERT_EQ(bytes.size(), 86u);
    EXPECT_EQ(bytes.substr(14, 8), std::string("\x01\x02\x03\x04\x05\x06\x07\x08"));
    // Records start at 22, after 14 signature bytes and eight roles, and output 2 is the third.
    // The frequencies stay as they are, 800 being 0x0320 and 10000 being 0x2710, while each design
    // and slope pair changes places: 2, 3 becomes 3, 2.
    EXPECT_EQ(bytes.substr(22 + 2 * 8, 8), std::string("\x20\x03\x03\x02\x10\x27\x02\x01", 8));
    EXPECT_EQ(std::memcmp(g_outputMap[2], record, 8), 0);
}

TEST_F(PresetFiles, AllPresetsRoundTrip)
{
    FillImages(0);
    g_systemSettings[kSysInputBlock + 0] = 1; // a pair step 5 keeps
    g_systemSettings[kSysInputBlock + 2] = 1;
    // The load sets the last two roles to 0, so they are 0 before storing; other values would not
    // come back.
    g_systemSettings[kSysOutputRoles + 6] = 0;
    g_systemSettings[kSysOutputRoles + 7] = 0;
    Out(3).SetDelay(55);
    Music(4).GetBand(20)->SetFreq(6300, TRUE);
    const std::string bytes = Store(&CQE305Doc::SerializeAllPresets);
    const SState saved = Snapshot();

    // Everything the file holds is changed first, in the images and in the model, so that a part
    // the load skipped would show.
    FillImages(100);
    g_systemSettings[kSysInputBlock + 2] = 2;
    Out(3).SetDelay(1);
    Music(4).GetBand(20)->SetFreq(100, TRUE);
    std::memset(&g_currentPreset, 0x5A, sizeof g_currentPreset);
    const BYTE inputByte2 = g_systemSettings[kSysInputBlock + 2];
    const BYTE masterByte7 = g_systemSettings[kSysMasterBlock + 7];
    g_systemSettings[kSysInputBlock + 0] = 1;

    ASSERT_TRUE(Load(&CQE305Doc::SerializeAllPresets, bytes));
    SState loaded = Snapshot();
    // The two setting bytes the file does not hold keep their values.
    EXPECT_EQ(g_systemSettings[kSysInputBlock + 2], inputByte2);
    EXPECT_EQ(g_systemSettings[kSysMasterBlock + 7], masterByte7);
    // The file cannot bring these two bytes back, so they are made equal here and the comparison
    // covers the rest of the settings.
    loaded.settings[kSysInputBlock + 2] = saved.settings[kSysInputBlock + 2];
    loaded.settings[kSysMasterBlock + 7] = saved.settings[kSysMasterBlock + 7];
    ExpectSame(loaded, saved, false);
    EXPECT_EQ(Out(3).GetDelay(), 55);
    EXPECT_EQ(Music(4).GetBand(20)->GetFreq(), 6300);
}

TEST_F(PresetFiles, OnePresetRoundTrip)
{
    Out(0).SetName("Left");
    Out(7).SetLimiterThreshold(300);
    Model().GetMicChannel(0)->SetDelay(12);
    const std::string bytes = Store(&CQE305Doc::SerializePreset);
    const SState saved = Snapshot();

    Out(0).SetName("Other");
    Out(7).SetLimiterThreshold(100);
    Model().GetMicChannel(0)->SetDelay(3);
    // The load has to restore both sides: the cleared image, checked byte for byte, and the edited
    // model, checked by the values below.
    std::memset(&g_currentPreset, 0, sizeof g_currentPreset);
    ASSERT_TRUE(Load(&CQE305Doc::SerializePreset, bytes));
    ExpectSame(Snapshot(), saved, false);
    EXPECT_EQ(Out(0).GetName(), "Left");
    EXPECT_EQ(Out(7).GetLimiterThreshold(), 300);
    EXPECT_EQ(Model().GetMicChannel(0)->GetDelay(), 12);
}

TEST_F(PresetFiles, OutputMapRoundTrip)
{
    // Roles 1, 3, 5, 7, 9, 11, 0, 0. The last two are 0 because this load clears them as well.
    for (int i = 0; i < 8; ++i)
        g_systemSettings[kSysOutputRoles + i] = static_cast<BYTE>(i < 6 ? 2 * i + 1 : 0);
    const std::string bytes = Store(&CQE305Doc::SerializeOutputMap);
    const SState saved = Snapshot();
    std::memset(g_outputMap, 0, sizeof g_outputMap);
    std::memset(g_systemSettings + kSysOutputRoles, 9, 8);
    ASSERT_TRUE(Load(&CQE305Doc::SerializeOutputMap, bytes));
    // The model is compared too, since a map load leaves the channels alone.
    ExpectSame(Snapshot(), saved);
}

TEST_F(PresetFiles, EachReaderRefusesTheOtherFormatsAndForeignSignatures)
{
    std::vector<std::string> files;
    for (const SFormat& f : kFormats)
        files.push_back(Store(f.serialize));
    std::string foreign = files[0];
    foreign[1] = 'X'; // same length, one letter off
    files.push_back(foreign);
    // The signature one character short, with its own matching length byte, so a reader that
    // compared only a common beginning would accept it.
    files.push_back(Counted("KTV-QE305_File_1.") + files[0].substr(19));
    FillImages(3);
    const SState before = Snapshot();
    for (size_t r = 0; r < 3; ++r) {
        for (size_t i = 0; i < files.size(); ++i) {
            // Skips the reader's own format; each of the three readers must refuse the four other
            // files.
            if (i == r)
                continue;
            SCOPED_TRACE(testing::Message() << kFormats[r].name << " reading file " << i);
            EXPECT_FALSE(Load(kFormats[r].serialize, files[i]));
            ExpectSame(Snapshot(), before);
        }
    }
}

// A file cut anywhere changes nothing; bytes after the end are ignored.
TEST_F(PresetFiles, ShortFilesChangeNothingAndTrailingBytesAreIgnored)
{
    for (const SFormat& f : kFormats) {
        SCOPED_TRACE(f.name);
        Out(2).SetGain(444);
        FillImages(1);
        const std::string bytes = Store(f.serialize);
        // The state now differs from what the file holds, so even a partly applied load would
        // show.
        Out(2).SetGain(111);
        FillImages(50);
        std::memset(g_outputMap, 0x33, sizeof g_outputMap);
        const SState before = Snapshot();
        const size_t sig = 1 + std::strlen(f.signature);
        // The cuts fall at an empty file, after the length byte, around the end of the signature,
        // in the middle and just before the end. For the all-presets file, size minus 23 is where
        // the settings start: all seven images are there, and still none may be applied.
        for (size_t cut : {size_t{0}, size_t{1}, sig - 1, sig, sig + 1, bytes.size() / 2, bytes.size() - 23,
                           bytes.size() - 1}) {
            SCOPED_TRACE(cut);
            EXPECT_FALSE(Load(f.serialize, bytes.substr(0, cut)));
            ExpectSame(Snapshot(), before);
        }
        // Comes last because it succeeds and changes the state that the cuts are compared with.
        EXPECT_TRUE(Load(f.serialize, bytes + std::string(100, '\x7F')));
    }
}

TEST_F(PresetFiles, SignatureLengthForms)
{
    const std::string body = Store(&CQE305Doc::SerializePreset).substr(19);
    // The longer length form of the same text is accepted.
    const std::string sig = "KTV-QE305_File_1.0";
    // 0xFF says that a two-byte length follows, low byte first: 12 00 is 18, the length of the
    // signature.
    std::string longForm = std::string("\xFF", 1) + std::string(1, static_cast<char>(sig.size())) +
                           std::string(1, '\0') + sig + body;
    EXPECT_TRUE(Load(&CQE305Doc::SerializePreset, longForm));

    // Taken after the accepted load, which may itself change the state.
    const SState before = Snapshot();
    // A string longer than any signature is refused before it is read, even
    // when the file holds it; so is a length the file cannot hold.
    std::string tooLong = std::string("\xFF", 1) + std::string("\x2C\x01", 2) + std::string(300, 'K') + body;
    EXPECT_FALSE(Load(&CQE305Doc::SerializePreset, tooLong));
    // FF FF after the first FF leads on to a four-byte length, here 0x7FFFFFFF, far beyond the
    // file.
    std::string huge = std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7) + body;
    EXPECT_FALSE(Load(&CQE305Doc::SerializePreset, huge));
    // FF FE FF marks a string of wide characters, here 18 of them; the reader does not take that
    // form.
    std::string wide = std::string("\xFF\xFE\xFF\x12", 4) + body;
    EXPECT_FALSE(Load(&CQE305Doc::SerializePreset, wide));
    ExpectSame(Snapshot(), before);
}

TEST_F(PresetFiles, AllPresetsLoadClearsTheLastTwoRoles)
{
    for (int i = 0; i < 8; ++i)
        g_systemSettings[kSysOutputRoles + i] = static_cast<BYTE>(i + 1);
    const std::string bytes = Store(&CQE305Doc::SerializeAllPresets);
    ASSERT_TRUE(Load(&CQE305Doc::SerializeAllPresets, bytes));
    EXPECT_EQ(std::vector<BYTE>(g_systemSettings + kSysOutputRoles, g_systemSettings + kSysOutputRoles + 8),
              (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 0, 0}));
}

// Step 5: a selected music input the input mode does not offer gives way to
// the view's selection.
TEST_F(PresetFiles, AllPresetsLoadChecksTheSelectedMusicInput)
{
    struct SCase {
        BYTE mode;     // input byte 2, not in the file
        BYTE selected; // input byte 0 in the file
        BYTE expected;
    };
    // Mode 0 refuses selections 0 and 2, mode 1 refuses 0, mode 2 refuses 2, and mode 3 takes
    // both. A refused selection becomes the low byte of g_selectedMusicInput: 0x1234 gives 0x34.
    const SCase cases[] = {
        {0, 0, 0x34}, {0, 2, 0x34}, {0, 1, 1}, {0, 5, 5},  {1, 0, 0x34}, {1, 1, 1},
        {1, 2, 2},    {2, 2, 0x34}, {2, 0, 0}, {2, 1, 1},  {3, 0, 0},    {3, 2, 2},
    };
    g_selectedMusicInput = 0x1234;
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " selected " << int(c.selected));
        g_systemSettings[kSysInputBlock + 0] = c.selected;
        const std::string bytes = Store(&CQE305Doc::SerializeAllPresets);
        // 9 is neither in the file nor expected, so the result must come from the load. The mode
        // is set before loading because the check uses the value present at that time.
        g_systemSettings[kSysInputBlock + 0] = 9;
        g_systemSettings[kSysInputBlock + 2] = c.mode;
        ASSERT_TRUE(Load(&CQE305Doc::SerializeAllPresets, bytes));
        EXPECT_EQ(g_systemSettings[kSysInputBlock + 0], c.expected);
        EXPECT_EQ(g_systemSettings[kSysInputBlock + 2], c.mode);
    }
}

TEST_F(PresetFiles, OnePresetLoadRaisesATweeterHighPass)
{
    const std::string original = Store(&CQE305Doc::SerializePreset);
    std::string bytes = original;
    // Crossover group 32 of output 2 in the file: 19 signature bytes, then the image, in which
    // output blocks are 296 bytes apart.
    BYTE* xover = reinterpret_cast<BYTE*>(bytes.data()) + 19 + offsetof(SPresetImage, output) + 2 * 296 + 32 * 8;
    WriteImageWord(xover + kXoverHpFreq, 500);
    WriteImageWord(xover + kXoverLpFreq, 800);
    // The role must be in the table before the load. The high-pass of 500 Hz is then raised to
    // 1000, and the low-pass of 800, now below it, becomes 20000. Image and model must both show
    // the new pair.
    g_roleTable[kRoleTableOutputs + 2] = 13; // rear left tweeter
    ASSERT_TRUE(Load(&CQE305Doc::SerializePreset, bytes));
    const BYTE* live = g_currentPreset.output[2] + 32 * 8;
    EXPECT_EQ(ReadImageUWord(live + kXoverHpFreq), 1000);
    EXPECT_EQ(ReadImageUWord(live + kXoverLpFreq), 20000);
    EXPECT_EQ(Out(2).GetHighPass()->GetFreq(), 1000);
    EXPECT_EQ(Out(2).GetLowPass()->GetFreq(), 20000);
}

TEST_F(PresetFiles, FileLoadsNeverChangeTheEffectBlock)
{
    CEffect_Data& effect = *Model().GetEffectData();
    const int a0 = effect.GetParamA0();
    for (Serializer fn : {&CQE305Doc::SerializePreset, &CQE305Doc::SerializeAllPresets}) {
        std::string bytes = Store(fn);
        // The effect area of the live preset in the file says otherwise.
        const size_t live = fn == &CQE305Doc::SerializePreset ? 19 : 22 + 6 * kPresetImageSize;
        bytes[live + offsetof(SPresetImage, effect) + CEffect_Data::kAreaA0] = static_cast<char>(a0 + 5);
        ASSERT_TRUE(Load(fn, bytes));
        // Image and model differ after the load: the image holds the file's a0 + 5 while the model
        // keeps a0. The sum has to fit in one byte for this check.
        EXPECT_EQ(effect.GetParamA0(), a0);
        EXPECT_EQ(g_currentPreset.effect[CEffect_Data::kAreaA0], a0 + 5);
    }
}

// The map goes into the role bytes and g_outputMap only; the output page
// applies it to the outputs.
TEST_F(PresetFiles, OutputMapLoad)
{
    std::string bytes = Counted("KTV-QE305_Map") + std::string("\x01\x07\x0D\x10\x13\x16\x05\x06", 8);
    for (int o = 0; o < 8; ++o) {
        // The high-pass is 0x0200 plus the output number, so a record that lands at the wrong
        // output shows. 88 13 is 0x1388, or 5000. The reader turns slope and design round again,
        // into image order.
        const BYTE rec[8] = {static_cast<BYTE>(o), 0x02, 3, 1, 0x88, 0x13, 2, 0}; // slope, design order
        bytes.append(reinterpret_cast<const char*>(rec), 8);
    }
    const std::string outputsBefore = ModelBytes();
    ASSERT_TRUE(Load(&CQE305Doc::SerializeOutputMap, bytes));
    EXPECT_EQ(std::vector<BYTE>(g_systemSettings + kSysOutputRoles, g_systemSettings + kSysOutputRoles + 8),
              (std::vector<BYTE>{1, 7, 13, 16, 19, 22, 0, 0}));
    for (int o = 0; o < 8; ++o) {
        SCOPED_TRACE(o);
        const BYTE* r = g_outputMap[o];
        EXPECT_EQ(ReadImageUWord(r + kXoverHpFreq), 0x200 + o);
        EXPECT_EQ(r[kXoverHpSlope], 3);
        EXPECT_EQ(r[kXoverHpDesign], 1);
        EXPECT_EQ(ReadImageUWord(r + kXoverLpFreq), 5000);
        EXPECT_EQ(r[kXoverLpSlope], 2);
        EXPECT_EQ(r[kXoverLpDesign], 0);
    }
    EXPECT_TRUE(ModelBytes() == outputsBefore);
}

// --- Files on disk ----------------------------------------------------------------

class PresetFilesOnDisk : public PresetFiles {
protected:
    // A failed ASSERT here stops the test body from running, so nothing is written without a valid
    // folder.
    void SetUp() override
    {
        PresetFiles::SetUp();
        ASSERT_TRUE(m_folder.IsValid());
    }
    std::string Path(const char* name) const { return m_folder.Path(name); }
    std::vector<std::string> Entries() const { return m_folder.Entries(); }
    static std::string ReadAll(const std::string& path) { return CTempFolder::ReadAll(path); }
    static void WriteAll(const std::string& path, const std::string& bytes)
    {
        // ASSERT leaves only this helper; the calling test goes on after a failure.
        ASSERT_TRUE(CTempFolder::WriteAll(path, bytes));
    }

    CTempFolder m_folder{"qe305doc"};
};

TEST_F(PresetFilesOnDisk, WriteAndReadBack)
{
    const std::string one = Path("a.pfds"), all = Path("b.pfda"), map = Path("c.Mode_C");
    EXPECT_EQ(m_doc->WritePresetFile(one.c_str()), CQE305Doc::fileOk);
    EXPECT_EQ(m_doc->WriteAllPresetsFile(all.c_str()), CQE305Doc::fileOk);
    EXPECT_EQ(m_doc->WriteOutputMapFile(map.c_str()), CQE305Doc::fileOk);
    EXPECT_EQ(ReadAll(one), Store(&CQE305Doc::SerializePreset));
    EXPECT_EQ(ReadAll(all).size(), 30789u);
    EXPECT_EQ(ReadAll(map).size(), 86u);
    // The exact list also proves that no temporary file stays behind after a successful write.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.pfds", "b.pfda", "c.Mode_C"}));

    EXPECT_EQ(m_doc->ReadPresetFile(one.c_str()), CQE305Doc::fileOk);
    EXPECT_EQ(m_doc->ReadAllPresetsFile(all.c_str()), CQE305Doc::fileOk);
    EXPECT_EQ(m_doc->ReadOutputMapFile(map.c_str()), CQE305Doc::fileOk);
    // The map file opens but has the wrong signature, hence fileNotRead; a missing file or a
    // missing target folder gives fileCannotOpen.
    EXPECT_EQ(m_doc->ReadPresetFile(map.c_str()), CQE305Doc::fileNotRead);
    EXPECT_EQ(m_doc->ReadPresetFile(Path("missing").c_str()), CQE305Doc::fileCannotOpen);
    EXPECT_EQ(m_doc->WritePresetFile(Path("no/such/folder").c_str()), CQE305Doc::fileCannotOpen);
}

TEST_F(PresetFilesOnDisk, RewritingReplacesTheWholeFile)
{
    const std::string path = Path("p.pfds");
    // Longer than the new 4411 bytes, so a write that did not cut the old content would leave a
    // tail and show in the size.
    WriteAll(path, std::string(50000, 'x'));
    EXPECT_EQ(m_doc->WritePresetFile(path.c_str()), CQE305Doc::fileOk);
    EXPECT_EQ(ReadAll(path).size(), 4411u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"p.pfds"});
}

// The new bytes reach the target only by the final rename: when that fails,
// whatever was there stays and no temporary file is left.
TEST_F(PresetFilesOnDisk, FailedWriteLeavesTheTargetAlone)
{
    const std::string path = Path("taken");
    // A file cannot be renamed over a directory, so the write gets as far as its last step and
    // then fails, giving fileNotWritten instead of fileCannotOpen.
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    EXPECT_EQ(m_doc->WriteAllPresetsFile(path.c_str()), CQE305Doc::fileNotWritten);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(Entries(), std::vector<std::string>{"taken"});
}

// --- Another editor's signatures ---------------------------------------------------

TEST_F(PresetFiles, AnotherEditorsSignaturesAndRoleRule)
{
    for (int i = 0; i < 8; ++i)
        g_systemSettings[kSysOutputRoles + i] = static_cast<BYTE>(i + 1);
    // Stored under the default profile, before it changes, to serve as reference bodies and as
    // files that the new profile must refuse.
    std::vector<std::string> lineA;
    for (const SFormat& f : kFormats)
        lineA.push_back(Store(f.serialize));

    // A reference to shared state: the changes reach the serialisers at once and last until
    // TearDown puts a default profile back.
    SPresetFileProfile& profile = PresetFileProfile();
    profile.presetSignature = profile.presetSignatureAlt = "W740_File_2.0";
    profile.allPresetsSignature = profile.allPresetsSignatureAlt = "W740_ALLFile_2.0";
    profile.outputMapSignature = profile.outputMapSignatureAlt = "W740_Map";
    profile.clearLastRolesOnAllPresetsLoad = FALSE;
    profile.clearLastRolesOnOutputMapLoad = FALSE;
    const char* const signatures[3] = {"W740_File_2.0", "W740_ALLFile_2.0", "W740_Map"};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(kFormats[k].name);
        const std::string bytes = Store(kFormats[k].serialize);
        const size_t lineASig = 1 + std::strlen(kFormats[k].signature);
        // Only the signature differs; everything after it is the same byte for byte.
        EXPECT_EQ(bytes, Counted(signatures[k]) + lineA[k].substr(lineASig));
        EXPECT_FALSE(Load(kFormats[k].serialize, lineA[k]));
        EXPECT_TRUE(Load(kFormats[k].serialize, bytes));
        // With both clearing flags off, the last two roles keep 7 and 8, where the default profile
        // would leave 0.
        EXPECT_EQ(g_systemSettings[kSysOutputRoles + 6], 7);
        EXPECT_EQ(g_systemSettings[kSysOutputRoles + 7], 8);
    }
}

} // namespace
