// The whole editor's preset file commands with scripted file dialogs: the
// saved names and bytes, the name a title gives, loads with and without a
// processor on the fake USB device, files that cannot be read, the read of
// all presets into a file, the remembered folders and settings, the shown
// preset name and the exit that saves first.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "link/LinkMessages.h"
#include "link/QueueLockForTests.h"
#include "link/SendDataQueue.h"
#include "model/Conversions.h"
#include "model/KTV_Data.h"
#include "model/ModelLock.h"
#include "model/ModelNotices.h"
#include "model/PresetImage.h"
#include "model/QE305Doc.h"
#include "model/SharedTexts.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/MachinePresetDlgs.h"
#include "pages/OutputDlg.h"
#include "shell/QE305TransferDlg.h"
#include "shell/SaveData_Dlg.h"
#include "support/ScriptedFileChooser.h"
#include "support/TempFolder.h"

namespace {

using namespace editortest;

// Runs the whole editor with its file dialogs answered by m_chooser and its files kept in a
// temporary folder. Each test calls Start() itself, so a test that needs a processor can add the
// fake USB device first and have the start-up find it.
class ViewFilesTest : public EditorTest {
protected:
    ViewFilesTest() { m_prefix = "files-"; }
    void SetUp() override
    {
        EditorTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to write
        // its files without a valid folder.
        ASSERT_TRUE(m_folder.IsValid());
    }
    int QueueCount()
    {
        // The guard lives until the count has been taken for the return, so the queue cannot
        // change halfway through the read.
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        return view->m_link.m_command.GetQueueCount();
    }
    // Gives the name inside the live preset, a field of 16 bytes, as opposed to the name on the
    // key that Shown() reads. The two can differ: the title "Kitchen Party 12" leaves 13
    // characters here and 12 on the key.
    CString LiveName()
    {
        CModelLock lock;
        return FieldToText(g_currentPreset.name, 16);
    }
    CString Shown(CWnd& w)
    {
        CString text;
        w.GetWindowText(text);
        return text;
    }
    std::string Path(const char* name) const { return m_folder.Path(name); }
    // Reads one named value below the editor's own settings key. The call's result is dropped and
    // text starts empty, so nothing from an earlier read can make a comparison pass.
    CString Setting(const char* key, const char* value)
    {
        CString text;
        CSettingsStore::Default().GetString((CString("Software\\DSP QE305.exe\\") + key).GetString(), value, text);
        return text;
    }

