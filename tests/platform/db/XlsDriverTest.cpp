// The spreadsheet driver end to end: connection strings, the two statement
// shapes with every kind of name and text, read back with xlrd; statements
// it refuses with a clear message; the format's limits; the file written
// whole at the close or not at all.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/BiffWorkbook.h"
#include "platform/db/Database.h"
#include "platform/db/DbDriver.h"
#include "platform/db/XlsDriver.h"
#include "support/LockedFolder.h"
#include "support/TempFolder.h"
#include "support/XlsReader.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// DBQ comes last because its value runs to the end of the string, which lets a path hold
// semicolons and quotes. The same path also stands earlier, in CREATE_DB. FIRSTROWHASNAMES=1 makes
// the column names the first row of the sheet.
CString Connect(const std::string& file)
{
    CString s;
    s.Format("DRIVER={%s};DSN='';FIRSTROWHASNAMES=1;READONLY=FALSE;CREATE_DB=\"%s\";DBQ=%s",
             SpreadsheetDriverName(), file.c_str(), file.c_str());
    return s;
}

// Doubles each single quote, so it's becomes it''s; a lone quote would end the text early.
std::string Quote(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\'' ? "''" : std::string(1, c);
    return out;
}

// The statements in the shapes the report's export makes.
std::string Create(const std::string& sheet, const std::vector<std::string>& columns)
{
    // Columns a and b in sheet S give "CREATE TABLE S (  a TEXT,  b TEXT ) ". The names go in as
    // they are, without quotes or escapes, so a comma inside a name looks just like a separator.
    std::string defs;
    for (size_t i = 0; i < columns.size(); ++i)
        defs += (i ? ", " : "") + std::string(" ") + columns[i] + " TEXT";
    return "CREATE TABLE " + sheet + " ( " + defs + " ) ";
}

// Columns a and b with the values 1 and it's give "INSERT INTO S ( a ,  b ) VALUES( '1' ,  'it''s'
// )". The loop runs over the columns, so values must hold at least as many entries; further ones
// are ignored. Only the values are quoted.
std::string Insert(const std::string& sheet, const std::vector<std::string>& columns,
                   const std::vector<std::string>& values)
{
    std::string names, texts;
    for (size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + std::string(" ") + columns[i] + " ";
        texts += (i ? ", " : "") + std::string(" '") + Quote(values[i]) + "' ";
    }
    return "INSERT INTO " + sheet + " (" + names + ")" + " VALUES(" + texts + ")";
}

// A whole table written through a connection; the error text, or "".
std::string Write(const std::string& file, const std::string& sheet, const std::vector<std::string>& columns,
                  const Rows& rows)
{
    // The connection lives inside the try, so a failing statement destroys it before the error
    // text is returned. Close is called openly because a failure there throws, while one in the
    // destructor is only traced and would look like success.
    try {
        CDatabase db;
        db.OpenEx(Connect(file), CDatabase::noOdbcDialog);
        db.ExecuteSQL(Create(sheet, columns).c_str());
        for (const auto& row : rows)
            db.ExecuteSQL(Insert(sheet, columns, row).c_str());
        db.Close();
    } catch (const CDBException& e) {
        return e.m_strError.GetString();
    }
    return "";
}

}  // namespace

TEST(CXlsDriverTest, TheWorkbookIsNamedByDbqToTheEndOfTheString)
{
    // With "/tmp/x;DBQ=y" the text ";DBQ=" occurs three times: inside the CREATE_DB value, at the
    // real field and inside the path. Only the middle one starts the field, so taking the first or
    // the last match would give a wrong path. The name with a quote before ";DBQ=" also defeats a
    // search for the closing quote.
    const std::vector<std::string> names = {
        "/tmp/a/QE305.xls", "/tmp/a;b/c;d", "/tmp/\"quoted\"", "/tmp/x;DBQ=y", "/tmp/x\";DBQ=y", "/tmp/中文 名.xls", "bare"};
    for (const std::string& name : names)
        EXPECT_EQ(CXlsDriver::WorkbookPath(Connect(name)), name.c_str()) << name;
    // A semicolon after DBQ= belongs to the path, and a string without the key gives an empty
    // path.
    EXPECT_EQ(CXlsDriver::WorkbookPath("DRIVER={x};DBQ=/a;b"), "/a;b");
    EXPECT_EQ(CXlsDriver::WorkbookPath("DRIVER={x};READONLY=FALSE"), "");
    EXPECT_EQ(CXlsDriver::KeyValue(Connect("/f"), "FIRSTROWHASNAMES"), "1");
}

