// The list of the processor's stored presets, opened from the main view's
// mode menu entries in the whole editor linked to the simulated processor:
// its texts and start state, the name checks of a save-as, the keys that
// leave it open, the delete question; and end to end over the fake USB
// device and loopback TCP, a save-as, deletes and a load reaching (or
// taken from) the processor, and what it does with the link down.
#include <gmock/gmock.h>

#include <QDir>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "grid/GridCtrl.h"
#include "link/SendDataQueue.h"
#include "model/Conversions.h"
#include "model/FrameBuilders.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ModelLock.h"
#include "model/Music_InData.h"
#include "model/PresetImage.h"
#include "pages/InPutDlg.h"
#include "pages/MachinePresetDlgs.h"
#include "shell/ProgramDlg.h"
#include "shell/QE305TransferDlg.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace {

using namespace editortest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Chooses the link a test runs over: the fake USB device or loopback TCP. StartLinked branches on
// it, and the end to end tests take it as their parameter.
enum class ETransport { kUsb, kTcp };

// One message box the editor asked for, as the handler in SetUp records it. The defaulted
// comparison covers all three fields, so an expected box has to match in text, buttons and code.
struct SBox {
    std::string text;
    UINT type;
    int code;
    bool operator==(const SBox&) const = default;
};

// Lets the test framework print a readable box when an expectation on the recorded list fails.
std::ostream& operator<<(std::ostream& os, const SBox& b)
{
    return os << "{\"" << b.text << "\", " << b.type << ", " << b.code << "}";
}

// Zeroes the whole field before copying, so a shorter name leaves no bytes of the one before it;
// some tests compare the full 16 bytes. At most kPresetNameSize - 1 bytes are copied, which keeps
// a closing zero: the fifteen letters of "ABCDEFGHIJKLMNO" just fit. The bytes go in as given,
// without conversion, and the names passed here are plain ASCII.
void SetName(BYTE* field, const char* text)
{
    std::memset(field, 0, kPresetNameSize);
    std::memcpy(field, text, std::min<size_t>(std::strlen(text), kPresetNameSize - 1));
}

// Reads a name field through the editor's own conversion, so the result compares with window and
// grid texts, Chinese ones included.
std::string NameOf(const BYTE* field)
{
    return FieldToText(field, kPresetNameSize).GetString();
}

std::string TextOf(CWnd& w)
{
    CString t;
    w.GetWindowText(t);
    return t.GetString();
}

// Reads a two-byte value with the low byte first: the bytes 0x59 0x01 give 89 + 256 = 345.
int ImageWord(const BYTE* p)
{
    return p[0] | (p[1] << 8);
}

// The reverse of ImageWord: 550 is stored as 0x26 0x02. Only values from 0 to 65535 survive the
// round trip.
void SetImageWord(BYTE* p, int v)
{
    p[0] = static_cast<BYTE>(v & 0xFF);
    p[1] = static_cast<BYTE>(v >> 8);
}

// Byte offset within a block, counted in groups of eight bytes.
constexpr int kMusicBandGainAt = 8 * 1 + kBandGainCode;  // band 1 of a music block
// The same arithmetic for an output block, where the level group takes the place of the band.
constexpr int kOutputGainAt = 8 * kOutputLevelGroup + kOutputLevelGain;
// A music band's gain is stored in the image as its position plus this offset: the load test
// writes 400 + 150 and expects position 150 in the model. The output gain has no such offset; 33
// is written and 33 is read.
constexpr int kGainCodeOffset = 400;

// Runs the whole editor against a simulated processor and drives the modal list by script. A test
// calls StartLinked first, then RunList with steps that post input or read the open list, and
// afterwards compares the editor's globals, the processor's image and log, and the boxes in shown.
class ProgramDlgFixture : public EditorTest {
protected:
    ProgramDlgFixture() { m_prefix = "presetlist-"; }

    // The base fixture is set up first, so the handler saved here is the one in force after it,
    // and this one replaces it for the test.
    void SetUp() override
    {
        EditorTest::SetUp();
        // Records each box and answers at once, so no real box waits for a user. The code arrives
        // unsigned and is turned back into an int, which lets the tables state codes such as -3.
        m_editorHandler = AfxSetMessageBoxHandler([this](const CString& text, UINT type, UINT code) {
            shown.push_back({text.GetString(), type, static_cast<int>(code)});
            return answer;
        });
        // Makes the folder for the screenshots; one that already exists is no error.
        QDir().mkpath(SCREENSHOT_DIR);
    }
    // Undoes SetUp in reverse. The base fixture is torn down while the TCP server still runs, and
    // the server stops after it. The current preset is a global that outlives the fixture, so it
    // is set back to 0 for the next test.
    void TearDown() override
    {
        AfxSetMessageBoxHandler(m_editorHandler);
        EditorTest::TearDown();
        m_server.Stop();
        g_systemSettings[kSysCurrentPreset] = 0;
    }

    // Valid only after StartLinked has chosen a processor; the pointer is null until then.
    ds::CSimProcessor& Sim() { return *m_sim; }

