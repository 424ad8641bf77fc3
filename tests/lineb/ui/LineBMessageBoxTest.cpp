// Line B's questions and notices in the window layer's standard box, with
// no test handler in between: the real box comes up over "DSP827"'s form
// and is answered by its buttons and keys. A declined question (reset all
// EQ from the form or the page, bypass all, the EQ mode switch, the program
// list's delete) leaves the model, the form and the simulated processor as
// they were; an accepted one acts. The connect key with no processor shows
// the timed box, which closes itself after a second of the runtime clock.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DSP827Fixture.h"
#include "DSP827PageFixture.h"
#include "lineb/ui/ProgramDlg.h"
#include "model/ModelLock.h"
#include "platform/io/FakeHidBackend.h"
#include "platform/ui/StdMessageBox.h"
#include "support/PumpUntil.h"
#include "support/WindowText.h"

namespace {

using lineb::CProgramDlg;
using testsupport::PumpUntil;

// How a box is answered.
enum class EPress { kClick, kEnter, kEscape };

class LineBQuestionTest : public DSP827PageFixture {
protected:
    LineBQuestionTest() : DSP827PageFixture("/dev/hidraw-dsp827-questions") {}

    void SetUp() override
    {
        DSP827PageFixture::SetUp();
        // The fixture's scripted handler goes: the application's box shows.
        AfxSetMessageBoxHandler(nullptr);
    }
    void TearDown() override
    {
        if (m_list.GetSafeHwnd())
            m_list.DestroyWindow();
        lineb::g_programDialog = nullptr;
        DSP827PageFixture::TearDown();
    }

    // The next box is answered with `answer`, by a click on its button or
    // by a key; its text and buttons are kept, the owner's state while up.
    void AnswerNextBox(int answer, EPress press, const char* png = nullptr)
    {
        ui.WhenActive<CStdMessageBox>([this, answer, press, png](CStdMessageBox& box) {
            asked.push_back(box.Text().GetString());
            shownButtons = box.Buttons();
            formDisabled = !view->GetTopLevelParent()->IsWindowEnabled();
            if (png)
                CUiHarness::SavePng(&box, (std::string(SCREENSHOT_DIR) + "/" + png).c_str());
            if (press == EPress::kEnter) {
                ui.Key(&box, VK_RETURN, '\r');
            } else if (press == EPress::kEscape) {
                ui.Key(&box, VK_ESCAPE, 0x1B);
            } else {
                CButton* b = box.Button(answer);
                ASSERT_NE(b, nullptr);
                CRect rc;
                b->GetClientRect(&rc);
                ui.Click(b, rc.CenterPoint());
            }
        });
    }
    // Runs a command that asks, answered as given; then the loops wait for
    // the processor as usual again.
    void Ask(const std::function<void()>& command, int answer, EPress press, const char* png = nullptr)
    {
        AnswerNextBox(answer, press, png);
        command();
        ui.RunUntilIdle();
        EXPECT_FALSE(ui.Stalled());
        EXPECT_EQ(CStdMessageBox::OpenCount(), 0);
        ui.EndScript();
    }
    void PageCommand(CWnd& key)
    {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(key.GetDlgCtrlID(), BN_CLICKED), 0);
    }
    std::vector<BYTE> ProcessorBlock(int o) const
    {
        const auto b = m_device.Processor().Image().Block(0, lineb::kBlockOutput, o);
        return {b.begin(), b.end()};
    }
    std::string ProcessorName(int p) const
    {
        const auto name = m_device.Processor().Image().Name(p);
        return std::string(reinterpret_cast<const char*>(name.data()), name.size());
    }
    // Once all that was queued has gone (the link's polls go on), no
    // transfer runs.
    bool NothingPending() { return Settle() && lineb::g_bulkTransferActive.load() == 0; }

    CProgramDlg m_list;
    std::vector<std::string> asked;
    std::vector<int> shownButtons;
    bool formDisabled = false;
};

