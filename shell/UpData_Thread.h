#pragma once
// The update dialog's connection-retry thread. Every tick of its 500 ms
// timer it runs one attempt's transport step (opening the device or the
// connection, which can take seconds) and posts the outcome to the dialog,
// which finishes the attempt on the user-interface thread. No tick starts an
// attempt while the dialog has not yet taken the last outcome, so attempts
// never overlap with their own ends. Twenty attempts expect more; the 21st
// is the last. A start may ask for one attempt at once besides (the
// network's first, whose ping and connect take seconds): it counts for
// none of them, and its failure is no one's to tell.
#include <atomic>

#include "platform/base/TimerThread.h"

class CQE305View;

class CUpData_Thread : public CTimerThread {
public:
    static constexpr int kAttemptsBeforeLast = 20;
    static constexpr UINT kRetryMs = 500;
    // To the dialog: wParam 1 when more attempts follow, lParam 1 when the
    // transport step opened the link.
    static constexpr UINT WM_CONNECT_RESULT = WM_USER + 200;  // 1224
    // WM_CONNECT_RESULT's wParam for the attempt made at once.
    static constexpr WPARAM kFirstAttempt = 2;

    CUpData_Thread(CQE305View* view, HWND owner) : m_pView(view), m_hOwner(owner) {}

    BOOL InitInstance() override { return TRUE; }
    // On the user-interface thread: the attempts start over.
    UINT_PTR StartTimer(UINT elapseMs);
    // The same with one attempt at once before the retries every kRetryMs.
    UINT_PTR StartWithAttemptNow();
    void OnTimer(WPARAM id) override;
    // The dialog has taken an outcome.
    void OutcomeTaken()
    {
        m_bOpenPending = 0;
        m_bAwaitingOwner = 0;
    }

    CQE305View* const m_pView;
    const HWND m_hOwner;
    std::atomic<int> m_nTries{0};
    std::atomic<int> m_bConnected{0};
    // An outcome is posted and not yet taken; it opened the link.
    std::atomic<int> m_bAwaitingOwner{0};
    std::atomic<int> m_bOpenPending{0};
    // The next attempt is the one made at once.
    std::atomic<int> m_bFirstAttempt{0};
};
