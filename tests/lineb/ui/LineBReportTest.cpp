// Line B's parameter report opened directly over a known model: its texts
// and labels by language, the list's look, the cells by output and row, the
// delay row at the current listening position, printing into a PDF with the
// job's two messages, and the export to sheet "DSP827" read back with xlrd.
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "LineBDialogFixture.h"
#include "grid/ListCtrlPrint.h"
#include "lineb/ProgramImage.h"
#include "lineb/ui/AppGlobals.h"
#include "lineb/ui/DataViewDlg.h"
#include "model/Filter.h"
#include "model/ViewState.h"
#include "platform/host/QtPrintDevice.h"
#include "platform/ui/WinApp.h"
#include "support/LockedFolder.h"
#include "support/PdfTools.h"
#include "support/RecordingDbDriver.h"
#include "support/ScriptedFileChooser.h"
#include "support/ScriptedPrintDialog.h"
#include "support/TempFolder.h"
#include "support/XlsReader.h"

namespace {

using lineb::CDataViewDlg;

// Open builds the dialog over the base fixture's model and fills its list once. Tests therefore
// set the model, the language and the position block first and open the report afterwards; a later
// change shows only after reopening.
class LineBReportTest : public LineBDialogFixture {
protected:
    void SetUp() override
    {
        LineBDialogFixture::SetUp();
        // The export runs in view modes 1 and 2 only, so the tests start from a mode in which it
        // works.
        lineb::g_viewMode = 1;
        m_previousDirectory = g_currentDirectory;
        // The file name that the export proposes is built on the current directory, so it is
        // pointed into the temporary folder to make that name predictable.
        g_currentDirectory = CString(folder.Path("start"));
    }
    void TearDown() override
    {
        // The dialog keeps a plain pointer to the base fixture's model, so its window and then the
        // object go before the base is torn down. A test may have destroyed the window already,
        // hence the check.
        if (dlg && dlg->GetSafeHwnd())
            dlg->DestroyWindow();
        dlg.reset();
        g_currentDirectory = m_previousDirectory;
        lineb::g_viewMode = 1;
        LineBDialogFixture::TearDown();
    }

    CDataViewDlg& Open(std::function<CString(int)> formatDelay = nullptr)
    {
        dlg = std::make_unique<CDataViewDlg>();
        // The model and the delay formatter are in place before Create, because the list is filled
        // while the report opens. Without a formatter the delay row stays empty.
        dlg->m_pDevice = model.get();
        dlg->m_formatDelay = std::move(formatDelay);
        EXPECT_TRUE(dlg->Create(CDataViewDlg::IDD, nullptr));
        dlg->ShowWindow(SW_SHOW);
        ui.RunUntilIdle();
        return *dlg;
    }
    // Column 0 holds the labels, so output n stands in column n + 1.
    std::string Cell(int row, int col) const { return dlg->m_list.GetItemText(row, col).GetString(); }

