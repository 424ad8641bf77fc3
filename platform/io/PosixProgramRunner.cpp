/*
 * Runs a program without a shell, under a time limit and an optional stop, and collects its
 * standard output and error in one string. Run spawns the child with a pipe, leaves the waiting to
 * WaitForChild and reads the pipe once the child has ended. A child that overran or was stopped is
 * killed and reaped, and the output stays empty.
 */
#include "platform/io/PosixProgramRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/DescriptorEvent.h"
#include "platform/base/Runtime.h"

extern char** environ;

namespace {

BOOL IsSet(HANDLE stop)
{
    return stop && ::WaitForSingleObject(stop, 0) == WAIT_OBJECT_0;
}

// kEnded when the child ended within the limit (it is then reaped), else
// why it did not: the limit, or the stop.
EProgramResult WaitForChild(pid_t pid, DWORD limitMs, HANDLE stop)
{
    // A pidfd turns readable when the process ends, so that and the stop can be awaited together.
    // If it cannot be had, or the wait fails, the polling loop below takes over.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        const HANDLE ended = CreateDescriptorEvent(pidfd, DESCRIPTOR_READABLE);
        const HANDLE waits[2] = {ended, stop};
        // Index 0 is the child's end and index 1 the stop; a count of 1 leaves a null stop out.
        const DWORD result = !ended ? WAIT_FAILED : ::WaitForMultipleObjects(stop ? 2 : 1, waits, FALSE, limitMs);
        if (ended)
            ::CloseHandle(ended);
        ::close(pidfd);
        if (result == WAIT_OBJECT_0) {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            return EProgramResult::kEnded;
        }
        if (result == WAIT_OBJECT_0 + 1)
            return EProgramResult::kStopped;
        if (result != WAIT_FAILED)
            return EProgramResult::kTimedOut;
    }
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        // An error such as ECHILD means there is no child left to wait for, so it counts as ended
        // too.
        if (r == pid || (r < 0 && errno != EINTR))
            return EProgramResult::kEnded;
        if (::GetTickCount64() - start >= limitMs)
            return EProgramResult::kTimedOut;
        if (!stop)
            ::Sleep(10);
        else if (::WaitForSingleObject(stop, 10) == WAIT_OBJECT_0)
            return EProgramResult::kStopped;
    }
}

}  // namespace

EProgramResult CPosixProgramRunner::Run(const std::vector<std::string>& argv, DWORD limitMs, std::string& output,
                                        std::size_t maxOutput, HANDLE stop)
{
    output.clear();
    if (argv.empty())
        return EProgramResult::kNotStarted;
    if (IsSet(stop))
        return EProgramResult::kStopped;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return EProgramResult::kNotStarted;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copies made by dup2 lack close-on-exec, so 1 and 2 survive the exec while the pipe's own
    // descriptors do not.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    // Nothing else of ours reaches the program, whatever another thread has
    // open at this moment and however it was opened.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return EProgramResult::kNotStarted;
    }

    // Any result but kEnded leaves the child unreaped, so its pid cannot have been reused when it
    // is killed.
    if (const EProgramResult waited = WaitForChild(pid, limitMs, stop); waited != EProgramResult::kEnded) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        ::close(pipeFds[0]);
        return waited;
    }
    // The child has ended: what it printed waits in the pipe. A grandchild
    // that kept the pipe open cannot hold us: nothing is waited for here.
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    char buffer[1024];
    while (output.size() < maxOutput) {
        // With maxOutput 1500 and 1024 bytes already read, this asks for 476, so the limit is not
        // passed.
        const ssize_t n = ::read(pipeFds[0], buffer, std::min(sizeof buffer, maxOutput - output.size()));
        if (n > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    ::close(pipeFds[0]);
    return EProgramResult::kEnded;
}
