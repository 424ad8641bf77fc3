// The report's spreadsheet export: the exact statements through a recording
// driver, the driver chosen, the save dialog's request, the cases that do
// nothing; the real driver's workbook read back with xlrd; an existing file
// replaced only by a complete workbook; folders that take no file; the
// folder maker.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/DataViewDlg.h"
#include "model/ImageDefaults.h"
#include "model/KTV_Data.h"
#include "model/SharedTexts.h"
#include "model/ViewState.h"
#include "platform/db/BiffWorkbook.h"
#include "platform/db/DbDriver.h"
#include "platform/ui/AfxMessageBox.h"
#include "support/LockedFolder.h"
#include "support/RecordingDbDriver.h"
#include "support/ScriptedFileChooser.h"
#include "support/TempFolder.h"
#include "support/UiHarness.h"
#include "support/XlsReader.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class CExportedPresetReport : public CDataViewDlg {
public:
    void FillReport() override { FillPresetReport(); }
};

// The dialog here is the plain one, which opens with an empty list, so a test decides by itself
// which columns and rows are exported. The save dialog is scripted and message boxes are
// collected. The driver is the real one unless a test declares a recording driver of its own.
class DataViewExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body but still runs TearDown, which therefore
        // checks for a window before destroying it.
        ASSERT_TRUE(folder.IsValid());
        ResetParameterImage();
        g_chineseUi = 0;
        g_viewMode = 1;
        m_previousDirectory = g_currentDirectory;
        // The proposed file name is built from this global. "start" is just a name inside the
        // test's folder and is not created, so tests can still expect that folder to be empty.
        g_currentDirectory = CString(folder.Path("start"));
        m_previousBox = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
        ASSERT_TRUE(dlg.Create(CDataViewDlg::IDD, nullptr));
        h.RunUntilIdle();
    }
    void TearDown() override
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        h.RunUntilIdle();
        AfxSetMessageBoxHandler(m_previousBox);
        g_currentDirectory = m_previousDirectory;
        g_chineseUi = 0;
        g_viewMode = 1;
    }

    // Columns have to come before the rows, as a cell's text needs its column. InsertItem sets the
    // text of column 0 and SetItemText the others. An empty row still becomes a list row, and a
    // second call with no headings adds rows to the columns already there.
    void Fill(const std::vector<std::string>& headings, const Rows& rows)
    {
        for (size_t c = 0; c < headings.size(); ++c)
            dlg.m_list.InsertColumn(static_cast<int>(c), headings[c].c_str(), LVCFMT_CENTER, 80);
        for (size_t r = 0; r < rows.size(); ++r) {
            dlg.m_list.InsertItem(static_cast<int>(r), rows[r].empty() ? "" : rows[r][0].c_str());
            for (size_t c = 1; c < rows[r].size(); ++c)
                dlg.m_list.SetItemText(static_cast<int>(r), static_cast<int>(c), rows[r][c].c_str());
        }
    }
    // The click is handled before SendMessage returns, save dialog and writing included. Answers
    // must therefore be queued before the call, and the log, the boxes and the file can be checked
    // right after it.
    void Export() { dlg.m_btnExport.SendMessage(BM_CLICK); }

    CUiHarness h;
    CTempFolder folder{"report-export"};
    CScriptedFileChooser files;
    std::vector<std::string> boxes;
    CDataViewDlg dlg;

private:
    MessageBoxHandler m_previousBox;
    CString m_previousDirectory;
};

