// "DSP827"'s form: the processor's view mode and the work-area notice, the
// language switch over every keyed button, list and text, the command
// buttons' dialogs, the update file kept in the settings, and the program
// files written and read through the file dialogs.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QImage>

#include "DSP827Fixture.h"
#include "lineb/KTV_Data.h"
#include "lineb/LinkMessages.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/CurSYSDlg.h"
#include "lineb/ui/DSP827View.h"
#include "lineb/ui/DataViewDlg.h"
#include "lineb/ui/LinkDlgs.h"
#include "lineb/ui/ProgramDlg.h"
#include "lineb/ui/VersionDlg.h"
#include "model/SharedTexts.h"
#include "model/UiLanguage.h"
#include "platform/base/SettingsStore.h"
#include "resources/Resources.h"
#include "support/BoxCapture.h"
#include "support/LockedFolder.h"
#include "support/ScriptedFileChooser.h"
#include "support/WindowText.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, which then fails the comparison with a program's bytes.
std::string CmdFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes the text from the list box of the drop-down by index, so an entry can be checked without
// being the selected one.
std::string CmdListText(lineb::CComBoxBtn& box, int index)
{
    CString text;
    box.GetDropWnd()->GetListBox()->GetText(index, text);
    return text.GetString();
}

// "" when the key's pixels on its window show the picture from its top-left
// corner (nine in ten of the pixels the two share); else how far they differ.
std::string CmdPictureShown(CWnd& key, UINT id)
{
    QImage picture;
    if (!LoadResourceImage(RT_BITMAP, id, picture))
        return "no picture " + std::to_string(id);
    CRect rc;
    key.GetClientRect(&rc);
    // The key and its picture may differ in size; only the area both cover is compared.
    const int w = std::min(rc.Width(), picture.width()), h = std::min(rc.Height(), picture.height());
    int same = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = picture.pixel(x, y);
            // Both sides are compared as plain red, green and blue; the picture's alpha is left
            // out.
            same += CUiHarness::Pixel(&key, x, y) == RGB(qRed(p), qGreen(p), qBlue(p));
        }
    // Whole numbers keep the nine in ten exact: a shared area of 100 by 30 has 3000 pixels and
    // needs 2700 alike. An area of no size would pass that sum with 0 >= 0, so it is refused
    // first.
    if (w > 0 && h > 0 && same * 10 >= w * h * 9)
        return "";
    return "picture " + std::to_string(id) + ": " + std::to_string(same) + " of " + std::to_string(w * h) +
           " pixels shown";
}

// A folder of its own, removed with what it holds.
struct SCmdFolder {
    SCmdFolder()
    {
        // mkdtemp writes the folder's final name over the X's in base, so base is the path only
        // after the call has succeeded. If it fails, path stays empty.
        std::string base = ::testing::TempDir() + "dsp827-files.XXXXXX";
        if (::mkdtemp(base.data()))
            path = base;
    }
    ~SCmdFolder()
    {
        // The error code overloads are used because a destructor must not throw; a folder that
        // cannot be removed does not fail the test.
        std::error_code ec;
        // Gives the owner access to the folder again first, because entries cannot be removed from
        // a folder without write permission. This covers the top folder only, not folders inside
        // it.
        fs::permissions(path, fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
    }
    const fs::path& Path() const { return path; }
    fs::path path;
};

// Brings up the form in English for each test and captures the message boxes as texts, so a test
// can compare what the user would have been told. The language, the view mode and the connected
// flag are globals that outlive the form, so TearDown sets them back for the next test.
class DSP827CommandsTest : public DSP827Fixture {
protected:
    void SetUp() override
    {
        // Set before the form starts, so that it is built with English texts and pictures.
        SetChineseUi(false);
        view = StartForm();
        ASSERT_NE(view, nullptr);
        // Lets the messages left from starting the form run out, so they do not mix with those a
        // test sends.
        ui.RunUntilIdle();
    }
    void TearDown() override
    {
        // The form is stopped before its globals are reset, so it does not react to the reset.
        Stop();
        SetChineseUi(false);
        lineb::g_appliedChineseUi = 0;
        lineb::g_viewMode = 1;
        lineb::g_deviceConnected = 0;
    }
    lineb::CKTV_Data* Model() { return view->GetDSP827Doc()->GetModel(); }

