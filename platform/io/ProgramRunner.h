#pragma once
// Runs a program as a child process: argv as given (no shell), its output
// and errors into one pipe, a time limit on the runtime clock, after which
// the child is killed; the child is always reaped.
#include <string>
#include <vector>

#include "platform/base/Types.h"

enum class EProgramResult {
    kEnded,       // the child ended within the limit; output holds what it printed
    kTimedOut,    // the limit passed: the child was killed
    kNotStarted,  // no such program, or no pipe or process could be made
};

class IProgramRunner {
public:
    virtual ~IProgramRunner() = default;
    // At most maxOutput bytes of the child's output and errors go to output.
    virtual EProgramResult Run(const std::vector<std::string>& argv, DWORD limitMs, std::string& output,
                               std::size_t maxOutput) = 0;
};