    // The editor started on a processor over the transport, returning once
    // it is in step with it (read back, transfer window gone).
    void StartLinked(ETransport transport)
    {
        // Over USB the processor belongs to the fake device just added; over TCP it is the
        // fixture's own m_tcpSim. Either way m_sim only points at it.
        if (transport == ETransport::kUsb) {
            m_sim = &AddUsbDevice().Processor();
        } else {
            // Port 0 lets the system pick a free port. The port really taken is read back and
            // stored in the settings below, before Start, so that the editor finds the address
            // when it comes up.
            ASSERT_TRUE(m_server.Start(0));
            CSettingsStore::Default().SetString(CQE305View::NetworkKey().GetString(), "Address", "127.0.0.1");
            CSettingsStore::Default().SetNumber(CQE305View::NetworkKey().GetString(), "Port", static_cast<DWORD>(m_server.Port()));
            m_sim = &m_tcpSim;
        }
        // Everything the editor needs to find the processor has to be in place by now.
        Start();
        ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 60000));
        // Makes sure the link came up over the transport asked for: mode 1 is USB, mode 2 the
        // network.
        ASSERT_EQ(g_connectionMode, transport == ETransport::kUsb ? 1 : 2);
        // Drops boxes recorded during the start, so a test sees only what its own actions bring
        // up.
        shown.clear();
    }
    // The editor's stored names (the list shows them as it opens).
    void SetStoredNames(const std::vector<const char*>& names)
    {
        // The names are shared model data, hence the lock. Names beyond the number of stored
        // presets are ignored, and a shorter list leaves the remaining presets as they were.
        CModelLock lock;
        for (size_t p = 0; p < names.size() && p < size_t(kStoredPresetCount); ++p)
            SetName(g_machinePresets[p].name, names[p]);
    }
    // Takes the number shown in the list, which starts at 1, while the array starts at 0.
    std::string StoredName(int preset)
    {
        CModelLock lock;
        return NameOf(g_machinePresets[preset - 1].name);
    }
    std::string LiveName()
    {
        CModelLock lock;
        return NameOf(g_currentPreset.name);
    }
    // The live preset's blocks against the processor's stored preset p;
    // the caller holds both locks.
    void ExpectLiveEqualsProcessorPreset(int p)
    {
        // Compares the raw bytes channel by channel and goes on after a difference, so a failing
        // run names every channel that differs.
        for (int c = 0; c < kMusicChannelCount; ++c)
            EXPECT_EQ(std::memcmp(g_currentPreset.music[c], Sim().Image().Block(p, kBlockMusic, c).data(),
                                  kMusicBlockSize),
                      0)
                << "music " << c;
        for (int c = 0; c < kOutputChannelCount; ++c)
            EXPECT_EQ(std::memcmp(g_currentPreset.output[c], Sim().Image().Block(p, kBlockOutput, c).data(),
                                  kOutputBlockSize),
                      0)
                << "output " << c;
    }
    // Write frames the processor took since its log was cleared.
    int Writes()
    {
        // Counts write commands alone. The link's read requests go into the same log and must not
        // make a test for "nothing written" fail.
        int n = 0;
        for (const auto& r : Sim().Log())
            n += r.frame.command == kFrameCmdWrite ? 1 : 0;
        return n;
    }
    // Copies the field while the lock is held, so the result stays usable afterwards. It is the
    // whole field with its padding, and a comparison therefore also catches bytes left behind the
    // name.
    std::vector<BYTE> SimName(int preset)
    {
        auto lock = Sim().Lock();
        auto n = Sim().Image().Name(preset);
        return std::vector<BYTE>(n.begin(), n.end());
    }

    // The list in a mode, run from the view's menu entry; the steps run
    // (in order) while it is open and idle, the first with the list.
    void RunList(int mode, std::vector<std::function<void(CProgramDlg&)>> steps)
    {
        // Looks the list up when a step runs, not when it is queued: the dialog does not exist yet
        // while the steps are being set up.
        auto list = [] { return dynamic_cast<CProgramDlg*>(g_pProgramDlg); };
        for (auto& step : steps)
            ui.WhenIdle([list, step] {
                // The cast gives null when no list is open, and the assertion then ends just this
                // step with a message instead of using a null pointer.
                CProgramDlg* dlg = list();
                ASSERT_NE(dlg, nullptr) << "the list is not open";
                step(*dlg);
            });
        // The three menu commands are consecutive, so the mode is added to the first: 0 loads, 1
        // saves as, 2 deletes. The list runs modally inside this call, and the queued steps run
        // from its loop. One of them therefore has to close the list, or the call does not return.
        view->SendMessage(WM_COMMAND, MAKEWPARAM(CQE305View::kCmdLoadMachinePreset + mode, 0), 0);
        ui.RunUntilIdle();
        // A stalled script means that a step never got its turn, so the results the steps
        // collected would mean nothing.
        EXPECT_FALSE(ui.Stalled());
        ui.EndScript();
        // The global pointer has to be cleared once the list has closed; the next lookup relies on
        // it.
        EXPECT_EQ(g_pProgramDlg, nullptr);
    }
    // Inside a step: the posted input goes to the list's loop first.
    void ClickOn(CWnd& w)
    {
        // Only posts the click. Its effect shows in the next step, not after this call.
        CRect rc;
        w.GetClientRect(&rc);
        ui.Click(&w, rc.CenterPoint());
    }
    // The centre of a cell of the list's grid, in the grid's client area.
    static CPoint CellCentre(CProgramDlg& dlg, int row, int col)
    {
        CRect rc;
        EXPECT_TRUE(dlg.m_grid.GetCellRect(row, col, &rc));
        return rc.CenterPoint();
    }
    // Inside a step: a double click on a cell.
    void DoubleClickCell(CProgramDlg& dlg, int row, int col)
    {
        // The point is worked out once and used twice, so both clicks land on the same spot and
        // pair up as a double click.
        const CPoint at = CellCentre(dlg, row, col);
        ui.Click(&dlg.m_grid, at);
        ui.Click(&dlg.m_grid, at);
    }
    // Inside a step: the grid's right-button menu on a cell, its entry at
    // position (0 load, 1 save as, 2 delete) chosen with the keys.
    void MenuOnCell(CProgramDlg& dlg, int row, int col, int position)
    {
        // All the input is posted ahead: the right button opens the menu, whose own loop then
        // takes the keys.
        const CPoint at = CellCentre(dlg, row, col);
        ui.MouseDown(&dlg.m_grid, at, WM_RBUTTONDOWN, MK_RBUTTON);
        // The first Down selects entry 0, so an entry needs position + 1 presses: delete, at
        // position 2, takes three.
        for (int i = 0; i <= position; ++i)
            ui.Key(&dlg.m_grid, VK_DOWN);
        ui.Key(&dlg.m_grid, VK_RETURN);
        // Posted last, so the button is released only after the menu has taken its keys.
        ui.MouseUp(&dlg.m_grid, at, WM_RBUTTONUP);
    }
    // Inside a step: the mode's action on row r (focus cell (r, 1)).
    void ActOnRow(CProgramDlg& dlg, int r)
    {
        // The action button works on the row of the focus cell, so the focus has to be set before
        // the click.
        dlg.m_grid.SetFocusCell(r, 1);
        ClickOn(dlg.m_btnAction);
    }
    // Inside a step: the name question, which must be open, answered with
    // text and OK (nullptr: Cancel); what it showed first is kept.
    void AnswerName(const char* text, std::string* showedText = nullptr, bool byEnter = false)
    {
        // The name question opens on top of the list and is the active window while it waits. If
        // the list refused to ask, the cast gives null and the step fails here.
        auto* ask = dynamic_cast<CSaveDlg*>(CWnd::GetActiveWindow());
        ASSERT_NE(ask, nullptr) << "no name question";
        // Read before the new text goes in, as that would overwrite what the question offered.
        if (showedText)
            *showedText = TextOf(ask->m_editName);
        // An empty string is a real answer and clears the field; only nullptr leaves it alone and
        // cancels.
        if (text)
            ask->m_editName.SetWindowText(text);
        // The same two answers by keyboard or by mouse: Enter or Escape in the name field,
        // otherwise a click on OK or Cancel.
        if (byEnter)
            ui.Key(&ask->m_editName, text ? VK_RETURN : VK_ESCAPE);
        else
            ClickOn(*ask->GetDlgItem(text ? IDOK : IDCANCEL));
    }
    // Inside a step: waits, with the list open, until a transfer the list
    // started has ended; then the list may be closed.
    bool WaitForTransferEnd(CProgramDlg& dlg)
    {
        // Ends the script before pumping from inside a step. RunList ends it again once the list
        // has closed.
        ui.EndScript();
        // Needs both conditions, since the list is disabled while a transfer runs and must be
        // enabled again before a test goes on. Gives false if that takes longer than two minutes.
        return PumpUntil([&] { return InStep() && dlg.IsWindowEnabled(); }, 120000);
    }

    // The boxes in the order they came up. Tests with several cases clear it before each one.
    std::vector<SBox> shown;
    // The reply to each box until a test changes it; the delete questions need IDYES or IDNO.
    int answer = IDOK;
    // Not owned; set by StartLinked.
    ds::CSimProcessor* m_sim = nullptr;
    // Must stay declared before m_server, which holds on to it: members are built in this order
    // and destroyed in reverse, so the server goes first.
    ds::CSimProcessor m_tcpSim;
    ds::CSimTcpServerThread m_server{m_tcpSim};

