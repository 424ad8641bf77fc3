// The parameter report dialog opened directly, as the view would open it:
// its texts, labels and headings by language, the list's look (probed on a
// filled list), the preset's values by source and row, the refused divider
// drag, printing the filled list into a PDF, and what the dialog does in
// this editor, where its fill step leaves the list empty.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/DataViewDlg.h"
#include "model/Effect_Data.h"
#include "model/Filter.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/MIC_InData.h"
#include "model/Music_InData.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "platform/host/QtPrintDevice.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/HeaderCtrl.h"
#include "support/PdfTools.h"
#include "support/RecordingDbDriver.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrintDialog.h"
#include "support/UiHarness.h"

namespace {

// Opens the report with a preset that FillReport lays out, as a test's
// stand-in for an editor that fills its report.
class CPresetReport : public CDataViewDlg {
public:
    // Runs while the dialog opens, so the preset pointer and any change to the model have to be in
    // place before Create.
    void FillReport() override { FillPresetReport(); }
};

// The parameter image, the language and the view mode are globals that outlive a test, so they are
// set here and put back in TearDown. The model belongs to the fixture and the dialogs hold a plain
// pointer to it. The harness is declared first and so destroyed last, after the dialogs.
class DataViewDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetParameterImage();
        g_chineseUi = 0;
        g_viewMode = 1;
        model = std::make_unique<CKTV_Data>();
        // Records each box's text and answers OK, so a test neither waits for a user nor misses a
        // message. The handler captures the fixture, which is why TearDown must put the previous
        // one back before the fixture goes.
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The casts give both pointers one type, without which the braced list could not be
        // deduced. A test may have destroyed its window already, or not have opened it, hence the
        // handle check.
        for (CDataViewDlg* d : {static_cast<CDataViewDlg*>(&plain), static_cast<CDataViewDlg*>(&filled)})
            if (d->GetSafeHwnd())
                d->DestroyWindow();
        // Messages left by the destroyed windows are worked off while the test's box handler and
        // the model are still there.
        h.RunUntilIdle();
        AfxSetMessageBoxHandler(m_previousBox);
        g_chineseUi = 0;
        g_viewMode = 1;
        model.reset();
        ResetParameterImage();
    }

    CDataViewDlg& Open(CDataViewDlg& dlg)
    {
        // The pointer goes in before Create because a filled report reads the model while it
        // opens.
        dlg.m_pData = model.get();
        EXPECT_TRUE(dlg.Create(CDataViewDlg::IDD, nullptr));
        dlg.ShowWindow(SW_SHOW);
        h.RunUntilIdle();
        return dlg;
    }
    // Returns a std::string so that the comparisons with literals go by content and a failure
    // prints the text.
    static std::string Text(CWnd& w)
    {
        CString s;
        w.GetWindowText(s);
        return s.GetString();
    }
    static std::string Cell(CListCtrl& list, int row, int col) { return list.GetItemText(row, col).GetString(); }

    CUiHarness h;
    std::unique_ptr<CKTV_Data> model;
    std::vector<std::string> boxes;
    CDataViewDlg plain;
    CPresetReport filled;

private:
    MessageBoxHandler m_previousBox;
};