TEST(CXlsDriverTest, EveryNameAndTextComesBackAsItStood)
{
    CTempFolder folder("xls");
    const std::string file = folder.Path("report.xls");
    // The names imitate the statement's own syntax: "x, y" looks like two columns and ") VALUES("
    // like the end of the column list. One name is empty, so the statement has only blanks between
    // its commas.
    const std::vector<std::string> columns = {"Args", "", "a b", "Front.Left", "x, y", "参数", ") VALUES(", "it"};
    const Rows rows = {
        {"EQ1 Type", "PEQ", "'", "''", "it's", "a, b", ") VALUES(", ""},
        {"", "", "", "", "", "", "", ""},
        {"均衡3宽度", "低架", " 1Level", "'quoted'", "x ,  'y' ", "\"", "(", "\xF0\x9F\x98\x80"},
    };
    ASSERT_EQ(Write(file, "QE305", columns, rows), "");
    // After the close the workbook stands alone, with no temporary file left beside it.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"report.xls"}));
    const xls_reader::SBook book = xls_reader::Read(file);
    ASSERT_TRUE(book.read) << book.warnings;
    EXPECT_EQ(book.warnings, "");
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].name, "QE305");
    // The names row comes first because Connect asks for it.
    Rows expected = {columns};
    expected.insert(expected.end(), rows.begin(), rows.end());
    EXPECT_EQ(book.Texts(), expected);
    for (const auto& row : book.sheets[0].rows)
        for (const auto& cell : row)
            EXPECT_EQ(cell.kind, 1);  // every cell a text, the empty ones too
}

TEST(CXlsDriverTest, WithoutTheNamesRowOnlyTheRecordsAreWritten)
{
    CTempFolder folder("xls");
    const std::string file = folder.Path("plain");
    {
        CDatabase db;
        CString connect;
        // The CREATE TABLE below is still needed to set up the table, but with the flag at 0 its
        // column name "a" does not reach the sheet.
        connect.Format("DRIVER={%s};FIRSTROWHASNAMES=0;DBQ=%s", SpreadsheetDriverName(), file.c_str());
        db.OpenEx(connect);
        db.ExecuteSQL(Create("S", {"a"}).c_str());
        db.ExecuteSQL(Insert("S", {"a"}, {"1"}).c_str());
    }  // closed by the destructor
    EXPECT_EQ(xls_reader::Read(file).Texts(), (Rows{{"1"}}));
}

TEST(CXlsDriverTest, OtherStatementsAreRefusedClearlyAndWriteNothing)
{
    struct SCase {
        const char* sql;
        const char* message;  // a part of the error
    };
    const std::string create = Create("QE305", {"Args", "CH1"});
    // Each statement breaks one rule, and the message must name that rule. In 'it's' the second
    // quote ends the text after "it", and the s stands where a comma or the closing bracket
    // belongs.
    const std::vector<SCase> cases = {
        {"DROP TABLE QE305", "Only CREATE TABLE and INSERT INTO"},
        {"SELECT * FROM QE305", "Only CREATE TABLE and INSERT INTO"},
        {"CREATE TABLE QE305 (  ) ", "at least one column"},
        {"CREATE TABLE QE305 ( Args INTEGER ) ", "TEXT"},
        {"CREATE TABLE QE305 Args TEXT", "brackets"},
        {"CREATE TABLE QE:305 (  a TEXT ) ", "sheet name"},
        {"CREATE TABLE Other (  a TEXT ) ", "already has its table"},
        {"INSERT INTO Other ( Args ,  CH1 ) VALUES( 'a' ,  'b' )", "no table \"Other\""},
        {"INSERT INTO QE305 ( CH1 ,  Args ) VALUES( 'a' ,  'b' )", "columns must be the table's"},
        {"INSERT INTO QE305 ( Args ,  CH1 ) VALUES( 'a' )", "1 values for 2 columns"},
        {"INSERT INTO QE305 ( Args ,  CH1 ) VALUES( 'a' ,  'b' ,  'c' )", "3 values for 2 columns"},
        {"INSERT INTO QE305 ( Args ,  CH1 ) VALUES( 'it's' ,  'b' )", "separated by commas"},
        {"INSERT INTO QE305 ( Args ,  CH1 ) VALUES( a ,  'b' )", "quoted text"},
        {"INSERT INTO QE305 ( Args ,  CH1 ) VALUES( 'a' ,  'b )", "no end"},
        {"INSERT INTO QE305 ( Args ,  CH1 ) VALUES( 'a' ,  'b' ) more", "after the values"},
    };
    CTempFolder folder("xls");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string file = folder.Path("refused.xls");
        std::string error;
        try {
            CDatabase db;
            db.OpenEx(Connect(file));
            // An INSERT needs a table to be refused for its own fault, and a second CREATE TABLE
            // is refused only once the first exists. rfind at position 0 tests whether the
            // statement starts with INSERT. The remaining cases run as the first statement of a
            // fresh connection.
            if (std::string(c.sql).rfind("INSERT", 0) == 0 || std::string(c.sql).find("Other (") != std::string::npos)
                db.ExecuteSQL(create.c_str());
            db.ExecuteSQL(c.sql);
            // Nothing more is taken after a failure.
        } catch (const CDBException& e) {
            error = e.m_strError.GetString();
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // By now the connection has been destroyed during the throw, and even a table already
        // created leaves neither a workbook nor a temporary file.
        EXPECT_TRUE(folder.Entries().empty());
    }
}

