#pragma once
// A child process for tests that start real programs: started with
// posix_spawn, its standard output on a pipe the test reads, its
// environment this process's own less the variables the test sets itself.
#include <spawn.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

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
    if (pipe(fds) != 0)
        return c;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    if (posix_spawn(&c.pid, exe, &fa, nullptr, argv.data(), envp.data()) != 0)
        c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    c.out = fds[0];
    return c;
}

}  // namespace testsupport