TEST_F(DataViewDlgTest, OpensWithTheTextsLabelsAndHeadingsOfTheLanguage)
{
    struct SCase {
        int chinese;
        const char* title;
        const char* print;
        const char* exportText;
        const char* args;
    };
    for (const SCase& c : {SCase{0, "Report", "Print", "Export Excel", "Args"},
                           SCase{1, "参数值显示", "打印", "导出Excel", "参数"}}) {
        SCOPED_TRACE(c.chinese);
        // The language is set before the dialog is made and opened, and each language gets a
        // dialog of its own. A dialog that is already open is not expected to change.
        g_chineseUi = c.chinese;
        CDataViewDlg dlg;
        Open(dlg);
        EXPECT_EQ(Text(dlg), c.title);
        EXPECT_EQ(Text(dlg.m_btnPrint), c.print);
        EXPECT_EQ(Text(dlg.m_btnExport), c.exportText);
        EXPECT_EQ(dlg.m_strColName[0], c.args);
        // The channel headings are the same in both languages; just heading 0 is translated.
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(dlg.m_strColName[i], ("CH" + std::to_string(i)).c_str());
        // The headings after CH6 are blank. A filled list has ten columns, so its last three stand
        // without a name.
        for (int i = 7; i < CDataViewDlg::kColumnNames; ++i)
            EXPECT_TRUE(dlg.m_strColName[i].IsEmpty());
        for (int i = 0; i < CDataViewDlg::kRows; ++i)
            EXPECT_EQ(dlg.m_strItemName[i], dlg.m_strName[i]) << i;
        // This editor fills nothing: no columns, no rows.
        EXPECT_EQ(dlg.m_list.GetColumnCount(), 0);
        EXPECT_EQ(dlg.m_list.GetItemCount(), 0);
        // The controls stand where the template puts them.
        for (const auto& [id, units] : std::vector<std::pair<UINT, CRect>>{
                 {CDataViewDlg::kPrintButton, CRect(16, 7, 66, 19)},
                 {CDataViewDlg::kExportButton, CRect(130, 7, 180, 19)},
                 {CDataViewDlg::kReportList, CRect(7, 21, 372, 239)}}) {
            // The template counts in dialog units, which depend on the font, so they are turned
            // into pixels first. GetWindowRect answers in screen coordinates and has to be brought
            // back to the dialog's before the two can be compared.
            CRect expected = units;
            dlg.MapDialogRect(&expected);
            CRect rc;
            dlg.GetDlgItem(static_cast<int>(id))->GetWindowRect(&rc);
            dlg.ScreenToClient(&rc);
            EXPECT_EQ(rc, expected) << id;
        }
        // TearDown looks after the two fixture dialogs only, so a local one has to be closed here.
        dlg.DestroyWindow();
    }
}

TEST_F(DataViewDlgTest, TheLabelTablesOfBothLanguages)
{
    g_chineseUi = 0;
    Open(plain);
    const CString* en = plain.m_strName;
    // A band takes five rows, type, gain, frequency, Q and a blank, so band n starts at 5 * (n -
    // 1): EQ3 at 10, EQ16 at 75, EQ31 at 150. The spellings without a space, such as "EQ15Gain"
    // and "EQ15req", are the expected texts as they stand, so changing one in the table fails
    // here.
    const std::vector<std::pair<int, const char*>> english = {
        {0, "EQ1 Type"}, {1, "EQ1 Gain"}, {2, "EQ1 Freq"}, {3, "EQ1 Q"}, {4, ""},
        {13, "EQ3 Q"}, {45, "EQ10 Type"}, {70, "EQ15 Type"}, {71, "EQ15Gain"}, {72, "EQ15req"},
        {73, "EQ15Q"}, {75, "EQ16 Type"}, {146, "EQ30Gain"}, {147, "EQ30req"}, {148, "EQ30Q"},
        {150, "EQ31 Type"}, {152, "EQ31req"}, {153, "EQ31Q"}, {154, ""}, {155, "HPF_Type"},
        {157, "HPF_Oct"}, {158, ""}, {159, "LPF_Type"}, {163, "POL"}, {164, "Delay"}, {165, "Gain"},
        {166, "IN L"}, {167, "IN R"}, {168, "Mute"}, {169, ""}, {170, "Threshold"}, {171, "Attach"},
        {172, "Release"}, {173, ""}};
    for (const auto& [i, label] : english)
        EXPECT_EQ(en[i], label) << i;
    int empty = 0;
    for (int i = 0; i < CDataViewDlg::kRows; ++i)
        empty += en[i].IsEmpty();
    // One blank row closes each of the 31 bands, at 4, 9 and so on up to 154. Rows 158, 169 and
    // 173 from the list above are three of the other four.
    EXPECT_EQ(empty, 31 + 2 + 2);
    plain.DestroyWindow();

    g_chineseUi = 1;
    CDataViewDlg cn;
    Open(cn);
    // This table does not line up with the English one. Band 3 has a width row as well and takes
    // six rows, 10 to 15, which moves all later bands down by one: band 4 starts at 16 and band 15
    // at 16 + 11 * 5 = 71, not 70. The bands end at 15, so the filter rows follow at 76, where the
    // English table has them at 155.
    const std::vector<std::pair<int, const char*>> chinese = {
        {0, "均衡1类型"}, {3, "均衡1Q值"}, {10, "均衡3类型"}, {13, "均衡3宽度"}, {14, "均衡3Q值"}, {15, ""},
        {16, "均衡4类型"}, {71, "均衡15类型"}, {74, "均衡15Q值"}, {75, ""}, {76, "低切类型"}, {78, "低切斜率"},
        {80, "高切类型"}, {84, "相  位"}, {85, "延  时"}, {86, "增益"}, {87, "输入左"}, {88, "输入右"},
        {89, "静  音"}, {91, "限幅电平"}, {92, "响应时间"}, {93, "释放时间"}, {94, ""}};
    for (const auto& [i, label] : chinese)
        EXPECT_EQ(cn.m_strName[i], label) << i;
    // The Chinese labels stop at row 94 and the rest of the shared-size table must be blank, with
    // nothing left over from the English one.
    for (int i = 95; i < CDataViewDlg::kRows; ++i)
        EXPECT_TRUE(cn.m_strName[i].IsEmpty()) << i;
    cn.DestroyWindow();
}

