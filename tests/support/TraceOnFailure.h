#pragma once
// The link's trace of one test case, kept in a file of its own and printed
// only when the case fails: a failure that comes once in thousands of runs
// then tells what the link did. A trace the environment asks for
// (DSP_TRACE) is left as it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/base/Trace.h"

namespace testsupport {

class CTraceOnFailure {
public:
    CTraceOnFailure()
    {
        const char* env = std::getenv("DSP_TRACE");
        if (env && *env)
            return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 ("trace-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "case") + ".log");
        std::filesystem::remove(m_path);
        SetTraceFile(m_path.c_str(), kTraceLink);
    }
    ~CTraceOnFailure()
    {
        if (m_path.empty())
            return;
        SetTraceFile(nullptr, kTraceOff);
        std::error_code ignored;
        if (::testing::Test::HasFailure() && std::filesystem::file_size(m_path, ignored) > 0) {
            std::ifstream in(m_path);
            std::cout << "--- the link's trace of this case:\n" << in.rdbuf() << "--- end of the trace\n";
        }
        std::filesystem::remove(m_path, ignored);
    }
    CTraceOnFailure(const CTraceOnFailure&) = delete;
    CTraceOnFailure& operator=(const CTraceOnFailure&) = delete;

private:
    std::filesystem::path m_path;
};

}  // namespace testsupport
