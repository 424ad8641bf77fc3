// "DSP827A2" against the simulated processor on the fake HID device, link
// up: delays that change only on a new value (from the edits and the delay
// manager), the listening position shown again after a program file is
// opened and after live reads, and the System dialog's third source.
#include <filesystem>
#include <string>
#include <vector>

#include "lineb/KTV_Data.h"
#include "lineb/ui/CurSYSDlg.h"
#include "lineb/ui/DelayDlg.h"
#include "link/QueueLockForTests.h"
#include "model/KTV_OutData.h"
#include "model/UiLanguage.h"
#include "support/BoxCapture.h"
#include "support/ScriptedFileChooser.h"
#include "tests/lineb-builds/DSP827A2Fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::PumpUntil;

// The delay word a level-group write of an output carries.
int A2LevelDelay(const dspsim::SFrameRecord& r)
{
    const std::vector<BYTE>& p = r.frame.payload;
    return p.size() > 5 ? static_cast<int16_t>(p[4] | (p[5] << 8)) : -1;
}

class DSP827A2LinkTest : public DSP827A2LinkFixture {
protected:
    void SetUp() override
    {
        SetChineseUi(false);
        DSP827A2LinkFixture::SetUp();
        if (HasFatalFailure())
            return;
        FillDelayBlock(0);
        view->SelectListeningPosition(0, FALSE);
        // The block as the form holds it reaches the processor first.
        {
            CModelLock lock;
            lineb::g_positionPending = 1;
        }
        ASSERT_TRUE(PumpUntil([&] { return lineb::g_positionPending.load() == 0; }, 5000));
        Settle();
        m_device.Processor().ClearLog();
    }
    ::CKTV_OutData& Output(int n) { return *view->GetDSP827Doc()->GetModel()->GetOutputChannel(n); }
    std::vector<dspsim::SFrameRecord> LevelWrites(int n)
    {
        return Writes(lineb::kBlockOutput, static_cast<BYTE>(n), lineb::kOutputLevelGroup);
    }
    std::vector<dspsim::SFrameRecord> BlockWrites() { return Writes(lineb::kBlockSystem, lineb::kItemPositions); }
    // The System dialog on the form's model and queue, modeless.
    bool OpenSystemDialog(lineb::CCurSYSDlg& dlg)
    {
        dlg.m_pDevice = view->GetDSP827Doc()->GetModel();
        dlg.m_pSystemItems = view;
        if (!dlg.Create(lineb::CCurSYSDlg::IDD, nullptr))
            return false;
        ui.RunUntilIdle();
        return true;
    }
    // The processor's word n of position p.
    int DeviceWord(int p, int n) const
    {
        auto lock = m_device.Processor().Lock();
        const auto record = m_device.Processor().Image().Record(lineb::kItemPositions);
        return static_cast<int16_t>(record[12 * p + 2 * n] | (record[12 * p + 2 * n + 1] << 8));
    }
};

// The value a position already holds sends nothing and leaves the output's
// delay word; a new one sets the entry and the output's word and reaches the
// processor as one level-group write with it and the position block.
TEST_F(DSP827A2LinkTest, TypedDelaysChangeOnlyOnANewValue)
{
    const int n = 2;
    const int outputDelay = Output(n).GetDelay();
    ASSERT_NE(outputDelay, 21);
    view->Delays().m_spinDelay[n].SetPos(21);  // what position 0 holds for output 2
    Command(2300 + n);
    Settle();
    EXPECT_TRUE(LevelWrites(n).empty());
    EXPECT_TRUE(BlockWrites().empty());
    EXPECT_EQ(Output(n).GetDelay(), outputDelay);

    view->Delays().m_spinDelay[n].SetPos(500);
    Command(2300 + n);
    EXPECT_EQ(lineb::CPositions().Word(0, n), 500);
    EXPECT_EQ(Output(n).GetDelay(), 500);
    ASSERT_TRUE(PumpUntil([&] { return !LevelWrites(n).empty() && DeviceWord(0, n) == 500; }, 5000));
    Settle();
    const auto writes = LevelWrites(n);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(A2LevelDelay(writes[0]), 500);
    EXPECT_FALSE(BlockWrites().empty());
    for (int other = 0; other < lineb::kOutputCount; ++other)
        EXPECT_TRUE(other == n || LevelWrites(other).empty()) << other;
}

TEST_F(DSP827A2LinkTest, SpunDelaysChangeOnlyOnANewValue)
{
    const int n = 4;
    const int outputDelay = Output(n).GetDelay();
    view->Delays().m_spinDelay[n].SetPos(41);
    Command(2310 + n);
    Settle();
    EXPECT_TRUE(LevelWrites(n).empty());
    EXPECT_EQ(Output(n).GetDelay(), outputDelay);
    view->Delays().m_spinDelay[n].SetPos(42);
    Command(2310 + n);
    EXPECT_EQ(lineb::CPositions().Word(0, n), 42);
    EXPECT_EQ(Output(n).GetDelay(), 42);
}

