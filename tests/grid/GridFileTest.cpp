// The grid's text file: what Save writes byte for byte, what Load builds,
// and that a failed open or write loses neither the grid nor the old file.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GridFixture.h"
#include "platform/gdi/ClientDC.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/Dialog.h"

namespace {

// Binary mode hands over CR LF untouched, so line ends can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The stream closes on return, so a Load that follows reads the
// complete bytes.
void WriteAll(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Gives each test its own folder and collects message box texts in boxes instead of showing them,
// so a test can tell a silent success from a reported error.
class CGridFileTest : public CGridWindowTest {
protected:
    void SetUp() override
    {
        CGridWindowTest::SetUp();
        // The process id and test name keep test processes that run at the same time out of each
        // other's folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("grid-file-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        // The handler captures this, so TearDown must put the previous one back before the fixture
        // is gone. Answering IDOK lets the code that raised the box carry on.
        m_previous = AfxSetMessageBoxHandler([this](const CString& text, UINT, UINT) {
            boxes.push_back(text.Str());
            return IDOK;
        });
    }
    void TearDown() override
    {
        AfxSetMessageBoxHandler(m_previous);
        std::filesystem::remove_all(m_dir);
        CGridWindowTest::TearDown();
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    std::vector<std::string> boxes;
    std::filesystem::path m_dir;
    MessageBoxHandler m_previous;
};

} // namespace

TEST_F(CGridFileTest, SaveThenLoadGivesTheSameTexts)
{
    CGridCtrl g(3, 3, 1, 1);
    Make(g);
    const char* texts[3][3] = {{"No.", "Name", "音量"}, {"1", "Preset", ""}, {"2", "", "x y"}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            g.SetItemText(row, col, texts[row][col]);
    ASSERT_TRUE(g.Save(Path("grid.txt").c_str()));
    // GBK bytes, CR LF line ends.
    EXPECT_EQ(ReadAll(m_dir / "grid.txt"), "No.,Name,\xD2\xF4\xC1\xBF\r\n1,Preset,\r\n2,,x y\r\n");

    // Starts at another size and with a fixed row and column, so the 3 by 3 size and the zero
    // fixed counts below can only come from Load.
    CGridCtrl back(1, 1, 1, 1);
    Make(back);
    ASSERT_TRUE(back.Load(Path("grid.txt").c_str()));
    ASSERT_EQ(back.GetRowCount(), 3);
    ASSERT_EQ(back.GetColumnCount(), 3);
    EXPECT_EQ(back.GetFixedRowCount(), 0);
    EXPECT_EQ(back.GetFixedColumnCount(), 0);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(back.GetItemText(row, col), texts[row][col]);
            EXPECT_EQ(back.GetItemFormat(row, col), 0x25u);
        }
    // Widths fitted to the contents.
    CClientDC dc(&back);
    for (int col = 0; col < 3; ++col) {
        long widest = 0;
        for (int row = 0; row < 3; ++row)
            widest = std::max<long>(widest, back.MeasureCell(row, col, &dc).cx);
        EXPECT_EQ(back.GetColumnWidth(col), widest);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CGridFileTest, LoadBuildsRowsFromLines)
{
    // rows holds the texts expected after loading bytes, with the column count taken from its
    // first row.
    struct SCase {
        const char* what;
        std::string bytes;
        std::vector<std::vector<std::string>> rows;
    };
    const std::string longName(2000, 'n');
    // The first line sets the width. In "a,b,c", "1", "", "1,2,3,4" that is three columns, so "1"
    // is padded with two empty cells, the empty line becomes a row of three, and the 4 is dropped.
    // A closing line break adds no row.
    const SCase cases[] = {
        {"empty file", "", {}},
        {"headings and a preset", "No.,Name\r\n1,Preset\r\n", {{"No.", "Name"}, {"1", "Preset"}}},
        {"no final line break, LF only", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"a long line stays one row", "No.,Name\r\n1," + longName + "\r\n", {{"No.", "Name"}, {"1", longName}}},
        {"short, long and empty lines", "a,b,c\r\n1\r\n\r\n1,2,3,4\r\n", {{"a", "b", "c"}, {"1", "", ""}, {"", "", ""}, {"1", "2", "3"}}},
        {"GBK text", "\xD6\xD0,\xB0\xCB\r\n", {{"中", "八"}}},
        {"damaged bytes show as question marks", "\xFFx,y\r\n", {{"?x", "y"}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(m_dir / "in.txt", c.bytes);
        CGridCtrl g(2, 2, 1, 1);
        Make(g);
        ASSERT_TRUE(g.Load(Path("in.txt").c_str()));
        ASSERT_EQ(g.GetRowCount(), static_cast<int>(c.rows.size()));
        for (size_t row = 0; row < c.rows.size(); ++row) {
            // Checked inside the loop because rows[0] does not exist for the empty file.
            ASSERT_EQ(g.GetColumnCount(), static_cast<int>(c.rows[0].size()));
            for (size_t col = 0; col < c.rows[row].size(); ++col)
                EXPECT_EQ(g.GetItemText(static_cast<int>(row), static_cast<int>(col)).Str(), c.rows[row][col]);
        }
        ExpectConsistent(g, c.what);
        g.DestroyWindow();
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CGridFileTest, MissingFileShowsTheFileErrorAndKeepsTheGrid)
{
    CGridCtrl g(2, 2, 1, 0);
    Make(g);
    g.SetItemText(1, 1, "kept");
    EXPECT_FALSE(g.Load(Path("absent.txt").c_str()));
    // Stops the test here if no box came, since boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("absent.txt"), std::string::npos);
    EXPECT_NE(boxes[0].find("not found"), std::string::npos);
    EXPECT_EQ(g.GetRowCount(), 2);
    EXPECT_EQ(g.GetItemText(1, 1), "kept");

    // A folder that does not exist cannot take a file either.
    EXPECT_FALSE(g.Save(Path("no-such-folder/out.txt").c_str()));
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(CGridFileTest, FailedSaveLeavesThePreviousFileWhole)
{
    const std::string old = "No.,Name\r\n1,Old preset\r\n";
    WriteAll(m_dir / "grid.txt", old);
    // Each row is four texts of 40 bytes, three commas and CR LF, 165 bytes, so 200 rows need
    // 33000 bytes. The 1024 byte limit is crossed in the seventh row.
    CGridCtrl g(200, 4, 1, 0);
    for (int row = 0; row < 200; ++row)
        for (int col = 0; col < 4; ++col)
            g.SetItemText(row, col, "a fairly long cell text to fill the file");

    // Writes beyond a small size limit fail (as on a full disk).
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that Save
    // can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit drops. The hard limit stays, so the process may raise the soft one again
    // afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are restored, so
    // the test's own output is not caught by the limit.
    const BOOL saved1 = g.Save(Path("grid.txt").c_str());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved1);
    EXPECT_EQ(ReadAll(m_dir / "grid.txt"), old);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
        static_cast<void>(entry);
        ++files;
    }
    EXPECT_EQ(files, 1u);  // no temporary file left behind
}
