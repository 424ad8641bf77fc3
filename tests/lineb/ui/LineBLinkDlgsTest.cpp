// Line B's two link questions on line B's templates: texts per language and
// pair, the answer each radio gives, OK untouched and Cancel; pictures of
// both in both languages.
#include <QDir>
#include <string>

#include <gtest/gtest.h>

#include "lineb/ui/LineBResources.h"
#include "lineb/ui/LinkDlgs.h"
#include "model/UiLanguage.h"
#include "resources/Resources.h"
#include "support/UiHarness.h"
#include "support/WindowText.h"

namespace {

// Runs line B's two link questions as real modal dialogs and checks what they show and what they
// answer. Each test first queues idle steps on the harness, then calls DoModal, which blocks while
// those steps read texts, click radios and press a button. Results are compared after DoModal
// returns, so the steps leave their findings in locals captured by reference. The interface
// language and the resource overlay are shared process state, set before each test and put back
// after it.
class LineBLinkDlgsTest : public ::testing::Test {
protected:
    // Starts from English whatever ran before; mkpath also succeeds when the picture directory
    // already exists.
    void SetUp() override
    {
        InstallResources();
        InstallResourceOverlay(&lineb::LineBResourceOverlay());
        SetChineseUi(false);
        QDir().mkpath(SCREENSHOT_DIR);
    }
    // The tests leave the language at whatever their last case chose, so it is put back here, and
    // the overlay is removed, before another fixture runs.
    void TearDown() override
    {
        SetChineseUi(false);
        InstallResourceOverlay(nullptr);
    }
    // Clicks 6 pixels from the left edge at half height: on a radio that is where the mark sits,
    // and on a push button it is still inside the face. A null window fails the test, but
    // ASSERT_NE returns only from this helper, not from the step that called it.
    void Press(CWnd* w)
    {
        ASSERT_NE(w, nullptr);
        CRect rc;
        w->GetClientRect(&rc);
        ui.Click(w, CPoint(6, rc.Height() / 2));
    }

