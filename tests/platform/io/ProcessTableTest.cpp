// Processes by program file name, detached starts and the program's own
// folder: the name rules on a fake table, then the system's table and
// starts with real processes, each ended by its id.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/io/ProcessStarter.h"
#include "platform/io/ProcessTable.h"
#include "support/FakeProcesses.h"
#include "support/RealWait.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

using testsupport::CFakeProcessTable;
using testsupport::WaitRealUntil;

// Reads a link such as exe or cwd of a process. readlink adds no terminating zero, so the string
// is built from the returned count; a failed read, as for a process that is gone, gives an empty
// string.
std::string ProcLink(pid_t pid, const char* what)
{
    char target[4096];
    const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/" + what).c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// Fields 4 (parent) and 6 (session) of /proc/<pid>/stat.
bool ParentAndSession(pid_t pid, long& parent, long& session)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    // The second field is the program name in brackets and may itself hold blanks and brackets, so
    // the fields are counted from the last closing one. In "12 (a) b) S 1 12 12" the scan starts
    // behind "b)" and reads state S, parent 1, group 12 and session 12.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    char state = 0;
    long group = 0;
    return std::sscanf(line.c_str() + close + 1, " %c %ld %ld %ld", &state, &parent, &group, &session) == 4;
}

// The mode decides whether the script can be started: 0755 makes it a program, 0644 leaves a file
// that the system refuses to execute. True only when both the writing and the chmod worked.
bool MakeScript(const std::string& path, const std::string& body, mode_t mode)
{
    return CTempFolder::WriteAll(path, "#!/bin/sh\n" + body) && chmod(path.c_str(), mode) == 0;
}

TEST(ProcessTable, AProcessIsNamedByItsExecutableElseByItsFirstWord)
{
    // The executable's path wins over the first word whenever it is known, and only the part
    // behind the last slash counts. Linux appends " (deleted)" to the exe link of a removed file,
    // which must not become part of the name, while a blank inside a name stays.
    const struct {
        const char* exePath;
        const char* firstWord;
        const char* name;
    } cases[] = {
        {"/opt/editors/W740", "W740", "W740"},
        {"/opt/editors/W740", "/usr/bin/something-else", "W740"},
        {"", "/home/other/editors/W740", "W740"},
        {"", "W740", "W740"},
        {"/opt/editors/W740 (deleted)", "", "W740"},
        {"/opt/editors/DSP QE305", "", "DSP QE305"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.exePath) + " | " + c.firstWord);
        SProcessEntry e;
        e.exePath = c.exePath;
        e.firstWord = c.firstWord;
        EXPECT_STREQ(ProcessFileName(e).GetString(), c.name);
    }
}

// Every process of the name counts, in whatever order the table lists them:
// one whose executable cannot be read counts by its command line and does
// not end the count; another case or a longer name is another program.
TEST(ProcessTable, EveryProcessOfTheExactNameIsFound)
{
    CFakeProcessTable table;
    table.Add("/opt/a/W740");
    table.Add("", "/opt/b/W740");
    table.Add("/opt/a/w740");
    table.Add("/opt/a/W740.exe");
    table.Add("/opt/a/W7400");
    table.Add("/opt/c/W740");
    table.Add("", "/usr/bin/W740-helper");
    // The fake table numbers its entries from 1000 in the order they were added, so the first,
    // second and sixth are 1000, 1001 and 1005, and the lower-case one is 1002.
    EXPECT_EQ(ProcessesNamed(table, "W740"), (std::vector<DWORD>{1000, 1001, 1005}));
    EXPECT_EQ(ProcessesNamed(table, "w740"), (std::vector<DWORD>{1002}));
    EXPECT_TRUE(ProcessesNamed(table, "").empty());
    EXPECT_TRUE(ProcessesNamed(table, nullptr).empty());
}

TEST(ProcessTable, TheSystemsTableListsARunningCopyByItsFileName)
{
    CTempFolder folder("proc-table");
    ASSERT_TRUE(folder.IsValid());
    // The test's own process id in the name keeps copies from parallel runs apart, so exactly one
    // process is expected to match.
    const std::string name = "ProcTableProbe" + std::to_string(getpid());
    const std::string copy = folder.Path(name);
    ASSERT_TRUE(CTempFolder::WriteAll(copy, CTempFolder::ReadAll("/bin/sleep")));
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    char seconds[] = "600";
    char* argv[] = {const_cast<char*>(copy.c_str()), seconds, nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, copy.c_str(), nullptr, nullptr, argv, environ), 0);

    CProcProcessTable table;
    std::vector<DWORD> found;
    EXPECT_TRUE(WaitRealUntil([&] {
        found = ProcessesNamed(table, name.c_str());
        return !found.empty();
    }));
    EXPECT_EQ(found, std::vector<DWORD>{static_cast<DWORD>(pid)});
    // One letter more in front must find nothing: the whole file name is compared, not its end.
    EXPECT_TRUE(ProcessesNamed(table, ("x" + name).c_str()).empty());
    kill(pid, SIGKILL);
    // Reaping comes before the last lookup, as the killed child would otherwise still have an
    // entry in the system's table.
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(ProcessesNamed(table, name.c_str()).empty());
}

