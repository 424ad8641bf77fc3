// The settings store behind the registry calls: values, keys, the file on
// disk, several processes at once, damaged files, the writer beside the
// callers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Registry.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/Trace.h"
#include "support/ChildProcess.h"

namespace {

// A file that can't be opened reads as an empty string, so missing and empty look the same to the
// caller. Binary mode keeps every byte, which the CRLF tests and the comparisons with damaged
// files rely on.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes in place, past the store, its lock and its writer, so it stands for a file left by
// somebody else. The stream closes on return, so a store opened next finds the whole text.
void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A private folder per test, and the default store pointed into it.
class SettingsStoreTest : public ::testing::Test {
protected:
    // The array must be writable, since mkdtemp puts the folder's final name over the X's. If that
    // fails, the ASSERT leaves before the default store is pointed anywhere.
    void SetUp() override
    {
        char tmpl[] = "/tmp/settings_test_XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        m_dir = tmpl;
        m_file = m_dir + "/editor.conf";
        CSettingsStore::Default().SetFilePath(m_file.c_str());
    }
    // The default store is turned away from the file before the folder is removed; the other way
    // round it would still be aimed into a folder that is gone.
    void TearDown() override
    {
        CSettingsStore::Default().SetFilePath(nullptr);
        const std::string cmd = "rm -rf '" + m_dir + "'";
        [[maybe_unused]] const int rc = std::system(cmd.c_str());
    }
    // Gives the names as ls prints them, one per line, with the newline taken off so that they
    // compare equal to plain names. If ls can't be started the list is empty, and a loop over it
    // then checks nothing.
    std::vector<std::string> FilesInDir()
    {
        std::vector<std::string> names;
        const std::string cmd = "ls -1 '" + m_dir + "'";
        FILE* p = popen(cmd.c_str(), "r");
        char line[512];
        while (p && fgets(line, sizeof line, p)) {
            std::string s(line);
            if (!s.empty() && s.back() == '\n')
                s.pop_back();
            names.push_back(s);
        }
        if (p)
            pclose(p);
        return names;
    }

    std::string m_dir;
    // A path only: SetUp makes the folder but not this file, so each test starts without settings.
    // The lock file lies beside it under the same name with ".lock" added.
    std::string m_file;
};

std::string QueryString(HKEY key, const char* name, LONG* result = nullptr)
{
    char buf[300] = {};
    DWORD size = sizeof buf;
    DWORD type = 0;
    const LONG r = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    if (result)
        *result = r;
    return r == ERROR_SUCCESS && type == REG_SZ ? std::string(buf) : std::string("<none>");
}

// The size passed counts the terminator, as the registry calls expect of a string: "0" goes in as
// 2 bytes and "" as 1.
LONG SetString(HKEY key, const char* name, const std::string& value)
{
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(value.size() + 1));
}

}  // namespace