TEST_F(LineBQuestionTest, ResetAllEqDeclinedFromTheFormOrThePageChangesNothingAndAcceptedResets)
{
    ASSERT_NO_FATAL_FAILURE(ConnectQuietly());
    struct {
        const char* where;
        std::function<void()> command;
        EPress decline;
    } cases[] = {
        {"form key", [&] { Command(2228); }, EPress::kClick},
        {"page key", [&] { PageCommand(page->ResetButton()); }, EPress::kEscape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        {
            CModelLock lock;  // the link's thread scans the model for changes
            Out(2)->GetBand(0)->SetGainPos(330);
        }
        Select(2);
        const std::vector<BYTE> before = ProcessorBlock(2);
        const std::size_t from = LogSize();
        asked.clear();
        Ask(c.command, IDCANCEL, c.decline);
        EXPECT_EQ(asked, std::vector<std::string>{"Whether the reset all EQ?"});
        EXPECT_EQ(shownButtons, (std::vector<int>{IDOK, IDCANCEL}));
        EXPECT_TRUE(formDisabled);
        EXPECT_TRUE(view->GetTopLevelParent()->IsWindowEnabled());
        EXPECT_EQ(Out(2)->GetBand(0)->GetGainPos(), 330);
        EXPECT_TRUE(NothingPending());
        EXPECT_TRUE(OutputFrames(from).empty());
        EXPECT_EQ(ProcessorBlock(2), before);

        // OK (the default, by Enter): the band is reset here and there.
        Ask(c.command, IDOK, EPress::kEnter);
        EXPECT_EQ(Out(2)->GetBand(0)->GetGainPos(), 200);
        ASSERT_TRUE(PumpUntil([&] { return OutputFrames(from).size() >= 3; }, 10000));
        ASSERT_TRUE(Settle());
    }
}

TEST_F(LineBQuestionTest, BypassAllAndTheModeSwitchDeclinedChangeNothingInEitherLanguage)
{
    ASSERT_NO_FATAL_FAILURE(ConnectQuietly());
    struct {
        bool chinese;
        int decline;  // the Chinese bypass question is Yes/No
        std::vector<int> buttons;
    } cases[] = {{false, IDCANCEL, {IDOK, IDCANCEL}}, {true, IDNO, {IDYES, IDNO}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chinese);
        SetChineseUi(c.chinese);
        {
            CModelLock lock;
            Out(0)->BypassBands(FALSE);
            Out(0)->GetBand(12)->SetGainPos(250);
        }
        Select(0);
        const BOOL geq = Out(0)->GetGeqMode();
        const std::vector<BYTE> before = ProcessorBlock(0);
        const std::size_t from = LogSize();

        asked.clear();
        Ask([&] { Command(2299); }, c.decline, EPress::kClick);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(shownButtons, c.buttons);
        EXPECT_FALSE(Out(0)->GetBand(12)->IsBypassed());
        EXPECT_EQ(Out(0)->GetBand(12)->GetGainPos(), 250);
        EXPECT_FALSE(view->EqBypassKey().GetState());

        Ask([&] { PageCommand(page->EqModeButton()); }, IDCANCEL, EPress::kClick);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(shownButtons, (std::vector<int>{IDOK, IDCANCEL}));
        EXPECT_EQ(Out(0)->GetGeqMode(), geq);
        EXPECT_EQ(Out(0)->GetBand(12)->GetGainPos(), 250);

        EXPECT_TRUE(NothingPending());
        EXPECT_TRUE(OutputFrames(from).empty());
        EXPECT_EQ(ProcessorBlock(0), before);
    }
    SetChineseUi(false);
}

TEST_F(LineBQuestionTest, TheProgramListsDeleteCancelledKeepsTheNameAtTheProcessorAndOkClearsIt)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    constexpr int kProgram = 4;
    m_list.m_pView = view;
    m_list.m_nLinkOpen = view->IsConnected();
    ASSERT_TRUE(m_list.Create(CProgramDlg::IDD, view));
    m_list.ShowWindow(SW_SHOW);
    ui.RunUntilIdle();
    CRect row;
    m_list.m_list.GetItemRect(kProgram - 1, &row, LVIR_BOUNDS);
    ui.Click(&m_list.m_list, row.CenterPoint());
    ui.RunUntilIdle();
    ASSERT_EQ(m_list.m_nCurrent, kProgram);
    // A stored program to delete.
    m_list.m_editName.SetWindowText("Mine");
    m_list.SendMessage(WM_COMMAND, MAKEWPARAM(CProgramDlg::kStoreButton, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil(
        [&] { return lineb::g_bulkTransferActive.load() == 0 && !view->TransferWindow()->IsWindowVisible(); }, 20000));
    ASSERT_TRUE(Settle());
    std::string mine(16, '\0');
    std::memcpy(mine.data(), "Mine", 4);
    ASSERT_EQ(ProcessorName(kProgram), mine);

    const auto pressDelete = [&] {
        m_list.SendMessage(WM_COMMAND, MAKEWPARAM(CProgramDlg::kDeleteButton, BN_CLICKED), 0);
    };
    const std::size_t from = LogSize();
    Ask(pressDelete, IDCANCEL, EPress::kClick, "lineb_delete_question_box.png");
    EXPECT_EQ(asked, std::vector<std::string>{"Are you delete this Data?"});
    EXPECT_TRUE(NothingPending());
    EXPECT_TRUE(OutputFrames(from).empty());
    EXPECT_EQ(ProcessorName(kProgram), mine);
    EXPECT_EQ(m_list.m_list.GetItemText(kProgram - 1, 1), "Mine");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lineb::g_storedPrograms[kProgram - 1].name), 4), "Mine");

    Ask(pressDelete, IDOK, EPress::kEnter);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(PumpUntil([&] { return ProcessorName(kProgram) == std::string(16, '\0'); }, 5000));
    EXPECT_EQ(m_list.m_list.GetItemText(kProgram - 1, 1), "");
}

