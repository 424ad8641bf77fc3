// "DSP827"'s listening positions and delays on its form: the delay texts in
// the three units and both languages, the unit choice, the delay edits, the
// held step buttons on the fake clock, the position buttons and names, and
// the mode files (byte-exact, damaged ones refused with nothing changed,
// writes that leave an existing file whole); then, against the simulated
// processor, what of it reaches the device.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "DSP827Fixture.h"
#include "DSP827SimProcessor.h"
#include "lineb/DSP827Doc.h"
#include "lineb/KTV_Data.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DelayDlg.h"
#include "lineb/ui/DSP827View.h"
#include "link/CommLinkState.h"
#include "link/LinkGlobals.h"
#include "model/LinkState.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/UiLanguage.h"
#include "platform/base/SimClock.h"
#include "platform/io/FakeHidBackend.h"
#include "support/BoxCapture.h"
#include "support/PumpUntil.h"
#include "support/ScriptedFileChooser.h"
#include "tools/dspsim/SimHidDevice.h"
#include "tools/dspsim/SimProfile.h"

namespace {

namespace fs = std::filesystem;
using lineb::CDSP827View;
using lineb::g_positionBlock;

// Rows of the block the tests start from: position p, output n holds
// 100 p + 10 n + 1.
int DelaysTestWord(int p, int n)
{
    return 100 * p + 10 * n + 1;
}

void DelaysTestStoreWord(int p, int n, int word)
{
    CModelLock lock;
    g_positionBlock[12 * p + 2 * n] = static_cast<BYTE>(word & 0xFF);
    g_positionBlock[12 * p + 2 * n + 1] = static_cast<BYTE>((word >> 8) & 0xFF);
}

void DelaysTestFillBlock(int current)
{
    for (int p = 0; p < lineb::kPositionCount; ++p)
        for (int n = 0; n < lineb::kOutputCount; ++n)
            DelaysTestStoreWord(p, n, DelaysTestWord(p, n));
    CModelLock lock;
    g_positionBlock[lineb::kCurrentPositionByte] = static_cast<BYTE>(current);
    g_positionBlock[lineb::kLoadedPositionByte] = 0;
}

std::string DelaysTestText(CWnd& w)
{
    CString text;
    w.GetWindowText(text);
    return text.GetString();
}

std::vector<BYTE> DelaysTestBlock()
{
    CModelLock lock;
    return std::vector<BYTE>(g_positionBlock, g_positionBlock + lineb::kPositionBlockSize);
}

std::string DelaysTestReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A mode file as the form writes it: the signature in the archive's string
// form, the position index, its six words.
std::string DelaysTestModeFile(int index, const std::vector<int>& words)
{
    std::string file = "\x0f" "pfac-dsp827-1.0";
    file += static_cast<char>(index);
    for (int word : words) {
        file += static_cast<char>(word & 0xFF);
        file += static_cast<char>((word >> 8) & 0xFF);
    }
    return file;
}

class DSP827DelaysTest : public DSP827Fixture {
protected:
    void SetUp() override
    {
        SetChineseUi(false);
        lineb::g_appliedChineseUi = 0;
        view = StartForm();
        ASSERT_NE(view, nullptr);
        m_startName = DelaysTestText(view->Delays().m_labelPosition);
        m_startLit = view->Delays().m_btnPosition[0].GetState();
        m_folder = fs::temp_directory_path() / ("dsp827-delays-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        DelaysTestFillBlock(0);
        view->SelectListeningPosition(0, FALSE);
    }
    void TearDown() override
    {
        view->Delays().SetDelayUnit(0);
        Stop();
        SetChineseUi(false);
        lineb::g_positionPending = 0;
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_folder);
    }
    std::string Label(int n) { return DelaysTestText(view->Delays().m_labelDelay[n]); }
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
    void Press(CWnd* w)
    {
        ASSERT_NE(w, nullptr);
        CRect rc;
        w->GetClientRect(&rc);
        ui.Click(w, CPoint(6, rc.Height() / 2));
    }

