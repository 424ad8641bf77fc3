// The output page's preset-slot panel headless, beside the main view's
// engine (linked, no worker: what the page queues stays there to be read):
// the panel's keys and messages, the name question, and a load or a store
// of a stored preset by mode, connection, name and language.
#include <gmock/gmock.h>

#include <QDir>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "OutputPage.h"
#include "link/SendDataQueue.h"
#include "model/Conversions.h"
#include "model/FrameBuilders.h"
#include "model/LinkState.h"
#include "model/ModelLock.h"
#include "pages/MachinePresetDlgs.h"
#include "platform/ui/AfxMessageBox.h"
#include "shell/QE305App.h"
#include "shell/QE305View.h"

namespace outputpage {
namespace {

using ::testing::IsEmpty;

// The whole field is zeroed before the text goes in, so a short name such as "Hall" leaves no tail
// of a longer one behind it. A failed ASSERT_TRUE returns from this helper only; the test that
// called it goes on.
void SetName(BYTE* field, const char* text)
{
    std::memset(field, 0, kPresetNameSize);
    ASSERT_TRUE(TextToField(field, kPresetNameSize, text));
}

// Converts back to the encoding of the literals in these tests, so a stored name, Chinese ones
// included, compares directly with the text that was typed.
std::string NameOf(const BYTE* field)
{
    return FieldToText(field, kPresetNameSize).GetString();
}

// Builds the page under test and the main view beside it on one document's model. The globals it
// sets are shared by the whole process, so SetUp starts from reset ones and TearDown puts them
// back for the next test.
class OutputSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        ResetParameterImage();
        ResetPageGlobals();
        // Each message box is answered with OK at once and noted with its text and code, so no box
        // waits for a user. The code arrives unsigned; the cast to int lets a test write it as -3
        // or -2.
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT code) {
            boxes.push_back({text.GetString(), static_cast<int>(code)});
            return IDOK;
        });
        app.InitApplication();
        doc = std::make_unique<CQE305Doc>();
        ASSERT_TRUE(beside.Build(app, doc->GetModel()));
        view = beside.view;
        ASSERT_TRUE(host.Build(doc->GetModel()));
        beside.Attach(P());
        // Only claims a connection: the link is marked as running and the device as connected
        // without a worker being started. Clearing g_deviceConnected is enough for a test to go
        // offline.
        view->m_link.m_worker.m_bLinkRunning = 1;
        g_deviceConnected = 1;
        // Runs what the building left pending before the names are written, so that late setup
        // work does not mix with what a test sets off.
        h.RunUntilIdle();
        {
            CModelLock lock;
            // Slot n is entry n - 1. Slot 2 has a name of fifteen letters for the duplicate and
            // load tests, slot 5 has none, and "Live" below matches none of the six, so a change
            // of the current name shows.
            const char* names[6] = {"Club", "ABCDEFGHIJKLMNO", "Home", "Room4", "", "Stage"};
            for (int p = 0; p < 6; ++p)
                SetName(g_machinePresets[p].name, names[p]);
            SetName(g_currentPreset.name, "Live");
        }
        // Takes away what setup queued, so the frames a test reads are its own.
        beside.TakeFrames();
        QDir().mkpath(SCREENSHOT_DIR);
    }
    void TearDown() override
    {
        // The windows go before the document, because page and view were built on its model, and
        // the idle run between them lets their pending steps finish while that model still exists.
        // The box handler is put back last, so a box raised during teardown is still caught.
        beside.Detach();
        host.Destroy();
        beside.Destroy(app);
        h.RunUntilIdle();
        doc.reset();
        ResetPageGlobals();
        g_deviceConnected = 0;
        g_chineseUi = 0;
        g_bulkTransferActive = 0;
        ResetParameterImage();
        AfxSetMessageBoxHandler(m_previousBox);
    }

    COutputDlg& P() { return host.page; }
    // The next name question gets this text and OK, or Cancel for nullptr.
    void AnswerName(const char* text, int* presetSeen = nullptr, std::string* shown = nullptr)
    {
        // Only queues the answer, so it has to be called before the command that opens the dialog.
        // The two out pointers are copied into the step and written when it runs; what they point
        // to must live until then.
        h.WhenIdle([this, text, presetSeen, shown] {
            auto* dlg = dynamic_cast<CSaveDlg*>(CWnd::GetActiveWindow());
            ASSERT_NE(dlg, nullptr);
            if (presetSeen)
                *presetSeen = dlg->m_nPreset;
            if (shown) {
                CString t;
                dlg->m_editName.GetWindowText(t);
                *shown = t.GetString();
            }
            if (text)
                dlg->m_editName.SetWindowText(text);
            // Presses the real key, so the text passes through the dialog's own handling. An empty
            // string is not nullptr: it empties the field and presses OK, while nullptr leaves the
            // field alone and presses Cancel.
            CWnd* key = dlg->GetDlgItem(text ? IDOK : IDCANCEL);
            CRect rc;
            key->GetClientRect(&rc);
            h.Click(key, rc.CenterPoint());
        });
    }

    struct SBox {
        std::string text;
        int code;
        bool operator==(const SBox&) const = default;
    };

    // Declared first and therefore destroyed last, after the app, the windows' owners and the
    // document below.
    CUiHarness h;
    CQE305App app;
    CViewBeside beside;
    CQE305View* view = nullptr;
    std::unique_ptr<CQE305Doc> doc;
    CPageHost host;
    std::vector<SBox> boxes;