    CTempFolder m_folder{"viewfiles"};
    CScriptedFileChooser m_chooser;
};

TEST_F(ViewFilesTest, SavingAddsTheExtensionUnlessItIsThereAndRemembersTheFolder)
{
    Start();
    // The extension test is case-sensitive: "Stage.PFDS" does not count as having one and becomes
    // "Stage.PFDS.pfds", while "x.pfds" is kept as it is. The shown name loses the extensions
    // either way, so the first two rows both show "Stage".
    struct {
        const char* chosen;
        const char* written;
        const char* shown;
    } rows[] = {
        {"Stage.PFDS", "Stage.PFDS.pfds", "Stage"},
        {"Stage", "Stage.pfds", "Stage"},
        {"x.pfds", "x.pfds", "x"},
    };
    for (const auto& r : rows) {
        m_chooser.Answer(Path(r.chosen).c_str());
        ASSERT_TRUE(view->SavePresetFile()) << r.chosen;
        const std::string bytes = CTempFolder::ReadAll(Path(r.written));
        // The signature as an archive string, then the live preset.
        EXPECT_EQ(bytes.size(), 1 + std::strlen("KTV-QE305_File_1.0") + sizeof(SPresetImage)) << r.chosen;
        // Byte 0 is the length of the archive string, here 18, so the signature's text starts at
        // byte 1 and the preset image at byte 19.
        EXPECT_EQ(bytes.substr(1, 18), "KTV-QE305_File_1.0");
        EXPECT_EQ(Shown(view->m_btnPresetName), r.shown);
        // Path("") ends in a slash and the stored folder does not, so the last character is cut
        // off before comparing.
        EXPECT_EQ(Setting("PC_File", "File_Path"), m_folder.Path("").substr(0, m_folder.Path("").size() - 1).c_str());
        // Checked first because back() on an empty vector is undefined.
        ASSERT_FALSE(m_chooser.requests.empty());
        const SFileDialogRequest& asked = m_chooser.requests.back();
        EXPECT_FALSE(asked.open);
        EXPECT_EQ(asked.defaultExt, "pfds");
        // The mask picks out the two flags that must both be set, and leaves the dialog free to
        // carry others.
        EXPECT_EQ(asked.flags & (OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST), OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
    }
    // The whole listing is compared, so a save that also left a stray file, or that wrote over
    // another row's file, would fail here.
    EXPECT_EQ(m_folder.Entries(), (std::vector<std::string>{"Stage.PFDS.pfds", "Stage.pfds", "x.pfds"}));
    // The next dialog starts in that folder.
    m_chooser.Answer("");
    // An empty answer plays a cancelled dialog. The save returns false, but the request has still
    // been recorded, which is what the next line reads.
    EXPECT_FALSE(view->SavePresetFile());
    EXPECT_EQ(m_chooser.requests.back().initialDir + "/", m_folder.Path("").c_str());
}

TEST_F(ViewFilesTest, AFileNotWrittenIsToldAndChangesNoName)
{
    Start();
    // Gives the key a known name first. Had the failed save taken the name of its file, the key
    // would read "After" instead.
    view->SetPresetNameFromTitle("Before");
    // A folder that is not there.
    m_chooser.Answer(Path("gone/After").c_str());
    // Drops whatever was told before, so that the count of one below belongs to this save.
    boxes.clear();
    EXPECT_FALSE(view->SavePresetFile());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Save presets file error!");
    EXPECT_EQ(Shown(view->m_btnPresetName), "Before");
    EXPECT_TRUE(m_folder.Entries().empty());
}

TEST_F(ViewFilesTest, ATitleGivesTheDeviceNameAndTheShownName)
{
    Start();
    // The device name and the shown name are cut separately. Chinese characters are left out of
    // the device name, so "Aa一二三四五六七八" gives "Aa". The shown names come to at most 12 bytes at two
    // bytes for a Chinese character: six of them make 12, and "Aa" with five makes 2 + 10.
    struct {
        const char* title;
        const char* device;
        const char* shown;
        bool selected;
    } rows[] = {
        {"Kitchen Party 12", "Kitchen Party", "Kitchen Part", true},
        {"Hall", "Hall", "Hall", true},
        // Only Chinese: the default name; shown whole characters within 13 bytes.
        {"一二三四五六七八", "Custom", "一二三四五六", true},
        {"Aa一二三四五六七八", "Aa", "Aa一二三四五", true},
        {"", "Custom", "", false},
    };
    for (const auto& r : rows) {
        // Cleared for each row, so that the 1 checked below was set by this call and not left by
        // the row before.
        g_presetNamePending = 0;
        view->SetPresetNameFromTitle(r.title);
        EXPECT_EQ(LiveName(), r.device) << r.title;
        EXPECT_EQ(Shown(view->m_btnPresetName), r.shown) << r.title;
        EXPECT_EQ(Shown(view->m_editName), r.shown) << r.title;
        // The empty title is the one row that leaves the key unselected, although the device name
        // still becomes "Custom".
        EXPECT_EQ(view->m_btnPresetName.GetSelected(), r.selected ? TRUE : FALSE) << r.title;
        EXPECT_EQ(g_presetName, r.shown) << r.title;
        EXPECT_EQ(g_presetNamePending, 1) << r.title;
    }
}

TEST_F(ViewFilesTest, LoadingAPresetUnlinkedChangesImageAndPagesAndQueuesNothing)
{
    Start();
    // A file holding another output gain.
    {
        // The lock is held for this block alone and is released before the save command below runs
        // its dialog.
        CModelLock lock;
        view->GetModel()->GetOutputChannel(0)->SetGain(33);
    }
    m_chooser.Answer(Path("Other").c_str());
    ASSERT_TRUE(view->SavePresetFile());
    {
        CModelLock lock;
        // Moves the live gain from 33 to 50 after the save, so that the 33 found after the load
        // can only have come from the file.
        view->GetModel()->GetOutputChannel(0)->SetGain(50);
    }
    view->m_pageOutput->RefreshAll();
    m_chooser.Answer(Path("Other.pfds").c_str());
    ASSERT_TRUE(view->LoadPresetFile());
    {
        CModelLock lock;
        EXPECT_EQ(view->GetModel()->GetOutputChannel(0)->GetGain(), 33);
    }
    // With no processor connected a load changes the image and sends nothing. Frames left in the
    // queue would otherwise wait there for a later link.
    EXPECT_EQ(QueueCount(), 0);
    EXPECT_EQ(Shown(view->m_btnPresetName), "Other");
    EXPECT_TRUE(m_chooser.requests.back().open);
}

TEST_F(ViewFilesTest, FilesThatCannotBeReadChangeNothingAndAreTold)
{
    Start();
    // A well-formed archive string with the wrong text: length byte 5, then five letters. The 5000
    // bytes after it make the signature, not a lack of data, the reason for refusing the file.
    ASSERT_TRUE(CTempFolder::WriteAll(Path("wrong.pfds"), std::string("\x05") + "WRONG" + std::string(5000, 'x')));
    // The right signature (0x12 is 18, its length) followed by three bytes where a whole preset
    // image is due. The load must find this out before it touches the live preset.
    ASSERT_TRUE(CTempFolder::WriteAll(Path("short.pfds"), std::string("\x12") + "KTV-QE305_File_1.0" + "abc"));
    // A directory with a preset file's name: the path exists, but no bytes can be read from it.
    ASSERT_EQ(::mkdir(Path("folder.pfds").c_str(), 0700), 0);
    ASSERT_TRUE(CTempFolder::WriteAll(Path("wrong.pfda"), std::string("\x05") + "WRONG"));
    view->SetPresetNameFromTitle("Kept");
    // Copies the live preset byte for byte, to be compared after each failed load. It is taken
    // after the name is set, because setting the name changes the preset too.
    std::vector<BYTE> before(reinterpret_cast<BYTE*>(&g_currentPreset),
                             reinterpret_cast<BYTE*>(&g_currentPreset) + sizeof g_currentPreset);
    struct {
        const char* file;
        bool all;
        const char* english;
        const char* chinese;
    } rows[] = {
        {"wrong.pfds", false, "Read presets file  error!", "读场景文件错误!"},
        {"short.pfds", false, "Read presets file  error!", "读场景文件错误!"},
        {"folder.pfds", false, "Read presets file  error!", "读场景文件错误!"},
        {"missing.pfds", false, "Read presets file  error!", "读场景文件错误!"},
        {"wrong.pfda", true, "Read all presets file error!", "读整机场景文件错误!"},
    };
    // Goes through the same files in both languages, since the box's text and its code both depend
    // on the language: -3 with the English text, -2 with the Chinese.
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        for (const auto& r : rows) {
            // Boxes and codes are emptied together for each file, so that index 0 in both belongs
            // to the load just made.
            boxes.clear();
            boxCodes.clear();
            m_chooser.Answer(Path(r.file).c_str());
            EXPECT_FALSE(r.all ? view->LoadAllPresetsFile() : view->LoadPresetFile()) << r.file;
            ASSERT_EQ(boxes.size(), 1u) << r.file;
            EXPECT_EQ(boxes[0], chinese ? r.chinese : r.english) << r.file;
            EXPECT_EQ(boxCodes[0], static_cast<UINT>(chinese ? -2 : -3));
            EXPECT_EQ(std::memcmp(before.data(), &g_currentPreset, before.size()), 0) << r.file;
            EXPECT_EQ(QueueCount(), 0) << r.file;
            EXPECT_EQ(Shown(view->m_btnPresetName), "Kept") << r.file;
        }
    }
    // The language is a global that outlives this test, so it is put back to English.
    g_chineseUi = 0;
}

TEST_F(ViewFilesTest, ALoadedPresetReachesTheProcessor)
{
    // Added before Start(), so that the start-up finds the processor and connects by itself.
    ds::CSimHidDevice& device = AddUsbDevice();
    ds::CSimProcessor& sim = device.Processor();
    Start();
    // Waits until the processor has been read back and the transfer window is gone. A gain set
    // earlier could be overwritten by the blocks still coming in.
    ASSERT_TRUE(PumpUntil(
        [&] { return g_deviceConnected == 1 && g_bulkTransferActive == 0 && !g_pTransferDlg->IsWindowVisible(); },
        20000));
    {
        CModelLock lock;
        view->GetModel()->GetOutputChannel(2)->SetGain(41);
    }
    m_chooser.Answer(Path("Live").c_str());
    ASSERT_TRUE(view->SavePresetFile());
    {
        CModelLock lock;
        // The live gain leaves the saved 41, so output 2 has to change again for the processor to
        // match the file.
        view->GetModel()->GetOutputChannel(2)->SetGain(20);
    }
    // Kept in a variable for the rest of the test, because the preset image below is a pointer
    // into these bytes.
    const std::string file = CTempFolder::ReadAll(Path("Live.pfds"));
    m_chooser.Answer(Path("Live.pfds").c_str());
    ASSERT_TRUE(view->LoadPresetFile());
    // The processor's live blocks become the file's.
    const auto* image = reinterpret_cast<const SPresetImage*>(file.data() + 1 + 18);
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Taken anew at each try and released in between, so that the simulated processor can
            // go on taking in blocks while the test waits.
            auto lock = sim.Lock();
            return std::memcmp(sim.Image().Block(0, kBlockOutput, 2).data(), image->output[2], kOutputBlockSize) == 0 &&
                   std::memcmp(sim.Image().Block(0, kBlockMusic, 5).data(), image->music[5], kMusicBlockSize) == 0;
        },
        30000));
}

