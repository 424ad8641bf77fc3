// W740's preset files and settings keys with scripted file dialogs: line A's
// layouts behind W740's signatures, each editor refusing the other's files,
// roles of outputs 7 and 8 kept, the tweeter repair on a preset load, the
// extensions a save adds, the map dialog's patterns and folder, and every
// key under W740's two program keys.
#include <gmock/gmock.h>

#include <fnmatch.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "W740Fixture.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/ModelLock.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"
#include "platform/base/SettingsStore.h"
#include "support/ScriptedFileChooser.h"
#include "support/TempFolder.h"
#include "w740/W740Doc.h"

namespace w740test {
namespace {

using w740::CW740Doc;

// Saves, damages and reloads real files in a folder of the test's own, with scripted answers
// standing in for the file dialogs. Each test then compares what it can see from outside: file
// bytes, the live preset, the output roles, the message boxes and the send queue. Roles and preset
// are globals reached under the model lock, so the helpers take it for one access and let it go
// before the editor is called again.
class W740FilesTest : public W740Test {
protected:
    // The base starts first, as it installs W740's profile. A failed assertion here keeps the test
    // body from running, so nothing is saved to a folder that was not made.
    void SetUp() override
    {
        W740Test::SetUp();
        ASSERT_TRUE(m_folder.IsValid());
    }
    std::string Path(const char* name) const { return m_folder.Path(name); }
    CW740Doc& Doc() { return *view->GetQE305Doc(); }
    // The index counts from 0, so outputs 7 and 8 are Role(6) and Role(7).
    BYTE Role(int output)
    {
        CModelLock lock;
        return g_systemSettings[kSysOutputRoles + output];
    }
    void SetRole(int output, BYTE role)
    {
        CModelLock lock;
        g_systemSettings[kSysOutputRoles + output] = role;
    }
    // Counts the frames still waiting to be sent, under the queue's own lock, so a test can show
    // that a refused file queued nothing.
    int QueueCount()
    {
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        return view->m_link.m_command.GetQueueCount();
    }
    // Copies the whole struct byte for byte while the lock is held. The copy stays fixed when the
    // live preset changes, so two of them can be compared as before and after.
    static std::vector<BYTE> LivePreset()
    {
        CModelLock lock;
        const BYTE* p = reinterpret_cast<const BYTE*>(&g_currentPreset);
        return std::vector<BYTE>(p, p + sizeof g_currentPreset);
    }