    CDSP827View* view = nullptr;
    CBoxCapture m_boxCapture;
    std::vector<std::string>& boxes = m_boxCapture.texts;
    fs::path m_folder;
    // The position's name and key right after start-up.
    std::string m_startName;
    BOOL m_startLit = FALSE;
};

TEST_F(DSP827DelaysTest, StartUpShowsTheCurrentPosition)
{
    EXPECT_EQ(m_startName, "L&&Front");
    EXPECT_TRUE(m_startLit);
}

TEST_F(DSP827DelaysTest, DelayTextsInEveryUnitAndLanguage)
{
    struct {
        int word;
        const char* en[3];
        const char* cn[3];
    } cases[] = {
        {1, {"0.021MS", "0.28INCH", "0.72CM"}, {"0.021毫秒", "0.28英寸", "0.72厘米"}},
        {48, {"1.000MS", "13.62INCH", "34.60CM"}, {"1.000毫秒", "13.62英寸", "34.60厘米"}},
        {960, {"20.000MS", "272.37INCH", "692.00CM"}, {"20.000毫秒", "272.37英寸", "692.00厘米"}},
        {0, {"0.000MS", "0.00INCH", "0.00CM"}, {"0.000毫秒", "0.00英寸", "0.00厘米"}},
    };
    for (bool chinese : {false, true}) {
        SetChineseUi(chinese);
        for (const auto& c : cases) {
            const char* const* want = chinese ? c.cn : c.en;
            EXPECT_EQ(std::string(lineb::CDelaysPanel::FormatDelayMs(c.word).GetString()), want[0]) << c.word;
            EXPECT_EQ(std::string(lineb::CDelaysPanel::FormatDelayInch(c.word).GetString()), want[1]) << c.word;
            EXPECT_EQ(std::string(lineb::CDelaysPanel::FormatDelayCm(c.word).GetString()), want[2]) << c.word;
            for (int unit = 0; unit < 3; ++unit) {
                lineb::g_delayUnit = unit;
                EXPECT_EQ(std::string(lineb::CDelaysPanel::FormatDelay(c.word).GetString()), want[unit]) << c.word;
            }
        }
    }
    lineb::g_delayUnit = 0;
}

// The unit reaches the edits (re-shown) and the unit buttons' look; the
// labels keep their text until re-shown, and then read the unit as inches
// where the edits show centimetres.
TEST_F(DSP827DelaysTest, TheUnitSetsTheEditsAndButtonsTheLabelsFollowOnRefresh)
{
    EXPECT_TRUE(view->Delays().m_btnDelayUnit[0].GetSelected()) << "set at start-up";
    view->Delays().m_spinDelay[0].SetPos(48);
    const std::string before = Label(0);
    std::vector<std::string> shown;
    for (int unit : {1, 2, 0}) {
        view->Delays().SetDelayUnit(unit);
        EXPECT_EQ(lineb::g_delayUnit, unit);
        for (int u = 0; u < 3; ++u)
            EXPECT_EQ(view->Delays().m_btnDelayUnit[u].GetSelected(), u == unit ? TRUE : FALSE) << unit << u;
        for (auto& edit : view->Delays().m_editDelay)
            EXPECT_EQ(edit.GetKind(), unit);
        shown.push_back(DelaysTestText(view->Delays().m_editDelay[0]));
        EXPECT_EQ(Label(0), before) << unit;
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[0], shown[2]);
    EXPECT_EQ(view->Delays().m_spinDelay[0].GetPos(), 48);

    // The hidden unit buttons choose too; 1 shows the labels in inches.
    Command(2286);
    EXPECT_EQ(lineb::g_delayUnit, 1);
    view->Delays().RefreshDelayTexts();
    for (int n = 0; n < lineb::kOutputCount; ++n)
        EXPECT_EQ(Label(n), lineb::CDelaysPanel::FormatDelayInch(DelaysTestWord(0, n)).GetString());
    // A plain click on the selector itself chooses nothing.
    const CRect r = [&] { CRect c; view->Delays().m_comboDelayUnit.GetClientRect(&c); return c; }();
    ui.Click(&view->Delays().m_comboDelayUnit, r.CenterPoint());
    ui.RunUntilIdle();
    EXPECT_EQ(lineb::g_delayUnit, 1);
    view->Delays().SetDelayUnit(7);
    EXPECT_EQ(lineb::g_delayUnit, 1) << "no such unit";
}

// Edit or spin 2300+n / 2307+n: a new value goes to the current position
// and output n's own delay (its level group marked); the same value marks
// the level group only. With no link the flag is cleared, not set.
TEST_F(DSP827DelaysTest, DelayEditsSetThePositionAndTheOutput)
{
    DelaysTestFillBlock(2);
    view->SelectListeningPosition(0, FALSE);
    ::CKTV_OutData& out = *view->GetDSP827Doc()->GetModel()->GetOutputChannel(3);
    struct {
        UINT id;
        int value;
        bool changes;
    } cases[] = {{2303, 480, true}, {2310, 480, false}, {2310, 960, true}, {2303, 0, true}};
    for (const auto& c : cases) {
        const std::vector<BYTE> before = DelaysTestBlock();
        view->Delays().m_spinDelay[3].SetPos(c.value);
        lineb::g_positionPending = 1;
        out.SetLevelDirty(0);
        lineb::g_deviceConnected = 1;
        Command(c.id);
        lineb::g_deviceConnected = 0;
        EXPECT_EQ(lineb::CPositions().Word(2, 3), c.value) << c.id;
        EXPECT_EQ(lineb::g_positionPending.load(), c.changes ? 0 : 1) << "cleared with no link, untouched if same";
        EXPECT_EQ(out.GetDelay(), c.value);
        EXPECT_NE(out.GetLevelDirty(), 0) << c.id;
        std::vector<BYTE> after = DelaysTestBlock();
        after[24 + 6] = before[24 + 6];
        after[24 + 7] = before[24 + 7];
        EXPECT_EQ(after, before) << "nothing but position 2's word 3";
    }
}

// Holding a step button on the fake clock: 1 a tick for ten ticks, 20 up to
// the twentieth, then 30, stopping at the end exactly; only the label moves.
TEST_F(DSP827DelaysTest, HeldStepButtonsAccelerateAndStopAtTheEnds)
{
    DelaysTestStoreWord(0, 1, 0);
    view->Delays().m_spinDelay[1].SetPos(0);
    ::CKTV_OutData& out = *view->GetDSP827Doc()->GetModel()->GetOutputChannel(1);
    const int outDelay = out.GetDelay();
    const std::string otherLabel = Label(2);
    // The form keeps them hidden; shown here to be pressed.
    view->Delays().m_btnDelayUp[1].ShowWindow(SW_SHOW);
    view->Delays().m_btnDelayDown[1].ShowWindow(SW_SHOW);
    struct {
        CXPButton* button;
        int start;
        std::vector<std::pair<int, int>> ticks;  // (ticks held, word)
    } cases[] = {
        {&view->Delays().m_btnDelayUp[1], 0,
         {{1, 1}, {10, 10}, {11, 30}, {20, 210}, {21, 240}, {44, 930}, {45, 960}, {50, 960}}},
        {&view->Delays().m_btnDelayDown[1], 960, {{1, 959}, {10, 950}, {11, 930}, {20, 750}, {21, 720}, {45, 0}, {48, 0}}},
    };
    for (const auto& c : cases) {
        DelaysTestStoreWord(0, 1, c.start);
        ui.MouseDown(c.button, CPoint(2, 2));
        ui.RunUntilIdle();
        int held = 0;
        for (const auto& [ticks, word] : c.ticks) {
            for (; held < ticks; ++held) {
                ui.Advance(CXPButton::kRepeatMs);
                ui.RunUntilIdle();
            }
            EXPECT_EQ(lineb::CPositions().Word(0, 1), word) << ticks;
            EXPECT_EQ(Label(1), lineb::CDelaysPanel::FormatDelay(word).GetString()) << ticks;
        }
        // At the end a tick marks nothing (with no link a change clears it).
        lineb::g_positionPending = 1;
        ui.Advance(CXPButton::kRepeatMs);
        ui.RunUntilIdle();
        EXPECT_EQ(lineb::g_positionPending.load(), 1);
        ui.MouseUp(c.button, CPoint(2, 2));
        ui.RunUntilIdle();
        EXPECT_EQ(lineb::CPositions().Word(0, 1), c.start == 0 ? 960 : 0) << "the release steps no more";
    }
    EXPECT_EQ(view->Delays().m_spinDelay[1].GetPos(), 0) << "the edit is not changed";
    EXPECT_EQ(out.GetDelay(), outDelay) << "nor the output's own delay";
    EXPECT_EQ(Label(2), otherLabel);

    // A plain click steps once by 1; 1325 from another button does nothing.
    for (auto [button, word] : {std::pair{&view->Delays().m_btnDelayDown[1], 959}, std::pair{&view->Delays().m_btnDelayUp[1], 960}}) {
        DelaysTestStoreWord(0, 1, 960);
        ui.Click(button, CPoint(2, 2));
        ui.RunUntilIdle();
        EXPECT_EQ(lineb::CPositions().Word(0, 1), word);
    }
    const std::vector<BYTE> before = DelaysTestBlock();
    for (WPARAM id : {8909, 8916, 8919, 8926, 2066})
        view->SendMessage(WM_XPBUTTON_REPEAT, id, 5);
    EXPECT_EQ(DelaysTestBlock(), before);
}

// The position buttons: another position becomes current with its delays,
// lit button and name; the current one's button does nothing. Words outside
// the spins' range are held to it without a box.
TEST_F(DSP827DelaysTest, PositionButtonsShowThePositionAndItsName)
{
    const char* en[] = {"L&&Front", "C&&Front", "R&&Front", "C&&Rear"};
    const char* cn[] = {"前左", "前中置", "前右", "后中置"};
    for (bool chinese : {false, true}) {
        SetChineseUi(chinese);
        for (int p : {2, 3, 0, 1}) {
            Command(2066 + p);
            EXPECT_EQ(g_positionBlock[lineb::kCurrentPositionByte], p);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(view->Delays().m_btnPosition[k].GetState(), k == p ? TRUE : FALSE) << p << k;
            for (int n = 0; n < lineb::kOutputCount; ++n) {
                EXPECT_EQ(view->Delays().m_spinDelay[n].GetPos(), DelaysTestWord(p, n));
                EXPECT_EQ(Label(n), lineb::CDelaysPanel::FormatDelay(DelaysTestWord(p, n)).GetString());
            }
            EXPECT_EQ(DelaysTestText(view->Delays().m_labelPosition), chinese ? cn[p] : en[p]);
        }
    }
    SetChineseUi(false);
    // The current one: nothing, not even a re-show.
    view->Delays().m_labelDelay[0].SetText("x");
    Command(2067);
    EXPECT_EQ(Label(0), "x");

    DelaysTestStoreWord(2, 0, -5);
    DelaysTestStoreWord(2, 1, 2000);
    Command(2068);
    EXPECT_EQ(view->Delays().m_spinDelay[0].GetPos(), 0);
    EXPECT_EQ(view->Delays().m_spinDelay[1].GetPos(), 960);
    EXPECT_TRUE(boxes.empty());
    // A current byte beyond the four is read as the last position.
    {
        CModelLock lock;
        g_positionBlock[lineb::kCurrentPositionByte] = 200;
    }
    EXPECT_EQ(lineb::CPositions().Current(), 3);
    view->SelectListeningPosition(0, FALSE);
    EXPECT_EQ(view->Delays().m_spinDelay[2].GetPos(), DelaysTestWord(3, 2));
}

TEST_F(DSP827DelaysTest, ModeFilesSaveAndLoadOnePosition)
{
    CScriptedFileChooser chooser;
    DelaysTestFillBlock(1);
    std::vector<int> row1;
    for (int n = 0; n < lineb::kOutputCount; ++n)
        row1.push_back(DelaysTestWord(1, n));

    // Saved: ".pfbc" added unless the path holds it anywhere.
    struct {
        std::string typed, written;
    } saves[] = {{"front", "front.pfbc"}, {"a.pfbc.bak", "a.pfbc.bak"}, {"b.pfbc", "b.pfbc"}};
    for (const auto& s : saves) {
        chooser.Answer((m_folder / s.typed).c_str());
        Command(2071);
        EXPECT_EQ(DelaysTestReadFile(m_folder / s.written), DelaysTestModeFile(1, row1)) << s.typed;
    }
    ASSERT_EQ(chooser.requests.size(), 3u);
    EXPECT_FALSE(chooser.requests[0].open);
    EXPECT_EQ(std::string(chooser.requests[0].fileName.GetString()), view->m_folder.m_szModeSavePattern.GetString());
    EXPECT_TRUE(boxes.empty());

    // Loaded: position 2 from the file becomes current and is shown.
    const std::vector<int> row2 = {5, 0, 960, 48, 7, 300};
    std::ofstream(m_folder / "two.pfbc", std::ios::binary) << DelaysTestModeFile(2, row2);
    chooser.Answer((m_folder / "two.pfbc").c_str());
    Command(2070);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_positionBlock[lineb::kCurrentPositionByte], 2);
    EXPECT_EQ(g_positionBlock[lineb::kLoadedPositionByte], 2);
    for (int n = 0; n < lineb::kOutputCount; ++n) {
        EXPECT_EQ(lineb::CPositions().Word(2, n), row2[n]);
        EXPECT_EQ(view->Delays().m_spinDelay[n].GetPos(), row2[n]);
    }
    EXPECT_TRUE(view->Delays().m_btnPosition[2].GetState());
    EXPECT_TRUE(chooser.requests.back().open);