// The delay manager's change goes through the same routine: the output's
// word follows, and an equal value sends nothing.
TEST_F(DSP827A2LinkTest, TheDelayManagersChangeSetsTheOutputToo)
{
    lineb::CDelayDlg manager(view);
    manager.m_pView = &view->Delays();
    ASSERT_TRUE(manager.Create(lineb::CDelayDlg::IDD, view));
    ui.RunUntilIdle();
    const int n = 1;
    for (const int word : {11, 700}) {
        SCOPED_TRACE(word);
        manager.m_spin[n].SetPos(word);
        manager.SendMessage(WM_COMMAND, lineb::CDelayDlg::kFirstEdit + n);
        EXPECT_EQ(lineb::CPositions().Word(0, n), word);
        Settle();
    }
    EXPECT_EQ(Output(n).GetDelay(), 700);
    ASSERT_TRUE(PumpUntil([&] { return DeviceWord(0, n) == 700; }, 5000));
    const auto writes = LevelWrites(n);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(A2LevelDelay(writes[0]), 700);
    manager.DestroyWindow();
}

// After a program file is opened and after a live read (program 0, and a
// program read from the list) the current position shows again: its
// button, its six delays in the edits and labels, its name. The block is
// changed first by held step buttons, which move the labels only.
TEST_F(DSP827A2LinkTest, ProgramLoadsAndReadsShowThePositionAgain)
{
    CBoxCapture boxCapture;
    const std::vector<std::string>& boxes = boxCapture.texts;
    const fs::path file = fs::temp_directory_path() / ("dsp827a2-program-" + std::to_string(::getpid()) + ".pfas");
    ASSERT_EQ(view->GetDSP827Doc()->WritePresetFile(file.c_str()), lineb::CDSP827Doc::fileOk);
    CScriptedFileChooser chooser;

    const struct {
        const char* how;
        std::function<bool()> load;
    } cases[] = {
        {"program file",
         [&] {
             chooser.Answer(file.c_str());
             return view->OpenProgramFile() == TRUE;
         }},
        {"live program",
         [&] {
             {
                 std::lock_guard lock(SendQueueLockForTests());
                 view->m_pLink->StartCount();
                 view->ReadPresetFromDevice(0);
             }
             return WaitTransferEnd();
         }},
        {"program 3 from the list",
         [&] {
             view->ReadPresetFromDevice(3);
             return WaitTransferEnd();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(WaitTransferEnd());
        for (int n = 0; n < lineb::kOutputCount; ++n)
            view->SendMessage(WM_XPBUTTON_REPEAT, 8910 + n, 0);
        view->Delays().m_labelPosition.SetText("");
        view->Delays().m_btnPosition[0].SetState(FALSE);
        for (int n = 0; n < lineb::kOutputCount; ++n)
            ASSERT_NE(view->Delays().m_spinDelay[n].GetPos(), lineb::CPositions().Word(0, n)) << "edits stale";
        ASSERT_TRUE(c.load());
        ui.RunUntilIdle();
        CString text;
        view->Delays().m_labelPosition.GetWindowText(text);
        EXPECT_EQ(text, "L&&Front");
        EXPECT_TRUE(view->Delays().m_btnPosition[0].GetState());
        for (int n = 0; n < lineb::kOutputCount; ++n) {
            const int word = lineb::CPositions().Word(0, n);
            EXPECT_EQ(view->Delays().m_spinDelay[n].GetPos(), word) << n;
            view->Delays().m_labelDelay[n].GetWindowText(text);
            EXPECT_EQ(text, lineb::CDelaysPanel::FormatDelay(word)) << n;
        }
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    fs::remove(file);
}

// Three sources in both languages; a processor on source 3 shows "Phone";
// choosing it from another source writes item 2 with code 3, once.
TEST_F(DSP827A2LinkTest, TheSystemDialogOffersThePhone)
{
    const struct {
        bool chinese;
        std::vector<std::string> entries;
    } languages[] = {{false, {"AUX", "Hi.Level", "Phone"}}, {true, {"AUX", "高电平", "蓝牙"}}};
    for (const auto& l : languages) {
        SetChineseUi(l.chinese);
        lineb::g_systemRecords.inputSetup[0] = 3;
        lineb::CCurSYSDlg dlg;
        ASSERT_TRUE(OpenSystemDialog(dlg));
        std::vector<std::string> entries;
        for (int i = 0; i < dlg.m_sourceList.GetCount(); ++i) {
            CString entry;
            dlg.m_sourceList.GetLBText(i, entry);
            entries.push_back(entry.GetString());
        }
        EXPECT_EQ(entries, l.entries);
        EXPECT_EQ(dlg.m_sourceList.GetCurSel(), 2);
        dlg.DestroyWindow();
    }
    SetChineseUi(false);

    lineb::g_systemRecords.inputSetup[0] = 1;
    lineb::CCurSYSDlg dlg;
    ASSERT_TRUE(OpenSystemDialog(dlg));
    for (int i = 0; i < 2; ++i) {
        dlg.m_sourceList.SetCurSel(2);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(lineb::CCurSYSDlg::kSourceListId, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(dlg.m_sourceList.GetSafeHwnd()));
        ASSERT_TRUE(PumpUntil([&] { return !Writes(lineb::kBlockSystem, lineb::kItemInputSetup).empty(); }, 5000));
        Settle();
    }
    const auto writes = Writes(lineb::kBlockSystem, lineb::kItemInputSetup);
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_FALSE(writes[0].frame.payload.empty());
    EXPECT_EQ(writes[0].frame.payload[0], 3);
    dlg.DestroyWindow();
}

}  // namespace
