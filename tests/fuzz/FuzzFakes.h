// Stand-ins for the bars and status line the reply engines move, kept
// without history so a long fuzz run holds no growing state.
#pragma once

#include <cstddef>
#include <cstring>

#include "link/ProgressBar.h"
#include "link/StatusText.h"

namespace fuzzfakes {

class CBar : public IProgressBar {
public:
    int GetPos() const override { return m_pos; }
    int SetPos(int pos) override
    {
        const int old = m_pos;
        m_pos = pos;
        return old;
    }
    void GetRange(int& lower, int& upper) const override
    {
        lower = 0;
        upper = 100;
    }
    void SetRange(int, int) override {}
    int m_pos = 0;
};

class CStatus : public IStatusText {
public:
    void SetWindowText(LPCTSTR text) override { m_length = text ? std::strlen(text) : 0; }
    std::size_t m_length = 0;
};

}  // namespace fuzzfakes
