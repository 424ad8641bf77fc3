#pragma once
// Runs a program as a child process: argv as given (no shell), its output
// and errors into one pipe, a time limit on the runtime clock, after which
// the child is killed; the child is always reaped.
#include <string>
#include <vector>

#include "platform/base/Messages.h"
#include "platform/base/Types.h"

enum class EProgramResult {
    kEnded,       // the child ended within the limit; output holds what it printed
    kTimedOut,    // the limit passed: the child was killed
    kStopped,     // the stop event was signalled first: the child was killed
    kNotStarted,  // no such program, or no pipe or process could be made
};

class IProgramRunner {
public:
    virtual ~IProgramRunner() = default;
    // At most maxOutput bytes of the child's output and errors go to output.
    // stop (may be null): an event whose signal ends the wait as the limit
    // would, whether it came before the child started or while it runs.
    virtual EProgramResult Run(const std::vector<std::string>& argv, DWORD limitMs, std::string& output,
                               std::size_t maxOutput, HANDLE stop = nullptr) = 0;
};