    lineb::CDSP827View* view = nullptr;
    CBoxCapture m_boxCapture;
    // Another name for the captured texts, not a copy: boxes.clear() empties the capture itself.
    // It has to stay declared after m_boxCapture, as members are initialised in that order.
    std::vector<std::string>& boxes = m_boxCapture.texts;
};

TEST_F(DSP827CommandsTest, ViewModeReportsSetTheTitleForOneAndTwoOnlyAndTheWorkAreaNoticeReappliesTheMode)
{
    CWnd* main = App().m_pMainWnd;
    ASSERT_NE(main, nullptr);
    struct {
        int mode;
        bool titled;
    } cases[] = {{1, true}, {2, true}, {0, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A known text in both places tells "left alone" from "set": modes 0 and 3 must leave
        // "before" standing, although g_viewMode takes their value.
        main->SetWindowText("before");
        view->VersionLabel().SetWindowText("before");
        view->SendMessage(lineb::WM_DEVICE_VIEW_MODE, c.mode, 0);
        EXPECT_EQ(lineb::g_viewMode, c.mode);
        const std::string want = c.titled ? lineb::g_versionText.GetString() : "before";
        EXPECT_EQ(testsupport::Text(main), want);
        EXPECT_EQ(testsupport::Text(view->VersionLabel()), want);
    }

    // Serves as the sign of which mode the model follows: peaking in mode 1, high shelf in mode 2.
    CFilter* filter6 = Model()->GetMusicChannel(0)->GetEq().GetAt(6);
    // Collects two values per output, high-pass before low-pass. With six outputs that makes the
    // 12 values compared below: all 1 in mode 2, all 0 in mode 1.
    auto slopeSets = [&] {
        std::vector<int> sets;
        for (int n = 0; n < lineb::kOutputCount; ++n)
            for (CFilter* f : {Model()->GetOutputChannel(n)->GetHighPass(), Model()->GetOutputChannel(n)->GetLowPass()})
                sets.push_back(f->GetSlopeSet());
        return sets;
    };
    // The report alone does not re-apply the mode; the work-area notice (or
    // a notice without flags) does, other notices do nothing.
    view->SendMessage(lineb::WM_DEVICE_VIEW_MODE, 2, 0);
    // The reported mode is already 2, but the filter still has the kind it had under mode 1.
    EXPECT_EQ(filter6->GetKind(), CFilter::kindPeaking);
    // Any notice other than the work-area one must leave the filters alone, even with a new mode
    // waiting.
    view->SendMessage(WM_SETTINGCHANGE, 42, 0);
    EXPECT_EQ(filter6->GetKind(), CFilter::kindPeaking);
    // This is the work-area notice: now the waiting mode 2 reaches the EQ filter and the crossover
    // slopes.
    view->SendMessage(WM_SETTINGCHANGE, 47, 0);
    EXPECT_EQ(filter6->GetKind(), CFilter::kindHighShelf);
    EXPECT_EQ(slopeSets(), std::vector<int>(12, 1));
    view->SendMessage(lineb::WM_DEVICE_VIEW_MODE, 1, 0);
    // Without flags the notice counts as well, and takes the model back to mode 1.
    view->SendMessage(WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(filter6->GetKind(), CFilter::kindPeaking);
    EXPECT_EQ(slopeSets(), std::vector<int>(12, 0));
    // Notice 1324 is taken and changes nothing.
    EXPECT_EQ(view->SendMessage(lineb::CDSP827View::kIgnoredNotice, 1, 1), 0);
}

TEST_F(DSP827CommandsTest, LanguageSwitchPicturesEveryKeyedButtonRefillsListsKeepingSelectionsAndRelabels)
{
    // On picture, off picture by language.
    struct SKey {
        const char* name;
        lineb::CXPButton* key;
        // Index 0 is the picture with the key's state on, index 1 with it off.
        UINT en[2];
        UINT cn[2];
    };
    // A key listed with the same number twice looks the same in both states, so the check below
    // also proves that its state does not change its picture.
    std::vector<SKey> keys = {
        {"eq mode", &view->EqModeKey(), {3312, 3310}, {3318, 3316}},
        {"eq reset", &view->ResetEqKey(), {3300, 3300}, {3302, 3302}},
        {"bypass all", &view->EqBypassKey(), {8822, 8820}, {8812, 8810}},
        {"delay manager", &view->Delays().m_btnEditDelay, {3350, 3350}, {3352, 3352}},
        {"program", &view->ProgramKey(), {8721, 8721}, {8701, 8701}},
        {"system", &view->SystemKey(), {8722, 8722}, {8702, 8702}},
        {"report", &view->ReportKey(), {8723, 8723}, {8703, 8703}},
        {"about", &view->HelpKey(), {8724, 8724}, {8704, 8704}},
        {"link 1-2", &view->Mixing().m_btnLink[0], {3330, 3331}, {3340, 3341}},
        {"link 3-4", &view->Mixing().m_btnLink[1], {3332, 3333}, {3342, 3343}},
        {"link all", &view->Mixing().m_btnLink[3], {3336, 3337}, {3346, 3347}},
    };
    // Each output has select pictures of its own, numbered on from a base: output 2 shows 325 on
    // and 305 off in English, 425 and 405 in Chinese. The polarity pictures are the same for all
    // outputs. n is a UINT because the braces would refuse a signed variable as narrowing.
    for (UINT n = 0; n < lineb::kOutputCount; ++n) {
        keys.push_back({"output select", &view->Strips().m_btnOutputName[n], {323 + n, 303 + n}, {423 + n, 403 + n}});
        keys.push_back({"polarity", &view->Strips().m_btnPolarity[n], {3320, 3322}, {3324, 3326}});
    }
    // Selections the switch must keep.
    view->Crossover().m_comboHighPassDesign.SetCurSel(2);
    // The four lists get selections that differ from one another, so a switch that resets a list
    // or mixes two of them up is noticed.
    view->Crossover().m_comboHighPassSlope.SetCurSel(7);
    view->Crossover().m_comboLowPassDesign.SetCurSel(1);
    view->Crossover().m_comboLowPassSlope.SetCurSel(3);
    // The unit list is not selected directly: applying the language has to set it from this
    // global, which the check for 2 below relies on.
    lineb::g_delayUnit = 2;
    // The lowest volume is shown as a word, not a number, so this field has to change its text
    // with the language.
    view->Strips().m_editVolume[4].SetValue(0);

    // Each language is tried idle and connected. The rows run one after another on the same form,
    // so each starts from the state the row before left.
    struct {
        bool chinese;
        int connected;
        UINT connectKey;
        const char* program;
        const char* about;
        const char* name;
        const char* design;
        const char* slopeOff;
        const char* unit;
        const char* levelOff;
    } cases[] = {
        {false, 0, 8753, "Program", "About", "Name", "Butter_W", "OFF", "In", "OFF"},
        {false, 1, 8743, "Program", "About", "Name", "Butter_W", "OFF", "In", "OFF"},
        {true, 0, 8751, "程序", "关于", "  组名", "巴特沃斯", "关闭", "英寸", "关闭"},
        {true, 1, 8741, "程序", "关于", "  组名", "巴特沃斯", "关闭", "英寸", "关闭"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chinese ? "cn " : "en ") + (c.connected ? "connected" : "idle"));
        // The connect key's picture follows the read of the processor's data.
        lineb::g_deviceConnected = c.connected;
        // The button toggles, so it is pressed only when the other language is wanted. From the
        // English start that is the third row alone; the other rows apply the same language again,
        // which is what makes the connect key follow the changed flag.
        if (IsChineseUi() != c.chinese)
            view->SendMessage(WM_COMMAND, lineb::CDSP827View::kLanguageButton, 0);
        else
            view->ApplyLanguage();
        EXPECT_EQ(lineb::g_appliedChineseUi.load(), c.chinese ? 1 : 0);
        for (const SKey& k : keys) {
            SCOPED_TRACE(k.name);
            const UINT* want = c.chinese ? k.cn : k.en;
            // Both states are forced to read their pictures, then the key's own state is put back,
            // as the drawn window and the screenshot below should show the form as it really
            // stands.
            const BOOL state = k.key->GetState();
            k.key->SetState(TRUE);
            EXPECT_EQ(k.key->ShownBitmap(), want[0]);
            k.key->SetState(FALSE);
            EXPECT_EQ(k.key->ShownBitmap(), want[1]);
            k.key->SetState(state);
        }
        EXPECT_EQ(view->ConnectKey().ShownBitmap(), c.connectKey);
        EXPECT_EQ(testsupport::Text(view->ProgramKey()), c.program);
        EXPECT_EQ(testsupport::Text(view->HelpKey()), c.about);
        EXPECT_EQ(testsupport::Text(view->PositionNameLabel()), c.name);
        // The lists are emptied and filled with the new language's texts, so each selection has to
        // be put back by index.
        EXPECT_EQ(view->Crossover().m_comboHighPassDesign.GetCurSel(), 2);
        EXPECT_EQ(view->Crossover().m_comboHighPassSlope.GetCurSel(), 7);
        EXPECT_EQ(view->Crossover().m_comboLowPassDesign.GetCurSel(), 1);
        EXPECT_EQ(view->Crossover().m_comboLowPassSlope.GetCurSel(), 3);
        EXPECT_EQ(view->Delays().m_comboDelayUnit.GetCurSel(), 2);
        EXPECT_EQ(CmdListText(view->Crossover().m_comboHighPassDesign, 2), c.design);
        // Entry 7 is the slope list's off entry. It is read from the low-pass list, whose
        // selection is 3, so the text is checked without being selected.
        EXPECT_EQ(CmdListText(view->Crossover().m_comboLowPassSlope, 7), c.slopeOff);
        EXPECT_EQ(CmdListText(view->Delays().m_comboDelayUnit, 2), c.unit);
        EXPECT_EQ(testsupport::Text(view->Strips().m_editVolume[4]), c.levelOff);

        // The form as the user sees it: every control drawn on the window,
        // each key showing its picture in this language.
        ui.RunUntilIdle();
        // The checks above ask the keys which picture they hold; this one looks at the pixels on
        // the window, so a key that was never redrawn fails too.
        EXPECT_EQ(CmdPictureShown(view->ConnectKey(), c.connectKey), "");
        for (const SKey& k : keys) {
            // A hidden key has nothing drawn on the window to compare.
            if (k.key->IsWindowVisible()) {
                // Compares with the picture for the state the key is in now, not with both
                // pictures of the table.
                EXPECT_EQ(CmdPictureShown(*k.key, k.key->ShownBitmap()), "") << k.name;
            }
        }
        // Language and connection are both in the name, so the four rows leave four separate
        // screenshots.
        const std::string shot = std::string(SCREENSHOT_DIR "/lineb_form_language_") + (c.chinese ? "cn" : "en") +
                                 (c.connected ? "_connected.png" : "_idle.png");
        EXPECT_TRUE(CUiHarness::SavePng(App().m_pMainWnd, shot.c_str())) << shot;
    }
    // TearDown does not reset the delay unit, so it is put back here for the tests that follow.
    lineb::g_delayUnit = 0;
}

TEST_F(DSP827CommandsTest, TheHelpDialogsLanguageSwitchRelabelsTheForm)
{
    // Queued before the command, because the dialog it opens holds the call until it is ended. The
    // queued step does the user's part: switch the language inside the dialog, then close it.
    ui.WhenIdle([&] {
        auto* help = dynamic_cast<lineb::CVersionDlg*>(CWnd::GetActiveWindow());
        ASSERT_NE(help, nullptr);
        help->SendMessage(WM_COMMAND, lineb::CVersionDlg::kLanguageButton, 0);
        help->EndDialog(IDCANCEL);
    });
    view->OnHelpCommand();
    EXPECT_TRUE(IsChineseUi());
    // The applied language is the form's own record, apart from the chosen one checked above. Both
    // must change, as the switch was made in the dialog and not on the form.
    EXPECT_EQ(lineb::g_appliedChineseUi.load(), 1);
    EXPECT_EQ(testsupport::Text(view->SystemKey()), "系统");
    EXPECT_EQ(view->HelpKey().ShownBitmap(), 8704u);
}

TEST_F(DSP827CommandsTest, CommandButtonsOpenTheirDialogs)
{
    struct {
        UINT button;
        // Tells the dialog by its class, so a button that opens some other window fails.
        std::function<bool(CWnd*)> isExpected;
    } cases[] = {
        {lineb::CDSP827View::kProgramButton, [](CWnd* w) { return dynamic_cast<lineb::CProgramDlg*>(w) != nullptr; }},
        {lineb::CDSP827View::kSystemButton, [](CWnd* w) { return dynamic_cast<lineb::CCurSYSDlg*>(w) != nullptr; }},
        {lineb::CDSP827View::kReportButton, [](CWnd* w) { return dynamic_cast<lineb::CDataViewDlg*>(w) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        bool opened = false;
        // Has to be queued before the button message, which does not come back while the dialog is
        // open.
        ui.WhenIdle([&] {
            CWnd* active = CWnd::GetActiveWindow();
            opened = active && c.isExpected(active);
            // Whatever dialog came up is ended, expected or not. A wrong one then fails the check
            // on opened instead of keeping the test waiting.
            if (auto* dlg = dynamic_cast<CDialog*>(active))
                dlg->EndDialog(IDCANCEL);
        });
        view->SendMessage(WM_COMMAND, c.button, 0);
        EXPECT_TRUE(opened);
        // Checked after each button: once its dialog has closed, no pointer to a program dialog
        // may remain.
        EXPECT_EQ(lineb::g_programDialog, nullptr);
    }
}

TEST_F(DSP827CommandsTest, UpdateFileSettingsCreatedOnLoadNotOnSaveAndReadWhole)
{
    CSettingsStore& settings = CSettingsStore::Default();
    const char* key = "Software\\DSP827.exe\\DspMcu";
    // Starts without the key, since the test is about who creates it: saving must not, loading
    // must.
    settings.DeleteKey(key, TRUE);
    lineb::g_firmwareFileName = "old.bin";
    lineb::g_firmwareFilePath = "/tmp/old.bin";
    lineb::SaveUpgradeFileSettings();
    EXPECT_FALSE(settings.KeyExists(key));

    // Loading creates the missing key and fills it from the current globals, so "old.bin" and its
    // path are stored although the save before wrote nothing.
    lineb::LoadUpgradeFileSettings();
    ASSERT_TRUE(settings.KeyExists(key));
    CString value;
    ASSERT_TRUE(settings.GetString(key, "Name", value));
    EXPECT_EQ(value, "old.bin");
    ASSERT_TRUE(settings.GetString(key, "Path", value));
    EXPECT_EQ(value, "/tmp/old.bin");

    // A long value comes back whole; a value missing keeps what was there.
    const std::string longPath = "/tmp/" + std::string(300, 'p') + ".bin";
    settings.SetString(key, "Path", longPath.c_str());
    // With Name gone and Path still there, one load shows both rules: Path is replaced, while the
    // file name keeps the value it had.
    settings.DeleteValue(key, "Name");
    lineb::LoadUpgradeFileSettings();
    EXPECT_EQ(lineb::g_firmwareFilePath, longPath.c_str());
    EXPECT_EQ(lineb::g_firmwareFileName, "old.bin");

    // The key exists by now, so the same save that did nothing at the start writes its values.
    lineb::g_firmwareFileName = "new.bin";
    lineb::SaveUpgradeFileSettings();
    ASSERT_TRUE(settings.GetString(key, "Name", value));
    EXPECT_EQ(value, "new.bin");
}

// ---- program files ----

class DSP827FilesTest : public DSP827CommandsTest {
protected:
    void SetUp() override
    {
        DSP827CommandsTest::SetUp();
        // The message boxes choose their language by this flag. The tests below set it directly,
        // which changes the messages without switching the form.
        lineb::g_appliedChineseUi = 0;
    }
    lineb::CDSP827Doc& Doc() { return *view->GetDSP827Doc(); }
    // What the document itself writes for the file kind.
    std::string Reference(bool all)
    {
        // The file kind decides both the ending and which of the document's writers runs. The
        // document is called directly, so the result does not depend on the form's dialogs.
        const fs::path path = folder.Path() / (all ? "ref.pfba" : "ref.pfbs");
        const auto result = all ? Doc().WriteAllPresetsFile(path.c_str()) : Doc().WritePresetFile(path.c_str());
        EXPECT_EQ(result, lineb::CDSP827Doc::fileOk);
        std::string bytes = CmdFileBytes(path);
        // Removed once read, so the folder holds only what the test itself puts there.
        fs::remove(path);
        return bytes;
    }
    // Joins the live program, the stored programs and the position block into one string, so a
    // single comparison shows whether a load changed any of them.
    std::string ImageBytes()
    {
        std::string bytes(reinterpret_cast<const char*>(&lineb::g_liveProgram), sizeof lineb::g_liveProgram);
        bytes.append(reinterpret_cast<const char*>(lineb::g_storedPrograms), sizeof lineb::g_storedPrograms);
        bytes.append(reinterpret_cast<const char*>(lineb::g_positionBlock), sizeof lineb::g_positionBlock);
        return bytes;
    }

    SCmdFolder folder;
    CScriptedFileChooser chooser;
};

TEST_F(DSP827FilesTest, OneProgramSavedUnderTheNameGivenByteExactAndLoadedBack)
{
    struct {
        // The ending is added only to a name that has none: "show" becomes "show.pfbs", while
        // "a.pfbs.bak" and "b.pfbs" are kept as typed.
        const char* typed;
        const char* written;
    } cases[] = {{"show", "show.pfbs"}, {"a.pfbs.bak", "a.pfbs.bak"}, {"b.pfbs", "b.pfbs"}};
    // Changes one byte so that the file must carry this program and not the one the form started
    // with. The reference is taken after it, as it reads the same live program.
    lineb::g_liveProgram.output[2][5] ^= 0x5A;
    const std::string want = Reference(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The answer has to be ready before the command, which asks the chooser for a name while
        // it runs.
        chooser.Answer((folder.Path() / c.typed).c_str());
        EXPECT_TRUE(view->SaveProgramFile());
        EXPECT_EQ(CmdFileBytes(folder.Path() / c.written), want);
    }
    EXPECT_TRUE(boxes.empty());
    // The dialog: the one-program pattern and filter, the save rules.
    ASSERT_FALSE(chooser.requests.empty());
    chooser.Answer("");
    EXPECT_FALSE(view->SaveProgramFile());

    // Loaded back into a changed image: the file's program again.
    const std::string saved = ImageBytes();
    // Changes the byte again after the save, so that only a real load can bring the saved image
    // back. The comparison also covers the stored programs and the positions, which a one-program
    // file must leave alone.
    lineb::g_liveProgram.output[2][5] ^= 0x5A;
    chooser.Answer((folder.Path() / "show.pfbs").c_str());
    EXPECT_TRUE(view->OpenProgramFile());
    EXPECT_EQ(ImageBytes(), saved);
    // Without a link the program is loaded and shown, then the connection
    // failure is told: nothing reaches a processor.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(DSP827FilesTest, DamagedOrForeignFilesAreRefusedWithTheMessageAndNothingChanges)
{
    const fs::path one = folder.Path() / "good.pfbs";
    const fs::path all = folder.Path() / "good.pfba";
    // Good files of both kinds come first; the damaged ones are made from their bytes, so each
    // differs from a valid file in one known way.
    ASSERT_EQ(Doc().WritePresetFile(one.c_str()), lineb::CDSP827Doc::fileOk);
    ASSERT_EQ(Doc().WriteAllPresetsFile(all.c_str()), lineb::CDSP827Doc::fileOk);
    const std::string oneBytes = CmdFileBytes(one), allBytes = CmdFileBytes(all);
    // Writes the file and returns its full path, so the table below can create its files while it
    // is filled. The stream is a temporary and closes at the end of its statement, so the file is
    // complete before it is opened.
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder.Path() / name, std::ios::binary) << bytes;
        return (folder.Path() / name).string();
    };
    std::string foreignOne = oneBytes, foreignAll = allBytes;
    // Flips a single bit in the third byte and leaves the length alone, so the refusal must come
    // from the contents.
    foreignOne[2] ^= 0x20;
    foreignAll[2] ^= 0x20;
    // A folder with the right ending: its name passes, but there is no program to read from it.
    fs::create_directory(folder.Path() / "dir.pfbs");
    struct {
        // Selects the command that opens the path, and with it the message expected. One case
        // gives a sound all-programs file to the one-program command, which must refuse it;
        // another cuts only 7 bytes off the end.
        bool allFile;
        std::string path;
        bool chinese;
        const char* message;
    } cases[] = {
        {false, write("sig.pfbs", foreignOne), false, "error for file!"},
        {false, write("short.pfbs", oneBytes.substr(0, oneBytes.size() / 2)), true, "文件错误!"},
        {false, (folder.Path() / "dir.pfbs").string(), false, "error for file!"},
        {false, write("all-as-one.pfbs", allBytes), false, "error for file!"},
        {true, write("sig.pfba", foreignAll), false, "Read all MusicFile Error"},
        {true, write("short.pfba", allBytes.substr(0, allBytes.size() - 7)), true, "读所有音乐文件错误!"},
        {true, (folder.Path() / "missing.pfba").string(), false, "Read all MusicFile Error"},
    };
    // Changed after the files were written, so the image differs from every one of them. A load
    // that copied some bytes before it gave up would then show in the comparison.
    lineb::g_liveProgram.output[0][0] ^= 0x11;
    const std::string image = ImageBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Leaves only this case's message in the list, which must hold exactly that one.
        boxes.clear();
        lineb::g_appliedChineseUi = c.chinese ? 1 : 0;
        chooser.Answer(c.path.c_str());
        EXPECT_FALSE(c.allFile ? view->OpenAllProgramsFile() : view->OpenProgramFile());
        EXPECT_EQ(boxes, std::vector<std::string>{c.message});
        EXPECT_EQ(ImageBytes(), image);
    }
}

TEST_F(DSP827FilesTest, SavesIntoAFolderThatCannotBeWrittenFailWithTheMessageAndKeepTheOldFile)
{
    const fs::path locked = folder.Path() / "locked";
    fs::create_directory(locked);
    // The old files have to be written before the folder is locked.
    std::ofstream(locked / "old.pfbs", std::ios::binary) << "old program";
    std::ofstream(locked / "old.pfba", std::ios::binary) << "old programs";
    CLockedFolder lock(locked.string());
    // If the folder still takes files, the saves would succeed and the test would prove nothing,
    // so it is skipped and not failed.
    if (!lock.IsLocked())
        GTEST_SKIP() << "no way to lock a folder here";
    struct {
        bool chinese;
        const char* one;
        const char* all;
    } cases[] = {{false, "Save MusicFile Error!", "save all MusicFile Error!"},
                 {true, "保存音乐文件错误!", "保存所有音乐文件错误!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chinese);
        boxes.clear();
        lineb::g_appliedChineseUi = c.chinese ? 1 : 0;
        chooser.Answer((locked / "old.pfbs").c_str());
        EXPECT_FALSE(view->SaveProgramFile());
        // Typed without an ending: the form adds ".pfba", so the save aims at the existing
        // "old.pfba".
        chooser.Answer((locked / "old").c_str());
        // Choosing works even in a locked folder, as it only remembers the path; the failure comes
        // with the write. It must succeed here, or the save would go to a path remembered earlier.
        ASSERT_TRUE(view->ChooseAllProgramsFile());
        EXPECT_FALSE(view->SaveAllProgramsFile());
        EXPECT_EQ(boxes, (std::vector<std::string>{c.one, c.all}));
        EXPECT_EQ(CmdFileBytes(locked / "old.pfbs"), "old program");
        EXPECT_EQ(CmdFileBytes(locked / "old.pfba"), "old programs");
        // Only the two old files may be there: a failed save leaves no partial or temporary file
        // behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 2);
    }
}

TEST_F(DSP827FilesTest, AllProgramsChosenFirstWrittenLaterAndLoadedWithThePositionKeptInRange)
{
    // Cancelled: nothing remembered.
    ::g_allPresetsFilePath = "unchanged";
    // A cancelled choice must keep the path remembered before, which the marker text makes
    // visible.
    chooser.Answer("");
    EXPECT_FALSE(view->ChooseAllProgramsFile());
    EXPECT_EQ(::g_allPresetsFilePath, "unchanged");

    chooser.Answer((folder.Path() / "night").c_str());
    ASSERT_TRUE(view->ChooseAllProgramsFile());
    // The remembered path has the ending added, while the title stays as typed.
    EXPECT_EQ(::g_allPresetsFilePath, (folder.Path() / "night.pfba").c_str());
    EXPECT_EQ(lineb::g_allPresetsFileTitle, "night");
    // Choosing writes nothing; the file appears only with the save below.
    EXPECT_FALSE(fs::exists(folder.Path() / "night.pfba"));
    // One request for the cancelled dialog and one for this choice.
    ASSERT_EQ(chooser.requests.size(), 2u);

    // Alters the fifth stored program and sets a position beyond the range, so the file holds
    // values that the load below must bring back or limit.
    lineb::g_storedPrograms[4].output[1][3] ^= 0x33;
    lineb::g_positionBlock[48] = 5;
    const std::string want = Reference(true);
    // No new answer is given: the save takes the path remembered by the choice above and opens no
    // dialog.
    EXPECT_TRUE(view->SaveAllProgramsFile());
    EXPECT_EQ(CmdFileBytes(folder.Path() / "night.pfba"), want);

    // The same XOR twice gives the first value back, so the image no longer matches the file and
    // the load has to restore both bytes.
    lineb::g_storedPrograms[4].output[1][3] ^= 0x33;
    lineb::g_positionBlock[48] = 0;
    chooser.Answer((folder.Path() / "night.pfba").c_str());
    EXPECT_TRUE(view->OpenAllProgramsFile());
    // The file holds 5, as a save writes the byte unchanged; loading limits it to 3.
    EXPECT_EQ(lineb::g_positionBlock[48], 3);
    // Puts back the one byte the load limited. If the image then writes the same file again,
    // everything else was loaded exactly.
    lineb::g_positionBlock[48] = 5;
    Doc().WriteAllPresetsFile((folder.Path() / "again.pfba").c_str());
    EXPECT_EQ(CmdFileBytes(folder.Path() / "again.pfba"), want);
    // Unlike the load of a single program, this one shows no message, although there is no link
    // here either.
    EXPECT_TRUE(boxes.empty());
    // TearDown leaves the position block alone, so the test puts its byte back itself.
    lineb::g_positionBlock[48] = 0;
}

}  // namespace