TEST_F(DataViewDlgTest, AFilledListIsBlueOnPaleWithTenCentredColumns)
{
    for (int chinese : {0, 1}) {
        SCOPED_TRACE(chinese);
        g_chineseUi = chinese;
        CPresetReport dlg;
        Open(dlg);
        CListCtrl& list = dlg.m_list;
        EXPECT_EQ(list.GetBkColor(), RGB(247, 247, 255));
        EXPECT_EQ(list.GetTextBkColor(), RGB(247, 247, 255));
        EXPECT_EQ(list.GetTextColor(), RGB(0, 0, 255));
        EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT),
                  LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        // Fatal, because the loop below reads ten columns by index.
        ASSERT_EQ(list.GetColumnCount(), 10);
        const int widths[10] = {110, 90, 90, 80, 80, 80, 80, 80, 80, 80};
        for (int c = 0; c < 10; ++c) {
            // The mask asks for format and width alone, so no text buffer has to be supplied.
            LVCOLUMN col{LVCF_FMT | LVCF_WIDTH, 0, 0, nullptr, 0, 0};
            ASSERT_TRUE(list.GetColumn(c, &col));
            EXPECT_EQ(col.cx, widths[c]);
            // The format word can hold other flags besides the alignment, so they are masked off
            // before comparing.
            EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_CENTER);
        }
        EXPECT_EQ(list.GetItemCount(), 174);
        EXPECT_EQ(Cell(list, 0, 0), chinese ? "均衡1类型" : "EQ1 Type");

        // The pale background in an empty cell, pure blue in a label's text.
        CRect empty;
        ASSERT_TRUE(list.GetSubItemRect(5, 5, LVIR_LABEL, empty));  // 6b + 5: empty in every column
        EXPECT_EQ(CUiHarness::Pixel(&list, empty.CenterPoint().x, empty.CenterPoint().y), RGB(247, 247, 255));
        CRect label;
        ASSERT_TRUE(list.GetSubItemRect(0, 0, LVIR_LABEL, label));
        // Where the strokes fall depends on the font, so the test counts pure blue pixels over the
        // whole label and asks for more than five instead of probing one spot. The scan stays one
        // pixel inside the rectangle to keep clear of its edges.
        int blue = 0;
        for (int y = label.top + 1; y < label.bottom - 1; ++y)
            for (int x = label.left + 1; x < label.right - 1; ++x)
                blue += CUiHarness::Pixel(&list, x, y) == RGB(0, 0, 255);
        EXPECT_GT(blue, 5);
        EXPECT_TRUE(CUiHarness::SavePng(
            &dlg, (std::string(SCREENSHOT_DIR) + (chinese ? "/report_dialog_cn.png" : "/report_dialog_en.png")).c_str()));
        dlg.DestroyWindow();
    }
}