TEST(ProcessTable, TheOwnFolderHoldsTheRunningProgram)
{
    // The folder comes without a slash at its end; joined with the program's short name it must
    // give the very path that the exe link shows.
    const CString folder = GetOwnExecutableFolder();
    ASSERT_FALSE(folder.IsEmpty());
    const std::string self = ProcLink(getpid(), "exe");
    EXPECT_EQ(std::string(folder.GetString()) + "/" + program_invocation_short_name, self);
}

// A started program runs in the given folder with this process's
// environment, in a session of its own, as nobody's child (no zombie is
// left to reap), and outlives the process that started it.
TEST(DetachedProcessStarter, StartsTheProgramOnItsOwn)
{
    CTempFolder folder("detached-start");
    CTempFolder workDir("detached-cwd");
    ASSERT_TRUE(folder.IsValid() && workDir.IsValid());
    const std::string report = folder.Path("report");
    const std::string program = folder.Path("probe");
    // The report is written under another name and then moved, so a reader finds either no report
    // or a whole one. The final exec keeps the process id, so the id written as $$ goes on naming
    // the running sleep.
    ASSERT_TRUE(MakeScript(program, "echo \"$$ $0 $# $DETACHED_START_MARK\" > \"" + report + ".tmp\"\nmv \"" + report +
                                        ".tmp\" \"" + report + "\"\nexec sleep 600\n",
                           0755));
    // Started from a process of its own that ends right after the start.
    setenv("DETACHED_START_MARK", "inherited", 1);
    const pid_t starterPid = fork();
    ASSERT_GE(starterPid, 0);
    if (starterPid == 0) {
        CDetachedProcessStarter starter;
        CString error;
        // _exit skips the exit handlers and the stdio buffers copied from the test process, which
        // would otherwise run or be printed twice. The exit status carries the result of the start
        // back to the parent: 0 for started, 1 for failed.
        _exit(starter.StartDetached(program.c_str(), workDir.Path("").c_str(), error) ? 0 : 1);
    }
    // The forked starter has its own copy of the environment, so removing the variable here does
    // not take it from the program.
    unsetenv("DETACHED_START_MARK");
    int status = -1;
    ASSERT_EQ(waitpid(starterPid, &status, 0), starterPid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string text;
    // The condition also stores what it read, so text holds the report as soon as the wait ends.
    ASSERT_TRUE(WaitRealUntil([&] { return !(text = CTempFolder::ReadAll(report)).empty(); }));
    long pid = 0;
    char argv0[4096] = {};
    int argc = -1;
    char mark[64] = {};
    // The widths leave room for the terminating zero in each array.
    ASSERT_EQ(std::sscanf(text.c_str(), "%ld %4095s %d %63s", &pid, argv0, &argc, mark), 4) << text;
    EXPECT_EQ(argv0, program);
    EXPECT_EQ(argc, 0);
    EXPECT_STREQ(mark, "inherited");
    EXPECT_EQ(ProcLink(static_cast<pid_t>(pid), "cwd") + "/", workDir.Path(""));
    long parent = 0, session = 0;
    ASSERT_TRUE(ParentAndSession(static_cast<pid_t>(pid), parent, session));
    // An orphan is handed to init or another reaper, so its parent may be neither this process nor
    // the starter.
    EXPECT_NE(parent, static_cast<long>(getpid()));
    EXPECT_NE(parent, static_cast<long>(starterPid));
    EXPECT_NE(session, static_cast<long>(getsid(0)));
    // With WNOHANG a result of -1 means that there are no children at all; 0 would mean that one
    // is still running.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child was left to reap";
    // It outlived its starter: ended here by its id.
    EXPECT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
}

TEST(DetachedProcessStarter, AFailedStartIsReportedWithItsReason)
{
    CTempFolder folder("detached-fail");
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(MakeScript(folder.Path("not-executable"), "exit 0\n", 0644));
    ASSERT_TRUE(MakeScript(folder.Path("runs"), "exit 0\n", 0755));
    // Nine bytes that are neither a known binary format nor a "#!" line. The file gets its execute
    // bits below, so the start fails on the content with ENOEXEC and not on the permission.
    ASSERT_TRUE(CTempFolder::WriteAll(folder.Path("no-format"), std::string("\x01\x02garbage", 9)));
    ASSERT_EQ(chmod(folder.Path("no-format").c_str(), 0755), 0);
    const struct {
        std::string path;
        std::string workingDir;
        std::string reason;
    } cases[] = {
        {folder.Path("missing"), folder.Path(""), std::strerror(ENOENT)},
        {folder.Path("not-executable"), folder.Path(""), std::strerror(EACCES)},
        {folder.Path("no-format"), folder.Path(""), std::strerror(ENOEXEC)},
        {folder.Path("runs"), folder.Path("no-such-folder"), std::strerror(ENOENT)},
        {"", folder.Path(""), std::strerror(ENOENT)},
    };
    // One starter serves all the cases, so a failed start must not carry over into the next one.
    CDetachedProcessStarter starter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " in " + c.workingDir);
        CString error;
        EXPECT_FALSE(starter.StartDetached(c.path.c_str(), c.workingDir.c_str(), error));
        // Only the system's text for the error has to occur in the message; the words around it
        // are free.
        EXPECT_NE(std::string(error.GetString()).find(c.reason), std::string::npos) << error.GetString();
    }
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child was left to reap";
}

}  // namespace