TEST_F(SettingsStoreTest, KeysAreCreatedWhenMissingAndValuesRoundTrip)
{
    HKEY key = nullptr;
    // Opening must fail before the create below, which shows that opening alone makes no key. The
    // folder is new, so nothing can have been stored under this path yet.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\DSP QE305.exe\\PC_File", 0, KEY_ALL_ACCESS, &key),
              ERROR_FILE_NOT_FOUND);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\DSP QE305.exe\\PC_File", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);

    // Texts picked for what a line-based, quoted file format finds hard: quotes, a backslash,
    // letters outside ASCII, a line break, a tab, control characters and the empty string.
    const std::vector<std::pair<const char*, std::string>> values = {
        {"File_Path", "/home/user/Documents"},
        {"AllFile_Path", "/home/user/预设 \"all\"\\x"},
        {"Map_Path", "line one\nline two\ttab\x01\x7f"},
        {"Hex", ""},
    };
    for (const auto& [name, text] : values)
        ASSERT_EQ(SetString(key, name, text), ERROR_SUCCESS);
    // Lies above the signed 32-bit range: 0xFFFFFFFE is 4294967294 unsigned but -2 signed, so a
    // signed conversion on the way would show.
    const DWORD number = 0xFFFFFFFE;
    ASSERT_EQ(RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Opened again (names and keys ignore case): everything reads back.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\dsp qe305.EXE\\pc_file", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    for (const auto& [name, text] : values)
        EXPECT_EQ(QueryString(key, name), text) << name;
    EXPECT_EQ(QueryString(key, "file_path"), "/home/user/Documents");
    DWORD got = 0, size = 4, type = 0;
    ASSERT_EQ(RegQueryValueEx(key, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(got, number);

    // Sizes: a string counts its terminator; a short buffer is refused.
    size = 0;
    // With no buffer the call only reports the size needed: 20 characters and the terminator make
    // 21. The 4-byte buffer further down is therefore too small.
    EXPECT_EQ(RegQueryValueEx(key, "File_Path", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, std::string("/home/user/Documents").size() + 1);
    char small[4];
    size = sizeof small;
    EXPECT_EQ(RegQueryValueEx(key, "File_Path", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
              ERROR_MORE_DATA);
    LONG r;
    EXPECT_EQ(QueryString(key, "Missing", &r), "<none>");
    EXPECT_EQ(r, ERROR_FILE_NOT_FOUND);

    // Enumeration keeps creation order; a value set again keeps its place.
    ASSERT_EQ(SetString(key, "FILE_PATH", "/elsewhere"), ERROR_SUCCESS);
    std::vector<std::string> names;
    // The loop has no bound of its own. It ends at ERROR_NO_MORE_ITEMS, and any other error stops
    // the test at the ASSERT, so a failing call can't make it spin.
    for (DWORD i = 0;; ++i) {
        char name[64];
        // Set again on each pass, because the call replaces the buffer size with the length of the
        // name, without its terminator. Left alone, a short name would shrink the room for the
        // next one.
        DWORD len = sizeof name;
        const LONG e = RegEnumValue(key, i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (e == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(e, ERROR_SUCCESS);
        EXPECT_EQ(len, std::strlen(name));
        names.push_back(name);
    }
    // Setting "FILE_PATH" above changed the first value's data but neither its place nor its
    // spelling: it is still listed first, as "File_Path", and there are still five names.
    EXPECT_EQ(names, (std::vector<std::string>{"File_Path", "AllFile_Path", "Map_Path", "Hex", "Count"}));
    EXPECT_EQ(QueryString(key, "File_Path"), "/elsewhere");

    // Deleting ignores case as well, so "hex" removes "Hex" and the second call finds nothing
    // left.
    EXPECT_EQ(RegDeleteValue(key, "hex"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "Hex"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(QueryString(key, "Hex"), "<none>");
    RegCloseKey(key);

    // The other hives hold nothing.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Enum", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(SettingsStoreTest, DeletingAKeyDropsItsClaimsAndOpenHandlesSeeIt)
{
    // The USB claims key: deleted with all its values and made again empty.
    HKEY usb = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\DSP QE305.exe\\USB", &usb), ERROR_SUCCESS);
    ASSERT_EQ(SetString(usb, "/dev/hidraw3", "0"), ERROR_SUCCESS);
    ASSERT_EQ(SetString(usb, "/dev/hidraw4", "0"), ERROR_SUCCESS);

    HKEY exe = nullptr;
    ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\DSP QE305.exe", &exe), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\DSP QE305.exe"), ERROR_ACCESS_DENIED)
        << "a key with subkeys is not deleted";
    char name[64];
    DWORD len = sizeof name;
    ASSERT_EQ(RegEnumKeyEx(exe, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "USB");

    // The handle usb is still open here on purpose: the next two checks ask what a handle does
    // once its key is gone.
    ASSERT_EQ(RegDeleteKey(exe, "USB"), ERROR_SUCCESS);
    // A write through the stale handle has to fail. If it made the key again, a claim could come
    // back after its key was deleted.
    EXPECT_EQ(SetString(usb, "/dev/hidraw5", "0"), ERROR_KEY_DELETED);
    EXPECT_EQ(QueryString(usb, "/dev/hidraw3"), "<none>");
    RegCloseKey(usb);
    ASSERT_EQ(RegCreateKey(exe, "USB", &usb), ERROR_SUCCESS);
    // Holds the length of "USB", 3, from the RegEnumKeyEx call above, so it is put back to the
    // full buffer size before the next use.
    len = sizeof name;
    EXPECT_EQ(RegEnumValue(usb, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(usb);

    // Unlike RegDeleteKey, which refused this same key while it had a subkey, this call removes
    // the key together with what lies below it. The handle exe is still open then and is closed
    // afterwards; a second close must be refused.
    EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Software\\DSP QE305.exe"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\DSP QE305.exe\\USB", &usb), ERROR_FILE_NOT_FOUND);
    RegCloseKey(exe);
    EXPECT_EQ(RegCloseKey(exe), ERROR_INVALID_HANDLE);
}

TEST_F(SettingsStoreTest, TheFileIsTheEditorsOwnUnderTheConfigFolder)
{
    // Made without a path, so it works one out from XDG_CONFIG_HOME and the editor name. Both are
    // set before GetFilePath is first called.
    CSettingsStore store;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the setenv below may invalidate the pointer getenv gave. The pointer is
    // afterwards only compared with null, to tell a variable that was unset from one that was
    // empty.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
    CSettingsStore::SetEditorName("DSP QE305");
    EXPECT_EQ(std::string(store.GetFilePath()), m_dir + "/dsp-editors/DSP QE305.conf");
    EXPECT_TRUE(store.SetString("Software\\DSP QE305.exe\\Line_Set", "Line_Set", "1"));
    CString text;
    EXPECT_TRUE(store.GetString("Software\\DSP QE305.exe\\Line_Set", "Line_Set", text));
    EXPECT_EQ(text, "1");
    // The change is handed to a writer, so the file can be relied on to hold it only after a
    // flush. The "dsp-editors" folder did not exist before either; the store has to make it.
    EXPECT_TRUE(store.Flush());
    const std::string onDisk = ReadAll(m_dir + "/dsp-editors/DSP QE305.conf");
    EXPECT_NE(onDisk.find("Line_Set"), std::string::npos);
    // The editor name is static, shared by all stores in the process, so it is cleared again for
    // the tests that follow, as the environment variable is.
    CSettingsStore::SetEditorName(nullptr);
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceLoseNoValue)
{
    constexpr int kProcesses = 3;
    constexpr int kValues = 60;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child must leave through _exit. Returning from here would run TearDown in the child
        // and remove the folder its siblings and the parent still use. It reports through its exit
        // code, since a failed check in the child would not reach the parent's results.
        if (pid == 0) {
            // A store of its own: nothing shared with the parent but the file.
            CSettingsStore store(m_file.c_str());
            bool ok = true;
            for (int i = 0; i < kValues; ++i) {
                char name[64];
                std::snprintf(name, sizeof name, "/dev/hidraw-%d-%d", p, i);
                ok = ok && store.SetString("Software\\DSP QE305.exe\\USB", name, "0");
                // A claim taken and given back in between.
                ok = ok && store.SetString("Software\\DSP QE305.exe\\USB", "transient", "0");
                // The result is not checked: the children share the name "transient", so another
                // one may already have removed it.
                store.DeleteValue("Software\\DSP QE305.exe\\USB", "transient");
                DWORD n = 0;
                store.GetNumber("Software\\DSP QE305.exe\\Counts", "dummy", n);
            }
            // _exit skips the store's end: what it holds is written first.
            ok = ok && store.Flush();
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    CSettingsStore store(m_file.c_str());
    std::vector<CSettingsStore::SValue> values;
    ASSERT_EQ(store.EnumValues("Software\\DSP QE305.exe\\USB", values), CSettingsStore::resultOk);
    std::vector<std::string> names;
    for (const auto& v : values)
        names.push_back(v.name.Str());
    // 3 processes with 60 values each make 180. The exact count also shows that no "transient" is
    // left over, while the loop below shows that each expected name is there.
    EXPECT_EQ(values.size(), static_cast<size_t>(kProcesses * kValues));
    for (int p = 0; p < kProcesses; ++p) {
        for (int i = 0; i < kValues; ++i) {
            CString data;
            char name[64];
            std::snprintf(name, sizeof name, "/dev/hidraw-%d-%d", p, i);
            EXPECT_TRUE(store.GetString("Software\\DSP QE305.exe\\USB", name, data)) << name;
        }
    }
    // No temporary file is left behind.
    for (const std::string& f : FilesInDir())
        EXPECT_TRUE(f == "editor.conf" || f == "editor.conf.lock") << f;
}

TEST_F(SettingsStoreTest, AFileThatIsNoSettingsFileGivesDefaultsAndIsKeptAside)
{
    const struct {
        const char* what;
        // The length of the binary case is given as 12, because the text starts with a zero byte
        // and a plain literal would end there: 4 bytes, the 7 of "garbage" and a last zero. The
        // "dsp-settings 2" case has a well-formed key line, yet the whole file is refused for its
        // first line.
        std::string text;
    } cases[] = {
        {"garbage", "this is not a settings file\n"},
        {"another version", "dsp-settings 2\nkey \"Software\\\\A.exe\\\\PC_File\"\nend\n"},
        {"binary junk", std::string("\x00\xff\xfe\x01garbage\x00", 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(m_file, c.text);
        CSettingsStore store(m_file.c_str());
        // Filled beforehand to show that a failed GetString leaves the caller's value alone, so
        // callers can put their default in first.
        CString value = "untouched";
        EXPECT_FALSE(store.GetString("Software\\A.exe\\PC_File", "File_Path", value));
        EXPECT_EQ(value, "untouched");
        // The writer sets the file aside.
        EXPECT_TRUE(store.Flush());
        // Read after the flush, because it is the writer that moves the file and so settles this
        // name. The settings file itself is then gone, not replaced by an empty one, as there is
        // no change to write yet.
        const std::string aside = store.LastDamagedFile().Str();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(ReadAll(aside), c.text) << "the damaged file is kept as it was";
        EXPECT_FALSE(access(m_file.c_str(), F_OK) == 0);
        // The store works on from the defaults.
        EXPECT_TRUE(store.SetString("Software\\A.exe\\PC_File", "File_Path", "/y"));
        EXPECT_TRUE(store.GetString("Software\\A.exe\\PC_File", "File_Path", value));
        EXPECT_EQ(value, "/y");
        EXPECT_TRUE(store.Flush());
        // The aside copy and the new file both go, so that the next case starts from an empty
        // folder.
        unlink(aside.c_str());
        unlink(m_file.c_str());
    }

    // An empty file is simply no settings yet: nothing is set aside.
    WriteAll(m_file, "");
    CSettingsStore store(m_file.c_str());
    EXPECT_FALSE(store.KeyExists("Software"));
    EXPECT_TRUE(store.LastDamagedFile().IsEmpty());
}

namespace {

// A folder, then the address and port: what a damaged line must not take along.
const std::string kSettingsBefore =
    "dsp-settings 1\nkey \"Software\\\\A.exe\\\\PC_File\"\nval \"File_Path\" sz \"/x\"\n";
const std::string kSettingsAfter =
    "key \"Software\\\\A.exe\\\\Network\"\nval \"Address\" sz \"10.0.0.7\"\nval \"Port\" num 8899\n";

// Replaces each "\n" by eol and copies the rest, so with "\n" the text comes back unchanged. The
// input must not contain "\r\n" already, or the "\r" would be doubled.
std::string WithLineEnds(const std::string& text, const char* eol)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string(eol) : std::string(1, c);
    return out;
}

// Checks settings from both sides of the damage: "/x" stands before it, address and port after. A
// parser that gave up at the bad line would pass the first check and fail the others.
void ExpectSettingsKept(CSettingsStore& store)
{
    CString value;
    DWORD port = 0;
    EXPECT_TRUE(store.GetString("Software\\A.exe\\PC_File", "File_Path", value));
    EXPECT_EQ(value, "/x");
    EXPECT_TRUE(store.GetString("Software\\A.exe\\Network", "Address", value));
    EXPECT_EQ(value, "10.0.0.7");
    EXPECT_TRUE(store.GetNumber("Software\\A.exe\\Network", "Port", port));
    EXPECT_EQ(port, 8899u);
}

}  // namespace

TEST_F(SettingsStoreTest, DamagedLinesAreDroppedTheRestKeptAndTheOriginalSetAside)
{
    // Line 4 of each file, between the folder and the network key, is the damage.
    const struct {
        const char* what;
        // May be more than one line or none. The case of a key that is no path has a value below
        // it, and that value is lost with its key, hence "(4, 5)". The number case is 2 to the
        // 32nd, one more than a DWORD holds.
        std::string line4;
        std::string tail;
        const char* dropped;  // as the trace lists them
    } cases[] = {
        {"number too big", "val \"Count\" num 4294967296\n", "end\n", "(4)"},
        {"odd hex", "val \"Blob\" bin 3 \"abc\"\n", "end\n", "(4)"},
        {"bad escape", "val \"Name\" sz \"a\\qb\"\n", "end\n", "(4)"},
        {"unclosed quote", "val \"Name\" sz \"open\n", "end\n", "(4)"},
        {"stray word", "colour red\n", "end\n", "(4)"},
        {"a value named twice", "val \"file_path\" sz \"/second\"\n", "end\n", "(4)"},
        {"a key named twice", "key \"software\\\\a.exe\\\\pc_file\"\n", "end\n", "(4)"},
        {"a key that is no path", "key \"Software\\\\\\\\A.exe\"\nval \"Lost\" sz \"1\"\n", "end\n", "(4, 5)"},
        {"text after the end", "# a note\n", "end\nkey \"Software\\\\Late\"\n", "(9)"},
        {"cut short", "", "", "(7)"},
    };
    const std::string traceFile = m_dir + "/trace.txt";
    for (const char* eol : {"\n", "\r\n"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (eol[0] == '\r' ? ", CRLF" : ""));
            const std::string text = WithLineEnds(kSettingsBefore + c.line4 + kSettingsAfter + c.tail, eol);
            WriteAll(m_file, text);
            // Set before the store exists, so that whatever it reports on its first read lands in
            // this file. It is unset again before the file is read and removed.
            SetTraceFile(traceFile.c_str());
            CSettingsStore store(m_file.c_str());
            // Asked before the flush: the kept settings must answer at once, without waiting until
            // the writer has put the file right.
            ExpectSettingsKept(store);
            EXPECT_FALSE(store.KeyExists("Software\\Late"));
            // The writer sets the file aside and writes what was kept.
            EXPECT_TRUE(store.Flush());
            SetTraceFile(nullptr);

            // The original is kept as it was, a trace line names the lines
            // dropped, and a clean file of what was kept takes its place.
            const std::string aside = store.LastDamagedFile().Str();
            ASSERT_FALSE(aside.empty());
            EXPECT_EQ(ReadAll(aside), text);
            const std::string trace = ReadAll(traceFile);
            // The brackets are part of the search, so "(4)" does not match a trace that lists "(4,
            // 5)". Too many dropped lines fail the check as well as too few.
            EXPECT_NE(trace.find(c.dropped), std::string::npos) << trace;
            // A second store proves the rewritten file: it finds the same settings and reports no
            // damage, so the repair does not repeat at each start.
            CSettingsStore fresh(m_file.c_str());
            ExpectSettingsKept(fresh);
            EXPECT_TRUE(fresh.LastDamagedFile().IsEmpty()) << ReadAll(m_file);
            unlink(aside.c_str());
            unlink(traceFile.c_str());
            unlink(m_file.c_str());
        }
    }
}

TEST_F(SettingsStoreTest, CrlfLineEndsAreNoDamage)
{
    WriteAll(m_file, WithLineEnds(kSettingsBefore + kSettingsAfter + "end\n", "\r\n"));
    CSettingsStore store(m_file.c_str());
    ExpectSettingsKept(store);
    EXPECT_TRUE(store.LastDamagedFile().IsEmpty());
    // The next save writes plain line ends.
    EXPECT_TRUE(store.SetNumber("Software\\A.exe\\Network", "Other", 1));
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(ReadAll(m_file).find('\r'), std::string::npos);
}

TEST_F(SettingsStoreTest, TheFileIsParsedOnceAndAgainOnlyAfterAnotherWriter)
{
    // About the size of 5,000 remembered keys.
    std::string text = "dsp-settings 1\n";
    for (int i = 0; i < 5000; ++i) {
        char line[160];
        std::snprintf(line, sizeof line, "key \"Software\\\\DSP QE305.exe\\\\K%04d\"\nval \"Path\" sz \"/home/u/f%04d\"\n",
                      i, i);
        text += line;
    }
    text += "end\n";
    WriteAll(m_file, text);
    // Written a while ago, as at an editor's start.
    const auto backdate = [this] {
        // Leaves the access time as it is and puts the modification time 60 seconds back.
        timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 60, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, m_file.c_str(), times, 0), 0);
    };
    backdate();

    CSettingsStore store(m_file.c_str());
    // Steps of 97 give 52 reads spread over the whole file, 0 to 4947. They ask for "path" where
    // the file says "Path", so lookups ignoring case are covered too. One parse must serve them
    // all.
    for (int i = 0; i < 5000; i += 97) {
        char key[64], want[32];
        std::snprintf(key, sizeof key, "Software\\DSP QE305.exe\\K%04d", i);
        std::snprintf(want, sizeof want, "/home/u/f%04d", i);
        CString value;
        EXPECT_TRUE(store.GetString(key, "path", value)) << key;
        EXPECT_EQ(value, want);
    }
    EXPECT_EQ(store.GetParseCount(), 1u);

    // Its own writes need no parse; another editor's write is seen.
    EXPECT_TRUE(store.SetString("Software\\DSP QE305.exe\\K0001", "Path", "/mine"));
    CString value;
    EXPECT_TRUE(store.GetString("Software\\DSP QE305.exe\\K0001", "Path", value));
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.GetString("Software\\DSP QE305.exe\\K0001", "Path", value));
    // Still 1 after the flush: the store knows the file it has just written as its own and does
    // not parse it again.
    EXPECT_EQ(store.GetParseCount(), 1u);
    {
        // Destroyed at the end of this block, which writes its change without an explicit flush.
        // It read the file after "/mine" had been flushed, so its rewrite carries that value
        // along.
        CSettingsStore other(m_file.c_str());
        EXPECT_TRUE(other.SetString("Software\\DSP QE305.exe\\K0002", "Path", "/theirs"));
    }
    // The file's time now lies before the store's own last write. A check for a newer time alone
    // would miss the other editor's change, yet the next read has to see it.
    backdate();
    EXPECT_TRUE(store.GetString("Software\\DSP QE305.exe\\K0002", "Path", value));
    EXPECT_EQ(value, "/theirs");
    EXPECT_TRUE(store.GetString("Software\\DSP QE305.exe\\K0001", "Path", value));
    EXPECT_EQ(value, "/mine");
    // Two reads followed the other editor's write, but only the first of them had to parse.
    EXPECT_EQ(store.GetParseCount(), 2u);
}

TEST_F(SettingsStoreTest, WhatIsWrittenIsReadBackByAFreshStore)
{
    {
        // No flush on purpose: the store's end, at the closing brace, has to write everything
        // before b is opened.
        CSettingsStore a(m_file.c_str());
        EXPECT_TRUE(a.SetNumber("Software\\W740_2.exe\\Line_Set", "Lines", 3));
        // The value name is full of backslashes. Only key paths are split at them; a value name is
        // taken whole, and the file has to bring it back so. It is asked for below in other case.
        EXPECT_TRUE(a.SetString("Software\\W740.exe\\USB", "\\\\?\\hid#vid_0483&pid_5750#7&1a", "0"));
        // The length is given because the first byte is zero; without it the string would be
        // empty.
        const std::string bin("\x00\x01\xfe", 3);
        EXPECT_EQ(a.SetValue("Software\\W740.exe\\USB", "blob", CSettingsStore::typeBinary, bin),
                  CSettingsStore::resultOk);
    }
    CSettingsStore b(m_file.c_str());
    DWORD n = 0;
    EXPECT_TRUE(b.GetNumber("Software\\W740_2.exe\\Line_Set", "Lines", n));
    EXPECT_EQ(n, 3u);
    CString s;
    EXPECT_TRUE(b.GetString("Software\\W740.exe\\USB", "\\\\?\\HID#VID_0483&PID_5750#7&1A", s));
    EXPECT_EQ(s, "0");
    CSettingsStore::SValue v;
    ASSERT_EQ(b.QueryValue("Software\\W740.exe\\USB", "blob", v), CSettingsStore::resultOk);
    EXPECT_EQ(v.type, CSettingsStore::typeBinary);
    EXPECT_EQ(v.data, std::string("\x00\x01\xfe", 3));
    EXPECT_FALSE(b.GetString("Software\\W740_2.exe\\Line_Set", "Lines", s)) << "a number is not a string";
    std::vector<CString> subkeys;
    ASSERT_EQ(b.EnumSubkeys("Software", subkeys), CSettingsStore::resultOk);
    // Just the direct children, in the order they were made. Both exist only as parents of the
    // keys that were set, and are listed all the same.
    EXPECT_EQ(subkeys, (std::vector<CString>{"W740_2.exe", "W740.exe"}));
}

TEST_F(SettingsStoreTest, ABurstOfChangesIsWrittenOnceWithAnotherWritersValuesKept)
{
    CSettingsStore store(m_file.c_str());
    ASSERT_TRUE(store.SetString("Software\\W740_2.exe\\Old", "Gone", "1"));
    ASSERT_TRUE(store.Flush());
    // Taken after the flush, so the write that made the file is not counted and the burst can be
    // measured as a difference.
    const ULONGLONG writesBefore = store.GetWriteCount();
    const std::string fileBefore = ReadAll(m_file);
    {
        const CSettingsStore::CBatch burst(store);
        EXPECT_TRUE(store.SetNumber("Software\\W740_2.exe\\Line_Set", "Lines", 3));
        EXPECT_TRUE(store.SetString("Software\\W740_2.exe\\PC_File", "Path", "/home/u/a.pfcs"));
        // Set twice in the burst: the later value replaces the earlier one, both in what reads see
        // and in what is written.
        EXPECT_TRUE(store.SetString("Software\\W740_2.exe\\PC_File", "Path", "/home/u/b.pfcs"));
        EXPECT_EQ(store.DeleteValue("Software\\W740_2.exe\\Old", "Gone"), CSettingsStore::resultOk);
        {
            // Nested: the inner end writes nothing.
            const CSettingsStore::CBatch inner(store);
            EXPECT_TRUE(store.SetNumber("Software\\W740_2.exe\\Window", "X", 40));
        }
        // Reads see the burst at once; the file and other editors not yet.
        CString path;
        EXPECT_TRUE(store.GetString("Software\\W740_2.exe\\PC_File", "Path", path));
        EXPECT_EQ(path, "/home/u/b.pfcs");
        EXPECT_EQ(store.GetWriteCount(), writesBefore);
        EXPECT_EQ(ReadAll(m_file), fileBefore);
        // Another editor writes meanwhile, one of the same values included.
        CSettingsStore other(m_file.c_str());
        EXPECT_TRUE(other.SetString("Software\\W740_2.exe\\Theirs", "Seen", "yes"));
        // "Y" lies in the same key as the burst's "X". Both must survive, so the store has to
        // merge value by value; writing back its own view of the key would lose this one.
        EXPECT_TRUE(other.SetNumber("Software\\W740_2.exe\\Window", "Y", 7));
        ASSERT_TRUE(other.Flush());
        // The file changed under an open batch. The store must take in the other editor's value
        // and still hold its own unwritten changes, which the next check confirms.
        EXPECT_TRUE(store.GetString("Software\\W740_2.exe\\Theirs", "Seen", path));
        EXPECT_GT(store.GetPendingCount(), 0u);
    }
    // The batch's end handed it to the writer.
    EXPECT_TRUE(store.Flush());
    // Five changes and two nested batches, but one write. The count holds whether the writer got
    // there before the flush or the flush caused the write.
    EXPECT_EQ(store.GetWriteCount(), writesBefore + 1);
    EXPECT_EQ(store.GetPendingCount(), 0u);
    CSettingsStore fresh(m_file.c_str());
    DWORD n = 0;
    CString s;
    EXPECT_TRUE(fresh.GetNumber("Software\\W740_2.exe\\Line_Set", "Lines", n));
    EXPECT_EQ(n, 3u);
    EXPECT_TRUE(fresh.GetString("Software\\W740_2.exe\\PC_File", "Path", s));
    EXPECT_EQ(s, "/home/u/b.pfcs");
    // The other editor's rewrite still contained "Gone", so the deletion has to be applied to the
    // file as it is at writing time, not just to the store's memory.
    EXPECT_FALSE(fresh.GetString("Software\\W740_2.exe\\Old", "Gone", s));
    EXPECT_TRUE(fresh.GetNumber("Software\\W740_2.exe\\Window", "X", n));
    EXPECT_EQ(n, 40u);
    EXPECT_TRUE(fresh.GetNumber("Software\\W740_2.exe\\Window", "Y", n));
    EXPECT_EQ(n, 7u);
    EXPECT_TRUE(fresh.GetString("Software\\W740_2.exe\\Theirs", "Seen", s));
    for (const std::string& f : FilesInDir())
        EXPECT_TRUE(f == "editor.conf" || f == "editor.conf.lock") << f;
}

TEST_F(SettingsStoreTest, WhatABurstHoldsIsWrittenAtFlushAtTheStoresEndAndAtExit)
{
    struct SCase {
        const char* name;
        // Plain function pointers, so the lambdas capture nothing and get the store and the path
        // handed in. Whatever way a case ends, "V" and "W" must both be in the file afterwards.
        void (*end)(CSettingsStore& store, const std::string& file);
    };
    const SCase cases[] = {
        {"flush point, the batch still open",
         [](CSettingsStore& store, const std::string&) {
             store.BeginBatch();
             store.SetString("Software\\E.exe\\K", "V", "1");
             // A flush writes even while a batch is open, which brings "V" to disk; "W" is set
             // later in the same batch and goes out through EndBatch.
             EXPECT_TRUE(store.Flush());
             store.SetString("Software\\E.exe\\K", "W", "2");
             store.EndBatch();
         }},
        {"registry flush of a claim",
         [](CSettingsStore& store, const std::string&) {
             store.BeginBatch();
             HKEY key = nullptr;
             // Goes to the same store as the batch, since the registry calls work on the default
             // store and that is the one passed in. RegFlushKey therefore has to write through the
             // open batch.
             ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\E.exe\\K", &key), ERROR_SUCCESS);
             ASSERT_EQ(SetString(key, "V", "1"), ERROR_SUCCESS);
             EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
             RegCloseKey(key);
             store.SetString("Software\\E.exe\\K", "W", "2");
             store.EndBatch();
         }},
        {"store destroyed inside a batch",
         [](CSettingsStore&, const std::string& file) {
             CSettingsStore own(file.c_str());
             // Has no matching EndBatch: the store is destroyed as the lambda returns, and its end
             // must write what the open batch still holds.
             own.BeginBatch();
             own.SetString("Software\\E.exe\\K", "V", "1");
             own.SetString("Software\\E.exe\\K", "W", "2");
         }},
        {"the store pointed at another file inside a batch",
         [](CSettingsStore& store, const std::string& file) {
             store.BeginBatch();
             store.SetString("Software\\E.exe\\K", "V", "1");
             store.SetString("Software\\E.exe\\K", "W", "2");
             // The changes made so far belong to the old path and must be written there, not
             // carried over to the new file. The batch outlives the switch and is ended on the new
             // path, so the calls stay paired.
             store.SetFilePath((file + ".other").c_str());
             store.EndBatch();
             store.SetFilePath(file.c_str());
         }},
        {"process ending inside a batch",
         [](CSettingsStore& store, const std::string&) {
             const pid_t pid = fork();
             ASSERT_GE(pid, 0);
             // The child gets a copy of the store but not of the parent's other threads, as fork
             // copies just the calling one. Its changes must reach the file without any writer
             // thread the parent had.
             if (pid == 0) {
                 store.BeginBatch();
                 store.SetString("Software\\E.exe\\K", "V", "1");
                 store.SetString("Software\\E.exe\\K", "W", "2");
                 // std::exit and not _exit: it runs the destructors of static objects, and that is
                 // where the default store can still write. EndBatch is left out on purpose.
                 std::exit(0);
             }
             int status = 0;
             ASSERT_EQ(waitpid(pid, &status, 0), pid);
             EXPECT_TRUE(WIFEXITED(status));
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(m_file.c_str());
        CSettingsStore& store = CSettingsStore::Default();
        c.end(store, m_file);
        // What the end handed to the writer is on disk once it is done.
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(store.GetPendingCount(), 0u);
        // Reads the file itself, which was removed before the case ran, so "V" and "W" can't come
        // from the store's memory or from an earlier case.
        CSettingsStore fresh(m_file.c_str());
        CString s;
        EXPECT_TRUE(fresh.GetString("Software\\E.exe\\K", "V", s));
        EXPECT_TRUE(fresh.GetString("Software\\E.exe\\K", "W", s));
    }
}

TEST_F(SettingsStoreTest, ChangesNeverWaitForTheDiskAndTwoStoresKeepEachOthersValues)
{
    CSettingsStore first(m_file.c_str());
    CSettingsStore second(m_file.c_str());
    ASSERT_TRUE(first.SetString("Software\\A.exe\\Old", "Kept", "1"));
    ASSERT_TRUE(first.Flush());
    const std::string before = ReadAll(m_file);

    // Another editor holds the file's lock for as long as it likes, as a
    // write on a busy disk does: both stores' writers wait for it, their
    // callers do not.
    const int lockFd = open((m_file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lockFd, 0);
    ASSERT_EQ(flock(lockFd, LOCK_EX), 0);
    // No time is measured. This same thread releases the lock further down, so a change that
    // waited for it would hang the test here.
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_TRUE(first.SetString("Software\\A.exe\\First", ("F" + n).c_str(), n.c_str()));
        ASSERT_TRUE(second.SetString("Software\\A.exe\\Second", ("S" + n).c_str(), n.c_str()));
        // Both write the same value: the later write wins.
        ASSERT_TRUE(first.SetString("Software\\A.exe\\Both", "Same", ("first " + n).c_str()));
    }
    ASSERT_TRUE(second.SetString("Software\\A.exe\\Both", "Same", "second"));
    ASSERT_EQ(first.DeleteValue("Software\\A.exe\\Old", "Kept"), CSettingsStore::resultOk);
    {
        // Each store reads its own changes at once; the file has none yet,
        // and reading it needs no lock.
        CString value;
        EXPECT_TRUE(first.GetString("Software\\A.exe\\First", "F39", value));
        EXPECT_TRUE(second.GetString("Software\\A.exe\\Second", "S39", value));
        EXPECT_FALSE(first.GetString("Software\\A.exe\\Old", "Kept", value));
        EXPECT_GT(first.GetPendingCount(), 0u);
        EXPECT_GT(second.GetPendingCount(), 0u);
        EXPECT_EQ(ReadAll(m_file), before);
        CSettingsStore reader(m_file.c_str());
        EXPECT_TRUE(reader.GetString("Software\\A.exe\\Old", "Kept", value));
        EXPECT_FALSE(reader.KeyExists("Software\\A.exe\\First"));
    }
    // Closing the descriptor gives up the lock. It must come before the flushes, whose writes need
    // that lock.
    close(lockFd);

    EXPECT_TRUE(first.Flush());
    EXPECT_TRUE(second.Flush());
    EXPECT_EQ(first.GetPendingCount(), 0u);
    EXPECT_EQ(second.GetPendingCount(), 0u);
    // Whichever wrote last read the other's file first: nothing is lost.
    CSettingsStore fresh(m_file.c_str());
    CString value;
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_TRUE(fresh.GetString("Software\\A.exe\\First", ("F" + n).c_str(), value)) << n;
        EXPECT_TRUE(fresh.GetString("Software\\A.exe\\Second", ("S" + n).c_str(), value)) << n;
    }
    EXPECT_FALSE(fresh.GetString("Software\\A.exe\\Old", "Kept", value));
    EXPECT_TRUE(fresh.GetString("Software\\A.exe\\Both", "Same", value));
    // The two writers race once the lock is free, so either may come last. Each store has a single
    // final value for "Same", though, and an earlier one such as "first 12" would be wrong.
    EXPECT_TRUE(value == "second" || value == "first 39") << value.GetString();
    // Each store sees the other's values too.
    EXPECT_TRUE(first.GetString("Software\\A.exe\\Second", "S0", value));
    EXPECT_TRUE(second.GetString("Software\\A.exe\\First", "F0", value));
    for (const std::string& f : FilesInDir())
        EXPECT_TRUE(f == "editor.conf" || f == "editor.conf.lock") << f;
}

TEST_F(SettingsStoreTest, TwoStoresChangingAtOnceFromTwoThreadsLoseNoValue)
{
    constexpr int kValues = 120;
    // Two stores on one file in one process, so the protection has to work between stores and not
    // just between processes.
    CSettingsStore a(m_file.c_str());
    CSettingsStore b(m_file.c_str());
    const auto work = [](CSettingsStore& store, const std::string& who) {
        for (int i = 0; i < kValues; ++i) {
            const std::string name = who + "-" + std::to_string(i);
            EXPECT_TRUE(store.SetString("Software\\DSP QE305.exe\\USB", name.c_str(), "0"));
            // A claim taken and given back in between, sometimes in a burst.
            const bool burst = i % 7 == 0;
            if (burst)
                store.BeginBatch();
            // Named after its thread, so neither thread takes away the other's claim. In the end
            // none may be left, which the exact count of 240 below confirms.
            EXPECT_TRUE(store.SetString("Software\\DSP QE305.exe\\USB", ("transient-" + who).c_str(), "0"));
            store.DeleteValue("Software\\DSP QE305.exe\\USB", ("transient-" + who).c_str());
            if (burst)
                store.EndBatch();
        }
    };
    std::thread ta(work, std::ref(a), "a");
    std::thread tb(work, std::ref(b), "b");
    ta.join();
    tb.join();
    EXPECT_TRUE(a.Flush());
    EXPECT_TRUE(b.Flush());

    CSettingsStore fresh(m_file.c_str());
    std::vector<CSettingsStore::SValue> values;
    ASSERT_EQ(fresh.EnumValues("Software\\DSP QE305.exe\\USB", values), CSettingsStore::resultOk);
    EXPECT_EQ(values.size(), static_cast<size_t>(2 * kValues));
    CString data;
    for (const char* who : {"a", "b"}) {
        for (int i = 0; i < kValues; ++i) {
            const std::string name = std::string(who) + "-" + std::to_string(i);
            EXPECT_TRUE(fresh.GetString("Software\\DSP QE305.exe\\USB", name.c_str(), data)) << name;
        }
    }
    for (const std::string& f : FilesInDir())
        EXPECT_TRUE(f == "editor.conf" || f == "editor.conf.lock") << f;
}

namespace {

// Files larger than limit cannot be written while it lives (SIGXFSZ
// ignored, so a write past it fails instead of ending the program).
class CFileSizeLimit {
public:
    // The limit holds for the whole process, so it reaches the store's writer thread too. The
    // signal is ignored before the limit drops, and the destructor goes the other way round, so at
    // no point can a write past the limit end the program.
    explicit CFileSizeLimit(rlim_t limit)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lower = m_old;
        // Just the soft limit is lowered. The hard one stays, which is what lets a process without
        // privileges raise the soft limit again in the destructor.
        lower.rlim_cur = limit;
        m_set = setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~CFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would put the old limit and handler back at its own end, while the first object still
    // counts on them.
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;
    bool Set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_set = false;
};

}  // namespace

TEST_F(SettingsStoreTest, AWriteThatFailsLeavesTheOldFileAndKeepsItsChangesForTheNextTry)
{
    CSettingsStore store(m_file.c_str());
    ASSERT_TRUE(store.SetString("Software\\A.exe\\PC_File", "File_Path", "/x"));
    ASSERT_TRUE(store.Flush());
    const std::string before = ReadAll(m_file);
    const ULONGLONG writesBefore = store.GetWriteCount();
    const std::string big(20000, 'b');
    {
        // No room for the new file: its write fails part way.
        const CFileSizeLimit limit(before.size() + 4096);
        ASSERT_TRUE(limit.Set());
        ASSERT_TRUE(store.SetString("Software\\A.exe\\PC_File", "Big", big.c_str()));
        ASSERT_EQ(store.DeleteValue("Software\\A.exe\\PC_File", "File_Path"), CSettingsStore::resultOk);
        EXPECT_FALSE(store.Flush());
        // The old file whole, no piece of the new one anywhere.
        EXPECT_EQ(ReadAll(m_file), before);
        for (const std::string& f : FilesInDir())
            EXPECT_TRUE(f == "editor.conf" || f == "editor.conf.lock") << f;
        // A failed write is not counted, and its changes stay pending, the deletion among them.
        EXPECT_EQ(store.GetWriteCount(), writesBefore);
        EXPECT_GT(store.GetPendingCount(), 0u);
        // The store goes on with its changes.
        CString value;
        EXPECT_TRUE(store.GetString("Software\\A.exe\\PC_File", "Big", value));
        EXPECT_EQ(value.GetLength(), 20000);
        EXPECT_FALSE(store.GetString("Software\\A.exe\\PC_File", "File_Path", value));
        CSettingsStore reader(m_file.c_str());
        EXPECT_TRUE(reader.GetString("Software\\A.exe\\PC_File", "File_Path", value));
        EXPECT_EQ(value, "/x");
    }
    // Room again: the next try writes it all.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.GetPendingCount(), 0u);
    CSettingsStore fresh(m_file.c_str());
    CString value;
    EXPECT_TRUE(fresh.GetString("Software\\A.exe\\PC_File", "Big", value));
    EXPECT_EQ(value, CString(big));
    EXPECT_FALSE(fresh.GetString("Software\\A.exe\\PC_File", "File_Path", value));
}

TEST_F(SettingsStoreTest, AReaderSeesTheOldFileOrTheNewOneNeverPartOfOne)
{
    CSettingsStore store(m_file.c_str());
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::vector<std::string> broken;
    // Reads the plain file without the lock, as a program that knows nothing of the store would.
    // The list of broken texts belongs to this thread until the join, so it needs no lock.
    std::thread reader([&] {
        while (!done) {
            const std::string text = ReadAll(m_file);
            std::string kept;
            std::vector<size_t> dropped;
            // An empty text means that the file is not there yet and is skipped. A file cut off
            // part way lacks its "end", which counts as a dropped line, so a partial read is
            // noticed even if every line in it is sound.
            if (!text.empty() && (!CSettingsStore::ParseText(text, kept, dropped) || !dropped.empty()))
                broken.push_back(text.substr(0, 200));
            ++reads;
        }
    });
    // Each round rewrites some 200 KB: writes of that size take several
    // system calls, which a reader of the file in place would see apart.
    const std::string filler(1000, 'f');
    for (int round = 0; round < 8; ++round) {
        // Makes one round a single unit for the writer: 200 values of 1001 characters each,
        // instead of many small rewrites.
        const CSettingsStore::CBatch burst(store);
        for (int k = 0; k < 200; ++k) {
            const std::string key = "Software\\A.exe\\K" + std::to_string(k);
            ASSERT_TRUE(store.SetString(key.c_str(), "Round", (std::to_string(round) + filler).c_str()));
        }
    }
    // Comes before done is set, so that the reader is still running during the last write.
    EXPECT_TRUE(store.Flush());
    done = true;
    reader.join();
    // Without at least one read the next check would pass for nothing.
    EXPECT_GT(reads.load(), 0);
    // The message is built only if the check fails, and then there is a first element; front() is
    // not reached on an empty list.
    EXPECT_TRUE(broken.empty()) << broken.size() << " partial reads, the first:\n" << broken.front();
}

// The default store of a program that ends as an editor does (SIGTERM,
// then main's return), its writer slowed as by a busy disk and still busy
// with the first of many changes: the last state reaches the file.
TEST_F(SettingsStoreTest, TheLastStateIsWrittenWhenTheProgramEndsWhileTheWriterIsBusy)
{
    const int kChanges = 30;
    testsupport::SChildProcess child = testsupport::SpawnWithPipe(
        SETTINGS_EXIT_CHILD, {SETTINGS_EXIT_CHILD, m_file, std::to_string(kChanges)},
        testsupport::ChildEnvironment({"DSP_TEST_SLOW_FLUSH_MS="}, {"DSP_TEST_SLOW_FLUSH_MS=400"}));
    ASSERT_GT(child.pid, 0);
    std::string out;
    // A pipe may deliver the word in pieces, so the output is gathered until the whole line is
    // there. Each wait is limited to 60 seconds, and a read of 0 bytes means that the child ended
    // without printing it.
    while (out.find("changed\n") == std::string::npos) {
        pollfd p{child.out, POLLIN, 0};
        ASSERT_GT(poll(&p, 1, 60000), 0) << "the child never made its changes";
        char chunk[256];
        const ssize_t n = read(child.out, chunk, sizeof chunk);
        ASSERT_GT(n, 0) << "the child ended early: " << out;
        out.append(chunk, static_cast<size_t>(n));
    }
    // Can't come too early: the child blocks SIGTERM at its start, so a signal sent before it
    // reaches sigwait stays pending and is picked up there.
    kill(child.pid, SIGTERM);
    int status = 0;
    // The file is opened only after the child has ended, since its last write may happen after
    // main's return, when the default store is destroyed.
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    close(child.out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    CSettingsStore fresh(m_file.c_str());
    DWORD last = 0;
    EXPECT_TRUE(fresh.GetNumber("Software\\Exit.exe", "Last", last));
    // The child counts from 1 to 30. A smaller number would mean that the program ended with the
    // writer's earlier state on disk and the later changes lost.
    EXPECT_EQ(last, static_cast<DWORD>(kChanges));
    for (const std::string& f : FilesInDir())
        EXPECT_TRUE(f == "editor.conf" || f == "editor.conf.lock") << f;
}
