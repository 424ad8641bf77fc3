// A wait for the disk beside the window: the step runs on a thread of its
// own while this thread's loop goes on.
#include <atomic>
#include <memory>
#include <thread>

#include "platform/base/Runtime.h"
#include "platform/ui/OtherWindowsDisabled.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/UiThread.h"

BOOL UiRunDiskStep(const std::function<BOOL()>& step)
{
    CUiThread* ui = CUiThread::Find();
    if (!ui || !ui->host)
        return step();
    struct SShared {
        std::atomic<bool> done{false};
        BOOL result = FALSE;
    };
    const auto shared = std::make_shared<SShared>();
    const DWORD self = ::GetCurrentThreadId();
    std::thread helper;
    try {
        helper = std::thread([shared, &step, self] {
            shared->result = step();
            shared->done = true;
            ::PostThreadMessage(self, WM_NULL, 0, 0);  // wakes the loop below
        });
    } catch (...) {
        return step();  // no thread to be had
    }
    {
        // The caller is in the middle of something: input waits, as under a
        // modal box (an end asked for meanwhile is held until then); paint,
        // timers and notices go on.
        const COtherWindowsDisabled disabled(nullptr);
        bool quit = false;
        int quitCode = 0;
        MSG msg;
        while (!shared->done) {
            if (!::GetMessage(&msg, nullptr, 0, 0)) {
                quit = true;  // kept for the loop it is for
                quitCode = static_cast<int>(msg.wParam);
                continue;
            }
            if (!UiPreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        if (quit)
            ::PostQuitMessage(quitCode);
    }
    helper.join();  // it has posted its last
    return shared->result;
}