// Sources are numbered across the kinds of channel: 0 is the microphone, 3 the music channel with
// index 2, 7 the effect, and an output with index i stands at 8 + i, so output 6 is source 13 and
// output 8 is source 15.
TEST_F(DataViewDlgTest, ThePresetsValuesGoBySourceAndRow)
{
    // Both kinds are changed before Open, since the list is filled while the dialog opens and
    // would otherwise show the old ones.
    CFilter* micBand = model->GetMicChannel(0)->GetBand(2);
    micBand->SetKind(CFilter::kindLowShelf);
    CFilter* effectBand = model->GetEffectData()->GetFilter(0);
    effectBand->SetKind(CFilter::kindHighShelf);
    CKTV_OutData* out6 = model->GetOutputChannel(5);
    Open(filled);
    CListCtrl& list = filled.m_list;

    const std::vector<CDataViewDlg::Column> texts = filled.CollectPresetTexts();
    ASSERT_EQ(texts.size(), 16u);
    struct SCase {
        int source;
        int row;
        CString text;
    };
    CMIC_InData* mic = model->GetMicChannel(0);
    CMusic_InData* music3 = model->GetMusicChannel(2);
    CEffect_Data* effect = model->GetEffectData();
    CKTV_OutData* out1 = model->GetOutputChannel(0);
    CKTV_OutData* out8 = model->GetOutputChannel(7);
    // The width and Q expected in rows 9 and 10 hold for a peaking band only, so the default kind
    // of this band is made a condition of the table.
    ASSERT_EQ(mic->GetBand(1)->GetKind(), CFilter::kindPeaking);
    // A band's values start at row 6 * band: kind, gain, frequency, width, Q and a blank, so band
    // 2 starts at 12 and its Q is row 16. Most expected texts come from the model's own format
    // calls, so the table checks where a value lands, not how it reads. An empty text at the next
    // band's first row shows where a source's bands end: row 54 = 6 * 9 means bands 0 to 8 for the
    // microphone, and row 42 means bands 0 to 6 for music.
    const std::vector<SCase> cases = {
        // Microphone band 2, a low shelf: its slope where the width stands, no Q.
        {0, 12, "Lo_Shf"}, {0, 13, micBand->FormatGainText()}, {0, 14, micBand->FormatFreqText()},
        {0, 15, micBand->FormatShelfSlopeText()}, {0, 16, ""}, {0, 17, ""},
        {0, 9, mic->GetBand(1)->FormatBandwidthText()}, {0, 10, mic->GetBand(1)->FormatQText()},
        {0, 48, mic->GetBand(8)->FormatKindText()}, {0, 54, ""},
        {0, 58, mic->GetHighPass()->FormatDesignText()}, {0, 60, mic->GetHighPass()->FormatSlopeText()},
        {0, 62, mic->GetLowPass()->FormatDesignText()}, {0, 64, mic->GetLowPass()->FormatSlopeText()},
        {0, 68, mic->FormatGain()}, {0, 73, mic->FormatChannelOn()}, {0, 74, mic->FormatLevel()},
        {0, 79, mic->FormatNoiseGate()}, {0, 66, ""},
        {3, 36, music3->GetBand(6)->FormatKindText()}, {3, 42, ""}, {3, 58, ""},
        {3, 68, music3->FormatGain()}, {3, 73, music3->FormatChannelOn()}, {3, 79, music3->FormatNoiseGate()},
        // Effect bands always in the peaking form; its filters without slopes.
        {7, 0, "Hi_Shf"}, {7, 3, effectBand->FormatBandwidthText()}, {7, 4, effectBand->FormatQText()},
        {7, 18, ""}, {7, 58, effect->GetHighPass()->FormatDesignText()},
        {7, 59, effect->GetHighPass()->FormatFreqText()}, {7, 60, ""}, {7, 63, effect->GetLowPass()->FormatFreqText()},
        {7, 64, ""}, {7, 68, effect->FormatParamB3Text()}, {7, 82, effect->FormatParamA2Text()},
        {7, 86, effect->FormatParamA6Text()}, {7, 87, ""}, {7, 88, effect->FormatParamB1Text()},
        {7, 91, effect->FormatParamB2Text()},
        {8, 30, out1->GetBand(5)->FormatKindText()}, {8, 36, ""}, {8, 60, out1->GetHighPass()->FormatSlopeText()},
        {8, 62, ""}, {8, 66, out1->FormatPolarity()}, {8, 67, out1->FormatDelay()}, {8, 68, out1->FormatGain()},
        {8, 70, out1->FormatInputLeftLevel()}, {8, 71, out1->FormatInputRightLevel()},
        {8, 72, out1->FormatMixLevel3()}, {8, 73, out1->FormatChannelOn()},
        {8, 76, out1->FormatLimiterThreshold()}, {8, 77, out1->FormatLimiterAttack()},
        {8, 78, out1->FormatLimiterRelease()},
        // Output 6 alone has its low-pass rows; outputs 3 to 8 three bands.
        {13, 18, ""}, {13, 62, out6->GetLowPass()->FormatDesignText()},
        {13, 63, out6->GetLowPass()->FormatFreqText()}, {13, 64, out6->GetLowPass()->FormatSlopeText()},
        {13, 55, ""}, {15, 62, ""}, {15, 68, out8->FormatGain()},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(texts[static_cast<size_t>(c.source)][static_cast<size_t>(c.row)], c.text)
            << "source " << c.source << ", row " << c.row;
    // Row 68 holds a text of every source.
    for (int s = 0; s < 16; ++s)
        EXPECT_FALSE(texts[static_cast<size_t>(s)][68].IsEmpty()) << s;

    // The list shows sources 0 to 8 in columns 1 to 9; the rest it refuses.
    EXPECT_EQ(list.GetItemCount(), 174);
    // Column 0 holds the labels, so source s stands in column s + 1 and source 8 fills the last
    // one, 9. Column 10 does not exist and reads as empty. The assertion is fatal so that a
    // shifted table stops at its first wrong cell instead of reporting up to 174 * 9 = 1566 of
    // them.
    for (int r = 0; r < 174; ++r) {
        for (int s = 0; s <= 8; ++s)
            ASSERT_EQ(Cell(list, r, s + 1), texts[static_cast<size_t>(s)][static_cast<size_t>(r)].GetString())
                << r << ", " << s;
        EXPECT_EQ(Cell(list, r, 10), "");
    }
    EXPECT_EQ(Cell(list, 12, 1), "Lo_Shf");
}

TEST_F(DataViewDlgTest, ADividerDragChangesNoWidth)
{
    Open(filled);
    CHeaderCtrl* header = filled.m_list.GetHeaderCtrl();
    ASSERT_TRUE(header);
    CRect item;
    ASSERT_TRUE(header->GetItemRect(0, &item));
    // The press lands two pixels inside the right edge of the first heading, where a divider is
    // taken hold of. The move to 40 pixels past the edge would widen the column clearly if the
    // drag were let through.
    h.MouseDown(header, CPoint(item.right - 2, item.Height() / 2));
    h.MouseMove(header, CPoint(item.right + 40, item.Height() / 2), MK_LBUTTON);
    h.MouseUp(header, CPoint(item.right + 40, item.Height() / 2));
    h.RunUntilIdle();
    // -1 means that no divider is being tracked, so the refusal stopped the drag at its start and
    // not merely its result.
    EXPECT_EQ(header->GetTrackedItem(), -1);
    EXPECT_EQ(filled.m_list.GetColumnWidth(0), 110);

    // The dialog answers the begin-track notice itself, in either form.
    for (UINT code : {HDN_BEGINTRACKA, HDN_BEGINTRACKW}) {
        // The notice exists in an ANSI and a wide form and a header sends one of them, so both are
        // sent by hand. TRUE is the answer that forbids the tracking.
        NMHEADER nm{{header->GetSafeHwnd(), 0, code}, 1, 0, nullptr};
        EXPECT_EQ(filled.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm)), TRUE);
    }
}

