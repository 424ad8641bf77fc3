#pragma once
// What the link's tests share: a window that stands for the main view and
// records the notices it is posted or sent (with the runtime time each was
// handled), and fake progress bars and status line.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "link/ProgressBar.h"
#include "link/StatusText.h"
#include "platform/base/MessageTarget.h"
#include "platform/base/Runtime.h"

namespace testsupport {

struct SNotice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const SNotice&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SNotice& n)
{
    return os << "{" << n.message << ", " << n.wParam << ", " << n.lParam << "}";
}

// The main view as far as the engine can tell: a window that records what
// it is told. A hook may run inside the handler.
class CNoticeWindow : public IMessageTarget {
public:
    CNoticeWindow() : m_hwnd(CreateWindowHandle(this)) {}
    ~CNoticeWindow() override { DestroyWindowHandle(m_hwnd); }
    HWND Handle() const { return m_hwnd; }

    LRESULT OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_got.push_back({message, wParam, lParam});
        m_times.push_back(RuntimeNowNs());
        if (m_hook)
            m_hook(message, wParam, lParam);
        return 0;
    }
    // Dispatches what is queued for the calling thread; returns the notices
    // received so far and forgets them.
    std::vector<SNotice> Take()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        std::vector<SNotice> got;
        got.swap(m_got);
        m_times.clear();
        return got;
    }
    // What was received so far, without pumping or forgetting it.
    const std::vector<SNotice>& Received() const { return m_got; }
    // Runtime time at which each received notice was handled.
    const std::vector<LONGLONG>& Times() const { return m_times; }
    int Count(UINT message) const
    {
        int n = 0;
        for (const SNotice& notice : m_got)
            n += notice.message == message ? 1 : 0;
        return n;
    }
    std::function<void(UINT, WPARAM, LPARAM)> m_hook;

private:
    HWND m_hwnd;
    std::vector<SNotice> m_got;
    std::vector<LONGLONG> m_times;
};

class CFakeProgressBar : public IProgressBar {
public:
    int GetPos() const override { return m_pos; }
    int SetPos(int pos) override
    {
        const int old = m_pos;
        m_pos = pos;
        m_history.push_back(pos);
        return old;
    }
    void GetRange(int& lower, int& upper) const override
    {
        lower = m_lower;
        upper = m_upper;
    }
    void SetRange(int lower, int upper) override
    {
        m_lower = lower;
        m_upper = upper;
        m_pos = lower;
    }
    int m_pos = 0;
    int m_lower = 0;
    int m_upper = 100;
    std::vector<int> m_history;
};

class CFakeStatusText : public IStatusText {
public:
    void SetWindowText(LPCTSTR text) override { m_texts.emplace_back(text ? text : ""); }
    std::vector<std::string> m_texts;
};

}  // namespace testsupport