    // Built anew with the fixture for each test, so no queued step carries over from one test to
    // the next.
    CUiHarness ui;
};

TEST_F(LineBLinkDlgsTest, GroupingDialogTextsInBothLanguagesOnItsTemplate)
{
    // Compared character for character: the two blanks after "Front Left" belong to the expected
    // text.
    const char* const english[6] = {"CH1.Front Left  be applied?", "CH2.Front Right be applied?",
                                    "CH3.Rear Left be applied?",   "CH4.Rear Right be applied?",
                                    "CH5.Center be applied?",      "CH6.Sub be applied?"};
    const char* const chinese[6] = {"以CH1前左为基准?", "以CH2前右为基准?", "以CH3后左为基准?",
                                    "以CH4后右为基准?", "以CH5中置为基准?", "以CH6超低为基准?"};
    // A new dialog is built after each language switch, so no texts are left over from the
    // previous round.
    for (int cn : {0, 1}) {
        SCOPED_TRACE(cn ? "cn" : "en");
        SetChineseUi(cn != 0);
        lineb::CAll_Link_Dlg dlg;
        CString caption;
        std::string label, ok, cancel, radios[6];
        CRect client, firstRadio;
        // Must be queued before DoModal, which does not return until the dialog is closed. The
        // controls exist only while it is open, so all texts and positions are copied out here.
        ui.WhenIdle([&] {
            dlg.GetWindowText(caption);
            label = testsupport::Text(dlg.GetDlgItem(lineb::CAll_Link_Dlg::kPrompt));
            ok = testsupport::Text(dlg.GetDlgItem(IDOK));
            cancel = testsupport::Text(dlg.GetDlgItem(IDCANCEL));
            // Relies on the six radios having consecutive ids from kFirstOutput, in channel order:
            // i = 3 reads the CH4 radio.
            for (int i = 0; i < 6; ++i)
                radios[i] = testsupport::Text(dlg.GetDlgItem(static_cast<int>(lineb::CAll_Link_Dlg::kFirstOutput) + i));
            dlg.GetClientRect(&client);
            CWnd* radio = dlg.GetDlgItem(static_cast<int>(lineb::CAll_Link_Dlg::kFirstOutput));
            // GetWindowRect gives screen coordinates; converting them to the dialog's client area
            // makes the position independent of where the dialog opened.
            radio->GetWindowRect(&firstRadio);
            dlg.ScreenToClient(&firstRadio);
            // Paints anything still pending, so that the picture shows the finished dialog.
            dlg.UpdateWindow();
            CUiHarness::SavePng(&dlg, cn ? SCREENSHOT_DIR "/lineb_grouping_dialog_cn.png"
                                         : SCREENSHOT_DIR "/lineb_grouping_dialog_en.png");
            // Ends the modal loop, and so comes last in the step, after everything has been read.
            Press(dlg.GetDlgItem(IDCANCEL));
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_FALSE(ui.Stalled());
        // Arial 10: 8 x 15 pixels per 4 x 8 dialog units.
        EXPECT_EQ(client.Size(), CSize(374, 261));
        // At 2 pixels per horizontal and 15/8 per vertical unit, (20, 41) corresponds to (10, 22)
        // dialog units: 22 * 15 / 8 = 41.25, rounded to 41.
        EXPECT_EQ(firstRadio.TopLeft(), CPoint(20, 41));
        EXPECT_EQ(caption, cn ? "整车联调" : "Grouping of all channel");
        EXPECT_EQ(label, cn ? "选择哪个通道为基准?" : "Which channel data should be applied? ");
        EXPECT_EQ(ok, cn ? "确定" : "OK");
        EXPECT_EQ(cancel, cn ? "取消" : "Cancel");
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(radios[i], cn ? chinese[i] : english[i]) << i;
    }
}

TEST_F(LineBLinkDlgsTest, GroupingDialogAnswersTheMarkedOutput)
{
    // OK untouched: output 0.
    {
        lineb::CAll_Link_Dlg dlg;
        ui.WhenIdle([&] { Press(dlg.GetDlgItem(IDOK)); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetReferenceOutput(), 0);
    }
    // Each radio, clicked, is held at once and is the answer after OK.
    for (int output = 0; output < 6; ++output) {
        SCOPED_TRACE(output);
        lineb::CAll_Link_Dlg dlg;
        // Starts at -1, which no radio answers, so a second step that never ran shows up as a
        // failure.
        int held = -1;
        ui.WhenIdle(
            [&] { Press(dlg.GetDlgItem(static_cast<int>(lineb::CAll_Link_Dlg::kFirstOutput) + output)); });
        // A separate step, so the click on the radio has been handled before the answer is read.
        // Reading it ahead of OK shows that the mark is taken over at once and not only when the
        // dialog closes.
        ui.WhenIdle([&] {
            held = dlg.GetReferenceOutput();
            Press(dlg.GetDlgItem(IDOK));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(held, output);
        // Read after the window is gone: the answer has to outlive the controls.
        EXPECT_EQ(dlg.GetReferenceOutput(), output);
    }
    EXPECT_FALSE(ui.Stalled());
}

TEST_F(LineBLinkDlgsTest, LinkDialogTextsByPairAndLanguage)
{
    // One row per pair and language. The trailing blanks in the radio texts are part of the
    // comparison and differ between rows, so they must not be trimmed.
    struct SCase {
        int pair;
        int chinese;
        const char* first;
        const char* second;
        const char* caption;
    };
    const SCase cases[] = {
        {0, 0, "CH1.Front Left be applied?", "CH2.Front Right be applied? ", "Grouping of Front channel"},
        {1, 0, "CH3.Rear Left be applied? ", "CH4.Rear Right be applied? ", "Grouping of Rear channel"},
        {2, 0, "CH5 be applied? ", "CH6 be applied? ", "Grouping of CH5 and CH6 channel"},
        {0, 1, "以CH1前左为基准?", "以CH2前右为基准? ", "前声场联调"},
        {1, 1, "以CH3后左为基准? ", "以CH4后右为基准? ", "后声场联调"},
        // The third pair stays English in the Chinese interface.
        {2, 1, "CH5 be applied? ", "CH6 be applied? ", "Grouping of CH5 and CH6 channel"},
        // Another pair index: English changes nothing; Chinese only the
        // label and the buttons.
        {3, 0, "", "", "Link"},
        {-1, 1, "", "", "Link"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.pair) + (c.chinese ? " cn" : " en"));
        SetChineseUi(c.chinese != 0);
        lineb::CCH_Link_Dlg dlg;
        // Set before DoModal, because the pair decides the caption and both radio texts read in
        // the first idle step.
        dlg.SetPairIndex(c.pair);
        CString caption;
        std::string label, first, second, ok, cancel;
        ui.WhenIdle([&] {
            dlg.GetWindowText(caption);
            label = testsupport::Text(dlg.GetDlgItem(lineb::CCH_Link_Dlg::kPrompt));
            first = testsupport::Text(dlg.GetDlgItem(lineb::CCH_Link_Dlg::kFirstChoice));
            second = testsupport::Text(dlg.GetDlgItem(lineb::CCH_Link_Dlg::kSecondChoice));
            ok = testsupport::Text(dlg.GetDlgItem(IDOK));
            cancel = testsupport::Text(dlg.GetDlgItem(IDCANCEL));
            // Pair 2 occurs once per language in the table, so each picture is written exactly
            // once.
            if (c.pair == 2) {
                dlg.UpdateWindow();
                CUiHarness::SavePng(&dlg, c.chinese ? SCREENSHOT_DIR "/lineb_link_dialog_cn.png"
                                                    : SCREENSHOT_DIR "/lineb_link_dialog_en.png");
            }
            Press(dlg.GetDlgItem(IDCANCEL));
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_FALSE(ui.Stalled());
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        // Depends on the language alone, unlike the caption and radios: pair 2 in Chinese has this
        // label in Chinese above English radios.
        EXPECT_EQ(label, c.chinese ? "选择哪个通道为基准?" : "Which channel data should be applied? ");
        EXPECT_EQ(ok, c.chinese ? "确定" : "OK");
        EXPECT_EQ(cancel, c.chinese ? "取消" : "Cancel");
    }
}

TEST_F(LineBLinkDlgsTest, LinkDialogAnswersTheMarkedSide)
{
    struct SCase {
        UINT press;  // 0: none
        int side;
    };
    // The untouched case shows that side 0 is marked from the start. Choosing the second radio
    // must give 1, and clicking the first, already marked one must leave 0.
    for (const SCase c : {SCase{0, 0}, SCase{lineb::CCH_Link_Dlg::kSecondChoice, 1},
                          SCase{lineb::CCH_Link_Dlg::kFirstChoice, 0}}) {
        SCOPED_TRACE(c.press);
        lineb::CCH_Link_Dlg dlg;
        dlg.SetPairIndex(1);
        // Queued ahead of the OK step, so the radio is clicked first; with 0 the dialog sees
        // nothing but OK.
        if (c.press)
            ui.WhenIdle([&] { Press(dlg.GetDlgItem(static_cast<int>(c.press))); });
        ui.WhenIdle([&] { Press(dlg.GetDlgItem(IDOK)); });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetReferenceSide(), c.side);
    }
    EXPECT_FALSE(ui.Stalled());
}

}  // namespace