TEST_F(DataViewExportTest, TheStatementsStandExactlyAsBuilt)
{
    CRecordingDbDriver driver("Recording Excel Driver", true);
    Fill({"Args", "CH1"}, {{"EQ1 Type", "PEQ"}});
    const std::string file = folder.Path("report.xls");
    files.Answer(CString(file));
    Export();
    ASSERT_EQ(driver.log.connects.size(), 1u);
    // The path appears twice, in quotes for CREATE_DB and bare for DBQ, and the driver's name is
    // the one the recorder was given.
    EXPECT_EQ(driver.log.connects[0], ("DRIVER={Recording Excel Driver};DSN='';FIRSTROWHASNAMES=1;READONLY=FALSE;"
                                       "CREATE_DB=\"" + file + "\";DBQ=" + file).c_str());
    // The blanks are part of the expectation: two stand before a heading in the column list, and
    // one follows it before the comma in the INSERT but not in the CREATE.
    EXPECT_EQ(driver.log.statements,
              (std::vector<CString>{"CREATE TABLE QE305 (  Args TEXT,  CH1 TEXT ) ",
                                    "INSERT INTO QE305 ( Args ,  CH1 ) VALUES( 'EQ1 Type' ,  'PEQ' )"}));
    EXPECT_EQ(driver.log.closes, 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DataViewExportTest, TheFullReportIsOneTableAnd174Records)
{
    CRecordingDbDriver driver("Recording Excel Driver", true);
    // Declared before the report, so it outlives the dialog that points to it.
    CKTV_Data model;
    CExportedPresetReport report;
    report.m_pData = &model;
    ASSERT_TRUE(report.Create(CDataViewDlg::IDD, nullptr));
    files.Answer(CString(folder.Path("full.xls")));
    report.m_btnExport.SendMessage(BM_CLICK);
    // One CREATE TABLE and one INSERT for each of the 174 rows make 175.
    ASSERT_EQ(driver.log.statements.size(), 175u);
    // Seven of the ten columns have a name. The three blank headings still get their place, with
    // nothing but spaces before TEXT.
    EXPECT_EQ(driver.log.statements[0],
              "CREATE TABLE QE305 (  Args TEXT,  CH1 TEXT,  CH2 TEXT,  CH3 TEXT,  CH4 TEXT,  CH5 TEXT,  CH6 TEXT,"
              "   TEXT,   TEXT,   TEXT ) ");
    for (size_t i = 1; i < 175; ++i)
        EXPECT_EQ(driver.log.statements[i].Find("INSERT INTO QE305 ( Args ,  CH1 ,"), 0) << i;
    // Row 0 is the kind of band 0, so the label is followed by source 0, a low shelf in the
    // default preset, and source 1, a peaking band.
    EXPECT_GT(driver.log.statements[1].Find(") VALUES( 'EQ1 Type' ,  'Lo_Shf' ,  'PEQ' ,"), 0);
    report.DestroyWindow();
}

TEST_F(DataViewExportTest, TheFirstExcelDriverIsUsedAndWithoutOneNothingHappens)
{
    Fill({"Args"}, {{"x"}});
    CRecordingDbDriver other("Text Driver (*.txt)", true);
    CRecordingDbDriver first("First Excel Driver");
    CRecordingDbDriver second("Second Excel Driver");
    // The drivers are asked in the order they were declared. The text driver comes first but has
    // no "Excel" in its name, so the second one is taken, and the third, which would fit too, is
    // left alone.
    EXPECT_EQ(CDataViewDlg::GetExcelDriver(), "First Excel Driver");
    files.Answer(CString(folder.Path("a.xls")));
    Export();
    EXPECT_EQ(first.log.connects.size(), 1u);
    EXPECT_TRUE(second.log.connects.empty());
    EXPECT_TRUE(other.log.connects.empty());

    // Only drivers without "Excel" (the case counts): no dialog, nothing.
    const auto installed = SetDbDrivers({{"Text Driver (*.txt)", &other}, {"excel lower", &second}});
    // "excel lower" does not count because the search is case-sensitive.
    EXPECT_EQ(CDataViewDlg::GetExcelDriver(), "");
    Export();
    // Puts back the list that SetDbDrivers returned, so the replacement does not outlast this part
    // of the test.
    SetDbDrivers(installed);
    // Still the one request of the first export: the driver is looked for before the save dialog
    // is shown.
    EXPECT_EQ(files.requests.size(), 1u);
    EXPECT_TRUE(second.log.connects.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DataViewExportTest, NothingHappensWithoutRowsOrOutsideViewModesOneAndTwo)
{
    CRecordingDbDriver driver("Recording Excel Driver", true);
    // Headings without a row come first. The later Fill adds a row to the same list, so from then
    // on the view mode alone decides.
    Fill({"Args", "CH1"}, {});
    Export();
    EXPECT_TRUE(files.requests.empty());
    Fill({}, {{"x"}});
    for (int mode : {0, 3, -1}) {
        g_viewMode = mode;
        Export();
    }
    EXPECT_TRUE(files.requests.empty());
    for (int mode : {1, 2}) {
        g_viewMode = mode;
        files.Answer("");  // cancelled
        Export();
    }
    // Modes 1 and 2 each got as far as the save dialog, and the cancelled dialog then ended the
    // export without a connection or a file.
    EXPECT_EQ(files.requests.size(), 2u);
    EXPECT_TRUE(driver.log.connects.empty());
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(DataViewExportTest, TheSaveDialogProposesTheSamePlaceEveryTime)
{
    CRecordingDbDriver driver("Recording Excel Driver", true);
    Fill({"Args"}, {{"x"}});
    // Going back to English at the end shows that the title follows the language at each export
    // and is not kept from an earlier one. The proposed path must stay the same across all three.
    for (int chinese : {0, 1, 0}) {
        g_chineseUi = chinese;
        files.Answer("");
        Export();
    }
    ASSERT_EQ(files.requests.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const SFileDialogRequest& r = files.requests[i];
        EXPECT_FALSE(r.open);
        EXPECT_EQ(r.fileName, CString(folder.Path("start/MusicFile/QE305")));
        EXPECT_EQ(r.defaultExt, "");
        // The wanted flags are masked out and compared together, so further flags in the request
        // do not matter.
        EXPECT_EQ(r.flags & (OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST),
                  OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
        ASSERT_EQ(r.filters.size(), 1u);
        EXPECT_EQ(r.filters[0].first, "Excel(*.xls)");
        EXPECT_EQ(r.filters[0].second, "*.xls");
        EXPECT_EQ(r.title, i == 1 ? "导出" : "Load");
        EXPECT_EQ(r.owner, dlg.GetSafeHwnd());
    }
    EXPECT_TRUE(driver.log.connects.empty());
}

TEST_F(DataViewExportTest, ApostrophesAreDoubledAndHeadingsCutBetweenCharacters)
{
    CRecordingDbDriver driver("Recording Excel Driver", true);
    std::string longHeading;
    // The heading is 120 characters of three bytes each. The expected cut keeps 99 of them, 297
    // bytes, so the limit counts characters and not bytes.
    for (int i = 0; i < 120; ++i)
        longHeading += "参";
    Fill({"Args", longHeading}, {{"it's", "''"}});
    files.Answer(CString(folder.Path("q.xls")));
    Export();
    ASSERT_EQ(driver.log.statements.size(), 2u);
    std::string cut;
    for (int i = 0; i < 99; ++i)
        cut += "参";
    EXPECT_EQ(driver.log.statements[0], ("CREATE TABLE QE305 (  Args TEXT,  " + cut + " TEXT ) ").c_str());
    // The cell of two apostrophes becomes four by doubling, and the pair that encloses the value
    // makes six.
    EXPECT_EQ(driver.log.statements[1],
              ("INSERT INTO QE305 ( Args ,  " + cut + " ) VALUES( 'it''s' ,  '''''' )").c_str());

    // The limit from both sides: 99 characters stay and 100 lose the last. In the mixed case 98
    // letters and two Chinese characters also make 100, so one of the two goes and the other stays
    // whole. The four-byte character must come through undivided, and an empty heading stays
    // empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string(99, 'a'), std::string(99, 'a')},
        {std::string(100, 'a'), std::string(99, 'a')},
        {std::string(98, 'a') + "参数", std::string(98, 'a') + "参"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"", ""},
    };
    for (const auto& [heading, expected] : cases)
        EXPECT_EQ(CDataViewDlg::CutHeading(heading.c_str()), expected.c_str()) << heading;
}

// No recording driver is declared, so the statements go to the real one. The texts imitate the
// statement's own separators, such as ") VALUES(" and "' ,  '", which would shift or split cells
// if the driver took them for syntax.
TEST_F(DataViewExportTest, TheWorkbookReadsBackCellForCell)
{
    const std::vector<std::string> headings = {"Args", "", "Front.Left", "a, b", ") VALUES(", "参数", "it's"};
    // The row of empty texts has to come back as a row of seven empty cells, not disappear.
    const Rows rows = {
        {"EQ1 Type", "PEQ", "'", "''", "it's", "均衡3宽度", ""},
        {"", "", "", "", "", "", ""},
        {"x, y", ") VALUES(", "' ,  '", "Lo_Shf", "6dB/Oct", "低架", "-60.0dB"},
    };
    Fill(headings, rows);
    // Left in the build folder for a look.
    const std::string file = std::string(SCREENSHOT_DIR) + "/../report-export.xls";
    // Removes the workbook of an earlier run, so that what is read below was written by this one.
    std::remove(file.c_str());
    files.Answer(CString(file));
    Export();
    // The streamed part is evaluated only if the check fails, and then there is a first box to
    // show.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const xls_reader::SBook book = xls_reader::Read(file);
    ASSERT_TRUE(book.read) << book.warnings;
    EXPECT_EQ(book.warnings, "");
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].name, "QE305");
    // The headings come back as the sheet's first row, ahead of the records.
    Rows expected = {headings};
    expected.insert(expected.end(), rows.begin(), rows.end());
    EXPECT_EQ(book.Texts(), expected);
}

TEST_F(DataViewExportTest, AThousandLongRowsSurviveInBothForms)
{
    Rows rows;
    for (int i = 0; i < 1000; ++i) {
        // Both texts begin with the row's number, so a string that ended up in the wrong row would
        // be noticed. The letters are filled up to exactly 200 characters.
        std::string latin = std::to_string(i) + ":";
        latin += std::string(200 - latin.size(), static_cast<char>('a' + i % 26));
        std::string chinese = std::to_string(i);
        // The length is measured in UTF-16 units, and a step adds two, so a row number with an odd
        // count of digits ends at 201 and one with an even count at 200.
        while (CBiffWorkbook::ToUtf16(chinese).size() < 200)
            chinese += "均衡";
        rows.push_back({latin, chinese});
    }
    Fill({"Latin", "中文"}, rows);
    const std::string file = folder.Path("long.xls");
    files.Answer(CString(file));
    Export();
    EXPECT_TRUE(boxes.empty());
    const xls_reader::SBook book = xls_reader::Read(file);
    EXPECT_EQ(book.warnings, "");
    Rows expected = {{"Latin", "中文"}};
    expected.insert(expected.end(), rows.begin(), rows.end());
    EXPECT_EQ(book.Texts(), expected);
}

TEST_F(DataViewExportTest, AnExistingWorkbookIsReplacedWholeOrKeptByteForByte)
{
    const std::string file = folder.Path("report.xls");
    ASSERT_TRUE(CTempFolder::WriteAll(file, "an older workbook"));
    Fill({"Args"}, {{"new"}});
    files.Answer(CString(file));
    Export();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(xls_reader::Read(file).Texts(), (Rows{{"Args"}, {"new"}}));
    // The file itself is the only entry, so no temporary or backup file stays behind after a
    // success.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"report.xls"}));

    // A cell too long for the format, half-way down: the driver's message,
    // the old workbook untouched, nothing else left behind.
    const std::string before = CTempFolder::ReadAll(file);
    // Row 0 is there from the first export, so this makes 100 rows. The 40,000 characters in row
    // 50 exceed the format's 32,767, and the failure comes after good rows have already been
    // handed over.
    for (int r = 1; r < 100; ++r)
        dlg.m_list.InsertItem(r, r == 50 ? std::string(40000, 'x').c_str() : "row");
    files.Answer(CString(file));
    Export();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("32,767 characters"), std::string::npos) << boxes[0];
    EXPECT_EQ(CTempFolder::ReadAll(file), before);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"report.xls"}));
}