    CTempFolder folder{"lineb-report"};
    std::unique_ptr<CDataViewDlg> dlg;

private:
    CString m_previousDirectory;
};

TEST_F(LineBReportTest, TextsLabelsAndTitlesByLanguageOnSevenColumnsOf172Rows)
{
    struct SCase {
        bool chinese;
        const char* caption;
        const char* print;
        const char* exportText;
        std::vector<const char*> titles;
        std::vector<std::pair<int, const char*>> labels;
        const char* shot;
    };
    // Each band takes five rows, four values and an empty one, so band n starts at row 5 * (n -
    // 1): band 15 at 70 and band 31 at 150. The 31 bands end at row 154, and the filters, output
    // values and limiter fill the rows up to 171.
    const std::vector<SCase> cases = {
        {false, "Report", "Print", "Export Excel",
         {"Args", "Front.Left", "Front.Right", "Rear.Left", "Rear.Right", "Center", "Sub"},
         {{0, "EQ1 Type"}, {1, "EQ1 Gain"}, {2, "EQ1 Freq"}, {3, "EQ1 Q"}, {4, ""}, {70, "EQ15 Type"},
          {71, "EQ15Gain"}, {72, "EQ15req"}, {73, "EQ15Q"}, {76, "EQ16 Gain"}, {147, "EQ30req"}, {150, "EQ31 Type"},
          {153, "EQ31Q"}, {154, ""}, {155, "HPF_Type"}, {156, "HPF_Freq"}, {157, "HPF_Oct"}, {158, ""},
          {159, "LPF_Type"}, {161, "LPF_Oct"}, {162, ""}, {163, "POL"}, {164, "Delay"}, {165, "Gain"},
          {166, "Mute"}, {167, ""}, {168, "Threshold"}, {169, "Attach"}, {170, "Release"}, {171, ""}},
         "/lineb_report_en.png"},
        {true, "参数值显示", "打印", "导出Excel", {"参数", "前左", "前右", "后左", "后右", "中置", "超低"},
         {{0, "均衡1类型"}, {3, "均衡1Q值"}, {4, ""}, {13, "均衡3Q值"}, {72, "均衡15频率"}, {153, "均衡31Q值"},
          {155, "低切类型"}, {157, "低切斜率"}, {159, "高切类型"}, {161, "高切斜率"}, {163, "相  位"},
          {164, "延  时"}, {165, "增益"}, {166, "静  音"}, {168, "限幅电平"}, {169, "响应时间"}, {170, "释放时间"},
          {171, ""}},
         "/lineb_report_cn.png"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.chinese);
        SetChineseUi(c.chinese);
        CDataViewDlg& d = Open();
        EXPECT_EQ(Text(d), c.caption);
        EXPECT_EQ(Text(d.m_btnPrint), c.print);
        EXPECT_EQ(Text(d.m_btnExport), c.exportText);
        CListCtrl& list = d.m_list;
        ASSERT_EQ(list.GetColumnCount(), 7);
        ASSERT_EQ(list.GetItemCount(), 172);
        for (int col = 0; col < 7; ++col) {
            char title[64] = {};
            LVCOLUMN lc{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT, 0, 0, title, sizeof title, 0};
            ASSERT_TRUE(list.GetColumn(col, &lc));
            EXPECT_STREQ(title, c.titles[static_cast<size_t>(col)]);
            EXPECT_EQ(lc.cx, 100);
            EXPECT_EQ(lc.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_CENTER);
        }
        for (const auto& [row, label] : c.labels)
            EXPECT_EQ(Cell(row, 0), label) << row;

        // Blue text on the pale background: an empty row, and a label.
        EXPECT_EQ(list.GetBkColor(), RGB(247, 247, 255));
        CRect empty;
        // Row 4 is the empty row after band 1, so the middle of any of its cells shows bare
        // background.
        ASSERT_TRUE(list.GetSubItemRect(4, 3, LVIR_LABEL, empty));
        EXPECT_EQ(CUiHarness::Pixel(&list, empty.CenterPoint().x, empty.CenterPoint().y), RGB(247, 247, 255));
        CRect label;
        ASSERT_TRUE(list.GetSubItemRect(0, 0, LVIR_LABEL, label));
        // Counts the pure blue pixels inside the first label, leaving out its outermost pixels. A
        // few are enough to prove the text colour, as the exact number depends on the font.
        int blue = 0;
        for (int y = label.top + 1; y < label.bottom - 1; ++y)
            for (int x = label.left + 1; x < label.right - 1; ++x)
                blue += CUiHarness::Pixel(&list, x, y) == RGB(0, 0, 255);
        EXPECT_GT(blue, 5);
        EXPECT_TRUE(CUiHarness::SavePng(&d, (std::string(SCREENSHOT_DIR) + c.shot).c_str()));
        // The window is destroyed before the next round opens a new report in the other language.
        d.DestroyWindow();
    }
}

TEST_F(LineBReportTest, EachOutputsValuesStandInItsColumnRowByRow)
{
    // Output 0's band 2 a low shelf of 12 dB/Oct: its slope in the Q row,
    // band 3 still five rows on.
    CFilter* shelf = Out(0)->GetBand(1);
    shelf->SetKindAndShelfSlope(2);
    ASSERT_NE(shelf->GetKind(), 0);
    Out(1)->SetGain(45);
    Out(1)->SetChannelOn(1);
    Out(2)->SetLimiterThreshold(0);
    Out(2)->SetLimiterAttack(7);
    Out(2)->SetLimiterRelease(3);
    Out(5)->SetLimiterThreshold(360);
    Out(5)->SetLimiterAttack(6);
    // Only output 5 gets another low-pass slope, so a report that mixed up the outputs' columns
    // would show the same text in both columns compared further down.
    Out(5)->GetLowPass()->SetSlope(1, FALSE);
    Open();

    const CFilter* peak = Out(0)->GetBand(2);
    struct SCase {
        int row, output;
        CString text;
    };
    // Filter cells are compared with the model's own formatting, the others with fixed texts. The
    // threshold counts tenths of a dB from -30, so 0 gives -30.0dBu and 360 gives -30 + 36 =
    // 6.0dBu. Output 5's release is left at its default.
    const std::vector<SCase> cases = {
        {5, 0, shelf->FormatKindText()}, {6, 0, shelf->FormatGainText()}, {7, 0, shelf->FormatFreqText()},
        {8, 0, "12dB/Oct"}, {9, 0, ""},
        {10, 0, peak->FormatKindText()}, {13, 0, peak->FormatQText()}, {14, 0, ""},
        {150, 4, Out(4)->GetBand(30)->FormatKindText()}, {153, 4, Out(4)->GetBand(30)->FormatQText()},
        {155, 3, Out(3)->GetHighPass()->FormatDesignText()}, {156, 3, Out(3)->GetHighPass()->FormatFreqText()},
        {157, 3, Out(3)->GetHighPass()->FormatSlopeText()}, {158, 3, ""},
        {159, 5, Out(5)->GetLowPass()->FormatDesignText()}, {160, 5, Out(5)->GetLowPass()->FormatFreqText()},
        {161, 5, Out(5)->GetLowPass()->FormatSlopeText()}, {162, 5, ""},
        {163, 0, Out(0)->FormatPolarity()}, {164, 0, ""},
        {165, 1, "-15.0dB"}, {166, 1, "On"}, {166, 0, "OFF"}, {167, 1, ""},
        {168, 2, "-30.0dBu"}, {169, 2, "1ms"}, {170, 2, "Atk * 8"},
        {168, 5, "6.0dBu"}, {169, 5, "0.9ms"}, {170, 5, "Atk * 32"}, {171, 5, ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Cell(c.row, c.output + 1), c.text.GetString()) << "row " << c.row << ", output " << c.output;
    // Column 6 is output 5 and column 5 is output 4, which still has the default slope.
    EXPECT_NE(Cell(161, 6), Cell(161, 5)) << "the low-pass slope set on output 5 only";
    // Every band row of every output is filled; the fifth row of a band is not.
    for (int n = 0; n < 6; ++n)
        for (int r = 0; r < 155; ++r)
            EXPECT_EQ(Cell(r, n + 1).empty(), r % 5 == 4) << r << ", " << n;
    // The report is filled once, at opening.
    Out(1)->SetGain(60);
    // Pending messages are handled first, so that a refresh set off by the new gain would have
    // reached the cell before it is read.
    ui.RunUntilIdle();
    EXPECT_EQ(Cell(165, 2), "-15.0dB");
}

TEST_F(LineBReportTest, TheDelayRowShowsTheCurrentPositionInTheFormsUnit)
{
    // Position 2's words (one negative), position 1's different.
    const SHORT words[6] = {0, 48, 960, -5, 300, 7};
    for (int n = 0; n < 6; ++n) {
        // The block holds 12 bytes per position, a 16-bit word for each of six outputs with the
        // low byte first. Position 2 therefore starts at 24, and output 3's -5 is stored as FB FF
        // at 30 and 31.
        lineb::g_positionBlock[24 + 2 * n] = static_cast<BYTE>(words[n] & 0xFF);
        lineb::g_positionBlock[25 + 2 * n] = static_cast<BYTE>((words[n] >> 8) & 0xFF);
        // Each of position 1's words is 99 + 1 * 256 = 355, a value that position 2 does not
        // contain.
        lineb::g_positionBlock[12 + 2 * n] = 99;
        lineb::g_positionBlock[13 + 2 * n] = 1;
    }
    // The model's own delay differs from the position's word. If the row were taken from the
    // model, output 0 would read ms:123 instead of ms:0.
    Out(0)->SetDelay(123);
    int unit = 0;
    // The unit is captured by reference, so the formatter uses its value at the moment the report
    // is filled, and a changed unit shows at the next opening.
    auto format = [&unit](int word) {
        CString s;
        s.Format("%s%d", unit == 0 ? "ms:" : "cm:", word);
        return s;
    };
    // The byte after the four positions' 48 bytes selects the current position, counted from 0.
    lineb::g_positionBlock[48] = 2;
    Open(format);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(Cell(164, n + 1), ("ms:" + std::to_string(words[n])).c_str()) << n;
    dlg->DestroyWindow();

    // Reopened after the unit changed, and after the position changed.
    unit = 1;
    Open(format);
    // Column 4 is output 3, whose word is negative; its sign has to survive being put together
    // from two bytes.
    EXPECT_EQ(Cell(164, 4), "cm:-5");
    dlg->DestroyWindow();
    lineb::g_positionBlock[48] = 1;
    Open(format);
    EXPECT_EQ(Cell(164, 1), "cm:355");
    dlg->DestroyWindow();

    // A current position beyond the four has no delays: the row stays empty.
    lineb::g_positionBlock[48] = 4;
    // Position 4 would start at 4 * 12 = 48, the selecting byte itself, so reading on would turn
    // unrelated bytes into delays.
    Open(format);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(Cell(164, n + 1), "") << n;
}

TEST_F(LineBReportTest, PrintingToPdfAndTheJobsTwoMessages)
{
    CScriptedPrintDialog dialog;
    // Every print job gets a device that writes a PDF, so no printer is needed and the pages can
    // be read back as text.
    dialog.SetDeviceFactory([] { return CQtPrintDevice::CreatePdf(); });
    CScriptedFileChooser files;
    CDataViewDlg& d = Open();
    const std::string path = std::string(SCREENSHOT_DIR) + "/../lineb-report.prn";
    // A file left by an earlier run would satisfy the checks even if nothing were printed now.
    std::remove(path.c_str());
    // Both answers are queued before the click: the print dialog chooses printing to a file, and
    // the file chooser then names that file.
    dialog.Answer(CScriptedPrintDialog::ToFile());
    files.Answer(CString(path));
    d.m_btnPrint.SendMessage(BM_CLICK);
    ui.RunUntilIdle();
    const std::string pages = pdf_tools::Info(path, "Pages");
    ASSERT_FALSE(pages.empty());
    const std::string text = pdf_tools::Text(path);
    size_t at = 0;
    for (const std::string& part : {std::string("Parameter report"), "Page 1 of " + pages, std::string("All channels"),
                                   std::string("Args"), std::string("Front.Left"), std::string("Sub"),
                                   std::string("EQ1 Type"), std::string("EQ1 Gain"), std::string("Parameter report"),
                                   std::string("End of page")}) {
        // Each search starts where the last match ended, so the parts must appear in this order.
        // The second title has to follow the first page's list texts and cannot be satisfied by
        // the first title.
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " after " << at << " in\n" << text;
        at = found + part.size();
    }
    EXPECT_NE(text.find("Release"), std::string::npos);
    EXPECT_TRUE(boxes.empty());

    // A folder that takes no file: the printer refuses the document. The
    // main window is as it was, and the message comes once, after the job.
    CWinApp app("lineb-report-test");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    // The application needs a main window here, since the check after the refused job is that this
    // window is enabled again.
    app.m_pMainWnd = &main;
    const std::string lockedPath = folder.Path("locked");
    ASSERT_EQ(mkdir(lockedPath.c_str(), 0755), 0);
    {
        CLockedFolder locked(lockedPath);
        // Where the folder cannot be locked the printer would not refuse the file, so this part is
        // left out there.
        if (locked.IsLocked()) {
            dialog.Answer(CScriptedPrintDialog::ToFile());
            files.Answer(CString(lockedPath + "/report.prn"));
            d.m_btnPrint.SendMessage(BM_CLICK);
            ui.RunUntilIdle();
            EXPECT_EQ(boxes, std::vector<std::string>{"Could not start print job."});
            EXPECT_TRUE(main.IsWindowEnabled());
        }
    }
    EXPECT_TRUE(CTempFolder::ReadAll(lockedPath + "/report.prn").empty());
    // The application lets go of the window before it is destroyed and does not keep a pointer to
    // it.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();

    // Without a print dialog: "Error", nothing asked, nothing printed. Line
    // A's job says nothing in either case.
    for (bool report : {true, false}) {
        boxes.clear();
        CListCtrlPrint job;
        job.m_pListCtrl = &d.m_list;
        job.m_bReportFailures = report;
        CPrintInfo info;
        // Takes the print dialog away from the job's information, which is the condition this part
        // is about.
        info.m_pPD.reset();
        const size_t asked = dialog.requests.size();
        job.RunJob(info);
        // The number of requests is unchanged, so the job ended before it asked for a printer.
        EXPECT_EQ(dialog.requests.size(), asked);
        // With failure reports switched on the job says Error once; with them off it ends without
        // a message.
        EXPECT_EQ(boxes, report ? std::vector<std::string>{"Error"} : std::vector<std::string>{});
    }
}

TEST_F(LineBReportTest, ExportWritesSheetDSP827WithEveryRowAsTheListShowsIt)
{
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese);
        SetChineseUi(chinese);
        CDataViewDlg& d = Open();
        const std::string file =
            std::string(SCREENSHOT_DIR) + (chinese ? "/../lineb-report-cn.xls" : "/../lineb-report.xls");
        // Removed first, so the workbook read back below can only come from this export.
        std::remove(file.c_str());
        CScriptedFileChooser files;
        files.Answer(CString(file));
        d.m_btnExport.SendMessage(BM_CLICK);
        ASSERT_EQ(files.requests.size(), 1u);
        // The proposed name is the current directory followed by MusicFile/DSP827, without an
        // extension.
        EXPECT_EQ(files.requests[0].fileName, CString(folder.Path("start/MusicFile/DSP827")));
        const xls_reader::SBook book = xls_reader::Read(file);
        ASSERT_TRUE(book.read) << book.warnings;
        ASSERT_EQ(book.sheets.size(), 1u);
        EXPECT_EQ(book.sheets[0].name, "DSP827");
        const auto rows = book.Texts();
        // One row of column titles and the 172 rows of the list.
        ASSERT_EQ(rows.size(), 173u);
        for (int c = 0; c < 7; ++c) {
            char title[64] = {};
            LVCOLUMN lc{LVCF_TEXT, 0, 0, title, sizeof title, 0};
            ASSERT_TRUE(d.m_list.GetColumn(c, &lc));
            EXPECT_EQ(rows[0][static_cast<size_t>(c)], title);
        }
        // List row r stands in sheet row r + 1, below the titles. The empty rows are exported too;
        // skipping one would shift every row after it.
        for (int r = 0; r < 172; ++r)
            for (int c = 0; c < 7; ++c)
                ASSERT_EQ(rows[static_cast<size_t>(r + 1)][static_cast<size_t>(c)], Cell(r, c)) << r << ", " << c;
        EXPECT_TRUE(boxes.empty());
        d.DestroyWindow();
    }
}

