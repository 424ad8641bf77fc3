// Text files line by line, and why a file could not be opened.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/base/FileException.h"
#include "platform/base/StdioFile.h"

namespace {

class StdioFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files. Within one process the tests run in turn, and TearDown clears the folder
        // between them.
        m_dir = std::filesystem::temp_directory_path() / ("stdio-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    std::string Read(const char* name) const
    {
        // Binary, so that the caller sees each CR as it lies on the disk.
        std::ifstream in(m_dir / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path m_dir;
};

}  // namespace

TEST_F(StdioFileTest, TextModeWritesCrLfAndReadsWholeLines)
{
    // Far longer than a usual line buffer: it must come back as one line, not in pieces.
    const std::string longLine(10000, 'x');
    CStdioFile out;
    ASSERT_TRUE(out.Open(Path("t.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    // The second newline makes an empty line, and the text written next ends without a newline.
    // Both are edge cases for the reading loop below.
    ASSERT_TRUE(out.WriteString("one\n\n"));
    ASSERT_TRUE(out.WriteString((longLine + "\nlast").c_str()));
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(Read("t.txt"), "one\r\n\r\n" + longLine + "\r\nlast");

    CStdioFile in;
    ASSERT_TRUE(in.Open(Path("t.txt").c_str(), CFile::modeRead | CFile::typeText));
    CString line;
    std::vector<std::string> lines;
    while (in.ReadString(line))
        lines.push_back(line.Str());
    // The empty line is an entry of its own and does not end the loop, and the unterminated "last"
    // still counts as a line. The CRs added on writing are gone again.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", longLine, "last"}));
    EXPECT_FALSE(in.ReadString(line));

    // Binary mode keeps the bytes as they are (a CR stays).
    CStdioFile raw;
    ASSERT_TRUE(raw.Open(Path("t.txt").c_str(), CFile::modeRead));
    ASSERT_TRUE(raw.ReadString(line));
    EXPECT_EQ(line, "one\r");
    // "one\r\n" is 5 bytes: the LF was consumed though it is not in the line, and the position
    // does not show any reading ahead.
    EXPECT_EQ(raw.GetPosition(), 5u);
    char next[2] = {};
    // Read goes on exactly where ReadString stopped, so these two bytes are the empty second line.
    EXPECT_EQ(raw.Read(next, 2), 2u);
    EXPECT_EQ(std::string(next, 2), "\r\n");
}

TEST_F(StdioFileTest, OpenTellsWhyItFailed)
{
    CStdioFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(Path("absent.txt").c_str(), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_strFileName, Path("absent.txt").c_str());
    const CString text = e.GetErrorMessage();
    EXPECT_NE(text.Find("absent.txt"), -1);
    EXPECT_NE(text.Find("not found"), -1);
    EXPECT_NE(e.GetErrorMessage(TRUE).Find("absent.txt"), -1);

    // Here the folder is missing rather than the file, and the cause is the same.
    EXPECT_FALSE(f.Open(Path("no-folder/x.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::modeAtomic, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);

    struct SCase {
        int error;
        int cause;
    };
    // EIO stands for the errors without a cause of their own, which end as genericException.
    for (const SCase& c : {SCase{ENOENT, CFileException::fileNotFound}, SCase{EACCES, CFileException::accessDenied},
                           SCase{EBUSY, CFileException::sharingViolation}, SCase{ENOSPC, CFileException::diskFull},
                           SCase{EIO, CFileException::genericException}}) {
        EXPECT_EQ(CFileException::OsErrorToCause(c.error), c.cause) << c.error;
        const CString message = CFileException(c.cause, c.error, "f.txt").GetErrorMessage();
        EXPECT_NE(message.Find("f.txt"), -1) << message.GetString();
    }
}