private:
    // The handler found in SetUp, put back in TearDown.
    MessageBoxHandler m_editorHandler;
};

// ------------------------------------------------------------ the list itself

class ProgramDlgTest : public ProgramDlgFixture {};

// Opens the list in each mode in both languages, collects what it shows while it is open and
// closes it with its Quit button. Most of the comparisons are made after it has closed.
TEST_F(ProgramDlgTest, OpensWithTheLanguagesTextsRowOneSelectedAndTheFocusOnItsName)
{
    StartLinked(ETransport::kUsb);
    // Includes a name of the full fifteen letters and an empty one, so both ends of the length
    // range are listed.
    SetStoredNames({"Club", "Hall", "Home", "ABCDEFGHIJKLMNO", "", "Stage"});
    const struct {
        int chinese, mode;
        const char *title, *action, *quit, *number, *name;
    } rows[] = {
        {0, 0, "Load Machine Preset", "Load", "Quit", "No.", "Preset"},
        {0, 1, "Save As Machine Preset", "Save", "Quit", "No.", "Preset"},
        {0, 2, "Delete Machine Preset", "Delete", "Quit", "No.", "Preset"},
        {1, 0, "加载 机器预置场景", "加载", "退出", "序号", "场景名"},
        {1, 1, "另存为 机器预置场景", "保存", "退出", "序号", "场景名"},
        {1, 2, "删除 机器预置场景", "删除", "退出", "序号", "场景名"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.title));
        // Set before the list opens, because the texts are expected in the language in force at
        // that moment.
        g_chineseUi = r.chinese;
        std::string title, action, quit, number, name;
        std::vector<std::string> numbers, names;
        // othersClear starts true and a single selected cell below row 1 clears it; lines starts
        // false and needs one match.
        bool registered = false, rowOneSelected = false, othersClear = true, lines = false;
        CGridCellPos focus;
        COLORREF background = 0;
        RunList(r.mode, {[&](CProgramDlg& dlg) {
            registered = g_pProgramDlg == &dlg;
            title = TextOf(dlg);
            action = TextOf(dlg.m_btnAction);
            quit = TextOf(dlg.m_btnCancel);
            CGridCtrl& g = dlg.m_grid;
            number = g.GetItemText(0, 0).GetString();
            name = g.GetItemText(0, 1).GetString();
            // Row 0 is the heading, so the presets start at row 1.
            for (int row = 1; row < g.GetRowCount(); ++row) {
                numbers.push_back(g.GetItemText(row, 0).GetString());
                names.push_back(g.GetItemText(row, 1).GetString());
                for (int col = 0; col < 2; ++col) {
                    const bool selected = g.GetItemState(row, col) & GRIDCELL_SELECTED;
                    // Cell (1, 1) must be selected and the cells of later rows must not be. The
                    // number cell of row 1 is not judged either way.
                    if (row == 1 && col == 1)
                        rowOneSelected = selected;
                    else if (row > 1 && selected)
                        othersClear = false;
                }
            }
            focus = g.GetFocusCell();
            // The heading and six presets make seven rows.
            EXPECT_EQ(g.GetRowCount(), 7);
            EXPECT_EQ(g.GetColumnCount(), 2);
            EXPECT_EQ(g.GetFixedRowCount(), 1);
            EXPECT_EQ(g.GetFixedColumnCount(), 1);
            EXPECT_EQ(g.GetColumnWidth(1), 262);
            EXPECT_EQ(g.GetItemFormat(3, 1), 0x8025u);
            EXPECT_FALSE(g.IsEditable());
            EXPECT_TRUE(g.GetSingleRow());
            EXPECT_FALSE(g.GetListMode());
            // Paints at once, so that the pixels read below are those of a finished drawing.
            dlg.UpdateWindow();
            // The grid lines are drawn in the list's blue.
            CRect rc;
            g.GetClientRect(&rc);
            // A column of pixels inside the name column, 40 to the right of its left edge. Going
            // down it has to cross the horizontal grid lines.
            const int x = g.GetColumnWidth(0) + 40;
            for (int y = 0; y < rc.Height() && !lines; ++y)
                lines = CUiHarness::Pixel(&g, x, y) == RGB(51, 153, 255);
            // The dialog's own background is the editor's dialog brush.
            CRect client;
            dlg.GetClientRect(&client);
            // Two pixels in from the lower left corner, clear of the grid and the buttons.
            background = CUiHarness::Pixel(&dlg, 2, client.bottom - 2);
            if (r.mode == 0)
                CUiHarness::SavePng(&dlg, r.chinese ? SCREENSHOT_DIR "/preset_list_load_cn.png"
                                                    : SCREENSHOT_DIR "/preset_list_load_en.png");
            ClickOn(dlg.m_btnCancel);
        }});
        EXPECT_TRUE(registered);
        EXPECT_EQ(title, r.title);
        EXPECT_EQ(action, r.action);
        EXPECT_EQ(quit, r.quit);
        EXPECT_EQ(number, r.number);
        EXPECT_EQ(name, r.name);
        EXPECT_THAT(numbers, ElementsAre("1", "2", "3", "4", "5", "6"));
        EXPECT_THAT(names, ElementsAre("Club", "Hall", "Home", "ABCDEFGHIJKLMNO", "", "Stage"));
        EXPECT_TRUE(rowOneSelected);
        EXPECT_TRUE(othersClear);
        EXPECT_EQ(focus, CGridCellPos(1, 1));
        EXPECT_TRUE(lines);
        EXPECT_EQ(background, RGB(0xE3, 0xE4, 0xEE));
    }
    EXPECT_THAT(shown, IsEmpty());
}