TEST_F(LineBReportTest, ExportRunsInViewModesOneAndTwoAndKeepsAFileItCannotReplace)
{
    // While this object lives it takes the place of the real Excel driver and records connections
    // and statements.
    CRecordingDbDriver driver("Recording Excel Driver", true);
    CDataViewDlg& d = Open();
    CScriptedFileChooser files;
    for (int mode : {0, 3}) {
        lineb::g_viewMode = mode;
        d.m_btnExport.SendMessage(BM_CLICK);
    }
    EXPECT_TRUE(files.requests.empty());
    // Line A's view mode is not line B's.
    g_viewMode = 1;
    // The two lines keep separate view modes. Line A's is set to a mode that would allow the
    // export, so only line B's 0 can hold it back.
    lineb::g_viewMode = 0;
    d.m_btnExport.SendMessage(BM_CLICK);
    EXPECT_TRUE(files.requests.empty());
    for (int mode : {1, 2}) {
        lineb::g_viewMode = mode;
        // An empty answer stands for a chooser that was cancelled. Modes 1 and 2 both get as far
        // as asking for a file, and without a name no connection is opened.
        files.Answer("");
        d.m_btnExport.SendMessage(BM_CLICK);
    }
    ASSERT_EQ(files.requests.size(), 2u);
    for (const SFileDialogRequest& r : files.requests)
        EXPECT_EQ(r.fileName, CString(folder.Path("start/MusicFile/DSP827")));
    EXPECT_TRUE(driver.log.connects.empty());

    // A recorded export: the sheet's statements, quotes doubled.
    d.m_list.SetItemText(4, 1, "it's");
    files.Answer(CString(folder.Path("rec.xls")));
    d.m_btnExport.SendMessage(BM_CLICK);
    // One statement creates the table and 172 insert the rows, so list row 4 is statement 5.
    ASSERT_EQ(driver.log.statements.size(), 173u);
    EXPECT_EQ(driver.log.statements[0], "CREATE TABLE DSP827 (  Args TEXT,  Front.Left TEXT,  Front.Right TEXT,  "
                                        "Rear.Left TEXT,  Rear.Right TEXT,  Center TEXT,  Sub TEXT ) ");
    // Row 4 has an empty label, so its values begin with an empty text followed by the changed
    // cell. The quote in it is doubled, as SQL requires inside a quoted text.
    EXPECT_EQ(driver.log.statements[5].Find("VALUES( '' ,  'it''s' ,"), driver.log.statements[5].Find("VALUES("));
}