private:
    // The handler installed in SetUp captures this fixture, so it must be replaced before the
    // fixture dies; this is what goes back in.
    MessageBoxHandler m_previousBox;
};

TEST_F(OutputSlotsTest, ThePanelIsMadeHiddenAtItsPlaceAndItsKeysPostToThePage)
{
    CLoadSaveDlg& panel = P().SlotPanel();
    ASSERT_TRUE(panel.m_hWnd);
    EXPECT_FALSE(panel.GetStyle() & WS_VISIBLE);
    CRect rc;
    panel.GetWindowRect(&rc);
    // GetWindowRect gives screen coordinates; the expected place, 183 wide and 98 high, is in the
    // page's client area.
    P().ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(160, 7, 343, 105));
    EXPECT_EQ(panel.GetMode(), CLoadSaveDlg::kModeLoad);
    EXPECT_TRUE(panel.Button(CLoadSaveDlg::kLoadMode).GetSelected());
    EXPECT_FALSE(panel.Button(CLoadSaveDlg::kLastSlot).IsWindowEnabled());
    EXPECT_FALSE(panel.Button(CLoadSaveDlg::kLastSlot).GetStyle() & WS_VISIBLE);

    // What the page gets, recorded before the page handles it.
    std::vector<std::array<int, 3>> posted;
    // Returning TRUE marks a panel message as handled, so the presses below start no load and open
    // no name question. Everything else gets FALSE and goes on to the page.
    P().AddMessageFilter(this, [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
        if (message >= CLoadSaveDlg::kSlotMessage && message <= CLoadSaveDlg::kSaveFileMessage) {
            posted.push_back({static_cast<int>(message), static_cast<int>(wParam), static_cast<int>(lParam)});
            return TRUE;
        }
        return FALSE;
    });
    // Shown for a look where the graph stands (the page keeps it hidden).
    P().GetGraph()->ShowWindow(SW_HIDE);
    // With SWP_NOMOVE and SWP_NOSIZE the four zeros are ignored; only the order and the visibility
    // change.
    panel.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    h.RunUntilIdle();
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        P().ApplyLanguage();
        P().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        h.RunUntilIdle();
        CUiHarness::SavePng(&P(), chinese ? SCREENSHOT_DIR "/output_slot_panel_cn.png"
                                          : SCREENSHOT_DIR "/output_slot_panel_en.png");
    }
    g_chineseUi = 0;
    P().GetGraph()->ShowWindow(SW_SHOW);
    const auto press = [&](UINT id) {
        // A full second passes on the harness's clock before each press, which keeps consecutive
        // presses well apart.
        h.Advance(1000);
        CWnd& key = panel.Button(id);
        CRect k;
        key.GetClientRect(&k);
        h.Click(&key, k.CenterPoint());
        h.RunUntilIdle();
    };
    press(CLoadSaveDlg::kFirstSlot + 2);
    press(CLoadSaveDlg::kStoreMode);
    EXPECT_EQ(panel.GetMode(), CLoadSaveDlg::kModeStore);
    EXPECT_TRUE(panel.Button(CLoadSaveDlg::kStoreMode).GetSelected());
    EXPECT_FALSE(panel.Button(CLoadSaveDlg::kLoadMode).GetSelected());
    press(CLoadSaveDlg::kFirstSlot + 5);
    press(CLoadSaveDlg::kLoadFile);
    press(CLoadSaveDlg::kSaveFile);
    EXPECT_EQ(panel.GetLastSlot(), 6);
    // Each entry is message, wParam, lParam. The third slot key in load mode gives 1324 with mode
    // 1 and slot 3; after the store key, the sixth gives mode 2 and slot 6. The mode keys post
    // nothing, and the file keys post zeros and leave the last slot at 6.
    const std::vector<std::array<int, 3>> want{{1324, 1, 3}, {1324, 2, 6}, {1325, 0, 0}, {1326, 0, 0}};
    EXPECT_EQ(posted, want);
    P().RemoveMessageFilter(this);
}

