// Line B's program list on its own over a recording stand-in for the main
// form: texts and enabled keys by language and link state, the names of
// programs 1..10, choosing a program by click and keys, the store checks,
// recall, delete and the file group; what each does to the program image and
// which call of the form it makes.
#include <QDir>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lineb/ImageDefaults.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/LineBResources.h"
#include "lineb/ui/ProgramDlg.h"
#include "model/UiLanguage.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/HeaderCtrl.h"
#include "resources/Resources.h"
#include "support/UiHarness.h"
#include "support/WindowText.h"

namespace {

using lineb::CProgramDlg;

// The form's side: each call as a line, and what the file opener does.
class CRecordingForm : public lineb::IProgramListOwner {
public:
    // Lines stand in call order, so comparing the whole vector checks which calls were made, their
    // arguments and their order, and that no other call came.
    std::vector<std::string> calls;
    // What OpenAllProgramsFile reports back to the list; the file test sets it to FALSE to play a
    // file that was not read.
    BOOL openAllResult = TRUE;
    // Runs inside OpenAllProgramsFile, before it returns, so a test can change the stored programs
    // at the moment a real file would. Empty by default, and then skipped.
    std::function<void()> onOpenAll;

    void ShowLiveProgramName() override { calls.push_back("name " + Name(lineb::g_liveProgram.name)); }
    void SendProgramToDevice(int n, BOOL withName) override
    {
        calls.push_back("send " + std::to_string(n) + (withName ? " named" : ""));
    }
    void ReadPresetFromDevice(int n) override
    {
        // The live name is read at the moment of the call, so the line also proves that the list
        // had copied the name before it asked the form to read the program.
        calls.push_back("read " + std::to_string(n) + " as " + Name(lineb::g_liveProgram.name));
    }
    void QueueSystemItem(int item, int n) override
    {
        calls.push_back("item " + std::to_string(item) + " of " + std::to_string(n));
    }
    BOOL OpenAllProgramsFile() override
    {
        calls.push_back("open all");
        if (onOpenAll)
            onOpenAll();
        return openAllResult;
    }
    BOOL OpenProgramFile() override
    {
        calls.push_back("open one");
        return TRUE;
    }
    void ReadAllProgramsToFile() override { calls.push_back("save all"); }
    BOOL SaveProgramFile() override
    {
        calls.push_back("save one");
        return TRUE;
    }

    static std::string Name(const BYTE* field)
    {
        // A name that fills all 16 bytes has no terminating zero, so the length is bounded here; a
        // plain string constructor would run on into the next field.
        return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), 16));
    }
};

void SetProgramName(int n, const char* text)
{
    // Programs count from 1 and the array from 0. The field is cleared first so that a shorter
    // name leaves no tail of the old one; a text of 16 bytes or more fills the field without a
    // terminator.
    std::memset(lineb::g_storedPrograms[n - 1].name, 0, lineb::kNameSize);
    std::memcpy(lineb::g_storedPrograms[n - 1].name, text, std::min<size_t>(std::strlen(text), lineb::kNameSize));
}

