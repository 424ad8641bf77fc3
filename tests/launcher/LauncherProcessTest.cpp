// The launcher with real processes, each ended by its id: stand-in editors
// (a small program copied into temporary folders under an editor's name)
// counted and started by the dialog with the system's process table and
// starts, the executable itself headless, and an install of the family.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LauncherFixture.h"
#include "platform/io/PosixProgramRunner.h"
#include "platform/io/ProcessStarter.h"
#include "platform/io/ProcessTable.h"
#include "support/ChildProcess.h"
#include "support/RealWait.h"

extern char** environ;

namespace {

using testsupport::WaitRealUntil;

constexpr std::chrono::milliseconds kProcessWait{60000};

std::string ProcessFolder(DWORD pid)
{
    char target[4096];
    const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/cwd").c_str(), target, sizeof target);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

bool CopyProgram(const std::string& from, const std::string& to)
{
    return CTempFolder::WriteAll(to, CTempFolder::ReadAll(from)) && chmod(to.c_str(), 0755) == 0;
}

// The processes of the system's table that run the file at path.
std::vector<DWORD> RunningFrom(const std::string& path)
{
    CProcProcessTable table;
    std::vector<DWORD> pids;
    for (const SProcessEntry& e : table.Snapshot()) {
        if (e.exePath.GetString() == path)
            pids.push_back(e.pid);
    }
    return pids;
}

// Ends a process this test started (a child or one the launcher started) by
// its id, and waits until it is gone.
void End(DWORD pid)
{
    kill(static_cast<pid_t>(pid), SIGTERM);
    waitpid(static_cast<pid_t>(pid), nullptr, 0);
    EXPECT_TRUE(WaitRealUntil([&] { return kill(static_cast<pid_t>(pid), 0) != 0; }, kProcessWait)) << pid;
}

using LauncherProcessTest = LauncherFixture;

// Five stand-ins run from the current directory: a click starts a sixth
// there, in that directory, and the next click refuses. The stand-ins carry
// a name of this test's own, so copies of an editor other tests run on the
// machine cannot join the count.
TEST_F(LauncherProcessTest, RunningCopiesAreCountedAndTheNextStartsHere)
{
    const std::string name = "W740." + std::to_string(getpid());
    const std::string path = here.Path(name);
    ASSERT_TRUE(CopyProgram(STAND_IN_EXE, path));
    std::vector<DWORD> ours;
    for (int i = 0; i < 5; ++i) {
        pid_t pid = -1;
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
        ours.push_back(static_cast<DWORD>(pid));
    }
    ASSERT_TRUE(WaitRealUntil([&] { return RunningFrom(path).size() == 5; }, kProcessWait));

    CProcProcessTable realTable;
    CDetachedProcessStarter realStarter;
    Open("en_US.UTF-8", {&realTable, &realStarter, Own().c_str()});
    dlg->m_exeName[4] = name.c_str();
    ClickKey(1003);
    EXPECT_EQ(dlg->m_nRunningCount, 5);
    RunAnimation();
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    std::vector<DWORD> started;
    EXPECT_TRUE(WaitRealUntil(
        [&] {
            started.clear();
            for (DWORD pid : RunningFrom(path)) {
                if (std::find(ours.begin(), ours.end(), pid) == ours.end())
                    started.push_back(pid);
            }
            return started.size() == 1;
        },
        kProcessWait));
    for (DWORD pid : started)
        EXPECT_EQ(ProcessFolder(pid), Here());

    ClickKey(1003);
    EXPECT_EQ(dlg->m_nRunningCount, 6);
    EXPECT_EQ(boxes, std::vector<std::string>{name + "number of runs too much"});
    EXPECT_FALSE(BarShown());

    for (DWORD pid : ours)
        End(pid);
    for (DWORD pid : started)
        End(pid);
}

// From an empty folder the launcher starts the editor beside itself, in the
// empty folder; the started editor is not the launcher's child and keeps
// running after the launcher's window is gone.
TEST_F(LauncherProcessTest, FromAnEmptyFolderTheEditorBesideTheLauncherStarts)
{
    const std::string path = own.Path("W740");
    ASSERT_TRUE(CopyProgram(STAND_IN_EXE, path));
    // The count is the other test's: copies of the editor that other tests
    // run on the machine stay out of this one.
    CDetachedProcessStarter realStarter;
    Open("en_US.UTF-8", {&processes, &realStarter, Own().c_str()});
    ClickKey(1003);
    RunAnimation();
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    std::vector<DWORD> started;
    ASSERT_TRUE(WaitRealUntil([&] { return (started = RunningFrom(path)).size() == 1; }, kProcessWait));
    EXPECT_EQ(ProcessFolder(started[0]), Here());
    Close();
    EXPECT_EQ(kill(static_cast<pid_t>(started[0]), 0), 0);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "the editor was left a child of the launcher";
    End(started[0]);
}

using SLauncherChild = testsupport::SChildProcess;

SLauncherChild SpawnLauncher(const std::string& exe, const std::string& configHome, bool firstBlit)
{
    std::vector<std::string> own = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + configHome};
    if (firstBlit)
        own.push_back("DSP_EXIT_AFTER_FIRST_BLIT=1");
    return testsupport::SpawnWithPipe(
        exe.c_str(), {exe},
        testsupport::ChildEnvironment({"XDG_CONFIG_HOME=", "QT_QPA_PLATFORM=", "DSP_EXIT_AFTER_FIRST_BLIT="}, own));
}

int WaitLauncherExit(SLauncherChild& c)
{
    int status = -1;
    const bool ended = WaitRealUntil([&] { return waitpid(c.pid, &status, WNOHANG) == c.pid; }, kProcessWait);
    if (!ended) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, nullptr, 0);
    }
    close(c.out);
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FirstLine(const SLauncherChild& c)
{
    std::string line;
    pollfd p{c.out, POLLIN, 0};
    char ch;
    while (poll(&p, 1, static_cast<int>(kProcessWait.count())) > 0 && read(c.out, &ch, 1) == 1 && ch != '\n')
        line += ch;
    return line;
}