// Both ways to read every stored preset (the mode menu's entry and the
// output page's slot panel) ask for the file first. Cancelled, nothing is
// read and no file changes (not even the one chosen last time); chosen, the
// file holds the processor's six presets as they are now. The cancelled
// tries are checked by what reached the processor: each stored block was
// asked for once, by the read that followed them.
TEST_F(ViewFilesTest, ReadingAllPresetsAsksForTheFileFirstFromTheMenuAndTheSlotPanel)
{
    ds::CSimHidDevice& device = AddUsbDevice();
    ds::CSimProcessor& sim = device.Processor();
    Start();
    ASSERT_TRUE(PumpUntil(
        [&] { return g_deviceConnected == 1 && g_bulkTransferActive == 0 && !g_pTransferDlg->IsWindowVisible(); },
        20000));
    ASSERT_TRUE(view->m_pageOutput && view->m_pageOutput->m_hWnd);
    // Stands for a file the user already had. It has the same extension as the files written below
    // and must come through both ways untouched.
    ASSERT_TRUE(CTempFolder::WriteAll(Path("Kept.pfda"), "a file of the user's"));
    // Takes the folder as pairs of name and content, so that one comparison finds a file added,
    // removed or rewritten.
    const auto files = [&] {
        std::vector<std::pair<std::string, std::string>> all;
        for (const std::string& name : m_folder.Entries())
            all.emplace_back(name, CTempFolder::ReadAll(Path(name.c_str())));
        return all;
    };
    const struct {
        const char* way;
        const char* file;
        BYTE gain;  // put into stored preset 3's output 1 first, to tell the reads apart
        std::function<void()> start;
    } ways[] = {
        {"menu", "Menu", 17, [&] { view->SendMessage(WM_COMMAND, 726, 0); }},
        {"slot panel", "Panel", 23, [&] { view->m_pageOutput->SendMessage(CLoadSaveDlg::kSaveFileMessage, 0, 0); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        {
            auto lock = sim.Lock();
            // Written straight into the simulated processor's stored preset, behind the editor's
            // back. A file filled from what the editor read earlier would miss the new gain: 17
            // for the menu, then 23 for the slot panel.
            sim.Image().Block(3, kBlockOutput, 1)[8 * kOutputLevelGroup + kOutputLevelGain] = w.gain;
        }
        // From here the log holds this way's frames alone. The cancelled try comes after this
        // point, so any block it had read would be counted twice below.
        sim.ClearLog();
        // In the second round this includes Menu.pfda, the file chosen last time, so the
        // comparison after cancelling covers that one as well.
        const auto before = files();
        const std::size_t asked = m_chooser.requests.size();
        m_chooser.Answer("");
        w.start();
        ASSERT_EQ(m_chooser.requests.size(), asked + 1);
        EXPECT_FALSE(m_chooser.requests.back().open);
        EXPECT_EQ(m_chooser.requests.back().defaultExt, "pfda");
        EXPECT_EQ(g_bulkTransferActive, 0);
        EXPECT_FALSE(g_pTransferDlg->IsWindowVisible());
        EXPECT_EQ(files(), before);

        const std::string chosen = Path((std::string(w.file) + ".pfda").c_str());
        m_chooser.Answer(Path(w.file).c_str());
        w.start();
        // Already set when the command returns: the read has begun and goes on while the messages
        // are pumped.
        EXPECT_EQ(g_bulkTransferActive, 1);
        // Waits for the file to have content and for the transfer to be over, so that the
        // comparisons below do not start while blocks are still being read.
        ASSERT_TRUE(PumpUntil([&] { return !CTempFolder::ReadAll(chosen).empty() && g_bulkTransferActive == 0; },
                              60000));
        ASSERT_TRUE(PumpUntil([] { return !g_pTransferDlg->IsWindowVisible(); }, 20000));
        auto after = files();
        const auto written = std::find_if(after.begin(), after.end(),
                                          [&](const auto& f) { return f.first == std::string(w.file) + ".pfda"; });
        ASSERT_NE(written, after.end());
        // Copied out before the erase, which makes the iterator written invalid.
        const std::string file = written->second;
        after.erase(written);
        EXPECT_EQ(after, before) << "only the chosen file is written";

        const std::size_t header = 1 + std::strlen("KTV-QE305_ALLFile_1.0");
        // Seven images are due after the header of 1 + 21 bytes. The checks below use the first
        // six, where stored preset p lies at index p - 1.
        ASSERT_GE(file.size(), header + 7 * sizeof(SPresetImage));
        const auto* stored = reinterpret_cast<const SPresetImage*>(file.data() + header);
        // Counts the read requests by preset, block and item. The filter takes presets from 1 up,
        // so reads of the live preset 0 do not count.
        std::map<std::array<int, 3>, int> requests;
        for (const auto& r : sim.Log()) {
            const bool presetBlock = r.frame.block == ds::kBlockMusic || r.frame.block == ds::kBlockOutput;
            if (r.frame.command == ds::kCmdRead && presetBlock && r.frame.preset >= 1)
                ++requests[{r.frame.preset, r.frame.block, r.frame.item}];
        }
        auto lock = sim.Lock();
        // Index 2 is stored preset 3, whose output 1 was given this round's gain.
        EXPECT_EQ(stored[2].output[1][8 * kOutputLevelGroup + kOutputLevelGain], w.gain);
        for (int p = 1; p <= kStoredPresetCount; ++p) {
            for (int c = 0; c < kMusicChannelCount; ++c) {
                EXPECT_EQ(std::memcmp(stored[p - 1].music[c], sim.Image().Block(p, kBlockMusic, c).data(),
                                      kMusicBlockSize),
                          0)
                    << "preset " << p << " music " << c;
                // A key that is missing from the map reads as 0, so a block never asked for fails
                // here just as one asked for twice does. The extra parentheses keep the macro from
                // splitting its arguments at the commas in the braces.
                EXPECT_EQ((requests[{p, ds::kBlockMusic, c}]), 1) << "preset " << p << " music " << c;
            }
            for (int c = 0; c < kOutputChannelCount; ++c) {
                EXPECT_EQ(std::memcmp(stored[p - 1].output[c], sim.Image().Block(p, kBlockOutput, c).data(),
                                      kOutputBlockSize),
                          0)
                    << "preset " << p << " output " << c;
                EXPECT_EQ((requests[{p, ds::kBlockOutput, c}]), 1) << "preset " << p << " output " << c;
            }
        }
    }
    EXPECT_EQ(CTempFolder::ReadAll(Path("Kept.pfda")), "a file of the user's");
}

TEST_F(ViewFilesTest, RememberedFoldersFallBackToTheDocumentsFolder)
{
    Start();
    CSettingsStore& settings = CSettingsStore::Default();
    const char* key = "Software\\DSP QE305.exe\\PC_File";
    // Made at start with the documents folder.
    EXPECT_EQ(Setting("PC_File", "AllFile_Path"), view->m_szMyDocuments);

    // A folder that went: the documents folder, written back.
    settings.SetString(key, "Map_Path", Path("gone").c_str());
    view->LoadFolderSetting(3);
    EXPECT_EQ(view->Folder(3), view->m_szMyDocuments);
    EXPECT_EQ(Setting("PC_File", "Map_Path"), view->m_szMyDocuments);
    // An existing one, 300 bytes long.
    std::string deep = m_folder.Path("d");
    std::vector<std::string> made;
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    // Each turn adds 101 characters, and mkdir makes one level at a time, so every level is made
    // on the way. The result is longer than the 260 characters of the Windows MAX_PATH, so a
    // buffer of that size would cut it short.
    while (deep.size() < 300) {
        deep += "/" + std::string(100, 'd');
        ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
        made.push_back(deep);
    }
    settings.SetString(key, "Map_Path", deep.c_str());
    view->LoadFolderSetting(3);
    EXPECT_EQ(view->Folder(3), deep.c_str());
    // Deepest first, because rmdir removes empty directories only.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        ::rmdir(it->c_str());
    ::rmdir(m_folder.Path("d").c_str());

    // The key deleted while a dialog was open: its confirmation resets all
    // four, the chosen one included.
    settings.DeleteKey(key, TRUE);
    view->Folder(1) = m_folder.Path("").c_str();
    view->SaveFolderSetting(1);
    for (const char* value : {"File_Path", "AllFile_Path", "Map_Path", "Hex"})
        EXPECT_EQ(Setting("PC_File", value), view->m_szMyDocuments) << value;
    EXPECT_EQ(view->Folder(1), view->m_szMyDocuments);

    // The curve-line setting: written when missing, read when there, 0
    // when it cannot be read.
    const char* lineKey = "Software\\DSP QE305.exe\\Line_Set";
    // With the key gone, loading writes the current 1 out and keeps it.
    settings.DeleteKey(lineKey, TRUE);
    g_lineSet = 1;
    view->LoadCurveLineSetting();
    EXPECT_EQ(Setting("Line_Set", "Line_Set"), "1");
    settings.SetString(lineKey, "Line_Set", "0");
    view->LoadCurveLineSetting();
    EXPECT_EQ(g_lineSet, 0);
    // Here the key stays and just its value goes, which is the case that gives 0. The 1 set next
    // makes sure that the 0 is not left over from the load before.
    settings.DeleteValue(lineKey, "Line_Set");
    g_lineSet = 1;
    view->LoadCurveLineSetting();
    EXPECT_EQ(g_lineSet, 0);
    g_lineSet = 1;
    view->SaveCurveLineSetting();
    EXPECT_EQ(Setting("Line_Set", "Line_Set"), "1");
}

TEST_F(ViewFilesTest, TheShownNameAfterReadBacksLoadsAndResets)
{
    Start();
    // "Custom" turns into "自定义" only with the Chinese language and preset 0 together: preset 2 or
    // English leaves it, and another name such as "Hall" is shown as it is. An empty name also
    // leaves the key unselected.
    struct {
        const char* name;
        int preset;
        int chinese;
        const char* shown;
        bool selected;
    } rows[] = {
        {"", 0, 0, "", false},        {"Custom", 0, 1, "自定义", true}, {"Custom", 2, 1, "Custom", true},
        {"Custom", 0, 0, "Custom", true}, {"Hall", 0, 1, "Hall", true},
    };
    for (const auto& r : rows) {
        {
            CModelLock lock;
            TextToField(g_currentPreset.name, 16, r.name);
        }
        g_systemSettings[kSysCurrentPreset] = static_cast<BYTE>(r.preset);
        g_chineseUi = r.chinese;
        view->ShowReadBackPresetName();
        EXPECT_EQ(Shown(view->m_btnPresetName), r.shown) << r.name << r.preset << r.chinese;
        EXPECT_EQ(view->m_btnPresetName.GetSelected(), r.selected ? TRUE : FALSE) << r.name;
    }
    // A loaded file shows "自定义" whatever the preset number.
    {
        CModelLock lock;
        TextToField(g_currentPreset.name, 16, "Custom");
    }
    // The same state as the row {"Custom", 2, 1} above, where a read-back shows "Custom". A loaded
    // file must give the Chinese name here.
    g_systemSettings[kSysCurrentPreset] = 2;
    g_chineseUi = 1;
    g_presetNamePending = 0;
    view->ShowLoadedPresetName();
    EXPECT_EQ(Shown(view->m_btnPresetName), "自定义");
    EXPECT_EQ(g_presetNamePending, 1);

    // The change scan's reset: the default shown, the edit keeps its text.
    view->m_editName.SetWindowText("Mine");
    g_chineseUi = 0;
    g_presetNamePending = 0;
    // SendMessage returns after the view has handled the message, so the results can be checked
    // without pumping.
    view->SendMessage(WM_PRESET_NAME_RESET, 0, 0);
    EXPECT_EQ(Shown(view->m_btnPresetName), "Custom");
    EXPECT_EQ(Shown(view->m_editName), "Mine");
    EXPECT_EQ(g_presetNamePending, 1);
    g_systemSettings[kSysCurrentPreset] = 0;
}

TEST_F(ViewFilesTest, AFileDialogHeldOpenLeavesTheLinkWorkingAndTakesTheClicks)
{
    ds::CSimHidDevice& device = AddUsbDevice();
    ds::CSimProcessor& sim = device.Processor();
    Start();
    ASSERT_TRUE(PumpUntil(
        [&] { return g_deviceConnected == 1 && g_bulkTransferActive == 0 && !g_pTransferDlg->IsWindowVisible(); },
        20000));
    view->ShowPage(2, TRUE);
    ui.RunUntilIdle();
    int clicks = 0;
    CWnd& page = *view->m_pageLevel;
    // Counts the presses that reach the page and returns FALSE, so that the page still handles
    // them. It refers to the local clicks, so it has to be removed before the test ends.
    page.AddMessageFilter(this, [&](UINT message, WPARAM, LPARAM, LRESULT*) {
        clicks += message == WM_LBUTTONDOWN ? 1 : 0;
        return FALSE;
    });
    boxes.clear();
    // The function runs while the scripted dialog is up, inside SavePresetFile below; the file
    // name is answered once it returns.
    m_chooser.AnswerAfter(Path("Held").c_str(), [&] {
        // Status reports still light the level page's lamps.
        {
            // Released before the pumping starts, since the simulated processor needs its image to
            // send the status.
            auto lock = sim.Lock();
            sim.Image().Status()[6] = 3;
        }
        EXPECT_TRUE(PumpUntil([&] { return view->m_pageLevel->LampRow(0).IsLit(2); }, 20000));
        // The editor's windows take no clicks.
        ui.Click(&page, CPoint(2, 2));
        ui.RunUntilIdle();
        EXPECT_EQ(clicks, 0);
        // A processor gone silent is told once, with the dialog still up.
        sim.SetSilent(TRUE);
        EXPECT_TRUE(PumpUntil([&] { return !view->IsLinkRunning(); }, 30000));
        // The condition never holds, so this pumps for the full 5000 ms and gives a second failure
        // box the time to appear.
        PumpUntil([] { return false; }, 5000);
    });
    // The save succeeds although the link was lost while its dialog was open.
    EXPECT_TRUE(view->SavePresetFile());
    ASSERT_EQ(m_chooser.ownerEnabled.size(), 1u);
    EXPECT_FALSE(m_chooser.ownerEnabled[0]);
    EXPECT_EQ(m_chooser.requests[0].owner, Main()->m_hWnd);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), std::string("Connection failure!")), 1);
    EXPECT_FALSE(CTempFolder::ReadAll(Path("Held.pfds")).empty());
    // Closed, the owner takes clicks again.
    EXPECT_TRUE(Main()->IsWindowEnabled());
    ui.Click(&page, CPoint(2, 2));
    ui.RunUntilIdle();
    // The count runs over the whole test: none from the click under the dialog and one from the
    // click after it.
    EXPECT_EQ(clicks, 1);
    page.RemoveMessageFilter(this);
}