    // Refused in both languages: nothing changes.
    std::string cut = DelaysTestModeFile(1, row1);
    cut.pop_back();
    std::string wrong = DelaysTestModeFile(1, row1);
    wrong[3] = 'x';
    const std::string bad[] = {cut, wrong, DelaysTestModeFile(4, row1), DelaysTestModeFile(200, row1), ""};
    for (bool chinese : {false, true}) {
        lineb::g_appliedChineseUi = chinese ? 1 : 0;
        for (const std::string& file : bad) {
            std::ofstream(m_folder / "bad.pfbc", std::ios::binary) << file;
            const std::vector<BYTE> before = DelaysTestBlock();
            boxes.clear();
            chooser.Answer((m_folder / "bad.pfbc").c_str());
            Command(2070);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], chinese ? "读模式文件错误!" : "Read Mode File  Error");
            EXPECT_EQ(DelaysTestBlock(), before);
            EXPECT_TRUE(view->Delays().m_btnPosition[2].GetState());
        }
        // A file that is not there.
        boxes.clear();
        chooser.Answer((m_folder / "none.pfbc").c_str());
        Command(2070);
        EXPECT_EQ(boxes.size(), 1u);
    }
    lineb::g_appliedChineseUi = 0;

    // Cancelled: nothing.
    boxes.clear();
    const std::vector<BYTE> before = DelaysTestBlock();
    chooser.Answer("");
    Command(2070);
    chooser.Answer("");
    Command(2071);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(DelaysTestBlock(), before);
}