TEST_F(OutputSlotsTest, AStoreByNameAndLanguage)
{
    struct SCase {
        const char* name;
        int chinese;
        const char* typed;  // nullptr: Cancel
        SBox box;           // empty text: none
        const char* stored; // slot 4's name after
        bool sent;
    };
    const std::string charLen = "Char len error!";
    // A refused name must leave slot 4 and the live name alone and send nothing. The thirteen
    // typed letters differ in length from slot 2's fifteen and are still refused, since the first
    // thirteen agree. "Room4" passes because a slot's own name is no duplicate of itself. The four
    // bytes after "Hall" are an emoji, which GBK cannot express. An empty name gets the same text
    // and code in both languages.
    const SCase cases[] = {
        {"cancel", 0, nullptr, {"", 0}, "Room4", false},
        {"empty, English", 0, "", {"请输入场景名!", 2000}, "Room4", false},
        {"empty, Chinese", 1, "", {"请输入场景名!", 2000}, "Room4", false},
        {"spaces, English", 0, "   ", {"The machine preset name can not be all spaces!", -3}, "Room4", false},
        {"spaces, Chinese", 1, "   ", {"机器预置场景名不能全为空格!", -2}, "Room4", false},
        {"slot 2's on 13 bytes", 0, "ABCDEFGHIJKLM", {"Have been the same machine preset name!", -3}, "Room4", false},
        {"slot 2's, Chinese", 1, "ABCDEFGHIJKLM", {"已有相同的机器预置场景名!", -2}, "Room4", false},
        {"no GBK form", 0, "Hall\xF0\x9F\x98\x80", {charLen, -3}, "Room4", false},
        {"its own name", 0, "Room4", {"", 0}, "Room4", true},
        {"a new name", 0, "Hall", {"", 0}, "Hall", true},
        {"a new name, Chinese", 1, "大厅", {"", 0}, "大厅", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CModelLock lock;
            // Put back for each case, because an accepted name overwrites both: after "Hall" the
            // next question would no longer show "Room4".
            SetName(g_machinePresets[3].name, "Room4");
            SetName(g_currentPreset.name, "Live");
        }
        g_chineseUi = c.chinese;
        boxes.clear();
        // Starts at a value no slot has, so a question that never opened fails the check for 4.
        int preset = 0;
        std::string shown;
        // Queued before the command, since the question is modal and the command does not return
        // until it is answered.
        AnswerName(c.typed, &preset, &shown);
        P().OnSlotCommand(CLoadSaveDlg::kModeStore, 4);
        h.RunUntilIdle();
        EXPECT_FALSE(h.Stalled());
        EXPECT_EQ(preset, 4);
        EXPECT_EQ(shown, "Room4");
        if (c.box.text.empty()) {
            EXPECT_THAT(boxes, IsEmpty());
        } else {
            EXPECT_THAT(boxes, ::testing::ElementsAre(c.box));
        }
        std::string stored, live;
        {
            // Names are copied out under the lock and compared after it is released.
            CModelLock lock;
            stored = NameOf(g_machinePresets[3].name);
            live = NameOf(g_currentPreset.name);
        }
        EXPECT_EQ(stored, c.stored);
        // The live name follows only an accepted store; otherwise it is still "Live".
        EXPECT_EQ(live, c.sent ? c.stored : "Live");
        const auto frames = beside.TakeFrames();
        if (c.sent) {
            // The stored preset's name first, then the whole preset into slot 4.
            ASSERT_FALSE(frames.empty());
            EXPECT_EQ(frames.front()[0], kBlockSystem);
            EXPECT_EQ(frames.front()[1], kSysItemPresetName);
        } else {
            EXPECT_THAT(frames, IsEmpty());
        }
        // No worker is there to finish a transfer, so the flag is cleared by hand before the next
        // case.
        g_bulkTransferActive = 0;
    }
}