TEST_F(DataViewExportTest, ATableWithoutColumnsIsAClearErrorAndNoFile)
{
    // One row gets the export past its check for an empty list, so the missing columns are noticed
    // by the driver and reported in a box.
    dlg.m_list.InsertItem(0, "orphan");
    files.Answer(CString(folder.Path("none.xls")));
    Export();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("at least one column"), std::string::npos) << boxes[0];
    EXPECT_TRUE(folder.Entries().empty());
}

TEST_F(DataViewExportTest, AFolderThatTakesNoFileIsToldAndKeepsItsWorkbook)
{
    const std::string locked = folder.Path("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    const std::string old = locked + "/old.xls";
    ASSERT_TRUE(CTempFolder::WriteAll(old, "kept"));
    CLockedFolder lock(locked);
    // A user with enough rights can write in spite of the folder's mode, so the test skips where
    // the lock has no effect.
    if (!lock.IsLocked())
        GTEST_SKIP() << "no way to lock a folder here";
    Fill({"Args"}, {{"x"}});

    // A new name: the driver cannot make its file, and says so.
    files.Answer(CString(locked + "/new.xls"));
    Export();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(locked + "/new.xls"), std::string::npos) << boxes[0];

    // An existing name: refused before any connection, naming file and why.
    for (int chinese : {0, 1}) {
        // The refusal is worded in the language current at the export, so the second and third
        // boxes carry the same message in English and Chinese.
        g_chineseUi = chinese;
        files.Answer(CString(old));
        Export();
    }
    // The folder is opened again first, since the files in it are read and removed below.
    lock.Unlock();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1], "Cannot replace the file \"" + old + "\":\nits folder cannot be written to.");
    EXPECT_EQ(boxes[2], "无法覆盖文件 \"" + old + "\":\n它所在的文件夹不能写入。");
    EXPECT_EQ(CTempFolder::ReadAll(old), "kept");
    struct stat st;
    // stat fails for a name that does not exist, so a result other than 0 shows that the refused
    // export left no new file.
    EXPECT_NE(stat((locked + "/new.xls").c_str(), &st), 0);
    std::remove(old.c_str());
    rmdir(locked.c_str());
}

