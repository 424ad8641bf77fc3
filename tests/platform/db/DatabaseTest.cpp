// The database layer: the installed-driver list in a caller's buffer, the
// driver found by the connection string, statements passed on in order,
// every driver error thrown with its message, the connection closed at the
// end or by the destructor.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/DbDriver.h"
#include "support/RecordingDbDriver.h"

namespace {

// Walks a list of NUL-terminated names that ends with an empty one: "A\0B\0\0" gives A and B, and
// a buffer starting with a NUL gives nothing. The walk has no length to stop it, so pass only a
// buffer that holds a finished list.
std::vector<std::string> Names(const char* buf)
{
    std::vector<std::string> names;
    for (const char* p = buf; *p; p += std::strlen(p) + 1)
        names.emplace_back(p);
    return names;
}

}  // namespace

TEST(CDatabaseTest, TheInstalledListHoldsTheSpreadsheetDriverNamedWithExcel)
{
    char buf[2000];
    WORD used = 0;
    ASSERT_TRUE(SQLGetInstalledDrivers(buf, sizeof buf, &used));
    const std::vector<std::string> names = Names(buf);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], SpreadsheetDriverName());
    EXPECT_NE(names[0].find("Excel"), std::string::npos);
    EXPECT_EQ(used, names[0].size() + 2);  // its NUL and the list's
    EXPECT_EQ(buf[used - 1], '\0');
    EXPECT_EQ(buf[used - 2], '\0');
}

// A name needs its length plus a NUL, and the list needs one more NUL. So 19 bytes drop "Second"
// entirely, 13 (12 + 1) still hold the first name, and 12 hold an empty list, which counts as
// success. One byte is too small even for that and fails.
TEST(CDatabaseTest, NamesThatDoNotFitAreLeftOutWhole)
{
    // While these two live, the expected list holds just them, in the order they were made,
    // without the spreadsheet driver.
    CRecordingDbDriver first("First Excel", true);
    CRecordingDbDriver second("Second");
    struct SCase {
        WORD size;
        BOOL ok;
        std::vector<std::string> names;
    };
    const std::vector<SCase> cases = {
        {2000, TRUE, {"First Excel", "Second"}},
        {20, TRUE, {"First Excel", "Second"}},  // 12 + 7 + 1
        {19, TRUE, {"First Excel"}},
        {13, TRUE, {"First Excel"}},
        {12, TRUE, {}},
        {2, TRUE, {}},
        {1, FALSE, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.size);
        // One byte more than the call is told of, filled with 'x', so a write past the stated size
        // shows.
        std::vector<char> buf(c.size + 1, 'x');
        EXPECT_EQ(SQLGetInstalledDrivers(buf.data(), c.size, nullptr), c.ok);
        // After a refusal the buffer may hold no finished list, and Names would run off its end.
        if (c.ok) {
            EXPECT_EQ(Names(buf.data()), c.names);
        }
        EXPECT_EQ(buf[c.size], 'x');  // nothing past the buffer
    }
    EXPECT_FALSE(SQLGetInstalledDrivers(nullptr, 100, nullptr));
}

// The key is found in either case, and the value with or without braces. It counts only where a
// field begins, so the DRIVER inside the DBQ value gives no name; neither does a brace left open.
TEST(CDatabaseTest, TheDriverNameComesFromTheConnectionString)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"DRIVER={Some Excel (*.xls)};DBQ=a", "Some Excel (*.xls)"},
        {"DSN='';driver={lower};DBQ=x", "lower"},
        {"DRIVER=Plain;DBQ=x", "Plain"},
        {"DBQ=DRIVER={no}", ""},
        {"DRIVER={open", ""},
        {"", ""},
    };
    for (const auto& [connect, driver] : cases)
        EXPECT_EQ(CDatabase::DriverOf(connect), driver) << connect;
}

TEST(CDatabaseTest, StatementsReachTheNamedDriverInOrderAndCloseEndsTheConnection)
{
    // Declared outside the block so its log can still be read after the connection's destructor
    // has run.
    CRecordingDbDriver driver;
    {
        CDatabase db;
        EXPECT_TRUE(db.OpenEx("DRIVER={Recording Excel Driver};DBQ=/x", CDatabase::noOdbcDialog));
        EXPECT_TRUE(db.IsOpen());
        db.ExecuteSQL("CREATE TABLE T (  a TEXT ) ");
        db.ExecuteSQL("INSERT INTO T ( a ) VALUES( '1' )");
        db.Close();
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(driver.log.closes, 1);
        db.Close();  // closed already: nothing
    }
    // Neither the second Close nor the destructor reached the driver again.
    EXPECT_EQ(driver.log.closes, 1);
    ASSERT_EQ(driver.log.connects.size(), 1u);
    EXPECT_EQ(driver.log.connects[0], "DRIVER={Recording Excel Driver};DBQ=/x");
    EXPECT_EQ(driver.log.statements,
              (std::vector<CString>{"CREATE TABLE T (  a TEXT ) ", "INSERT INTO T ( a ) VALUES( '1' )"}));

    // The destructor closes an open connection.
    {
        CDatabase db;
        db.OpenEx("DRIVER={Recording Excel Driver};DBQ=/y");
    }
    EXPECT_EQ(driver.log.closes, 2);
}

TEST(CDatabaseTest, EveryFailureThrowsTheDriversMessage)
{
    CRecordingDbDriver driver;
    // Gives the error text, or a marker that can't be mistaken for an empty message. Other
    // exception types pass through and fail the test.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const CDBException& e) {
            return std::string(e.m_strError.GetString());
        }
        return std::string("(nothing thrown)");
    };
    CDatabase db;
    EXPECT_NE(message([&] { db.OpenEx("DRIVER={Not There};DBQ=x"); }).find("Not There"), std::string::npos);
    EXPECT_NE(message([&] { db.OpenEx("DBQ=x"); }).find("no default driver"), std::string::npos);
    // Both openings above failed, so the connection is still closed here.
    EXPECT_NE(message([&] { db.ExecuteSQL("CREATE TABLE T (  a TEXT ) "); }).find("not open"), std::string::npos);
    driver.refuseConnect = true;
    EXPECT_EQ(message([&] { db.OpenEx("DRIVER={Recording Excel Driver};DBQ=x"); }),
              "recording driver: no connection");
    EXPECT_FALSE(db.IsOpen());
    driver.refuseConnect = false;
    db.OpenEx("DRIVER={Recording Excel Driver};DBQ=x");
    EXPECT_NE(message([&] { db.OpenEx("DRIVER={Recording Excel Driver};DBQ=x"); }).find("already open"),
              std::string::npos);
    // With 1 here, one statement passes and the next is refused; the refusal leaves the connection
    // open.
    driver.failAt = 1;
    EXPECT_EQ(message([&] { db.ExecuteSQL("first"); }), "(nothing thrown)");
    EXPECT_EQ(message([&] { db.ExecuteSQL("second"); }), "recording driver: statement refused");
    EXPECT_TRUE(db.IsOpen());
    // A refused close still ends the connection. The flag stays set, so the destructor of the
    // second connection below meets the same refusal.
    driver.refuseClose = true;
    EXPECT_EQ(message([&] { db.Close(); }), "recording driver: close refused");
    EXPECT_FALSE(db.IsOpen());

    // A refused close in the destructor is traced, never thrown.
    EXPECT_NO_THROW({
        CDatabase other;
        other.OpenEx("DRIVER={Recording Excel Driver};DBQ=x");
    });
    // Refused closes are counted too: one from Close above, one from the destructor in the block.
    EXPECT_EQ(driver.log.closes, 2);
}
