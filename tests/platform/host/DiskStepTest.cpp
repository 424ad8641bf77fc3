// A wait for the disk on the window's thread (a saved file's flush) under
// the Qt host: the step runs on a thread of its own while the window
// paints, its timer ticks and posted notices are handled; the program's
// windows take no input meanwhile and are enabled again afterwards; a quit
// posted meanwhile is kept for the program's loop; off the window's thread
// the caller runs the step itself.
#include <atomic>
#include <chrono>
#include <thread>

#include <gmock/gmock.h>

#include "platform/base/File.h"
#include "platform/base/Runtime.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"
#include "support/PumpHost.h"

namespace {

constexpr UINT kNotice = WM_APP + 7;
constexpr UINT_PTR kTimer = 5;

class CBusyWnd : public CWnd {
public:
    std::atomic<int> paints{0};
    std::atomic<int> ticks{0};
    std::atomic<int> notices{0};
    // Whether the window took input when the notice came.
    std::atomic<int> enabledAtNotice{-1};

protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        ++paints;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kNotice) {
            enabledAtNotice = IsWindowEnabled() ? 1 : 0;
            ++notices;
            return 0;
        }
        if (message == WM_TIMER && wParam == kTimer) {
            ++ticks;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Waits (as a slow disk does) until what is asked has happened on the
// window's thread, at most 30 s.
bool WaitFor(const std::function<bool()>& seen)
{
    for (int i = 0; i < 3000 && !seen(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return seen();
}

}  // namespace

TEST(UiDiskStep, TheWindowPaintsTicksAndAnswersWhileAStepWaitsForTheDisk)
{
    CBusyWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "busy", WS_POPUP | WS_VISIBLE, CRect(0, 0, 60, 40), nullptr, 0));
    PumpHost();
    ASSERT_TRUE(w.IsWindowEnabled());
    const int paintsBefore = w.paints;
    w.SetTimer(kTimer, 20, nullptr);

    std::thread::id stepThread;
    const BOOL result = RunDiskStep([&]() -> BOOL {
        stepThread = std::this_thread::get_id();
        // Asked of the window while the step runs: a paint, a notice.
        w.Invalidate();
        w.PostMessage(kNotice);
        return WaitFor([&] { return w.paints > paintsBefore && w.notices > 0 && w.ticks > 1; }) ? TRUE : FALSE;
    });
    EXPECT_TRUE(result) << "paints " << w.paints - paintsBefore << ", notices " << w.notices << ", ticks " << w.ticks;
    EXPECT_NE(stepThread, std::this_thread::get_id());
    EXPECT_EQ(w.enabledAtNotice, 0) << "no input while the step runs";
    EXPECT_TRUE(w.IsWindowEnabled());
    w.KillTimer(kTimer);

    // A failing step's result is the caller's, as is a quit posted meanwhile.
    EXPECT_FALSE(RunDiskStep([&]() -> BOOL {
        w.PostMessage(kNotice);
        return FALSE;
    }));
    PostQuitMessage(7);
    EXPECT_TRUE(RunDiskStep([&]() -> BOOL { return WaitFor([&] { return w.notices > 1; }) ? TRUE : FALSE; }));
    MSG msg;
    bool quit = false;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            EXPECT_EQ(msg.wParam, 7u);
            break;
        }
        DispatchMessage(&msg);
    }
    EXPECT_TRUE(quit);
    w.DestroyWindow();
    PumpHost();
}

TEST(UiDiskStep, OffTheWindowsThreadTheCallerRunsTheStep)
{
    std::thread::id caller, ran;
    BOOL result = FALSE;
    std::thread other([&] {
        caller = std::this_thread::get_id();
        result = RunDiskStep([&]() -> BOOL {
            ran = std::this_thread::get_id();
            return TRUE;
        });
    });
    other.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(ran, caller);
}
