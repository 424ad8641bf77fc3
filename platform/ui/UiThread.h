#pragma once
// The window layer's part of one thread (in practice the user-interface
// thread): its top-level windows, focus, capture, activation, input routing
// and painting order, joined to the thread's message queue as its hook.
// Internal to the layer.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/QueueHook.h"
#include "platform/base/Rect.h"
#include "platform/ui/UiDefs.h"

class CWnd;
class CMessageQueue;
class IHost;

class CUiThread : public IQueueHook {
public:
    // The calling thread's part, made (and hooked to its queue) on first use.
    static CUiThread& Current();
    // Null when the thread never had a window.
    static CUiThread* Find();
    ~CUiThread() override;

    // IQueueHook
    void Ring() override;
    BOOL WaitForWork(LONGLONG deadlineNs) override;
    BOOL ResolveInput(MSG& msg, BOOL remove) override;
    BOOL PeekGenerated(MSG& msg, HWND hwndFilter, UINT filterMin, UINT filterMax, BOOL remove) override;
    void AddDescendants(HWND hwnd, std::vector<HWND>& out) override;

    IHost* host = nullptr;
    // Without a host: what a wait with nothing due runs instead (a test
    // harness feeding input or moving its clock); TRUE: look again.
    std::function<BOOL(LONGLONG deadlineNs)> idleHandler;
    std::vector<CWnd*> topLevels;  // bottom to top
    HWND focus = nullptr;
    // The window being told it loses the focus (WM_KILLFOCUS under way).
    HWND focusLosing = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    // A drain of the host's event loop stands aside while GetMessage waits.
    int waitDepth = 0;
    // Set when some window may need painting; cleared by a search that finds none.
    bool paintMaybe = false;

    // Input state.
    std::array<BYTE, 256> keys{};      // 0x80 down, 0x01 toggled
    HWND lastMouseWnd = nullptr;       // window under the pointer (no capture)
    POINT lastMouseScreen{0, 0};  // set through PointerAt
    // The pointer is at screen: kept, and timers quiet until it moves woken.
    void PointerAt(POINT screen);
    WPARAM lastMouseFlags = 0;
    struct {
        HWND hwnd = nullptr;
        UINT message = 0;
        DWORD time = 0;
        POINT pt{0, 0};
        bool valid = false;
    } lastClick;
    struct {
        HWND hwnd = nullptr;
        DWORD flags = 0;
        DWORD hoverMs = 400;
        POINT start{0, 0};
        UINT_PTR timer = 0;
    } track;
    struct {
        HWND hwnd = nullptr;        // top-level being moved by us
        POINT grab{0, 0};           // pointer offset from the window's top-left
        bool active = false;
    } drag;
    // The drop-down list that is down (UiBeginDropDown); null handles: none.
    struct {
        HWND from = nullptr;   // the control it drops from
        HWND list = nullptr;   // takes the keys, told WM_CANCELMODE to close
        HWND popup = nullptr;  // the top-level window it shows in
    } dropDown;
    // The release of the press that closed a drop-down goes nowhere either.
    UINT swallowUp = 0;
    // h is the control a drop-down drops from, its popup or inside that.
    bool DropDownHolds(HWND h) const;
    // Ends the drop-down (the focus, when inside its popup and giveFocusBack,
    // back on the control), then tells its list to close.
    void CloseDropDown(bool giveFocusBack);
    // Ends the drop-down without a word to its list.
    void EndDropDown(bool giveFocusBack);
    // The host of top lets the pointer go unless a capture, a drag or a
    // drop-down still needs it.
    void ReleaseGrab(CWnd* top);
    HCURSOR cursor = nullptr;
    // The caret: one per thread, blinking by inverting its rectangle.
    HWND caretWnd = nullptr;
    RECT caret{0, 0, 0, 0};  // client coordinates of caretWnd
    int caretHide = 0;       // ShowCaret / HideCaret level; shown at 0
    bool caretDrawn = false; // inverted on the surface now
    UINT_PTR caretTimer = 0;
    void CaretInvert();      // draws or takes away the caret's pixels
    void CaretBlink();
    // Around painting the caret's window (or a parent): the paint must not
    // meet inverted pixels.
    void CaretHideForPaint(CWnd* painted);
    void CaretRestoreAfterPaint();

    // Tells the hosts what changed on their surfaces; shows hosts whose first
    // paint is done.
    void FlushToHosts();
    // Dispatches what is due now without waiting (sent, posted, input, paint,
    // timers); returns the number of messages dispatched, at most max.
    int DrainQueue(int max, bool* quit = nullptr, int* quitCode = nullptr);

    // Window bookkeeping.
    void AddTopLevel(CWnd* w);
    void RemoveTopLevel(CWnd* w);
    void WindowDestroying(CWnd* w);  // drop focus, capture, tracking inside w

    // The next window needing WM_PAINT (parent first, siblings bottom to top);
    // a filter takes the window and its descendants.
    CWnd* FindPaint(HWND hwndFilter);

    void HoverTick();
    // Some window needs painting: the queue counts as having work.
    void MarkPaintPending();
    void PointerLeft();
    void UpdateTracking(HWND under, bool client, POINT screen);
    void UpdateKeyState(UINT message, UINT vk);

private:
    CUiThread();
    void LetHostRun();
    bool m_inHostEvents = false;
    LONGLONG m_lastHostEventsNs = 0;
    std::shared_ptr<CMessageQueue> m_queue;
};

