#pragma once
// The language of every text and paired bitmap the editor shows: one flag
// for the whole process, whichever line's editor runs. The editor sets it at
// start-up and on its language switch; models, controls, grids and pages
// read it.
#include <atomic>

// 1 while the user interface is Chinese.
extern std::atomic<int> g_chineseUi;

inline bool IsChineseUi()
{
    return g_chineseUi.load() != 0;
}

inline void SetChineseUi(bool chinese)
{
    g_chineseUi = chinese ? 1 : 0;
}
