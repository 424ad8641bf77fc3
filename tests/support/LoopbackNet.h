#pragma once
// The network services a test's client checks reachability with: only the
// loopback adapter, and a ping that always answers.
#include <string>
#include <vector>

#include "platform/io/NetAdapters.h"
#include "platform/io/ProgramRunner.h"

namespace testsupport {

class CLoopbackAdapters : public INetAdapters {
public:
    BOOL List(std::vector<SNetAdapter>& adapters) override
    {
        adapters = {{"lo", "127.0.0.1", "255.0.0.0"}};
        return TRUE;
    }
};

class CAnsweringPing : public IProgramRunner {
public:
    EProgramResult Run(const std::vector<std::string>&, DWORD, std::string& output, std::size_t maxOutput) override
    {
        output = std::string("64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.04 ms\n").substr(0, maxOutput);
        return EProgramResult::kEnded;
    }
};

}  // namespace testsupport
