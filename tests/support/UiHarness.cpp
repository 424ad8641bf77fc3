/*
 * Posts a test's input to the top-level window that holds the target, dispatches the queue until
 * nothing is due, and reads pixels back from that window's surface. Posting only queues: a test
 * sees the effect after RunUntilIdle or Advance, or inside a modal loop whose waits call OnIdle.
 * OnIdle takes the scripted steps from the front of one queue, so they run in the order they were
 * added.
 */
#include "support/UiHarness.h"

#include <QImage>

#include "platform/base/Runtime.h"
#include "platform/gdi/Surface.h"

CUiHarness::CUiHarness(EClock clock)
{
    if (clock == EClock::kFake)
        m_clock.emplace();
    // The handler holds this object's address, which is why copying is deleted and the destructor
    // takes the handler out again.
    SetUiIdleHandler([this](LONGLONG) { return OnIdle(); });
}

CUiHarness::~CUiHarness()
{
    // Messages still queued are dispatched while the idle handler and the clock are in place,
    // since handling them may start a wait.
    RunUntilIdle();
    SetUiIdleHandler(nullptr);
}

void CUiHarness::WhenIdle(std::function<void()> step)
{
    m_scripted = true;
    m_idleSteps.push_back(SStep{std::move(step), {}, {}});
}

void CUiHarness::WhenReady(std::function<bool()> ready, std::function<void()> step)
{
    m_scripted = true;
    m_idleSteps.push_back(SStep{std::move(step), std::move(ready), {}});
}

void CUiHarness::WhenIdleAdvance(DWORD ms)
{
    // Only for a harness made with kFake: under kInstalled m_clock is empty.
    WhenIdle([this, ms] { m_clock->Advance(ms); });
}

BOOL CUiHarness::OnIdle()
{
    if (m_idleSteps.empty()) {
        // Unscripted tests wait for other threads as a program would.
        if (!m_scripted)
            return FALSE;
        m_stalled = true;
        PostQuitMessage(0);
        return TRUE;
    }
    SStep& front = m_idleSteps.front();
    if (front.ready && !front.ready()) {
        // Its bound starts when it is first looked at, so the steps before
        // it do not use it up.
        const auto now = std::chrono::steady_clock::now();
        if (front.giveUp == std::chrono::steady_clock::time_point{})
            front.giveUp = now + std::chrono::minutes(1);
        if (now < front.giveUp)
            return FALSE;
        ADD_FAILURE() << "the window a step waited for never became active";
        m_idleSteps.pop_front();
        return TRUE;
    }
    // The step leaves the queue before it runs. It may queue or drop steps, or open a modal loop
    // whose waits come back here, and must not be found again; front is dangling after the pop.
    auto step = std::move(front.run);
    m_idleSteps.pop_front();
    step();
    return TRUE;
}

int CUiHarness::Advance(DWORD ms)
{
    if (m_clock)
        m_clock->Advance(ms);
    else
        ::Sleep(ms);  // the installed clock moves while this thread waits
    return RunUntilIdle();
}

int CUiHarness::RunUntilIdle(int maxMessages)
{
    int total = 0;
    for (;;) {
        // Handlers may post more, so draining repeats until a pass finds nothing. The limit covers
        // all passes: with 100 allowed and 60 done, the next pass may take 40.
        const int n = UiDrainQueue(maxMessages - total);
        total += n;
        if (n == 0 || total >= maxMessages)
            return total;
    }
}

HWND CUiHarness::TopOf(CWnd* w)
{
    return w->GetTopLevelParent()->m_hWnd;
}

POINT CUiHarness::ScreenPoint(CWnd* w, CPoint client)
{
    POINT p = client;
    w->ClientToScreen(&p);
    return p;
}

void CUiHarness::MouseMove(CWnd* w, CPoint client, WPARAM flags)
{
    UiPostMouse(TopOf(w), WM_MOUSEMOVE, flags, ScreenPoint(w, client));
}

void CUiHarness::MouseDown(CWnd* w, CPoint client, UINT message, WPARAM flags)
{
    UiPostMouse(TopOf(w), message, flags, ScreenPoint(w, client));
}

void CUiHarness::MouseUp(CWnd* w, CPoint client, UINT message, WPARAM flags)
{
    UiPostMouse(TopOf(w), message, flags, ScreenPoint(w, client));
}

void CUiHarness::Click(CWnd* w, CPoint client)
{
    MouseDown(w, client);
    MouseUp(w, client);
}

void CUiHarness::Wheel(CWnd* w, CPoint client, int delta, WPARAM flags)
{
    UiPostWheel(TopOf(w), delta, flags, ScreenPoint(w, client));
}

void CUiHarness::PointerLeft(CWnd* w)
{
    UiPostPointerLeft(TopOf(w));
}

void CUiHarness::KeyDown(CWnd* w, UINT vk, char32_t text)
{
    UiPostKey(TopOf(w), WM_KEYDOWN, vk, text);
}

void CUiHarness::KeyUp(CWnd* w, UINT vk)
{
    UiPostKey(TopOf(w), WM_KEYUP, vk);
}

void CUiHarness::Key(CWnd* w, UINT vk, char32_t text)
{
    KeyDown(w, vk, text);
    KeyUp(w, vk);
}

void CUiHarness::Type(CWnd* w, const char* utf8)
{
    UiPostText(TopOf(w), utf8);
}

COLORREF CUiHarness::Pixel(CWnd* w, int x, int y)
{
    CWnd* top = w->GetTopLevelParent();
    CSurface* s = top->GetSurface();
    if (!s)
        return CLR_INVALID;
    POINT p{x, y};
    w->ClientToScreen(&p);
    CRect tr;
    top->GetWindowRect(&tr);
    // The surface starts at the window's top left corner: with the window at (100, 50), screen
    // point (130, 70) is surface pixel (30, 20).
    const int sx = p.x - tr.left;
    const int sy = p.y - tr.top;
    if (sx < 0 || sy < 0 || sx >= s->Width() || sy >= s->Height())
        return CLR_INVALID;
    // QRgb keeps red in the higher byte and COLORREF in the lowest, so the channels are repacked
    // one by one.
    const QRgb v = s->Image().pixel(sx, sy);
    return RGB(qRed(v), qGreen(v), qBlue(v));
}

bool CUiHarness::SavePng(CWnd* w, const char* path)
{
    CSurface* s = w->GetTopLevelParent()->GetSurface();
    return s && s->Image().save(QString::fromUtf8(path), "PNG");
}