// Each case types a name for row 2 and checks the list, the stored name, the live name and the
// processor. A refused or cancelled name must leave all four as they were; an accepted one goes
// into both names and starts a transfer.
TEST_F(ProgramDlgTest, ASaveAsChecksTheNameBeforeAnythingChanges)
{
    StartLinked(ETransport::kUsb);
    const std::string spaces15(15, ' ');
    // The codes follow the language, -3 for English and -2 for Chinese. Thirteen letters already
    // clash with row 4's fifteen, so the duplicate check does not need the full name to match. Row
    // 2's own name is accepted again, so a row does not clash with itself.
    const struct {
        const char* what;
        int chinese;
        const char* before;  // row 2's stored name
        const char* typed;   // nullptr: Cancel
        SBox box;            // empty text: none
        // Normally the stored name, but a name of fifteen spaces is offered as an empty field.
        const char* showed;  // what the name question showed
        bool stored;
    } cases[] = {
        {"cancelled with Escape", 0, "Hall", nullptr, {}, "Hall", false},
        {"empty", 0, "Hall", "", {"The machine preset name can not be empty!", MB_OK, -3}, "Hall", false},
        {"empty, Chinese", 1, "Hall", "", {"机器预置场景名不能为空!", MB_OK, -2}, "Hall", false},
        {"all spaces", 0, "Hall", "  ", {"The machine preset name can not be all spaces!", MB_OK, -3}, "Hall", false},
        {"all spaces, Chinese", 1, "Hall", "  ", {"机器预置场景名不能全为空格!", MB_OK, -2}, "Hall", false},
        {"row 4's first 13 bytes", 0, "Hall", "ABCDEFGHIJKLM",
         {"Have been the same machine preset name!", MB_OK, -3}, "Hall", false},
        {"row 4's, Chinese", 1, "Hall", "ABCDEFGHIJKLM", {"已有相同的机器预置场景名!", MB_OK, -2}, "Hall", false},
        {"no form in the processor's characters", 0, "Hall", "Hall\xF0\x9F\x98\x80",
         {"Char len error!", MB_OK, -3}, "Hall", false},
        {"its own name", 0, "Hall", "Hall", {}, "Hall", true},
        // By the grid's menu on the row's number: the name still goes
        // into the name column.
        {"over fifteen spaces, by the menu", 0, spaces15.c_str(), "Lobby", {}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set afresh for each case, since an accepted name changes row 2.
        SetStoredNames({"Club", c.before, "Home", "ABCDEFGHIJKLMNO", "", "Stage"});
        {
            CModelLock lock;
            // A name no case types, so any change to the live preset's name shows.
            SetName(g_currentPreset.name, "Live");
        }
        g_chineseUi = c.chinese;
        shown.clear();
        // The count of writes at the end must cover this case alone.
        Sim().ClearLog();
        std::string showed, listed, number;
        // The case's description decides the route: only one containing "menu" goes through the
        // grid's menu. Rewording a description can therefore change what the case does.
        const bool byMenu = std::strstr(c.what, "menu") != nullptr;
        RunList(CProgramDlg::kModeSaveAs, {
                                              [&](CProgramDlg& dlg) {
                                                  // Entry 1 of the menu is save as; column 0 is the
                                                  // row's number.
                                                  if (byMenu)
                                                      MenuOnCell(dlg, 2, 0, 1);
                                                  else
                                                      ActOnRow(dlg, 2);
                                              },
                                              [&](CProgramDlg&) { AnswerName(c.typed, &showed, !c.typed); },
                                              [&](CProgramDlg& dlg) {
                                                  listed = dlg.m_grid.GetItemText(2, 1).GetString();
                                                  number = dlg.m_grid.GetItemText(2, 0).GetString();
                                                  // An accepted name starts a transfer, which has to
                                                  // end before the list is closed.
                                                  if (c.stored) {
                                                      EXPECT_TRUE(WaitForTransferEnd(dlg));
                                                  }
                                                  dlg.EndDialog(IDCANCEL);
                                              },
                                          });
        EXPECT_EQ(showed, c.showed);
        if (c.box.text.empty()) {
            EXPECT_THAT(shown, IsEmpty());
        } else {
            EXPECT_THAT(shown, ElementsAre(c.box));
        }
        // The typed text is used only for accepted cases; for a cancelled one it is null and must
        // not become a string.
        const std::string now = c.stored ? c.typed : "Hall";
        EXPECT_EQ(StoredName(2), now);
        EXPECT_EQ(listed, now);
        // Guards the menu case, where the click was on the number and the name must not land
        // there.
        EXPECT_EQ(number, "2");
        EXPECT_EQ(LiveName(), c.stored ? c.typed : "Live");
        EXPECT_EQ(StoredName(4), "ABCDEFGHIJKLMNO");
        if (!c.stored) {
            EXPECT_EQ(g_bulkTransferActive, 0);
            // Waits for the queue to drain first. A write still waiting there would not be in the
            // log yet, and the check below would pass too early.
            ASSERT_TRUE(PumpUntil([&] { return QueueCount() == 0; }, 10000));
            EXPECT_EQ(Writes(), 0) << "nothing written to the processor";
        }
    }
    g_chineseUi = 0;
}

// Enter, Escape and double clicks on the heading must neither close the list nor start a load.
// Delete must ask in load mode too, and with the answer No nothing may change.
TEST_F(ProgramDlgTest, EnterEscapeAndTheHeaderLeaveItOpenTheDeleteKeyAsksEvenInLoadMode)
{
    StartLinked(ETransport::kUsb);
    SetStoredNames({"Club", "Hall", "Home", "Room", "Bar", "Stage"});
    Sim().ClearLog();
    bool openAfterEnter = false, openAfterEscape = false;
    std::string listed;
    // Refuses the delete question that comes at the end.
    answer = IDNO;
    // Each key is posted in one step and its effect read in the next, because the list handles it
    // only after the step has returned.
    RunList(CProgramDlg::kModeLoad,
            {
                [&](CProgramDlg& dlg) {
                    dlg.m_grid.SetFocus();
                    ui.Key(&dlg.m_grid, VK_RETURN);
                },
                [&](CProgramDlg& dlg) {
                    openAfterEnter = dlg.IsWindowVisible() && g_pProgramDlg == &dlg;
                    dlg.m_grid.SetFocus();
                    ui.Key(&dlg.m_grid, VK_ESCAPE);
                },
                [&](CProgramDlg& dlg) {
                    openAfterEscape = dlg.IsWindowVisible() && g_pProgramDlg == &dlg;
                    // Double clicks on the heading row, and the notice as a
                    // grid would send it for one.
                    DoubleClickCell(dlg, 0, 1);
                    DoubleClickCell(dlg, 0, 0);
                    // Sent straight to the parent with row 0, so the list's own handling is tested
                    // even if the grid sends no notice for its heading.
                    dlg.m_grid.SendNotifyToParent(0, 1, GRIDN_DBLCLK);
                },
                [&](CProgramDlg& dlg) {
                    // No transfer running, the list enabled and no box shown: together they prove
                    // that the heading started nothing.
                    EXPECT_EQ(g_bulkTransferActive, 0);
                    EXPECT_TRUE(dlg.IsWindowEnabled());
                    EXPECT_THAT(shown, IsEmpty());
                    dlg.m_grid.SetFocusCell(6, 1);
                    dlg.m_grid.SetFocus();
                    ui.Key(&dlg.m_grid, VK_DELETE);
                },
                [&](CProgramDlg& dlg) {
                    // The question has been answered No by now, so the row must still carry its
                    // name.
                    listed = dlg.m_grid.GetItemText(6, 1).GetString();
                    dlg.EndDialog(IDCANCEL);
                },
            });
    EXPECT_TRUE(openAfterEnter);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_THAT(shown, ElementsAre(SBox{"Are you delete No.6 preset?", MB_YESNO, -3}));
    EXPECT_EQ(listed, "Stage");
    EXPECT_EQ(StoredName(6), "Stage");
    ASSERT_TRUE(PumpUntil([&] { return QueueCount() == 0; }, 10000));
    EXPECT_EQ(Writes(), 0) << "nothing written to the processor";

    // The question in Chinese.
    g_chineseUi = 1;
    // Forgets the English question, so that only the Chinese one is compared.
    shown.clear();
    RunList(CProgramDlg::kModeLoad, {
                                        [&](CProgramDlg& dlg) {
                                            dlg.m_grid.SetFocusCell(3, 1);
                                            dlg.m_grid.SetFocus();
                                            ui.Key(&dlg.m_grid, VK_DELETE);
                                        },
                                        [&](CProgramDlg& dlg) { dlg.EndDialog(IDCANCEL); },
                                    });
    EXPECT_THAT(shown, ElementsAre(SBox{"是否删除第3组场景?", MB_YESNO, -2}));
    EXPECT_EQ(StoredName(3), "Home");
    g_chineseUi = 0;
}

// The mode menu's three device entries each open the list once, in their
// mode.
TEST_F(ProgramDlgTest, TheModeMenusEntriesOpenTheListOnceInTheirMode)
{
    StartLinked(ETransport::kUsb);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        int opened = 0, seenMode = -1;
        // Runs while the menu is open and posts the keys that choose the entry; mode + 1 presses
        // of Down reach it, as the first one selects entry 0.
        ui.WhenIdle([&] {
            CWnd* menu = CWnd::GetFocus() ? CWnd::GetFocus() : view;
            for (int i = 0; i <= mode; ++i)
                ui.Key(menu, VK_DOWN);
            ui.Key(menu, VK_RETURN);
        });
        // Runs once the chosen entry has opened the list. Without a list the assertion ends the
        // step, and opened stays 0.
        ui.WhenIdle([&] {
            auto* dlg = dynamic_cast<CProgramDlg*>(g_pProgramDlg);
            ASSERT_NE(dlg, nullptr);
            ++opened;
            seenMode = dlg->m_nMode;
            dlg->EndDialog(IDCANCEL);
        });
        // Both steps must be queued before this call, since the menu and the list run their own
        // loops within it or the pumping after it.
        view->OnModeMenuButton();
        ui.RunUntilIdle();
        EXPECT_FALSE(ui.Stalled());
        ui.EndScript();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(seenMode, mode);
        EXPECT_EQ(g_pProgramDlg, nullptr);
    }
    EXPECT_THAT(shown, IsEmpty());
}

