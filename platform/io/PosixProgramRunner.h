#pragma once
// Children started with posix_spawnp; the wait for the child's end is a
// runtime wait on a process descriptor (pidfd), falling back to short
// runtime sleeps where the kernel has none.
#include "platform/io/ProgramRunner.h"

class CPosixProgramRunner : public IProgramRunner {
public:
    EProgramResult Run(const std::vector<std::string>& argv, DWORD limitMs, std::string& output,
                       std::size_t maxOutput, HANDLE stop = nullptr) override;
};
