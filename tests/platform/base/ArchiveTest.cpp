/*
 * Checks the bytes CArchive writes and accepts, in memory, and then how CFile saves a file on a
 * real disk. The archive tests store through a CMemFile and load the same or damaged bytes again.
 * The file tests each work in a temporary folder named after the process id and look at content,
 * leftovers, mode bits and open descriptors. The disk step runner and the umask belong to the
 * whole process, so the tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/base/Archive.h"
#include "platform/base/File.h"

namespace {

// Gives the raw bytes, length prefix included, so a test can compare the prefix or feed the bytes
// to a loading archive.
std::string Stored(const std::string& bytes)
{
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    ar.WriteCountedBytes(bytes);
    EXPECT_FALSE(ar.IsFailed());
    return f.Data();
}

}  // namespace

TEST(Archive, StringLengthFormsBothWays)
{
    // Up to 254 the length is one byte. From 255 it is FF and sixteen bits, low byte first, so 255
    // gives FF FF 00. That form ends at 0xFFFD, as FFFE marks a wide string and FFFF leads to the
    // 32-bit form: 70000 is 0x11170 and gives FF FF FF 70 11 01 00. Prefixes with zero bytes need
    // an explicit size, or the std::string would end at the first zero.
    struct Case {
        size_t length;
        std::string prefix;
    } cases[] = {
        {0, std::string("\x00", 1)},
        {18, "\x12"},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {0xFFFD, "\xFF\xFD\xFF"},
        {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const auto& c : cases) {
        const std::string text(c.length, 'x');
        const std::string bytes = Stored(text);
        ASSERT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.length;
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);

        CMemFile f(bytes);
        CArchive ar(&f, CArchive::load);
        std::string back;
        EXPECT_TRUE(ar.ReadCountedBytes(back)) << c.length;
        EXPECT_EQ(back, text);
        EXPECT_FALSE(ar.IsFailed());
    }
}

TEST(Archive, SignatureStringIsGbkWithShortPrefix)
{
    CMemFile f;
    {
        // The block ends the storing archive before its bytes are read and the file is rewound.
        CArchive ar(&f, CArchive::store);
        ar << CString("KTV-QE305_File_1.0") << CString("中") << static_cast<WORD>(0x1234);
    }
    // The signature has 18 characters, hence 0x12. The Chinese character is counted as its two GBK
    // bytes, not as one character, and the WORD is stored low byte first.
    EXPECT_EQ(f.Data(), std::string("\x12KTV-QE305_File_1.0\x02\xD6\xD0\x34\x12"));

    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CString sig, cn;
    WORD w = 0;
    ar >> sig >> cn >> w;
    EXPECT_FALSE(ar.IsFailed());
    EXPECT_EQ(sig, "KTV-QE305_File_1.0");
    EXPECT_EQ(cn, "中");
    EXPECT_EQ(w, 0x1234);
}

TEST(Archive, LengthsBeyondTheFileAreRefused)
{
    // Each prefix promises more than follows: 5 or 0x1000 bytes where three are left, or
    // 0x7FFFFFFF in the long form. The literals are split after the last escape because a, b and c
    // are hex digits and would be read as part of it.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short form past end", std::string("\x05" "abc", 4)},
        {"16-bit form past end", std::string("\xFF\x00\x10" "abc", 6)},
        {"32-bit form huge", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F" "abc", 10)},
        {"wide-string marker", std::string("\xFF\xFE\xFF\x01" "a", 5)},
        {"prefix cut short", std::string("\xFF\x01", 2)},
        {"empty file", std::string()},
    };
    for (const auto& c : cases) {
        CMemFile f(c.bytes);
        CArchive ar(&f, CArchive::load);
        std::string out;
        EXPECT_FALSE(ar.ReadCountedBytes(out)) << c.name;
        EXPECT_TRUE(ar.IsFailed()) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        BYTE after = 0x5A;
        ar >> after;  // a failed archive reads nothing more
        EXPECT_EQ(after, 0x5A) << c.name;
    }
    // A cap refuses a length the file could hold.
    CMemFile f(Stored(std::string(100, 'a')));
    CArchive ar(&f, CArchive::load);
    std::string out;
    EXPECT_FALSE(ar.ReadCountedBytes(out, 64));
}

TEST(Archive, ShortRawReadFails)
{
    CMemFile f(std::string("abc"));
    CArchive ar(&f, CArchive::load);
    char buf[8] = {};
    // The three bytes that exist are still delivered, but a partial read counts as a failure, so a
    // caller must look at IsFailed and not only at the buffer.
    EXPECT_EQ(ar.Read(buf, 8), 3u);
    EXPECT_TRUE(ar.IsFailed());
}

TEST(File, AtomicWriteReplacesWholeOrNotAtAll)
{
    const auto dir = std::filesystem::temp_directory_path() / ("dsp-file-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "preset.bin").string();
    {
        // The temporary stream closes at the end of the statement, so "old" is in the file before
        // it is opened again.
        std::ofstream(path) << "old";
    }
    {
        CFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::modeAtomic));
        ASSERT_TRUE(f.Write("new-bytes", 9));
        f.Abort();  // a failed save: the old file stays
    }
    std::string text;
    std::getline(std::ifstream(path), text);
    EXPECT_EQ(text, "old");
    {
        CFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::modeAtomic));
        CArchive ar(&f, CArchive::store);
        ar << CString("sig");
        ASSERT_FALSE(ar.IsFailed());
        // The file is closed while the archive is still in scope, so the bytes must have reached
        // it without an archive close. The 4 bytes checked below are one length byte and "sig".
        ASSERT_TRUE(f.Close());
    }
    CFile in;
    ASSERT_TRUE(in.Open(path.c_str(), CFile::modeRead));
    EXPECT_EQ(in.GetLength(), 4u);
    char buf[4];
    EXPECT_EQ(in.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "\x03sig");
    in.Close();
    // No temporary left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}

namespace {

// A disk step runner as the window layer's: the step on a thread of its
// own, the caller waiting for its result; it counts the steps it ran and
// where.
std::thread::id g_stepThread;
int g_steps = 0;

// Plain variables are enough here: join returns only after the helper has ended, which makes its
// writes visible to the caller and keeps the captured references valid.
BOOL RunStepOnAnotherThread(const std::function<BOOL()>& step)
{
    BOOL result = FALSE;
    std::thread helper([&] {
        g_stepThread = std::this_thread::get_id();
        result = step();
    });
    helper.join();
    ++g_steps;
    return result;
}

}  // namespace

// Close's flush and rename run as a disk step, on whatever thread the
// runner gives them: what reaches the file and the result are the same.
TEST(File, AnAtomicCloseIsOneDiskStepWithTheSameResultOnAnotherThread)
{
    const auto dir = std::filesystem::temp_directory_path() / ("dsp-file-step-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "preset.bin").string();
    // A folder already has the target's name, and a file cannot be renamed over a folder. This
    // makes the last step of a save fail after open and write have succeeded.
    const std::string folderTarget = (dir / "taken").string();
    std::filesystem::create_directories(folderTarget);
    const auto read = [](const std::string& p) {
        std::string text;
        std::getline(std::ifstream(p), text);
        return text;
    };
    for (const bool runner : {true, false}) {
        SCOPED_TRACE(runner ? "with a runner" : "without");
        // Without a runner the close does its work on the calling thread, so g_steps stays at 0
        // while the results must be the same.
        SetDiskStepRunner(runner ? &RunStepOnAnotherThread : nullptr);
        g_steps = 0;
        std::ofstream(path) << "old";
        // Saved whole.
        CFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::modeAtomic));
        ASSERT_TRUE(f.Write("new", 3));
        EXPECT_TRUE(f.Close());
        EXPECT_EQ(read(path), "new");
        EXPECT_EQ(g_steps, runner ? 1 : 0);
        if (runner) {
            EXPECT_NE(g_stepThread, std::this_thread::get_id());
        }
        // Not renamed into place (a folder of that name): refused, the
        // folder and no temporary left.
        CFile g;
        ASSERT_TRUE(g.Open(folderTarget.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::modeAtomic));
        ASSERT_TRUE(g.Write("lost", 4));
        EXPECT_FALSE(g.Close());
        EXPECT_TRUE(std::filesystem::is_directory(folderTarget));
        // The two entries are preset.bin and the folder; a temporary left over would make it
        // three.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
        // The refused save used a step as well: one for the good save and one for this.
        EXPECT_EQ(g_steps, runner ? 2 : 0);
        // A plain file's close is no disk step.
        CFile plain;
        ASSERT_TRUE(plain.Open(path.c_str(), CFile::modeRead));
        EXPECT_TRUE(plain.Close());
        EXPECT_EQ(g_steps, runner ? 2 : 0);
    }
    // Later tests would otherwise still close through whatever runner was set last.
    SetDiskStepRunner(nullptr);
    std::filesystem::remove_all(dir);
}

namespace {

// Mode bits of a file, or -1 when it does not exist.
int FileTestModeOf(const std::string& path)
{
    struct stat st {};
    // st_mode also holds the file type; the mask leaves the permission bits, so the result
    // compares with values such as 0644.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// Stops at the first call that fails, so true means opened, written and closed.
bool FileTestSave(const std::string& path, const char* text)
{
    CFile f;
    return f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::modeAtomic) &&
           f.Write(text, static_cast<UINT>(std::strlen(text))) && f.Close();
}

}  // namespace

TEST(File, ASaveKeepsTheModeOfTheFileItReplacesAndANewFileFollowsTheUmask)
{
    const auto dir = std::filesystem::temp_directory_path() / ("dsp-file-mode-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "preset.bin").string();
    // A new file gets 0666 less the umask: 022 gives 0644, 077 gives 0600, 002 gives 0664. A
    // replaced file keeps its own mode whatever the umask, so 0664 stays 0664 even under 077.
    const struct {
        mode_t umask;
        int existing;  // -1: no file yet
        int expected;
    } cases[] = {
        {022, -1, 0644}, {077, -1, 0600}, {002, -1, 0664}, {022, 0600, 0600}, {077, 0664, 0664}, {022, 0640, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask << " existing " << c.existing);
        std::filesystem::remove(path);
        if (c.existing >= 0) {
            std::ofstream(path) << "old";
            // Set explicitly, because the mode the stream created the file with depends on the
            // umask of the test run.
            ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.existing)), 0);
        }
        // Changed only around the save and put back before the assertions, since a failing ASSERT
        // leaves the test at once.
        const mode_t old = ::umask(c.umask);
        const bool saved = FileTestSave(path, "new");
        ::umask(old);
        ASSERT_TRUE(saved);
        EXPECT_EQ(FileTestModeOf(path), c.expected);
    }
    std::filesystem::remove_all(dir);
}

TEST(File, EveryDescriptorOfAFileIsCloseOnExec)
{
    const auto dir = std::filesystem::temp_directory_path() / ("dsp-file-cloexec-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "preset.bin").string();
    ASSERT_TRUE(FileTestSave(path, "old"));
    // All three stay open during the scan below; a closed file would have no descriptor to look
    // at.
    CFile atomic, plain, reader;
    ASSERT_TRUE(atomic.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::modeAtomic));
    ASSERT_TRUE(plain.Open((dir / "other.bin").c_str(), CFile::modeCreate | CFile::modeWrite));
    ASSERT_TRUE(reader.Open(path.c_str(), CFile::modeRead));
    // What the kernel holds for each descriptor into the folder.
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // The error_code form does not throw for an entry that cannot be read. Descriptors
        // pointing outside the test folder, such as the standard streams, are skipped by the
        // prefix test.
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (ec || target.rfind(dir.string(), 0) != 0)
            continue;
        ++seen;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string field, flags;
        // Reads word by word up to the label; the next word is the flags value, which the kernel
        // prints in octal, hence base 8.
        while (info >> field && field != "flags:") {
        }
        info >> flags;
        EXPECT_NE(std::stoul(flags, nullptr, 8) & O_CLOEXEC, 0u) << target;
    }
    // Without this count the test would also pass if the loop had matched no descriptor at all.
    EXPECT_EQ(seen, 3);
    atomic.Abort();
    std::filesystem::remove_all(dir);
}
