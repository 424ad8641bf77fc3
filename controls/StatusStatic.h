#pragma once
// A status line the link threads write to: a transparent static whose text
// any thread may set. A text from another thread is posted to the window's
// own thread; only the latest one counts, and a text equal to the latest is
// skipped. The texts shown are kept in order (the last few hundred) for a
// look afterwards.
#include <mutex>
#include <thread>
#include <vector>

#include "controls/TransparentStatic.h"
#include "link/StatusText.h"

class CStatusStatic : public CTransparentStatic, public IStatusText {
public:
    static constexpr std::size_t kHistoryMax = 256;

    // From any thread; on the window's own thread it shows at once.
    void SetWindowText(LPCTSTR text) override;
    // Shown texts and whether each was shown on the window's thread.
    struct SShown {
        CString text;
        bool onOwnThread;
    };
    std::vector<SShown> History() const;

    void PreSubclassWindow() override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Show(const CString& text);

    mutable std::mutex m_mutex;
    HWND m_hTarget = nullptr;  // while the window exists; guarded by m_mutex
    std::thread::id m_owner;
    CString m_strLatest;
    bool m_bPosted = false;
    std::vector<SShown> m_history;
};