// A folder that cannot be written in (read-only, or a file in the path's
// place): the box, a file already there whole, nothing left beside it.
TEST_F(DSP827DelaysTest, AFailedSaveKeepsTheOldFile)
{
    CScriptedFileChooser chooser;
    const fs::path old = m_folder / "old.pfbc";
    std::ofstream(old, std::ios::binary) << "kept";
    std::vector<fs::path> targets = {old / "x.pfbc"};
    // Permissions do not bind the superuser.
    if (::geteuid() != 0)
        targets.push_back(old);
    for (const fs::path& target : targets) {
        fs::permissions(m_folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        for (bool chinese : {false, true}) {
            lineb::g_appliedChineseUi = chinese ? 1 : 0;
            boxes.clear();
            chooser.Answer(target.c_str());
            Command(2071);
            ASSERT_EQ(boxes.size(), 1u) << target;
            EXPECT_EQ(boxes[0], chinese ? "保存模式文件错误!" : "Save Mode File Error!");
        }
        fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(DelaysTestReadFile(old), "kept");
        EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
    }
    lineb::g_appliedChineseUi = 0;
}

// The delay manager from hidden button 2246, in both languages: its place,
// title and edits by unit; the unit key round the three units; a changed
// delay, the positions, Load and Save, Enter in a field; Cancel keeps all.
TEST_F(DSP827DelaysTest, TheDelayManagerWorksOnTheBlockAtOnce)
{
    CScriptedFileChooser chooser;
    ::CKTV_OutData& out = *view->GetDSP827Doc()->GetModel()->GetOutputChannel(2);
    const int outDelay = out.GetDelay();
    for (bool chinese : {false, true}) {
        SetChineseUi(chinese);
        DelaysTestFillBlock(1);
        view->SelectListeningPosition(0, FALSE);
        view->Delays().SetDelayUnit(0);
        std::ofstream(m_folder / "three.pfbc", std::ios::binary) << DelaysTestModeFile(3, {9, 8, 7, 6, 5, 4});
        chooser.Answer((m_folder / "three.pfbc").c_str());
        chooser.Answer((m_folder / "missing.pfbc").c_str());
        chooser.Answer((m_folder / "saved").c_str());
        bool opened = false;
        ui.WhenActive<lineb::CDelayDlg>([&](lineb::CDelayDlg& dlg) {
            opened = true;
            CRect r;
            dlg.GetWindowRect(&r);
            EXPECT_EQ(r.TopLeft(), CPoint(10, 30));
            EXPECT_EQ(DelaysTestText(dlg), chinese ? "延时管理" : "Delay Manager");
            for (int n = 0; n < 6; ++n)
                EXPECT_EQ(dlg.m_spin[n].GetPos(), DelaysTestWord(1, n));
            EXPECT_TRUE(dlg.m_btnPosition[1].GetState());
            dlg.UpdateWindow();
            CUiHarness::SavePng(&dlg, chinese ? SCREENSHOT_DIR "/lineb_delay_manager_cn.png"
                                              : SCREENSHOT_DIR "/lineb_delay_manager_en.png");

            // The unit key: 0, 1, 2 and back; edits in kinds 0, 2, 1; the
            // form's labels re-shown, its edits left in their kind.
            for (int kind : {2, 1, 0}) {
                view->Delays().m_labelDelay[0].SetText("x");
                dlg.SendMessage(WM_COMMAND, lineb::CDelayDlg::kUnitButton, 0);
                EXPECT_EQ(dlg.m_edit[0].GetKind(), kind);
                EXPECT_EQ(lineb::CDelayDlg::EditKindForUnit(lineb::g_delayUnit), kind);
                EXPECT_EQ(Label(0), lineb::CDelaysPanel::FormatDelay(DelaysTestWord(1, 0)).GetString());
                EXPECT_EQ(view->Delays().m_editDelay[0].GetKind(), 0);
            }
            EXPECT_EQ(lineb::g_delayUnit, 0);

            // A changed delay: the block (the flag cleared with no link),
            // not the output's own word.
            lineb::g_positionPending = 1;
            dlg.m_spin[2].SetPos(77);
            dlg.SendMessage(WM_COMMAND, lineb::CDelayDlg::kFirstSpin + 2, 0);
            EXPECT_EQ(lineb::CPositions().Word(1, 2), 77);
            EXPECT_EQ(lineb::g_positionPending.load(), 0);
            EXPECT_EQ(out.GetDelay(), outDelay);

            // Enter applies a typed value and closes nothing.
            dlg.m_edit[4].SetFocus();
            dlg.m_edit[4].SetWindowText("");
            ui.Type(&dlg.m_edit[4], "1.000");
            ui.Key(&dlg.m_edit[4], VK_RETURN);
            ui.RunUntilIdle();
            EXPECT_EQ(lineb::CPositions().Word(1, 4), 48);
            EXPECT_TRUE(dlg.IsWindowVisible());

            // The shown position's key: nothing; another: current and shown.
            const std::vector<BYTE> before = DelaysTestBlock();
            dlg.SendMessage(WM_COMMAND, lineb::CDelayDlg::kFirstPosition + 1, 0);
            EXPECT_EQ(DelaysTestBlock(), before);
            dlg.SendMessage(WM_COMMAND, lineb::CDelayDlg::kFirstPosition + 2, 0);
            EXPECT_EQ(g_positionBlock[lineb::kCurrentPositionByte], 2);
            EXPECT_FALSE(dlg.m_btnPosition[1].GetState());
            EXPECT_TRUE(dlg.m_btnPosition[2].GetState());
            EXPECT_EQ(dlg.m_spin[0].GetPos(), DelaysTestWord(2, 0));
            EXPECT_TRUE(view->Delays().m_btnPosition[2].GetState()) << "the form follows";

            // Load lights the loaded position; a failed one keeps it.
            dlg.SendMessage(WM_COMMAND, lineb::CDelayDlg::kLoadButton, 0);
            EXPECT_TRUE(dlg.m_btnPosition[3].GetState());
            EXPECT_FALSE(dlg.m_btnPosition[2].GetState());
            EXPECT_EQ(dlg.m_spin[5].GetPos(), 4);
            dlg.SendMessage(WM_COMMAND, lineb::CDelayDlg::kLoadButton, 0);
            EXPECT_TRUE(dlg.m_btnPosition[3].GetState());
            // Save writes the current position.
            dlg.SendMessage(WM_COMMAND, lineb::CDelayDlg::kSaveButton, 0);
            EXPECT_EQ(DelaysTestReadFile(m_folder / "saved.pfbc"), DelaysTestModeFile(3, {9, 8, 7, 6, 5, 4}));
            Press(dlg.GetDlgItem(IDCANCEL));
        });
        boxes.clear();
        Command(2246);
        EXPECT_TRUE(opened);
        EXPECT_EQ(boxes.size(), 1u) << "the failed load's box";
        // Cancel kept every change.
        EXPECT_EQ(g_positionBlock[lineb::kCurrentPositionByte], 3);
        EXPECT_EQ(lineb::CPositions().Word(1, 2), 77);
        EXPECT_EQ(lineb::CPositions().Word(1, 4), 48);
    }
    SetChineseUi(false);
}

namespace ds = dspsim;

constexpr const char* kDelaysHidPath = "/dev/hidraw-dsp827-delays";

// The simulated clock goes in before the harness that runs on it.
struct SDelaysSimClock {
    CSimClockScope clock;
};

class DSP827DelaysLinkTest : public SDelaysSimClock, public DSP827Fixture, protected CDsp827SimProcessor {
protected:
    DSP827DelaysLinkTest() : DSP827Fixture(CUiHarness::EClock::kInstalled), CDsp827SimProcessor(kDelaysHidPath) {}

    void SetUp() override
    {
        SetChineseUi(false);
        view = StartForm();
        ASSERT_NE(view, nullptr);
        // The accepted identity reads the processor's live program first.
        ASSERT_NO_FATAL_FAILURE(Connect(*view));
        DelaysTestFillBlock(0);
    }
    void TearDown() override
    {
        StopForm();
        Unplug();
        lineb::g_positionPending = 0;
    }
    // The processor's position block.
    std::vector<BYTE> DeviceBlock() const
    {
        auto lock = m_device.Processor().Lock();
        const auto record = m_device.Processor().Image().Record(lineb::kItemPositions);
        return std::vector<BYTE>(record.begin(), record.end());
    }
    bool DeviceHasBlock() const { return DeviceBlock() == DelaysTestBlock(); }
    bool Logged(BYTE block, BYTE item) const
    {
        for (const auto& r : m_device.Processor().Log())
            if (r.frame.block == block && r.frame.item == item && r.fate == ds::EFrameFate::kAccepted)
                return true;
        return false;
    }
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }

    CDSP827View* view = nullptr;
};