// With the link down: loads and deletes change nothing and nothing is
// queued; a save-as renames the stored preset here and says that the
// connection failed, in the words of the link mode still set (none for none).
TEST_F(ProgramDlgTest, UnlinkedNothingGoesOutAndASaveAsOnlyRenamesHere)
{
    // The link is brought up first and then stopped, so the editor is in the state a lost
    // connection leaves, not that of one never made.
    StartLinked(ETransport::kUsb);
    view->m_link.StopLink();
    ASSERT_FALSE(view->IsLinkRunning());
    // The worker queues its next poll a cycle before it writes it, so a stop
    // can leave one frame behind (the next start empties the queue). Drop it:
    // what counts here is that nothing more is queued.
    {
        // The queue is shared with the link's worker, so it is emptied under its lock.
        std::lock_guard<CCriticalSection> lock(SendQueueLockForTests());
        view->m_link.m_command.ClearQueue();
    }
    ASSERT_EQ(g_deviceConnected, 0);
    SetStoredNames({"Club", "Hall", "Home", "Room", "Bar", "Stage"});
    {
        CModelLock lock;
        SetName(g_currentPreset.name, "Live");
    }
    shown.clear();

    // Tries both ways to load, the button and a double click. Neither may disable the list or
    // touch the live name.
    RunList(CProgramDlg::kModeLoad, {
                                        [&](CProgramDlg& dlg) { ActOnRow(dlg, 4); },
                                        [&](CProgramDlg& dlg) { DoubleClickCell(dlg, 4, 1); },
                                        [&](CProgramDlg& dlg) {
                                            EXPECT_TRUE(dlg.IsWindowEnabled());
                                            dlg.EndDialog(IDCANCEL);
                                        },
                                    });
    EXPECT_EQ(LiveName(), "Live");
    EXPECT_THAT(shown, IsEmpty());

    // Confirms the delete, so it is the missing link and not the answer that keeps the name.
    answer = IDYES;
    RunList(CProgramDlg::kModeDelete, {
                                          [&](CProgramDlg& dlg) { ActOnRow(dlg, 5); },
                                          [&](CProgramDlg& dlg) {
                                              EXPECT_EQ(dlg.m_grid.GetItemText(5, 1), "Bar");
                                              dlg.EndDialog(IDCANCEL);
                                          },
                                      });
    // The question is asked even with the link down.
    EXPECT_THAT(shown, ElementsAre(SBox{"Are you delete No.5 preset?", MB_YESNO, -3}));
    EXPECT_EQ(StoredName(5), "Bar");
    EXPECT_EQ(QueueCount(), 0);

    // With mode 0 the rename is silent; modes 1 and 2 each bring one failure box. A different name
    // per case shows that each save really took effect.
    const struct {
        int mode;
        const char* typed;
        std::vector<SBox> boxes;
    } saves[] = {
        {0, "Solo", {}},
        {1, "Duo", {{"Connection failure!", MB_OK, 2000}}},  // the name taken with Enter
        {2, "Trio", {{"Connection failure!", MB_OK, 2000}}},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.mode);
        shown.clear();
        // Sets only the mode; the link itself stays down. It is put back to 0 as soon as the list
        // has closed.
        g_connectionMode = s.mode;
        std::string listed;
        RunList(CProgramDlg::kModeSaveAs, {
                                              [&](CProgramDlg& dlg) { ActOnRow(dlg, 3); },
                                              [&](CProgramDlg&) { AnswerName(s.typed, nullptr, s.mode == 1); },
                                              [&](CProgramDlg& dlg) {
                                                  listed = dlg.m_grid.GetItemText(3, 1).GetString();
                                                  dlg.EndDialog(IDCANCEL);
                                              },
                                          });
        g_connectionMode = 0;
        EXPECT_EQ(shown, s.boxes);
        EXPECT_EQ(StoredName(3), s.typed);
        EXPECT_EQ(listed, s.typed);
        EXPECT_EQ(LiveName(), s.typed);
        // The main view's button has to follow the live name, not just the model.
        EXPECT_EQ(TextOf(view->m_btnPresetName), s.typed);
        EXPECT_EQ(QueueCount(), 0);
        EXPECT_EQ(g_bulkTransferActive, 0);
    }
}