TEST_F(OutputSlotsTest, ALoadOnlyWhileConnectedAndSlotsOutsideOneToSixDoNothing)
{
    // Disconnected: the notice, in either mode, and nothing else.
    for (int chinese : {0, 1}) {
        // 1 is load and 2 is store, the numbers the panel posts. No answer is queued here, so the
        // store must stop at the notice before it asks for a name.
        for (int mode : {1, 2}) {
            g_deviceConnected = 0;
            g_chineseUi = chinese;
            boxes.clear();
            P().OnSlotCommand(mode, 2);
            h.RunUntilIdle();
            EXPECT_THAT(boxes, ::testing::ElementsAre(SBox{chinese ? "未连接设备!" : "Not connected to device!",
                                                           chinese ? -2 : -3}))
                << mode;
            EXPECT_THAT(beside.TakeFrames(), IsEmpty());
        }
    }
    g_chineseUi = 0;
    boxes.clear();
    g_deviceConnected = 1;
    // 0 and 7 lie just outside the six slots. With entries at slot - 1, slot 0 would reach entry
    // -1, so the range has to be checked before the names are touched.
    for (int slot : {0, 7, -1, 100}) {
        P().OnSlotCommand(CLoadSaveDlg::kModeLoad, slot);
        P().OnSlotCommand(CLoadSaveDlg::kModeStore, slot);
    }
    P().OnSlotCommand(3, 2);  // no such mode
    h.RunUntilIdle();
    EXPECT_THAT(boxes, IsEmpty());
    EXPECT_THAT(beside.TakeFrames(), IsEmpty());
    EXPECT_EQ(h.PendingIdleSteps(), 0u);

    // Connected: the stored name becomes the live one and the read goes out.
    P().OnSlotCommand(CLoadSaveDlg::kModeLoad, 2);
    h.RunUntilIdle();
    {
        CModelLock lock;
        // All fifteen letters arrive, so the longest name used here is not cut on its way to the
        // current preset.
        EXPECT_EQ(NameOf(g_currentPreset.name), "ABCDEFGHIJKLMNO");
    }
    EXPECT_FALSE(beside.TakeFrames().empty());
    EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(OutputSlotsTest, TheNameQuestionShowsTheStoredNameTrimmedAndItsNumber)
{
    {
        CModelLock lock;
        // Fifteen spaces and a terminator: the stored field is not empty, only what is left of it
        // after trimming.
        std::memset(g_machinePresets[2].name, ' ', 15);
        g_machinePresets[2].name[15] = 0;
    }
    for (int chinese : {0, 1}) {
        g_chineseUi = chinese;
        CSaveDlg dlg;
        // Counts from 1, so 3 asks about entry 2, the one just filled with spaces.
        dlg.m_nPreset = 3;
        CString caption, label, text, ok;
        bool focused = false;
        // Runs inside DoModal. The texts and the focus are copied to locals there because the
        // controls can be read only while the dialog is open; the checks follow after it has
        // closed.
        h.WhenIdle([&] {
            dlg.GetWindowText(caption);
            dlg.m_staticLabel.GetWindowText(label);
            dlg.m_editName.GetWindowText(text);
            dlg.GetDlgItem(IDOK)->GetWindowText(ok);
            focused = CWnd::GetFocus() == &dlg.m_editName;
            dlg.UpdateWindow();
            CUiHarness::SavePng(&dlg, chinese ? SCREENSHOT_DIR "/preset_name_question_cn.png"
                                              : SCREENSHOT_DIR "/preset_name_question_en.png");
            CWnd* cancel = dlg.GetDlgItem(IDCANCEL);
            CRect rc;
            cancel->GetClientRect(&rc);
            h.Click(cancel, rc.CenterPoint());
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(caption, chinese ? "请输入场景名" : "Please enter the preset name");
        EXPECT_EQ(label, chinese ? "序号:3" : "No.3");
        EXPECT_EQ(ok, chinese ? "确定" : "OK");
        EXPECT_EQ(text, "") << "fifteen spaces show an empty field";
        EXPECT_TRUE(focused);
    }
    g_chineseUi = 0;
}

}  // namespace
}  // namespace outputpage
