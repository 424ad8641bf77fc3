#include "platform/io/ProcessStarter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

extern char** environ;

namespace {

// The error pipe's report: which step failed and its errno.
struct SStartFailure {
    int step;  // 1 working directory, 2 exec, 3 second fork, 4 session
    int error;
};

// Only async-signal-safe calls from here on (the starter may have threads).
[[noreturn]] void StarterFail(int fd, int step)
{
    const SStartFailure f{step, errno};
    [[maybe_unused]] const ssize_t n = ::write(fd, &f, sizeof f);
    ::_exit(127);
}

}  // namespace

BOOL CDetachedProcessStarter::StartDetached(const char* path, const char* workingDir, CString& error)
{
    error.Empty();
    if (!path || !*path) {
        error = std::strerror(ENOENT);
        return FALSE;
    }
    // Everything the children need is made before the fork.
    const std::string program(path);
    const std::string folder(workingDir ? workingDir : "");
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return FALSE;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        error = std::strerror(errno);
        ::close(report[0]);
        ::close(report[1]);
        return FALSE;
    }
    if (middle == 0) {
        ::close(report[0]);
        if (::setsid() < 0)
            StarterFail(report[1], 4);
        const pid_t programPid = ::fork();
        if (programPid < 0)
            StarterFail(report[1], 3);
        if (programPid > 0)
            ::_exit(0);  // the program's parent is gone: nobody here waits for it
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            StarterFail(report[1], 1);
        ::execve(program.c_str(), argv, environ);
        StarterFail(report[1], 2);
    }
    ::close(report[1]);
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The pipe ends when the program has exec'd (closed on exec) or failed.
    SStartFailure f{};
    ssize_t got = 0;
    for (;;) {
        const ssize_t n = ::read(report[0], reinterpret_cast<char*>(&f) + got, sizeof f - static_cast<size_t>(got));
        if (n > 0 && (got += n) < static_cast<ssize_t>(sizeof f))
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    ::close(report[0]);
    if (got == 0)
        return TRUE;
    error = got == static_cast<ssize_t>(sizeof f) ? std::strerror(f.error) : "the program ended before it started";
    if (got == static_cast<ssize_t>(sizeof f) && f.step == 1)
        error = CString(folder.c_str()) + ": " + error;
    return FALSE;
}