TEST_F(LineBReportTest, AnExistingWorkbookIsReplacedOnlyByACompleteOneAndAnUnwritableFolderIsNamed)
{
    CDataViewDlg& d = Open();
    CScriptedFileChooser files;
    // The driver fails half-way: its message, the old file whole.
    const std::string file = folder.Path("old.xls");
    ASSERT_TRUE(CTempFolder::WriteAll(file, "old workbook"));
    {
        // The failing driver is in force only within this block; once it is destroyed the real one
        // does the exports that follow.
        CRecordingDbDriver failing("Failing Excel Driver", true);
        // The failure comes after the export has begun writing and long before its 173 statements
        // are done. The old file staying whole shows that it is not overwritten in place.
        failing.failAt = 3;
        files.Answer(CString(file));
        d.m_btnExport.SendMessage(BM_CLICK);
    }
    EXPECT_EQ(CTempFolder::ReadAll(file), "old workbook");
    EXPECT_EQ(boxes.size(), 1u);
    // The real driver replaces it with the whole report.
    files.Answer(CString(file));
    d.m_btnExport.SendMessage(BM_CLICK);
    // The same file, spared by the failed export, now holds the titles and all 172 rows.
    EXPECT_EQ(xls_reader::Read(file).Texts().size(), 173u);
    boxes.clear();

    // A folder that takes no file: refused with a message naming the file.
    const std::string lockedPath = folder.Path("locked");
    ASSERT_EQ(mkdir(lockedPath.c_str(), 0755), 0);
    const std::string kept = lockedPath + "/kept.xls";
    ASSERT_TRUE(CTempFolder::WriteAll(kept, "kept"));
    // The file is written before the folder is locked, as it could not be created there
    // afterwards.
    CLockedFolder lock(lockedPath);
    if (!lock.IsLocked())
        GTEST_SKIP() << "no way to lock a folder here";
    files.Answer(CString(kept));
    d.m_btnExport.SendMessage(BM_CLICK);
    // Unlocked before the checks, so that the file can be read and the temporary folder removed
    // even if a check fails.
    lock.Unlock();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(kept), std::string::npos) << boxes[0];
    EXPECT_EQ(CTempFolder::ReadAll(kept), "kept");
}

// The opener's one call: modal over the model, filled when it shows.
TEST_F(LineBReportTest, RunOpensTheFilledReportModally)
{
    Out(3)->SetGain(45);
    std::string gain;
    // Run does not return until the report closes, so the checks are queued first and carried out
    // from its modal loop.
    ui.WhenIdle([&] {
        // Run creates the dialog itself and gives out no pointer, so the report is found as the
        // active window.
        auto* report = dynamic_cast<CDataViewDlg*>(CWnd::FromHandle(::GetActiveWindow()));
        ASSERT_NE(report, nullptr);
        // Row 165 is the gain and column 4 is output 3. The text is copied out because the list is
        // gone when Run returns.
        gain = report->m_list.GetItemText(165, 4).GetString();
        // Posted rather than sent, so the report closes from its own message loop after this step
        // has returned.
        report->PostMessage(WM_COMMAND, CDataViewDlg::kCloseCommand);
    });
    // The close command ends the report with IDOK.
    EXPECT_EQ(CDataViewDlg::Run(nullptr, model.get()), IDOK);
    EXPECT_FALSE(ui.Stalled());
    EXPECT_EQ(gain, "-15.0dB");
}

}  // namespace
