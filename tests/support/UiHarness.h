#pragma once
// Drives the window layer headless: windows are created as usual, input is
// posted the way the host posts it, the fake clock moves by hand, the queue
// runs until nothing is due, and the pixels of a top-level surface can be
// read or saved as a PNG for a look.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "platform/base/FakeClock.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"

class CUiHarness {
public:
    // kFake installs a fake clock for the harness's lifetime; kInstalled
    // keeps the runtime clock already installed (a simulated clock that a
    // test shares with the link's threads): Clock() is not for use then, and
    // Advance waits on that clock.
    enum class EClock { kFake, kInstalled };
    explicit CUiHarness(EClock clock = EClock::kFake);
    ~CUiHarness();
    CUiHarness(const CUiHarness&) = delete;
    CUiHarness& operator=(const CUiHarness&) = delete;

    CFakeClock& Clock() { return m_clock->Clock(); }
    // Moves the clock, then runs what became due.
    int Advance(DWORD ms);
    // Dispatches until nothing is due (posted, input, paint, due timers);
    // returns the number of messages dispatched.
    int RunUntilIdle(int maxMessages = 100000);

    // A modal loop run from the test (DoModal, a message box) waits when
    // nothing is due; each such wait runs the next step queued here (post
    // input, move the clock). With no step left the wait ends every modal
    // loop (a WM_QUIT) and Stalled() turns true, so a test never hangs.
    // Until the first step is queued, waits block as usual (for another
    // thread's messages).
    void WhenIdle(std::function<void()> step);
    // A step for a window of type TWnd: it runs at the first wait while such
    // a window is active. Waits before it comes up (a loop that waits for
    // the link's worker on the way to a dialog) block as usual meanwhile, so
    // the other threads, and a simulated clock, go on as in the program; the
    // step is looked at again whenever such a wait wakes. If a wait finds
    // the window still missing a minute of real time later, the test fails
    // (a wait that never wakes is ended by the case watchdog).
    template <class TWnd>
    void WhenActive(std::function<void(TWnd&)> step)
    {
        WhenReady([] { return dynamic_cast<TWnd*>(CWnd::GetActiveWindow()) != nullptr; },
                  [step = std::move(step)] {
                      if (auto* w = dynamic_cast<TWnd*>(CWnd::GetActiveWindow()))
                          step(*w);
                  });
    }
    // A step that moves the clock by ms.
    void WhenIdleAdvance(DWORD ms);
    bool Stalled() const { return m_stalled; }
    // Once the scripted steps have run, waits block as usual again (for a
    // test that goes on to wait for other threads).
    void EndScript() { m_scripted = !m_idleSteps.empty(); }
    size_t PendingIdleSteps() const { return m_idleSteps.size(); }
    // Forgets the steps not run (the loop they were meant for has ended)
    // and ends the script.
    void DropIdleSteps()
    {
        m_idleSteps.clear();
        m_scripted = false;
    }

    // Input at a point of w's client area, as the host would post it.
    void MouseMove(CWnd* w, CPoint client, WPARAM flags = 0);
    void MouseDown(CWnd* w, CPoint client, UINT message = WM_LBUTTONDOWN, WPARAM flags = MK_LBUTTON);
    void MouseUp(CWnd* w, CPoint client, UINT message = WM_LBUTTONUP, WPARAM flags = 0);
    void Click(CWnd* w, CPoint client);
    void Wheel(CWnd* w, CPoint client, int delta, WPARAM flags = 0);
    void PointerLeft(CWnd* w);
    // Keys go to the focus window of w's top-level window.
    void KeyDown(CWnd* w, UINT vk, char32_t text = 0);
    void KeyUp(CWnd* w, UINT vk);
    void Key(CWnd* w, UINT vk, char32_t text = 0);
    void Type(CWnd* w, const char* utf8);

    // A pixel of w's client area on its top-level surface.
    static COLORREF Pixel(CWnd* w, int x, int y);
    // The top-level surface of w as a PNG file.
    static bool SavePng(CWnd* w, const char* path);

private:
    struct SStep {
        std::function<void()> run;
        // Empty: the step runs at the first wait.
        std::function<bool()> ready;
        std::chrono::steady_clock::time_point giveUp;
    };
    // A step that runs at the first wait where ready() holds.
    void WhenReady(std::function<bool()> ready, std::function<void()> step);

    static HWND TopOf(CWnd* w);
    static POINT ScreenPoint(CWnd* w, CPoint client);

    BOOL OnIdle();

    std::optional<CFakeClockScope> m_clock;
    std::deque<SStep> m_idleSteps;
    bool m_stalled = false;
    bool m_scripted = false;
};