bool CatchesSigterm(pid_t pid)
{
    return WaitRealUntil(
        [&] {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("SigCgt:", 0) == 0)
                    return ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
            }
            return false;
        },
        kProcessWait);
}

// Headless it shows its window, stays up until SIGTERM ends it with 0, and
// writes no settings anywhere.
void CheckLauncherExecutable(const std::string& exe)
{
    CTempFolder config("launcher-config");
    ASSERT_TRUE(config.IsValid());
    SLauncherChild blit = SpawnLauncher(exe, LauncherFixture::Folder(config), true);
    ASSERT_GT(blit.pid, 0);
    EXPECT_EQ(FirstLine(blit).rfind("first blit ", 0), 0u);
    EXPECT_EQ(WaitLauncherExit(blit), 0);

    SLauncherChild c = SpawnLauncher(exe, LauncherFixture::Folder(config), false);
    ASSERT_GT(c.pid, 0);
    ASSERT_TRUE(CatchesSigterm(c.pid));
    int status = 0;
    EXPECT_EQ(waitpid(c.pid, &status, WNOHANG), 0) << "it stays up";
    kill(c.pid, SIGTERM);
    EXPECT_EQ(WaitLauncherExit(c), 0);
    EXPECT_TRUE(config.Entries().empty());
}

TEST(LauncherExecutableTest, RunsHeadlessUntilSigtermAndWritesNoSettings)
{
    CheckLauncherExecutable(LAUNCHER_EXE);
}

std::vector<std::string> LaunchedFiles()
{
    std::vector<std::string> files;
    std::stringstream all(LAUNCHED_FILES);
    for (std::string file; std::getline(all, file, '|');)
        files.push_back(file);
    return files;
}

// A program file's bytes, read in one go: tens of megabytes a byte at a
// time took most of a minute in an unoptimised sanitizer build.
std::string FileBytes(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in)
        return std::string();
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Installed to a prefix, the launcher and every editor of the build sit in
// one bin folder, stripped (no symbol table, no debugging sections, smaller
// than the build's copies); every editor is one of the launcher's keys, and
// the installed launcher, started from an empty folder, finds each beside it.
TEST_F(LauncherProcessTest, AnInstallPutsTheFamilyInOneFolderWhereTheLauncherFindsIt)
{
    CTempFolder prefix("launcher-install");
    ASSERT_TRUE(prefix.IsValid());
    CPosixProgramRunner runner;
    std::string output;
    ASSERT_EQ(runner.Run({CMAKE_COMMAND_PATH, "--install", DSP_BUILD_DIR, "--prefix", Folder(prefix)}, 600000, output,
                         1 << 20),
              EProgramResult::kEnded);
    const std::string bin = prefix.Path("bin");
    std::vector<std::string> files = LaunchedFiles();
    ASSERT_FALSE(files.empty());
    files.push_back("ZNEBoxProgram");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(access((bin + "/" + file).c_str(), X_OK), 0) << output;
        const std::string installed = FileBytes(bin + "/" + file);
        EXPECT_EQ(installed.find(".symtab"), std::string::npos);
        EXPECT_EQ(installed.find(".debug_"), std::string::npos);
        EXPECT_LT(installed.size(), std::filesystem::file_size(DSP_BUILD_DIR "/apps/" + file));
    }

    Open("en_US.UTF-8", {nullptr, nullptr, bin.c_str()});
    for (const std::string& file : LaunchedFiles()) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(std::any_of(CLauncherDlg::Buttons().begin(), CLauncherDlg::Buttons().end(),
                                [&](const SLauncherButton& b) { return file == b.exeName; }));
        CString path, folders;
        EXPECT_TRUE(dlg->FindEditor(file.c_str(), path, folders)) << folders.GetString();
        EXPECT_EQ(std::string(path.GetString()), bin + "/" + file);
    }
    Close();
    CheckLauncherExecutable(bin + "/ZNEBoxProgram");

    for (const std::string& file : files)
        std::remove((bin + "/" + file).c_str());
    rmdir(bin.c_str());
}

}  // namespace
