#pragma once
// What a test that gave up waiting on a process it started says of it: the
// process's state, each of its threads with what it waits in, and the
// threads' stacks (gdb attached for a moment, when it is installed), so a
// chance failure in CI says where the program stood.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace testsupport {

namespace detail {

inline std::string FirstLine(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The state letter of /proc/PID/stat (after the name in parentheses).
inline std::string StateOf(const std::filesystem::path& stat)
{
    const std::string line = FirstLine(stat);
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? "?" : line.substr(close + 2, 1);
}

// Everything a child writes on its output until it ends or timeoutMs pass
// (then it is killed).
inline std::string OutputOf(std::vector<std::string> args, int timeoutMs)
{
    const std::string exe = args.front();
    SChildProcess c = SpawnWithPipe(exe.c_str(), std::move(args), ChildEnvironment({}, {}));
    if (c.pid <= 0)
        return "(could not start " + exe + ")\n";
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        pollfd p{c.out, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
            text += "(" + exe + " gave no more within " + std::to_string(timeoutMs) + " ms)\n";
            kill(-c.pid, SIGKILL);
            break;
        }
        char chunk[4096];
        const ssize_t n = read(c.out, chunk, sizeof chunk);
        if (n <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    close(c.out);
    waitpid(c.pid, nullptr, 0);
    return text;
}

}  // namespace detail

// The threads' stacks of a running process, from gdb in batch mode; a
// line saying why when there are none.
inline std::string ThreadStacks(pid_t pid)
{
    const char* gdb = nullptr;
    for (const char* candidate : {"/usr/bin/gdb", "/usr/local/bin/gdb"})
        if (access(candidate, X_OK) == 0)
            gdb = candidate;
    if (!gdb)
        return "(no stacks: gdb is not installed)\n";
    // Its complaints (no permission to attach, say) with its stacks.
    return detail::OutputOf({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", gdb, "-nx", "-batch", "-p", std::to_string(pid), "-ex", "set pagination off", "-ex",
                             "thread apply all bt 40"},
                            90000);
}

// A report on a process: running or gone, each thread's name, state and
// wait channel, and (while it runs) the threads' stacks.
inline std::string DescribeProcess(pid_t pid, const std::string& what)
{
    std::string text = "--- " + what + " (pid " + std::to_string(pid) + ")";
    const std::filesystem::path proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    if (pid <= 0 || !std::filesystem::exists(proc / "stat", error))
        return text + ": gone\n";
    const std::string state = detail::StateOf(proc / "stat");
    text += ": state " + state + (state == "Z" ? " (ended, not yet reaped)\n" : "\n");
    if (state == "Z")
        return text;
    for (const auto& task : std::filesystem::directory_iterator(proc / "task", error)) {
        text += "    thread " + task.path().filename().string() + " \"" + detail::FirstLine(task.path() / "comm") +
                "\" state " + detail::StateOf(task.path() / "stat") + " waiting in " +
                detail::FirstLine(task.path() / "wchan") + "\n";
    }
    return text + ThreadStacks(pid);
}

}  // namespace testsupport