TEST_F(DataViewDlgTest, PrintingAFilledListWritesHeadHeadingsLabelsAndFoot)
{
    CScriptedPrintDialog dialog;
    // The print dialog's answer leads to a PDF device, so the printed text can be read back from
    // the file.
    dialog.SetDeviceFactory([] { return CQtPrintDevice::CreatePdf(); });
    CScriptedFileChooser files;
    Open(filled);
    const std::string path = std::string(SCREENSHOT_DIR) + "/../report-dialog.prn";
    // A file left by an earlier run could satisfy the checks below even if nothing were printed
    // now.
    std::remove(path.c_str());
    // Both answers have to be waiting before the click, because SendMessage returns only after the
    // button's command has run, dialogs included.
    dialog.Answer(CScriptedPrintDialog::ToFile());
    files.Answer(CString(path));
    filled.m_btnPrint.SendMessage(BM_CLICK);
    h.RunUntilIdle();
    ASSERT_EQ(dialog.requests.size(), 1u);
    // The page count is taken from the file itself, so the expected "Page 1 of" line holds however
    // many pages the report needs.
    const std::string pages = pdf_tools::Info(path, "Pages");
    ASSERT_FALSE(pages.empty());
    const std::string text = pdf_tools::Text(path);
    // The search for each part starts behind the one found before, which checks the order as well
    // as the presence. It also makes the second "Parameter report" mean the foot: a search from
    // the start would find the head again.
    size_t at = 0;
    for (const std::string& part :
         {std::string("Parameter report"), std::string("Page 1 of ") + pages, std::string("All channels"),
          std::string("Args"), std::string("CH1"), std::string("CH6"), std::string("EQ1 Type"), std::string("PEQ"),
          std::string("EQ1 Gain"), std::string("Parameter report"), std::string("End of page")}) {
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " after " << at << " in\n" << text;
        at = found + part.size();
    }
    // "Release" is among the last labels, at row 172 of 174, so finding it shows that the printing
    // got to the end of the table.
    EXPECT_NE(text.find("Release"), std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

// As the view's ShowReport opens it: no parent, the current preset, modal.
TEST_F(DataViewDlgTest, InThisEditorTheOpenedReportIsEmptyAndItsCommandsDoNothing)
{
    CScriptedPrintDialog dialog;
    CScriptedFileChooser files;
    CRecordingDbDriver driver;
    plain.m_pData = model.get();
    LRESULT refused = 0;
    // DoModal does not return until the dialog ends, so the checks are left with the harness to
    // run from inside the modal loop. The callback must also close the dialog, or the test would
    // hang in DoModal.
    h.WhenIdle([&] {
        EXPECT_EQ(plain.m_list.GetItemCount(), 0);
        EXPECT_EQ(plain.m_list.GetColumnCount(), 0);
        plain.m_btnPrint.SendMessage(BM_CLICK);
        plain.m_btnExport.SendMessage(BM_CLICK);
        // Sent to the list this time, which is the header's parent, where the divider test sends
        // the notice to the dialog. The answer is kept in a variable outside the callback and
        // checked after the loop has ended.
        NMHEADER nm{{plain.m_list.GetHeaderCtrl()->GetSafeHwnd(), 0, HDN_BEGINTRACKW}, 0, 0, nullptr};
        refused = plain.m_list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
        // The close command the template has no control for ends it as OK.
        plain.PostMessage(WM_COMMAND, CDataViewDlg::kCloseCommand);
    });
    EXPECT_EQ(plain.DoModal(), IDOK);
    EXPECT_FALSE(h.Stalled());
    // No answers were prepared for either dialog. The empty request lists show that both commands
    // gave up before asking the user anything, and the empty log that no connection was made.
    EXPECT_TRUE(dialog.requests.empty());
    EXPECT_TRUE(files.requests.empty());
    EXPECT_TRUE(driver.log.connects.empty());
    EXPECT_EQ(refused, TRUE);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