// ------------------------------------------------------------ end to end

class ProgramDlgLinkTest : public ProgramDlgFixture, public ::testing::WithParamInterface<ETransport> {};

// Changes one gain in the live preset, saves it into row 2 and checks that the processor's preset
// 2 then holds the live blocks, the new name and the current mark.
TEST_P(ProgramDlgLinkTest, ASaveAsIntoRowTwoStoresTheLivePresetUnderTheNewName)
{
    StartLinked(GetParam());
    {
        CModelLock lock;
        // A value to look for in the processor's image at the end.
        view->GetModel()->GetOutputChannel(1)->SetGain(345);
        view->GetModel()->ClearDirtyFlags(0);  // only the save-as takes it there
    }
    std::string listed;
    RunList(CProgramDlg::kModeSaveAs, {
                                          [&](CProgramDlg& dlg) { ActOnRow(dlg, 2); },
                                          [&](CProgramDlg&) { AnswerName("Lobby"); },
                                          [&](CProgramDlg& dlg) {
                                              listed = dlg.m_grid.GetItemText(2, 1).GetString();
                                              EXPECT_TRUE(WaitForTransferEnd(dlg));
                                              dlg.EndDialog(IDCANCEL);
                                          },
                                      });
    EXPECT_EQ(listed, "Lobby");
    EXPECT_EQ(LiveName(), "Lobby");
    EXPECT_EQ(TextOf(view->m_btnPresetName), "Lobby");
    // The end of the transfer the list waited for is not enough here; the whole editor must be in
    // step before the two sides are compared.
    ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 60000));
    // The expected field with its zero padding, since SimName returns the whole field.
    std::vector<BYTE> lobby(kPresetNameSize, 0);
    std::memcpy(lobby.data(), "Lobby", 5);
    EXPECT_EQ(SimName(2), lobby);
    // The comparison needs both sides held still. The processor's lock is taken before the
    // model's, here and in the load test; keep that order wherever both are held.
    auto lock = Sim().Lock();
    CModelLock modelLock;
    ExpectLiveEqualsProcessorPreset(2);
    EXPECT_EQ(ImageWord(Sim().Image().Block(2, kBlockOutput, 1).data() + kOutputGainAt), 345);
    // Saving into a row also makes it the processor's current preset.
    EXPECT_EQ(Sim().Image().CurrentPreset(), 2);
    EXPECT_THAT(shown, IsEmpty());
}