// The filter names *.xls, yet no extension is added: the one entry in the folder is "bare", and it
// reads back as a workbook.
TEST_F(DataViewExportTest, ANameWithoutExtensionIsUsedAsTyped)
{
    Fill({"Args"}, {{"x"}});
    const std::string file = folder.Path("bare");
    files.Answer(CString(file));
    Export();
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"bare"}));
    EXPECT_EQ(xls_reader::Read(file).Texts(), (Rows{{"Args"}, {"x"}}));
}

TEST_F(DataViewExportTest, TheFolderMakerBuildsEveryFolderAlongThePath)
{
    struct SCase {
        std::string path;
        BOOL endsInFile;
        BOOL exists;
        std::vector<std::string> made;  // folders that exist afterwards
    };
    // Path("") serves as a prefix here, so names can be appended to it directly.
    const std::string base = folder.Path("");
    ASSERT_TRUE(CTempFolder::WriteAll(folder.Path("file.txt"), "x"));
    // The cases run in order on one tree, and the third relies on the folders made by the first.
    // The result says whether the path itself exists afterwards, so FALSE is not a failure by
    // itself: for a/b/c.xls both folders are made and only the file, which the maker does not
    // create, is absent.
    const std::vector<SCase> cases = {
        {base + "a/b/c.xls", TRUE, FALSE, {"a", "a/b"}},
        {base + "d/e/f", FALSE, TRUE, {"d", "d/e", "d/e/f"}},
        {base + "a/b", FALSE, TRUE, {"a/b"}},        // there already
        {base + "file.txt", TRUE, TRUE, {}},         // an existing file
        {base + "file.txt/g", FALSE, FALSE, {}},     // a file in the way
        {base + "h/i.xls", TRUE, FALSE, {"h"}},  // absolute: the leading separator makes no folder
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CDataViewDlg::CreateFolderPath(c.path.c_str(), c.endsInFile), c.exists);
        for (const std::string& made : c.made) {
            struct stat st;
            EXPECT_TRUE(stat((base + made).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << made;
        }
    }
    const std::string locked = folder.Path("ro");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    {
        // The inner scope ends the lock's life before the folders are removed below.
        CLockedFolder lock(locked);
        if (lock.IsLocked()) {
            EXPECT_FALSE(CDataViewDlg::CreateFolderPath((locked + "/x/y").c_str(), FALSE));
        }
    }
    // rmdir takes empty folders only, so the list runs from the deepest folder up: a/b before a,
    // and d/e/f before d/e and d.
    for (const char* dir : {"a/b", "a", "d/e/f", "d/e", "d", "h", "ro"})
        rmdir(folder.Path(dir).c_str());
}

}  // namespace
