// Running a program: output and errors in one pipe, the limit on the fake
// clock, killing and reaping, a stop, programs that do not exist.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "IoTestThread.h"
#include "platform/base/FakeClock.h"
#include "platform/io/PosixProgramRunner.h"

using iotest::CCallThread;

TEST(PosixProgramRunnerTest, OutputAndErrorsArriveInOnePipeUpToTheLimit)
{
    CPosixProgramRunner runner;
    std::string out;
    // Arguments are passed as they are: nothing is read by a shell.
    EXPECT_EQ(runner.Run({"/bin/sh", "-c", "echo out; echo err >&2", "$(touch never)"}, 10000, out, 1023),
              EProgramResult::kEnded);
    EXPECT_NE(out.find("out\n"), std::string::npos);
    EXPECT_NE(out.find("err\n"), std::string::npos);

    EXPECT_EQ(runner.Run({"/bin/sh", "-c", "head -c 5000 /dev/zero | tr '\\0' x"}, 10000, out, 1023),
              EProgramResult::kEnded);
    EXPECT_EQ(out.size(), 1023u);

    EXPECT_EQ(runner.Run({"no-such-program-for-this-test"}, 1000, out, 1023), EProgramResult::kNotStarted);
    EXPECT_EQ(runner.Run({}, 1000, out, 1023), EProgramResult::kNotStarted);
}

TEST(PosixProgramRunnerTest, AChildPastItsLimitIsKilledAndReaped)
{
    CFakeClockScope clock;
    CPosixProgramRunner runner;
    std::string out;
    CCallThread<EProgramResult> call([&] { return runner.Run({"sleep", "30"}, 3000, out, 1023); });
    ASSERT_TRUE(call.Blocked());
    clock.Advance(2999);
    ASSERT_TRUE(call.Blocked());
    EXPECT_FALSE(call.done.load());
    clock.Advance(1);
    EXPECT_EQ(call.Join(), EProgramResult::kTimedOut);
    // Reaped: no child of ours is left behind.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// The stop event ends the wait for a running child at once (the clock
// standing still), which is killed and reaped; set before, nothing starts.
TEST(PosixProgramRunnerTest, AStopKillsTheChildAtOnceAndAStopSetBeforeStartsNone)
{
    CFakeClockScope clock;
    CPosixProgramRunner runner;
    const HANDLE stop = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::string out;
    CCallThread<EProgramResult> call([&] { return runner.Run({"sleep", "30"}, 3000, out, 1023, stop); });
    ASSERT_TRUE(call.Blocked());
    EXPECT_FALSE(call.done.load());
    const LONGLONG before = RuntimeNowNs();
    ::SetEvent(stop);
    EXPECT_EQ(call.Join(), EProgramResult::kStopped);
    EXPECT_EQ(RuntimeNowNs(), before);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    const std::string marker = ::testing::TempDir() + "runner-stopped-" + std::to_string(::getpid());
    EXPECT_EQ(runner.Run({"touch", marker}, 3000, out, 1023, stop), EProgramResult::kStopped);
    EXPECT_NE(::access(marker.c_str(), F_OK), 0) << "the program ran";
    ::CloseHandle(stop);
}

TEST(PosixProgramRunnerTest, TheProgramGetsNoDescriptorOfOursButItsOutput)
{
    // Opened the way a library might, without close-on-exec.
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 3);
    CPosixProgramRunner runner;
    std::string out;
    const std::string probe = "[ -e /proc/$$/fd/" + std::to_string(leaky) + " ] && echo leaked; echo checked";
    EXPECT_EQ(runner.Run({"/bin/sh", "-c", probe}, 10000, out, 4096), EProgramResult::kEnded);
    ::close(leaky);
    EXPECT_NE(out.find("checked"), std::string::npos) << out;
    EXPECT_EQ(out.find("leaked"), std::string::npos) << out;
}