    CTempFolder m_folder{"w740files"};
    CScriptedFileChooser m_chooser;
};

// The three kinds through the document: write, read, and the signature.
struct SFileKind {
    const char* name;
    const char* w740Signature;
    const char* lineASignature;
    // Pointers to members let one loop run the three kinds; a call reads
    // (Doc().*kind.write)(path).
    CW740Doc::EFileResult (CW740Doc::*write)(const char*);
    CW740Doc::EFileResult (CW740Doc::*read)(const char*);
};

// The signatures differ in length between the editors, 13 characters against 18 for one preset, so
// what follows them starts at a different offset in each editor's file.
const SFileKind kW740FileKinds[] = {
    {"one preset", "W740_File_2.0", "KTV-QE305_File_1.0", &CW740Doc::WritePresetFile, &CW740Doc::ReadPresetFile},
    {"all presets", "W740_ALLFile_2.0", "KTV-QE305_ALLFile_1.0", &CW740Doc::WriteAllPresetsFile,
     &CW740Doc::ReadAllPresetsFile},
    {"output map", "W740_Map", "KTV-QE305_Map", &CW740Doc::WriteOutputMapFile, &CW740Doc::ReadOutputMapFile},
};

// Writes each kind twice from the same state, once under each signature set, and expects identical
// bytes after the signature. The two files are then offered to the opposite editor, which must
// refuse them.
TEST_F(W740FilesTest, FilesDifferFromLineAsOnlyInTheSignatureAndEachEditorRefusesTheOthers)
{
    Start();
    SetRole(6, 21);
    SetRole(7, 24);
    // A copy, because PresetFileProfile() hands out the shared profile itself and the loop
    // overwrites it. A default SPresetFileProfile stands for line A's signatures.
    const SPresetFileProfile w740Files = PresetFileProfile();
    for (const SFileKind& kind : kW740FileKinds) {
        const std::string w740Path = Path("w740"), lineAPath = Path("linea");
        PresetFileProfile() = w740Files;
        ASSERT_EQ((Doc().*kind.write)(w740Path.c_str()), CW740Doc::fileOk) << kind.name;
        PresetFileProfile() = SPresetFileProfile();
        ASSERT_EQ((Doc().*kind.write)(lineAPath.c_str()), CW740Doc::fileOk) << kind.name;
        const std::string w740 = CTempFolder::ReadAll(w740Path), lineA = CTempFolder::ReadAll(lineAPath);
        // A file opens with one byte holding the signature's length, then the signature without a
        // terminator, then the contents. For one preset that is 13 with contents from offset 14 in
        // W740's file, and 18 with contents from offset 19 in line A's.
        const std::size_t w = std::strlen(kind.w740Signature), a = std::strlen(kind.lineASignature);
        // Makes sure something follows the signature; otherwise the comparison of the remainders
        // could pass on two empty strings.
        ASSERT_GT(w740.size(), w + 1) << kind.name;
        EXPECT_EQ(static_cast<BYTE>(w740[0]), w) << kind.name;
        EXPECT_EQ(static_cast<BYTE>(lineA[0]), a) << kind.name;
        EXPECT_EQ(w740.substr(1, w), kind.w740Signature) << kind.name;
        EXPECT_EQ(lineA.substr(1, a), kind.lineASignature) << kind.name;
        EXPECT_EQ(w740.substr(1 + w), lineA.substr(1 + a)) << kind.name;

        // Line A's editor refuses W740's file and W740 line A's, nothing
        // changed either way.
        const std::vector<BYTE> before = LivePreset();
        // The files were written with role 21 here, so moving the live value to 3 makes a read
        // that wrongly applied its contents visible. Line A's profile is still installed for the
        // first read; W740's returns before the second.
        SetRole(6, 3);
        EXPECT_EQ((Doc().*kind.read)(w740Path.c_str()), CW740Doc::fileNotRead) << kind.name;
        PresetFileProfile() = w740Files;
        EXPECT_EQ((Doc().*kind.read)(lineAPath.c_str()), CW740Doc::fileNotRead) << kind.name;
        EXPECT_EQ(LivePreset(), before) << kind.name;
        EXPECT_EQ(Role(6), 3) << kind.name;
        // Back to the value the next kind's files are to be written with.
        SetRole(6, 21);
    }
}

// Roles go out with a save, are zeroed in memory, and must come back from the file on the load.
// Zeroing them in between proves that the values were read and not merely left alone.
TEST_F(W740FilesTest, MapAndAllPresetsLoadsKeepTheRolesOfOutputs7And8)
{
    Start();
    struct {
        const char* chosen;
        std::function<BOOL()> save;
        std::function<BOOL()> load;
    } rows[] = {
        {"map.pfcc", [&] { return view->SaveOutputMapFile(); }, [&] { return view->LoadOutputMapFile(); }},
        {"all.pfca",
         [&] { return Doc().WriteAllPresetsFile(Path("all.pfca").c_str()) == CW740Doc::fileOk ? TRUE : FALSE; },
         [&] { return view->LoadAllPresetsFile(); }},
    };
    for (const auto& r : rows) {
        SetRole(6, 21);
        SetRole(7, 24);
        m_chooser.Answer(Path(r.chosen).c_str());
        ASSERT_TRUE(r.save()) << r.chosen;
        SetRole(6, 0);
        SetRole(7, 0);
        m_chooser.Answer(Path(r.chosen).c_str());
        ASSERT_TRUE(r.load()) << r.chosen;
        EXPECT_EQ(Role(6), 21) << r.chosen;
        EXPECT_EQ(Role(7), 24) << r.chosen;
    }
}

// Saves a good preset, patches output 1's crossover bytes in the file to values unfit for a
// tweeter, and loads it again. The load must succeed and correct the values, not refuse the file.
TEST_F(W740FilesTest, APresetLoadRepairsTheTweetersCrossover)
{
    Start();
    // Output 1 starts as a front tweeter.
    m_chooser.Answer(Path("tweeter").c_str());
    ASSERT_TRUE(view->SavePresetFile());
    std::string bytes = CTempFolder::ReadAll(Path("tweeter.pfcs"));
    // Offset of output 1's crossover group in the file: the length byte, the 13 signature
    // characters, the place of the output array in the preset image, then the groups before the
    // crossover. Output 1 is the first row, so no row offset is added.
    const std::size_t xover = 1 + std::strlen("W740_File_2.0") + offsetof(SPresetImage, output) +
                              kOutputCrossoverGroup * kGroupSize;
    // Stops the test before the patches below could index past the end of the string.
    ASSERT_GT(bytes.size(), xover + kXoverLpSlope);
    // High-pass at 500 Hz with slope OFF, low-pass at 800 Hz.
    bytes[xover + kXoverHpFreq] = static_cast<char>(500 & 0xFF);
    // Frequencies are stored low byte first: 500 is 0x01F4, so F4 then 01, and 800 is 0x0320, so
    // 20 then 03.
    bytes[xover + kXoverHpFreq + 1] = static_cast<char>(500 >> 8);
    bytes[xover + kXoverHpSlope] = 7;
    bytes[xover + kXoverLpFreq] = static_cast<char>(800 & 0xFF);
    bytes[xover + kXoverLpFreq + 1] = static_cast<char>(800 >> 8);
    ASSERT_TRUE(CTempFolder::WriteAll(Path("tweeter.pfcs"), bytes));
    m_chooser.Answer(Path("tweeter.pfcs").c_str());
    ASSERT_TRUE(view->LoadPresetFile());
    // Held to the end of the test, since x points into the live preset and is not a copy.
    CModelLock lock;
    const BYTE* x = g_currentPreset.output[0] + kOutputCrossoverGroup * kGroupSize;
    // The repair raises the high-pass from 500 to 1000 Hz, moves the low-pass from 800 to 20000 Hz
    // and turns slope 7 (OFF) into 6, which is 48 dB/Oct.
    EXPECT_EQ(x[kXoverHpFreq] | (x[kXoverHpFreq + 1] << 8), 1000);
    EXPECT_EQ(x[kXoverLpFreq] | (x[kXoverLpFreq + 1] << 8), 20000);
    EXPECT_EQ(x[kXoverHpSlope], 6);
}

// The extension check is case-sensitive: x.PFCS does not count as having the extension and becomes
// x.PFCS.pfcs, while x.pfcs is kept as it is.
TEST_F(W740FilesTest, SavesAddTheKindsExtensionUnlessTheNameHasIt)
{
    Start();
    struct {
        const char* chosen;
        const char* written;
        bool map;
    } rows[] = {
        {"x.PFCS", "x.PFCS.pfcs", false},
        {"x.pfcs", "x.pfcs", false},
        {"Stage", "Stage.pfcs", false},
        {"m.PFCC", "m.PFCC.pfcc", true},
        {"m.pfcc", "m.pfcc", true},
    };
    std::vector<std::string> written;
    for (const auto& r : rows) {
        m_chooser.Answer(Path(r.chosen).c_str());
        ASSERT_TRUE(r.map ? view->SaveOutputMapFile() : view->SavePresetFile()) << r.chosen;
        const SFileDialogRequest& asked = m_chooser.requests.back();
        EXPECT_FALSE(asked.open);
        EXPECT_EQ(asked.defaultExt, r.map ? "pfcc" : "pfcs") << r.chosen;
        // Skips the length byte and compares the signature, 8 characters for a map and 13 for a
        // preset, to show that the right kind was written under the expected name.
        EXPECT_EQ(CTempFolder::ReadAll(Path(r.written)).substr(1, r.map ? 8 : 13),
                  r.map ? "W740_Map" : "W740_File_2.0")
            << r.chosen;
        written.push_back(r.written);
    }
    // Comparing the full folder listing also catches a stray file, such as one left under the name
    // as it was chosen.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(m_folder.Entries(), written);
}

TEST_F(W740FilesTest, TheMapDialogListsSavedMapsInTheRememberedFolder)
{
    Start();
    m_chooser.Answer(Path("Hall").c_str());
    ASSERT_TRUE(view->SaveOutputMapFile());
    // The same map under the other extension the dialog has to offer.
    ASSERT_TRUE(CTempFolder::WriteAll(Path("older.Mode_C"), CTempFolder::ReadAll(Path("Hall.pfcc"))));
    m_chooser.Answer("");
    // Nothing is loaded here; the call is made for the dialog request it leaves behind, which the
    // checks below read.
    EXPECT_FALSE(view->LoadOutputMapFile());
    const SFileDialogRequest& asked = m_chooser.requests.back();
    EXPECT_TRUE(asked.open);
    EXPECT_EQ(asked.initialDir + "/", m_folder.Path("").c_str());
    ASSERT_EQ(asked.filters.size(), 1u);
    const std::string patterns = asked.filters[0].second.GetString();
    // Splits the filter at its semicolons and tries each pattern with fnmatch, which returns 0 on
    // a match. With "*.a;*.b" the pieces are 0 to 3 and 4 to 7; after the last one from becomes 8,
    // past the length of 7, and the loop ends.
    const auto listed = [&](const char* name) {
        std::size_t from = 0;
        while (from <= patterns.size()) {
            const std::size_t to = std::min(patterns.find(';', from), patterns.size());
            if (::fnmatch(patterns.substr(from, to - from).c_str(), name, 0) == 0)
                return true;
            from = to + 1;
        }
        return false;
    };
    EXPECT_TRUE(listed("Hall.pfcc"));
    EXPECT_TRUE(listed("older.Mode_C"));
    EXPECT_FALSE(listed("Hall.pfcs"));
    // The other kinds' dialogs list their own extension.
    EXPECT_EQ(g_presetFileFilter, ".pfcs|*.pfcs||");
    EXPECT_EQ(g_allPresetsFileFilter, ".pfca|*.pfca||");
    EXPECT_EQ(g_firmwareFileFilter, ".bin|*.bin||");
}

TEST_F(W740FilesTest, FailedSavesKeepTheOldFileAndBadFilesChangeNothing)
{
    Start();
    m_chooser.Answer(Path("keep.pfcc").c_str());
    ASSERT_TRUE(view->SaveOutputMapFile());
    const std::string kept = CTempFolder::ReadAll(Path("keep.pfcc"));
    // The right signature with its length of 8, but contents cut to five bytes, so the refusal
    // must come from the size and not from the signature.
    ASSERT_TRUE(CTempFolder::WriteAll(Path("bad.pfcc"), std::string("\x08") + "W740_Map" + "short"));
    // The reverse case: contents as large as a preset image behind line A's signature, whose
    // length 18 is the 0x12, so the signature is what gets it refused.
    ASSERT_TRUE(CTempFolder::WriteAll(Path("linea.pfcs"), std::string("\x12") + "KTV-QE305_File_1.0" +
                                                              std::string(sizeof(SPresetImage), '\0')));
    const std::vector<BYTE> before = LivePreset();
    SetRole(6, 21);
    struct {
        const char* chosen;
        std::function<BOOL()> run;
        const char* english;
        const char* chinese;
    } rows[] = {
        {"gone/keep", [&] { return view->SaveOutputMapFile(); }, "Save output map error!", "保存输出配置错误!"},
        {"gone/keep", [&] { return view->SavePresetFile(); }, "Save presets file error!", "保存场景文件错误!"},
        {"bad.pfcc", [&] { return view->LoadOutputMapFile(); }, "Read output map error!", "读输出配置错误!"},
        {"linea.pfcs", [&] { return view->LoadPresetFile(); }, "Read presets file  error!", "读场景文件错误!"},
    };
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        for (const auto& r : rows) {
            // Emptied for each row, so the comparison below demands exactly one box from this row.
            boxes.clear();
            m_chooser.Answer(Path(r.chosen).c_str());
            EXPECT_FALSE(r.run()) << r.chosen;
            EXPECT_EQ(boxes, std::vector<std::string>{chinese ? r.chinese : r.english}) << r.chosen;
            EXPECT_EQ(LivePreset(), before) << r.chosen;
            EXPECT_EQ(Role(6), 21) << r.chosen;
            EXPECT_EQ(QueueCount(), 0) << r.chosen;
        }
    }
    EXPECT_EQ(CTempFolder::ReadAll(Path("keep.pfcc")), kept);
}

// Runs the actions that write settings, checks which keys exist and that no others appeared, then
// stops the editor to see its USB claim released.
TEST_F(W740FilesTest, KeysLiveUnderW740sTwoProgramKeysInItsOwnFile)
{
    EXPECT_EQ(CSettingsStore::GetEditorName(), "W740");
    ds::CSimHidDevice& device = AddUsbDevice();
    device.Processor().Image().SetVersionText("MPK2-WV2.04");
    Start();
    ASSERT_TRUE(PumpUntil([&] { return g_deviceConnected == 1; }, 20000));
    CSettingsStore::SValue claim;
    // A claim is a value named after the device's path, so it can be looked up only once the link
    // has taken the device.
    EXPECT_EQ(CSettingsStore::Default().QueryValue("Software\\W740.exe\\USB", device.Info().path.GetString(), claim),
              CSettingsStore::resultOk);
    m_chooser.Answer(Path("k").c_str());
    ASSERT_TRUE(view->SavePresetFile());
    m_chooser.Answer(Path("k").c_str());
    ASSERT_TRUE(view->SaveOutputMapFile());
    view->SaveCurveLineSetting();
    CSettingsStore& settings = CSettingsStore::Default();
    EXPECT_TRUE(settings.KeyExists("Software\\W740_2.exe\\PC_File"));
    EXPECT_TRUE(settings.KeyExists("Software\\W740_2.exe\\Line_Set"));
    EXPECT_TRUE(settings.KeyExists("Software\\W740_2.exe\\DspMcu"));
    EXPECT_TRUE(settings.KeyExists("Software\\W740.exe\\USB"));
    CString folder;
    ASSERT_TRUE(settings.GetString("Software\\W740_2.exe\\PC_File", "Map_Path", folder));
    EXPECT_EQ(folder + "/", m_folder.Path("").c_str());
    // Nothing else under the software key.
    std::vector<CString> programs, w740Keys, olderKeys;
    settings.EnumSubkeys("Software", programs);
    EXPECT_THAT(programs, ::testing::UnorderedElementsAre(CString("W740_2.exe"), CString("W740.exe")));
    settings.EnumSubkeys("Software\\W740.exe", olderKeys);
    EXPECT_THAT(olderKeys, ::testing::ElementsAre(CString("USB")));
    // The key stays for other running editors' claims; this one's are gone.
    Stop();
    std::vector<CSettingsStore::SValue> claims;
    settings.EnumValues("Software\\W740.exe\\USB", claims);
    EXPECT_TRUE(claims.empty());
}

}  // namespace
}  // namespace w740test