// ---------------------------------------------------------------- timed box

class LineBTimedBoxTest : public DSP827Fixture {
protected:
    CFakeHidBackendScope m_backend;  // no processor plugged
};

TEST_F(LineBTimedBoxTest, WithNoProcessorTheConnectKeysBoxShowsAndClosesItselfAfterASecond)
{
    for (const char* lang : {"en_US.UTF-8", "zh_CN.UTF-8"}) {
        SCOPED_TRACE(lang);
        setenv("LANG", lang, 1);
        lineb::CDSP827View* view = StartForm();
        ASSERT_NE(view, nullptr);
        std::string text;
        bool upBefore = false;
        std::vector<std::string> buttons;
        ui.WhenActive<CStdMessageBox>([&](CStdMessageBox& box) {
            text = box.Text().GetString();
            for (int a : box.Buttons())
                buttons.push_back(testsupport::Text(box.Button(a)));
            const std::string png = std::string(SCREENSHOT_DIR) + "/lineb_connection_failure_" + lang + ".png";
            CUiHarness::SavePng(&box, png.c_str());
        });
        ui.WhenIdleAdvance(990);
        ui.WhenIdle([&] { upBefore = CStdMessageBox::OpenCount() == 1; });
        ui.WhenIdleAdvance(20);
        view->OnConnectButton();
        EXPECT_FALSE(ui.Stalled());
        ui.DropIdleSteps();
        EXPECT_EQ(text, IsChineseUi() ? "连接失败  请检查USB线缆是否插好或重启计算机和设备后再尝试连接!" : "Connection failure!");
        EXPECT_TRUE(upBefore);
        EXPECT_EQ(CStdMessageBox::OpenCount(), 0);
        EXPECT_EQ(buttons, std::vector<std::string>{std::strcmp(lang, "zh_CN.UTF-8") == 0 ? "确定" : "OK"});
        EXPECT_FALSE(view->IsConnected());
        StopForm();
    }
}

}  // namespace