// Each test drives a real CProgramDlg through RunList, with form recording the calls and boxes the
// message texts. Both pile up over several runs, so a test that opens the list more than once
// clears them in between.
class LineBProgramListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallResources();
        InstallResourceOverlay(&lineb::LineBResourceOverlay());
        lineb::CreateLineBFonts();
        SetChineseUi(false);
        ResetPrograms();
        lineb::g_deviceConnected = 1;
        lineb::g_programDialog = nullptr;
        // Message boxes are answered here instead of being shown, since a real one would wait for
        // a user. boxAnswer is read at each call, so a test can change it between two runs.
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return boxAnswer;
        });
        QDir().mkpath(SCREENSHOT_DIR);
    }
    void TearDown() override
    {
        // The handler captures this fixture, so the previous one has to be back before the fixture
        // is destroyed.
        AfxSetMessageBoxHandler(m_previousBox);
        lineb::g_deviceConnected = 0;
        lineb::g_programDialog = nullptr;
        SetChineseUi(false);
        InstallResourceOverlay(nullptr);
    }

    static void ResetPrograms()
    {
        // The whole image goes back to its defaults before the names are set. Program 4 stays
        // unnamed for the empty row, and program 11 lies just past the ten rows, so that a list
        // running too far would show or change it.
        lineb::ResetParameterImage();
        SetProgramName(1, "  Rock  ");
        SetProgramName(2, "ABCDEFGHIJKLMNOP");  // all 16 bytes used
        SetProgramName(3, "Jazz");
        SetProgramName(5, "Pop");
        SetProgramName(11, "Eleven");
    }
    // Opens the list as the form does, runs the step while it is open and
    // closes it; afterwards the opener forgets it.
    void RunList(const std::function<void(CProgramDlg&)>& step)
    {
        CProgramDlg dlg;
        dlg.m_pView = &form;
        dlg.m_nLinkOpen = 1;
        // DoModal blocks until the dialog ends, so the step has to be queued before it and runs
        // from within the modal loop. An ASSERT failing in the step returns from the step only;
        // EndDialog still runs.
        ui.WhenIdle([&] {
            openWhileRunning = lineb::g_programDialog == &dlg;
            step(dlg);
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // dlg is local to this call, so the global pointer must not outlive it.
        lineb::g_programDialog = nullptr;
        EXPECT_FALSE(ui.Stalled());
    }
    void Press(CWnd* w)
    {
        CRect rc;
        w->GetClientRect(&rc);
        // The click goes to the middle of the control, and the queue is then run empty so that the
        // command the click posts has been handled when Press returns.
        ui.Click(w, rc.CenterPoint());
        ui.RunUntilIdle();
    }
    void ClickRow(CProgramDlg& dlg, int row)
    {
        // Rows count from 0, so row 4 is program 5. The row is scrolled into view before its
        // rectangle is taken, as a rectangle taken earlier would no longer fit after scrolling.
        dlg.m_list.EnsureVisible(row, FALSE);
        CRect rc;
        dlg.m_list.GetItemRect(row, &rc, LVIR_BOUNDS);
        ui.Advance(1000);  // no double click
        ui.Click(&dlg.m_list, rc.CenterPoint());
        ui.RunUntilIdle();
    }
    void KeyInList(CProgramDlg& dlg, UINT vk)
    {
        // The list gets the focus first, because an earlier step may have left it on the name
        // field or on a key.
        dlg.m_list.SetFocus();
        ui.Key(&dlg.m_list, vk);
        ui.RunUntilIdle();
    }

    CUiHarness ui;
    CRecordingForm form;
    std::vector<std::string> boxes;
    int boxAnswer = IDOK;
    bool openWhileRunning = false;

private:
    MessageBoxHandler m_previousBox;
};

TEST_F(LineBProgramListTest, TextsSizeAndNamesInBothLanguages)
{
    struct SCase {
        UINT id;
        const char* english;
        const char* chinese;
    };
    const SCase texts[] = {
        {CProgramDlg::kPcGroup, "PC Program", "电脑程序"},
        {CProgramDlg::kRecallSceneRadio, "Recall Scene data form Device", "从设备调用单组组数据"},
        {CProgramDlg::kStoreSceneRadio, "Store Scene data to Device", "存储单组数据到设备"},
        {CProgramDlg::kRecallOneRadio, "Recall data from PC", "从电脑调用单组数据"},
        {CProgramDlg::kStoreOneRadio, "Store data to PC", "存储单组数据到电脑"},
        {CProgramDlg::kRecallAllRadio, "Recall all data from PC", "从电脑调用所有组数据"},
        {CProgramDlg::kStoreAllRadio, "Store all data to PC", "存储所有组数据到电脑"},
        {CProgramDlg::kIdLabel, "ID:", "组号："},
        {CProgramDlg::kNameLabel, "Name:", "组名："},
        {CProgramDlg::kStoreButton, "Store", "存储"},
        {CProgramDlg::kRecallButton, "Recall", "调用"},
        {CProgramDlg::kRecallFromPcButton, "Recall", "调用"},
        {CProgramDlg::kStoreToPcButton, "Store", "存储"},
        {CProgramDlg::kDeleteButton, "Delete", "删除"},
    };
    for (int cn : {0, 1}) {
        SCOPED_TRACE(cn ? "cn" : "en");
        SetChineseUi(cn != 0);
        RunList([&](CProgramDlg& dlg) {
            CString title;
            dlg.GetWindowText(title);
            EXPECT_EQ(title, cn ? "存储" : "Store");
            // The captions are compared while the dialog is open, and the control's number is
            // printed with a failure, as many texts share this one line.
            for (const SCase& t : texts)
                EXPECT_EQ(testsupport::Text(dlg.GetDlgItem(static_cast<int>(t.id))), cn ? t.chinese : t.english)
                    << t.id;
            char heading[32] = {};
            // The mask says which members GetColumn fills: here the heading, bounded by the
            // buffer's size, and the width. Without LVCF_WIDTH the width compared below would stay
            // 0.
            LVCOLUMN col{LVCF_TEXT | LVCF_WIDTH, 0, 0, heading, sizeof heading, 0};
            ASSERT_TRUE(dlg.m_list.GetColumn(1, &col));
            EXPECT_STREQ(heading, cn ? "组名" : "Name");
            EXPECT_EQ(col.cx, 176);
            EXPECT_EQ(dlg.m_list.GetColumnWidth(0), 30);
            // The rows start under the column heads.
            CRect firstRow, heads;
            dlg.m_list.GetItemRect(0, &firstRow, LVIR_BOUNDS);
            dlg.m_list.GetHeaderCtrl()->GetWindowRect(&heads);
            // The header reports its place on the screen and the row its place in the list, so the
            // header's rectangle is converted before the two edges are compared.
            dlg.m_list.ScreenToClient(&heads);
            EXPECT_GT(heads.Height(), 0);
            EXPECT_EQ(firstRow.top, heads.bottom);
            // Rows 1..10 only, names trimmed and at most 15 bytes.
            ASSERT_EQ(dlg.m_list.GetItemCount(), 10);
            // Column 0 holds the program number, one more than the row.
            for (int r = 0; r < 10; ++r)
                EXPECT_EQ(dlg.m_list.GetItemText(r, 0), std::to_string(r + 1).c_str());
            // The stored name has two spaces on either side and the row shows it without them. Row
            // 1 holds 16 letters, A to P, and shows 15 of them, ending in O.
            EXPECT_EQ(dlg.m_list.GetItemText(0, 1), "Rock");
            EXPECT_EQ(dlg.m_list.GetItemText(1, 1), "ABCDEFGHIJKLMNO");
            EXPECT_EQ(dlg.m_list.GetItemText(3, 1), "");
            EXPECT_EQ(dlg.m_list.GetItemText(4, 1), "Pop");
            // Program 1 is current.
            EXPECT_EQ(testsupport::Text(&dlg.m_editName), "Rock");
            EXPECT_EQ(testsupport::Text(&dlg.m_labelNumber), "1");
            // The window is cut to its size; the scene radios stay hidden
            // beyond it.
            CRect window, radio;
            dlg.GetWindowRect(&window);
            EXPECT_EQ(window.Size(), CSize(505, 348));
            EXPECT_FALSE(dlg.m_radioRecallScene.IsWindowVisible());
            EXPECT_FALSE(dlg.m_radioStoreScene.IsWindowVisible());
            dlg.m_radioRecallScene.GetWindowRect(&radio);
            // The radio's left edge lies at or past the window's right edge, so it would stay out
            // of sight even if it were shown.
            EXPECT_GE(radio.left, window.right);
            EXPECT_EQ(dlg.m_list.GetBkColor(), RGB(247, 247, 255));
            EXPECT_EQ(dlg.m_list.GetTextColor(), RGB(0, 0, 255));
            EXPECT_EQ(dlg.m_list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
                      LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
            // Both file pairs start on "all".
            EXPECT_EQ(dlg.m_radioRecallAll.GetCheck(), BST_CHECKED);
            EXPECT_EQ(dlg.m_radioStoreAll.GetCheck(), BST_CHECKED);
            dlg.UpdateWindow();
            CUiHarness::SavePng(&dlg, cn ? SCREENSHOT_DIR "/lineb_program_list_cn.png"
                                         : SCREENSHOT_DIR "/lineb_program_list_en.png");
        });
        EXPECT_TRUE(openWhileRunning);
        EXPECT_EQ(lineb::g_programDialog, nullptr);
    }
}

TEST_F(LineBProgramListTest, DeviceKeysAndTheNameFieldFollowTheDeviceData)
{
    for (int connected : {0, 1}) {
        SCOPED_TRACE(connected);
        lineb::g_deviceConnected = connected;
        RunList([&](CProgramDlg& dlg) {
            // The list mixes keys and an edit field, so each pointer is cast to CWnd* to give the
            // loop one type. connected is 0 or 1 and is compared directly with the enabled state.
            for (CWnd* w : {static_cast<CWnd*>(&dlg.m_btnStore), static_cast<CWnd*>(&dlg.m_btnRecall),
                            static_cast<CWnd*>(&dlg.m_btnDelete), static_cast<CWnd*>(&dlg.m_editName)})
                EXPECT_EQ(w->IsWindowEnabled(), connected) << w->GetDlgCtrlID();
            // The file group does not need the device.
            EXPECT_TRUE(dlg.m_btnRecallFromPc.IsWindowEnabled());
            EXPECT_TRUE(dlg.m_btnStoreToPc.IsWindowEnabled());
            // The field takes 13 characters although the stored name has room for 16 bytes. The
            // limit holds with and without the device.
            EXPECT_EQ(dlg.m_editName.GetLimitText(), 13u);
        });
    }
}

TEST_F(LineBProgramListTest, ClicksAndArrowKeysChooseTheProgram)
{
    RunList([&](CProgramDlg& dlg) {
        // No row selected yet: Down takes program 1; Up leaves the program
        // (the list itself then marks its first row).
        ASSERT_EQ(dlg.m_list.GetNextItem(-1, LVNI_SELECTED), -1);
        KeyInList(dlg, VK_DOWN);
        EXPECT_EQ(dlg.m_nCurrent, 1);
        EXPECT_EQ(testsupport::Text(&dlg.m_labelNumber), "1");
        // The Down key has selected a row, so the selection is cleared again to bring back the
        // state in which no row is selected before Up is tried.
        dlg.m_list.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ASSERT_EQ(dlg.m_list.GetNextItem(-1, LVNI_SELECTED), -1);
        // Program 6 is set without touching the list, so that an Up key acting on row 0 or on the
        // old program 1 would show as a changed number.
        dlg.m_nCurrent = 6;
        KeyInList(dlg, VK_UP);
        EXPECT_EQ(dlg.m_nCurrent, 6);

        ClickRow(dlg, 4);
        EXPECT_EQ(dlg.m_nCurrent, 5);
        EXPECT_EQ(testsupport::Text(&dlg.m_editName), "Pop");
        EXPECT_EQ(testsupport::Text(&dlg.m_labelNumber), "5");

        struct SCase {
            int row;  // clicked first
            UINT key;
            int program;
        };
        // Row 2 is program 3, so Down gives 4 and Up gives 2. At the ends the number stays: row 9
        // with Down remains 10, row 0 with Up remains 1. Home is not followed, so row 5 remains
        // program 6.
        const SCase keys[] = {
            {2, VK_DOWN, 4}, {2, VK_UP, 2}, {9, VK_DOWN, 10}, {0, VK_UP, 1}, {0, VK_DOWN, 2}, {5, VK_HOME, 6},
        };
        for (const SCase& k : keys) {
            SCOPED_TRACE(std::to_string(k.row) + " key " + std::to_string(k.key));
            // Every case starts with a click, so its result does not depend on where the case
            // before it ended.
            ClickRow(dlg, k.row);
            KeyInList(dlg, k.key);
            EXPECT_EQ(dlg.m_nCurrent, k.program);
            EXPECT_EQ(testsupport::Text(&dlg.m_labelNumber), std::to_string(k.program).c_str());
            EXPECT_EQ(testsupport::Text(&dlg.m_editName), dlg.m_list.GetItemText(k.program - 1, 1).GetString());
        }
        // Enter and Escape leave the list open.
        KeyInList(dlg, VK_RETURN);
        KeyInList(dlg, VK_ESCAPE);
        EXPECT_TRUE(dlg.IsWindowVisible());
    });
}

TEST_F(LineBProgramListTest, StoreChecksTheNameAndSendsAnAcceptedOne)
{
    struct SCase {
        int program;
        const char* typed;
        int chinese;
        const char* box;  // null: accepted
        bool emptied;
    };
    // Equal names are refused whether the other program lies after the edited one (3 against 5) or
    // before it (5 against 3), but a program may keep its own name. A leading space is accepted
    // and stored as typed.
    const SCase cases[] = {
        {3, "", 0, "The name can not be empty!", false},
        {3, "", 1, "组名不能为空!", false},
        {3, "             ", 0, "The name can not be all spaces!", true},
        {3, "   ", 1, "组名不能全为空格!", true},
        {3, "Pop", 0, "Have been the same name!", true},
        {3, "Pop", 1, "已有相同的组名称!", true},
        {5, "Jazz", 0, "Have been the same name!", true},
        // Too long for the name field (the edit's limit stops typing, not
        // a text set another way).
        {3, "ABCDEFGHIJKLMNOPQ", 0, "char Len error!", true},
        {3, " ab", 0, nullptr, false},
        {3, "Jazz", 0, nullptr, false},  // its own name
        {4, "Pop2", 0, nullptr, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.program) + " '" + c.typed + "'" + (c.chinese ? " cn" : ""));
        // Accepted cases change the stored names, and later cases rely on program 3 being Jazz and
        // program 5 being Pop, so each case starts from fresh programs.
        ResetPrograms();
        SetChineseUi(c.chinese != 0);
        lineb::g_appliedChineseUi = c.chinese;
        boxes.clear();
        form.calls.clear();
        lineb::SProgramImage before = lineb::g_storedPrograms[c.program - 1];
        std::string editAfter;
        bool editFocused = false;
        RunList([&](CProgramDlg& dlg) {
            // The click comes before the text is set, because choosing a row writes that program's
            // name into the field and would overwrite the typed one.
            ClickRow(dlg, c.program - 1);
            dlg.m_editName.SetWindowText(c.typed);
            Press(&dlg.m_btnStore);
            // The field and the focus are noted while the dialog is still open; both are gone once
            // RunList returns.
            editAfter = testsupport::Text(&dlg.m_editName);
            editFocused = CWnd::GetFocus() == &dlg.m_editName;
            if (!c.box) {
                EXPECT_EQ(dlg.m_list.GetItemText(c.program - 1, 1), c.typed);
            }
        });
        // TearDown does not reset this flag, so it is put back here before the checks, for the
        // tests that follow.
        lineb::g_appliedChineseUi = 0;
        if (c.box) {
            EXPECT_EQ(boxes, std::vector<std::string>{c.box});
            EXPECT_TRUE(form.calls.empty());
            // A refused name leaves the whole stored program untouched, not just its name, and the
            // form hears nothing.
            EXPECT_EQ(std::memcmp(&before, &lineb::g_storedPrograms[c.program - 1], sizeof before), 0);
            if (c.emptied) {
                EXPECT_EQ(editAfter, "");
                EXPECT_TRUE(editFocused);
            } else {
                EXPECT_EQ(editAfter, c.typed);
            }
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        // The unused bytes must be zero. Storing the three characters of " ab" over "Jazz" has to
        // clear the fourth byte too, or the old z would remain at the end.
        BYTE expected[16] = {};
        std::memcpy(expected, c.typed, std::strlen(c.typed));
        EXPECT_EQ(std::memcmp(lineb::g_storedPrograms[c.program - 1].name, expected, 16), 0);
        EXPECT_EQ(std::memcmp(lineb::g_liveProgram.name, expected, 16), 0);
        // Only the name changed in the stored image; the form sends the rest.
        EXPECT_EQ(std::memcmp(before.effectName, lineb::g_storedPrograms[c.program - 1].effectName,
                              sizeof before - lineb::kNameSize),
                  0);
        // The order matters: the form shows the new live name first and then sends the program
        // together with its name.
        const std::vector<std::string> sent{std::string("name ") + c.typed,
                                            "send " + std::to_string(c.program) + " named"};
        EXPECT_EQ(form.calls, sent);
    }
}

TEST_F(LineBProgramListTest, RecallAndDeleteActOnlyWithDeviceData)
{
    // Recall: the live name becomes program 5's and the form reads it.
    RunList([&](CProgramDlg& dlg) {
        ClickRow(dlg, 4);
        Press(&dlg.m_btnRecall);
    });
    EXPECT_EQ(form.calls, std::vector<std::string>{"read 5 as Pop"});

    // Delete, answered OK: program 5's name only, in the image, the row and
    // the field; the form sends the empty name.
    form.calls.clear();
    // A recognisable byte pattern in the program's data, so that a delete which cleared more than
    // the name would be noticed.
    std::memset(lineb::g_storedPrograms[4].music, 0x5A, sizeof lineb::g_storedPrograms[4].music);
    RunList([&](CProgramDlg& dlg) {
        ClickRow(dlg, 4);
        Press(&dlg.m_btnDelete);
        EXPECT_EQ(dlg.m_list.GetItemText(4, 1), "");
        EXPECT_EQ(testsupport::Text(&dlg.m_editName), "");
    });
    EXPECT_EQ(boxes, std::vector<std::string>{"Are you delete this Data?"});
    // The delete queues a single item for program 5 and does not send the whole program.
    EXPECT_EQ(form.calls, std::vector<std::string>{"item 0 of 5"});
    const BYTE zeros[16] = {};
    EXPECT_EQ(std::memcmp(lineb::g_storedPrograms[4].name, zeros, 16), 0);
    EXPECT_EQ(lineb::g_storedPrograms[4].music[0], 0x5A);

    // Cancelled: nothing.
    boxes.clear();
    form.calls.clear();
    boxAnswer = IDCANCEL;
    RunList([&](CProgramDlg& dlg) {
        ClickRow(dlg, 2);
        // The handler is called directly. One box shows that it asked, and the empty call list
        // that the Cancel answer ended it there.
        dlg.OnDeleteButton();
        EXPECT_EQ(dlg.m_list.GetItemText(2, 1), "Jazz");
    });
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(form.calls.empty());

    // Without device data the handlers themselves refuse (the keys are
    // disabled too); the delete still asks first.
    boxAnswer = IDOK;
    // The box is answered OK in this part, so only the absent device can be what stops the delete.
    lineb::g_deviceConnected = 0;
    RunList([&](CProgramDlg& dlg) {
        dlg.m_nCurrent = 3;
        dlg.OnRecallButton();
        dlg.OnDeleteButton();
    });
    EXPECT_TRUE(form.calls.empty());
    EXPECT_EQ(CRecordingForm::Name(lineb::g_storedPrograms[2].name), "Jazz");
}

TEST_F(LineBProgramListTest, TheFileGroupRunsTheFormsFileCommandsByItsRadios)
{
    struct SCase {
        UINT radio;   // 0: the initial marks
        UINT button;
        const char* call;
    };
    const SCase cases[] = {
        {0, CProgramDlg::kRecallFromPcButton, "open all"},
        {CProgramDlg::kRecallOneRadio, CProgramDlg::kRecallFromPcButton, "open one"},
        {0, CProgramDlg::kStoreToPcButton, "save all"},
        {CProgramDlg::kStoreOneRadio, CProgramDlg::kStoreToPcButton, "save one"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.call);
        form.calls.clear();
        RunList([&](CProgramDlg& dlg) {
            // A radio of 0 leaves the marks as the dialog set them, which shows that both file
            // keys work on all programs unless the user chooses otherwise.
            if (c.radio)
                Press(dlg.GetDlgItem(static_cast<int>(c.radio)));
            Press(dlg.GetDlgItem(static_cast<int>(c.button)));
        });
        EXPECT_EQ(form.calls, std::vector<std::string>{c.call});
    }

    // A file of all programs that was read shows its names; one that was
    // not leaves the list as it was.
    for (BOOL read : {TRUE, FALSE}) {
        SCOPED_TRACE(read);
        form.openAllResult = read;
        // The stored name changes in both rounds, even when the form reports FALSE. The row still
        // reading Rock in that round shows that the list refreshes on the result, not on the
        // changed data.
        form.onOpenAll = [] { SetProgramName(1, "FromFile"); };
        // The previous round left FromFile in the image, and the list reads the names when it
        // opens, so Rock is put back before RunList.
        SetProgramName(1, "Rock");
        RunList([&](CProgramDlg& dlg) {
            Press(&dlg.m_btnRecallFromPc);
            EXPECT_EQ(dlg.m_list.GetItemText(0, 1), read ? "FromFile" : "Rock");
            EXPECT_EQ(testsupport::Text(&dlg.m_editName), read ? "FromFile" : "Rock");
        });
    }
}

TEST_F(LineBProgramListTest, AProgramNumberOutsideTheListReachesNoOperation)
{
    for (int n : {0, 11, -3}) {
        SCOPED_TRACE(n);
        form.calls.clear();
        boxes.clear();
        RunList([&](CProgramDlg& dlg) {
            // Fine would be accepted as a name for a valid program, so the number alone has to
            // stop the store.
            dlg.m_editName.SetWindowText("Fine");
            dlg.m_nCurrent = n;
            dlg.OnStoreButton();
            dlg.OnRecallButton();
            dlg.OnDeleteButton();
            dlg.ShowCurrent();
            EXPECT_EQ(testsupport::Text(&dlg.m_editName), "Fine");
        });
        EXPECT_TRUE(form.calls.empty());
        // Program 11 exists in the image though the list does not show it, so a store or delete
        // that let 11 through would change this name.
        EXPECT_EQ(CRecordingForm::Name(lineb::g_storedPrograms[10].name), "Eleven");
    }
}

TEST_F(LineBProgramListTest, TheHiddenSceneRadiosSwitchTheRecallKeysCaptionAndTheField)
{
    for (int cn : {0, 1}) {
        SCOPED_TRACE(cn);
        SetChineseUi(cn != 0);
        RunList([&](CProgramDlg& dlg) {
            ClickRow(dlg, 2);
            // The radios are hidden and cannot be clicked, so their handlers are called directly.
            dlg.OnRecallModeRadio();
            EXPECT_EQ(testsupport::Text(&dlg.m_btnRecall), cn ? "调用" : "UpLoad");
            EXPECT_TRUE(dlg.m_editName.GetStyle() & ES_READONLY);
            EXPECT_EQ(testsupport::Text(&dlg.m_editName), "Jazz");
            dlg.OnStoreModeRadio();
            EXPECT_EQ(testsupport::Text(&dlg.m_btnRecall), cn ? "保存" : "Save");
            EXPECT_FALSE(dlg.m_editName.GetStyle() & ES_READONLY);
            EXPECT_EQ(CWnd::GetFocus(), &dlg.m_editName);
            // The same handler made the field editable on program 3 and leaves it read-only on
            // program 10, a row that ResetPrograms gives no name.
            ClickRow(dlg, 9);
            dlg.OnStoreModeRadio();
            EXPECT_TRUE(dlg.m_editName.GetStyle() & ES_READONLY);
        });
    }
}

}  // namespace
