#pragma once
// A child process for tests that start real programs: its standard output
// on a pipe the test reads, its environment this process's own less the
// variables the test sets itself. A child and whatever it starts never
// outlive the test program: each child leads a process group of its own,
// which is killed when a failed assertion leaves it running at the
// program's end or the case watchdog ends the program; and the child itself
// is killed when the program dies any other way. So no program of a test
// keeps an output pipe of ctest's open after the test.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/CaseWatchdog.h"

extern char** environ;

namespace testsupport {

struct SChildProcess {
    pid_t pid = -1;  // -1: not started
    int out = -1;    // its standard output
};

// This process's environment without the variables that start with one of
// the prefixes ("NAME="), then the extra entries.
inline std::vector<std::string> ChildEnvironment(std::initializer_list<const char*> dropped,
                                                 const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v(*e);
        bool inherited = true;
        for (const char* prefix : dropped)
            inherited = inherited && v.rfind(prefix, 0) != 0;
        if (inherited)
            env.push_back(v);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

namespace detail {

// The children started so far (the leaders of their groups). Written by the
// test's thread, read by the watchdog's: a fixed table of atomics.
struct SChildGroups {
    std::array<std::atomic<pid_t>, 512> leaders{};
    std::atomic<std::size_t> count{0};
};

inline SChildGroups& ChildGroups()
{
    static SChildGroups groups;
    return groups;
}

// Kills the group of every child not yet reaped: while a child is running
// or a zombie its id is still its own, so the group killed is the child's.
inline void KillChildGroups()
{
    SChildGroups& groups = ChildGroups();
    const std::size_t n = std::min(groups.count.load(), groups.leaders.size());
    for (std::size_t i = 0; i < n; ++i) {
        const pid_t pid = groups.leaders[i].load();
        siginfo_t info{};
        if (pid > 0 && waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            kill(-pid, SIGKILL);
    }
}

inline void RememberChildGroup(pid_t pid)
{
    static const bool hooked = [] {
        SetCaseTimeoutHook(&KillChildGroups);
        std::atexit(&KillChildGroups);
        return true;
    }();
    (void)hooked;
    SChildGroups& groups = ChildGroups();
    const std::size_t at = groups.count.fetch_add(1);
    if (at < groups.leaders.size())
        groups.leaders[at] = pid;
}

}  // namespace detail

// Starts exe with the arguments (the program's name first) and environment.
inline SChildProcess SpawnWithPipe(const char* exe, std::vector<std::string> args, std::vector<std::string> env)
{
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int fds[2];
    SChildProcess c;
    if (pipe2(fds, O_CLOEXEC) != 0)
        return c;
    const pid_t parent = getpid();
    c.pid = fork();
    if (c.pid == 0) {
        // Only calls that are safe between fork and exec in a threaded
        // program.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);  // the test program ended meanwhile
        dup2(fds[1], 1);
        close(fds[0]);
        if (fds[1] != 1)
            close(fds[1]);
        execve(exe, argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    if (c.pid < 0) {
        close(fds[0]);
        return c;
    }
    setpgid(c.pid, c.pid);  // whichever of the two runs first
    detail::RememberChildGroup(c.pid);
    c.out = fds[0];
    return c;
}

}  // namespace testsupport