// Each limit is tried one past its end: 257 columns, 32,768 characters, 65,536 records below the
// names row. For columns and rows the largest allowed count is written as well, so a limit set one
// too low fails here.
TEST(CXlsDriverTest, TheFormatsLimitsAreClearErrors)
{
    CTempFolder folder("xls");
    const std::string file = folder.Path("limits.xls");
    EXPECT_NE(Write(file, "S", std::vector<std::string>(257, "c"), {}).find("at most 256 columns"), std::string::npos);
    // All 256 columns share one name, so repeated names are accepted.
    EXPECT_EQ(Write(file, "S", std::vector<std::string>(256, "c"), {}), "");
    EXPECT_EQ(xls_reader::Read(file).sheets.at(0).rows.at(0).size(), 256u);
    EXPECT_NE(Write(file, "S", {"a"}, {{std::string(32768, 'x')}}).find("32,767 characters"), std::string::npos);
    // A column name becomes a cell of the names row and meets the same text limit as a value.
    EXPECT_NE(Write(file, "S", {std::string(32768, 'x')}, {}).find("32,767 characters"), std::string::npos);
    // The names row and 65,535 records fill the sheet; one more is refused.
    Rows full(65535, {"r"});
    EXPECT_EQ(Write(file, "S", {"a"}, full), "");
    full.push_back({"r"});
    EXPECT_NE(Write(file, "S", {"a"}, full).find("65,536 rows"), std::string::npos);
    // The refused writes left no temporary files behind; the one entry is the workbook from the
    // writes that succeeded.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"limits.xls"}));
}

TEST(CXlsDriverTest, AnExistingWorkbookIsReplacedOnlyWhenTheNewOneIsComplete)
{
    CTempFolder folder("xls");
    const std::string file = folder.Path("old.xls");
    // Plain text serves as the old workbook, since it is only compared and replaced.
    ASSERT_TRUE(CTempFolder::WriteAll(file, "the old workbook"));
    {
        CDatabase db;
        db.OpenEx(Connect(file));
        db.ExecuteSQL(Create("S", {"a"}).c_str());
        db.ExecuteSQL(Insert("S", {"a"}, {"new"}).c_str());
        // Until the close the old file stands, with the temporary beside it.
        EXPECT_EQ(CTempFolder::ReadAll(file), "the old workbook");
        EXPECT_EQ(folder.Entries().size(), 2u);
        db.Close();
    }
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"old.xls"}));
    EXPECT_EQ(xls_reader::Read(file).Texts(), (Rows{{"a"}, {"new"}}));

    // A failure half-way keeps the workbook as it was, and nothing else.
    const std::string before = CTempFolder::ReadAll(file);
    // The first record is good, the second exceeds 32,767 characters, and the throw leaves the
    // loop before the third is sent. The rows already taken must not reach the existing file.
    EXPECT_NE(Write(file, "S", {"a"}, {{"1"}, {std::string(40000, 'x')}, {"3"}}), "");
    EXPECT_EQ(CTempFolder::ReadAll(file), before);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"old.xls"}));
}

// Only OpenEx is called, so a bad place must be reported there and not after all the rows have
// been sent. The cases are a missing parent folder, a path that is itself a folder, and a path
// ending in a slash, which names no file.
TEST(CXlsDriverTest, APlaceThatTakesNoFileFailsAtTheOpening)
{
    CTempFolder folder("xls");
    ASSERT_EQ(mkdir(folder.Path("dir.xls").c_str(), 0755), 0);
    const std::vector<std::pair<std::string, const char*>> cases = {
        {folder.Path("missing/a.xls"), "No such file"},
        {folder.Path("dir.xls"), "it is a folder"},
        {folder.Path("a.xls/"), "No workbook file"},
    };
    for (const auto& [file, message] : cases) {
        std::string error;
        try {
            CDatabase db;
            db.OpenEx(Connect(file));
        } catch (const CDBException& e) {
            error = e.m_strError.GetString();
        }
        EXPECT_NE(error.find(message), std::string::npos) << file << ": " << error;
    }
    const std::string locked = folder.Path("locked");
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    CLockedFolder lock(locked);
    // If the folder could not be locked, the opening would succeed and the expected error would
    // not come, so the rest is skipped.
    if (!lock.IsLocked())
        GTEST_SKIP() << "no way to lock a folder here";
    std::string error;
    try {
        CDatabase db;
        db.OpenEx(Connect(locked + "/a.xls"));
    } catch (const CDBException& e) {
        error = e.m_strError.GetString();
    }
    lock.Unlock();
    // The message must contain the full path, so the user can tell which file was refused.
    EXPECT_NE(error.find(locked + "/a.xls"), std::string::npos) << error;
    // Only the two folders made here remain; the failed openings left no file beside them.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dir.xls", "locked"}));
}