// Deletes the current preset 3 and then preset 5, which is not current. Both lose their names and
// keep their parameters; only the first also resets the current preset to 0.
TEST_P(ProgramDlgLinkTest, DeletingClearsOnlyTheNameAndTheCurrentPresetGoesWithItsOwn)
{
    StartLinked(GetParam());
    const struct {
        int row;
        bool current;
    } cases[] = {{3, true}, {5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        {
            // Both sides start each case with the same names and the same current preset, since
            // the case before has changed them.
            auto lock = Sim().Lock();
            for (int p = 1; p <= kStoredPresetCount; ++p)
                SetName(Sim().Image().Name(p).data(), "Named");
            Sim().Image().SetCurrentPreset(3);
        }
        SetStoredNames({"Named", "Named", "Named", "Named", "Named", "Named"});
        // The editor's own copy has to agree with the image, or it would not treat row 3 as the
        // current one.
        g_systemSettings[kSysCurrentPreset] = 3;
        // The first output block before the delete, for the comparison at the end.
        std::vector<BYTE> output0;
        {
            auto lock = Sim().Lock();
            auto b = Sim().Image().Block(c.row, kBlockOutput, 0);
            output0.assign(b.begin(), b.end());
        }
        Sim().ClearLog();
        shown.clear();
        answer = IDYES;
        std::string listed;
        // The current one by the delete list's key, the other by the
        // grid's menu on its number in the load list.
        RunList(c.current ? CProgramDlg::kModeDelete : CProgramDlg::kModeLoad,
                {
                    [&](CProgramDlg& dlg) {
                        // Entry 2 of the grid's menu deletes even though the list is in load mode.
                        if (c.current)
                            ActOnRow(dlg, c.row);
                        else
                            MenuOnCell(dlg, c.row, 0, 2);
                    },
                    [&](CProgramDlg& dlg) {
                        listed = dlg.m_grid.GetItemText(c.row, 1).GetString();
                        EXPECT_EQ(dlg.m_grid.GetItemText(c.row, 0), std::to_string(c.row).c_str());
                        dlg.EndDialog(IDCANCEL);
                    },
                });
        EXPECT_EQ(listed, "");
        EXPECT_EQ(StoredName(c.row), "");
        // An empty queue does not prove that the last frame has reached the processor, so the
        // cleared name is awaited as well: all 16 bytes must be zero.
        ASSERT_TRUE(PumpUntil([&] { return QueueCount() == 0 && SimName(c.row) == std::vector<BYTE>(16, 0); }, 30000));
        std::vector<std::pair<int, int>> writes;  // (item, preset)
        // Keeps only writes to the system block, in the order they arrived.
        for (const auto& r : Sim().Log())
            if (r.frame.command == kFrameCmdWrite && r.frame.block == kBlockSystem)
                writes.push_back({r.frame.item, r.frame.preset});
        auto lock = Sim().Lock();
        if (c.current) {
            // The name goes first and then the current preset, which is written as 0. ElementsAre
            // also fails on any further write to the system block.
            EXPECT_THAT(writes, ElementsAre(std::pair{kSysItemPresetName, 3}, std::pair{kSysItemCurrentPreset, 0}));
            EXPECT_EQ(Sim().Image().CurrentPreset(), 0);
            EXPECT_EQ(g_systemSettings[kSysCurrentPreset], 0);
        } else {
            // A preset that is not current costs one write, and the processor stays on preset 3.
            EXPECT_THAT(writes, ElementsAre(std::pair{kSysItemPresetName, 5}));
            EXPECT_EQ(Sim().Image().CurrentPreset(), 3);
        }
        auto b = Sim().Image().Block(c.row, kBlockOutput, 0);
        EXPECT_EQ(std::vector<BYTE>(b.begin(), b.end()), output0) << "the preset's parameters stay";
        EXPECT_THAT(shown, ElementsAre(SBox{"Are you delete No." + std::to_string(c.row) + " preset?", MB_YESNO, -3}));
    }
}

// Puts known gains into the processor's preset 4, loads it with a double click on its number and
// follows the values into the live preset, the model and the input page.
TEST_P(ProgramDlgLinkTest, LoadingRowFourBringsThatPresetIntoTheEditorBehindTheTransferWindow)
{
    StartLinked(GetParam());
    {
        auto lock = Sim().Lock();
        // Each music channel gets the same gain, so the page's field can be checked whichever
        // channel it shows.
        for (int c = 0; c < kMusicChannelCount; ++c)
            SetImageWord(Sim().Image().Block(4, kBlockMusic, c).data() + kMusicBandGainAt, kGainCodeOffset + 150);
        SetImageWord(Sim().Image().Block(4, kBlockOutput, 0).data() + kOutputGainAt, 33);
        SetName(Sim().Image().Name(4).data(), "Four");
    }
    SetStoredNames({"One", "Two", "Three", "Four", "Five", "Six"});
    bool disabledDuring = false, windowDuring = false, enabledAfter = false;
    RunList(CProgramDlg::kModeLoad, {
                                        [&](CProgramDlg& dlg) { DoubleClickCell(dlg, 4, 0); },
                                        [&](CProgramDlg& dlg) {
                                            // This step runs while the transfer is still going, so
                                            // the state during it is read before the wait for its
                                            // end.
                                            disabledDuring = !dlg.IsWindowEnabled();
                                            windowDuring = g_pTransferDlg->IsWindowVisible();
                                            enabledAfter = WaitForTransferEnd(dlg);
                                            dlg.EndDialog(IDCANCEL);
                                        },
                                    });
    EXPECT_TRUE(disabledDuring);
    EXPECT_TRUE(windowDuring);
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(LiveName(), "Four");
    {
        // Held only for this block; the page checks below run without the locks.
        auto lock = Sim().Lock();
        CModelLock modelLock;
        ExpectLiveEqualsProcessorPreset(4);
        EXPECT_EQ(Sim().Image().CurrentPreset(), 4);
        EXPECT_EQ(view->GetModel()->GetMusicChannel(0)->GetBand(1)->GetGainPos(), 150);
        EXPECT_EQ(view->GetModel()->GetOutputChannel(0)->GetGain(), 33);
    }
    // The pages show what came: the music input page's field already shows
    // what loading its channel again shows.
    CString band, bandAgain;
    // Read before LoadChannel, which would refresh the field and hide a page that had not followed
    // the load.
    view->m_pageInput->GainField(1).GetWindowText(band);
    view->m_pageInput->LoadChannel();
    view->m_pageInput->GainField(1).GetWindowText(bandAgain);
    EXPECT_EQ(band, bandAgain);
    // Position 150, as written into the image above, is shown as -5.0.
    EXPECT_EQ(band, "-5.0");
    EXPECT_THAT(shown, IsEmpty());
}

// Saves two names mixing Chinese and ASCII, restarts the editor with its own copies overwritten
// and expects the names back from the processor.
TEST_P(ProgramDlgLinkTest, ChineseNamesStoredThroughTheListComeBackUnchangedFromTheProcessor)
{
    StartLinked(GetParam());
    // One name starts with ASCII and one with Chinese, so the conversion is tried with the change
    // of script in both directions.
    const struct {
        int row;
        const char* name;
    } names[] = {{2, "Test 测试"}, {3, "测试AB"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        RunList(CProgramDlg::kModeSaveAs, {
                                              [&](CProgramDlg& dlg) { ActOnRow(dlg, n.row); },
                                              [&](CProgramDlg&) { AnswerName(n.name); },
                                              [&](CProgramDlg& dlg) {
                                                  EXPECT_TRUE(WaitForTransferEnd(dlg));
                                                  dlg.EndDialog(IDCANCEL);
                                              },
                                          });
    }
    ASSERT_TRUE(PumpUntil([&] { return InStep(); }, 60000));

    // A new start reads every name back from the processor.
    Stop();
    // These globals outlive the editor just stopped, and the new start must not find the old
    // connection in them.
    g_deviceConnected = 0;
    g_connectionMode = 0;
    g_usbOpen = 0;
    g_netConnected = 0;
    // Replaces the editor's copies, so the right names can only come from the processor.
    SetStoredNames({"x", "x", "x", "x", "x", "x"});
    // Must come before Start, so that the count below covers the new read-back alone.
    Sim().ClearLog();
    Start();
    // Counts the requests for stored names, leaving out writes and preset 0. The count has to
    // equal the number of stored presets exactly.
    const auto namesRead = [&] {
        int reads = 0;
        for (const auto& r : Sim().Log())
            reads += r.frame.command != kFrameCmdWrite && r.frame.block == kBlockSystem &&
                     r.frame.item == kSysItemPresetName && r.frame.preset != 0;
        return reads == kStoredPresetCount;
    };
    // Being in step is not enough by itself, as it does not show that the names were asked for
    // again.
    ASSERT_TRUE(PumpUntil([&] { return namesRead() && InStep(); }, 60000));
    std::vector<std::string> listed;
    RunList(CProgramDlg::kModeLoad, {
                                        [&](CProgramDlg& dlg) {
                                            for (const auto& n : names)
                                                listed.push_back(dlg.m_grid.GetItemText(n.row, 1).GetString());
                                            dlg.EndDialog(IDCANCEL);
                                        },
                                    });
    EXPECT_THAT(listed, ElementsAre("Test 测试", "测试AB"));
    for (const auto& n : names)
        EXPECT_EQ(StoredName(n.row), n.name);
    // The last one stored is the processor's current preset: the editor
    // shows its name.
    EXPECT_EQ(LiveName(), "测试AB");
    EXPECT_EQ(TextOf(view->m_btnPresetName), "测试AB");
    EXPECT_THAT(shown, IsEmpty());
}

// Runs each of the four link tests over both transports, eight in all.
INSTANTIATE_TEST_SUITE_P(Transports, ProgramDlgLinkTest, ::testing::Values(ETransport::kUsb, ETransport::kTcp),
                         [](const ::testing::TestParamInfo<ETransport>& info) {
                             // Names the runs by transport, so a failure shows which link it came
                             // from. The framework accepts only letters, digits and underscores
                             // here.
                             return info.param == ETransport::kUsb ? std::string("Usb") : std::string("Tcp");
                         });

}  // namespace
