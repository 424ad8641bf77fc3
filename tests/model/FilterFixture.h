#pragma once
// Shared set-up of the filter tests: the connection flag and the language
// flag are process-wide, so each test states them and puts them back.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "model/Filter.h"
#include "model/FilterSlider.h"
#include "model/PresetImage.h"
#include "model/SharedTexts.h"

// Readable rectangles and points in failure messages.
inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

class FilterFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedConnected = g_deviceConnected;
        m_savedChinese = g_chineseUi;
        g_deviceConnected = 0;
        g_chineseUi = 0;
    }
    void TearDown() override
    {
        g_deviceConnected = m_savedConnected;
        g_chineseUi = m_savedChinese;
    }

private:
    int m_savedConnected = 0;
    int m_savedChinese = 0;
};

// Records what a filter asks of its slider.
class CRecordingSlider : public CFilterSlider {
public:
    void SetFrequency(int hz) override { frequencies.push_back(hz); }
    void SetInvertedPos(int value) override { positions.push_back(value); }
    std::vector<int> frequencies;
    std::vector<int> positions;
};

// A crossover filter as the builders make one.
inline void MakeCrossover(CFilter& f, int kind, int hz)
{
    f.SetKind(kind);
    f.SetEqBand(0);
    f.SetFreq(hz, FALSE);
}