// A typed delay reaches the processor's block and output n's level; typing
// the same again sends the level only. A mode file's position becomes the
// processor's current one with its row.
TEST_F(DSP827DelaysLinkTest, DelaysAndModeFilesReachTheProcessor)
{
    view->Delays().m_spinDelay[4].SetPos(300);
    Command(2304);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return DeviceHasBlock() && Logged(lineb::kBlockOutput, 4); }, 5000));
    EXPECT_EQ(lineb::CPositions().Word(0, 4), 300);

    m_device.Processor().ClearLog();
    Command(2304);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Logged(lineb::kBlockOutput, 4); }, 5000));
    EXPECT_FALSE(Logged(lineb::kBlockSystem, lineb::kItemPositions)) << "the block is unchanged";

    // A held step marks the block too.
    m_device.Processor().ClearLog();
    view->SendMessage(WM_XPBUTTON_REPEAT, 8910 + 5, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return DeviceHasBlock(); }, 5000));
    EXPECT_EQ(DeviceBlock()[2 * 5], DelaysTestWord(0, 5) + 1);

    CScriptedFileChooser chooser;
    const fs::path file = fs::temp_directory_path() / ("dsp827-delays-two-" + std::to_string(::getpid()) + ".pfbc");
    const std::vector<int> row2 = {5, 0, 960, 48, 7, 300};
    std::ofstream(file, std::ios::binary) << DelaysTestModeFile(2, row2);
    chooser.Answer(file.c_str());
    Command(2070);
    fs::remove(file);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return DeviceHasBlock(); }, 5000));
    const std::vector<BYTE> device = DeviceBlock();
    EXPECT_EQ(device[lineb::kCurrentPositionByte], 2);
    for (int n = 0; n < lineb::kOutputCount; ++n)
        EXPECT_EQ(device[24 + 2 * n] | (device[24 + 2 * n + 1] << 8), row2[n]) << n;
}

}  // namespace