TEST_F(ViewFilesTest, ExitSavesFirstAndStaysWhenNothingWasSaved)
{
    Start();
    // YES, then the file dialog cancelled: the editor stays.
    m_chooser.Answer("");
    // Set up before the exit key, because the question runs its own loop inside OnExitButton and
    // has to be answered from there.
    ui.WhenActive<CSaveData_Dlg>([this](CSaveData_Dlg& dlg) { ui.Click(&dlg.m_btnYes, CPoint(3, 3)); });
    view->OnExitButton();
    ui.RunUntilIdle();
    ASSERT_NE(m_app->m_pMainWnd, nullptr);
    EXPECT_TRUE(Main()->IsWindowVisible());

    // YES with a file: written, then the program ends.
    m_chooser.Answer(Path("AtExit").c_str());
    // The answer is set up again for the second question.
    ui.WhenActive<CSaveData_Dlg>([this](CSaveData_Dlg& dlg) { ui.Click(&dlg.m_btnYes, CPoint(3, 3)); });
    view->OnExitButton();
    // From here the editor's windows are gone, so the last check reads the file and leaves view
    // alone.
    ASSERT_TRUE(PumpUntil([&] { return m_app->m_pMainWnd == nullptr; }, 5000));
    EXPECT_FALSE(CTempFolder::ReadAll(Path("AtExit.pfds")).empty());
}

}  // namespace
