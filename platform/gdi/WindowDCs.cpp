// The window contexts and their host.
#include <atomic>

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/gdi/PaintDC.h"
#include "platform/gdi/WindowDC.h"
#include "platform/gdi/WindowDCHost.h"

namespace {
std::atomic<CWindowDCHost*> g_host{nullptr};

// The host's answer is not passed on: with no host, or one that refuses, dc simply stays empty and
// the constructors still complete.
void AcquireFor(CWnd* pWnd, EWindowDCKind kind, CDC& dc, PAINTSTRUCT* ps)
{
    if (CWindowDCHost* host = g_host.load())
        host->Acquire(pWnd, kind, dc, ps);
}

void ReleaseFor(CWnd* pWnd, EWindowDCKind kind, CDC& dc, PAINTSTRUCT* ps)
{
    // An empty dc means nothing was acquired, so the host gets no Release for it.
    if (!dc.m_hDC)
        return;
    if (CWindowDCHost* host = g_host.load())
        host->Release(pWnd, kind, dc, ps);
    // Whatever the host left: free a context of our own, let go of a borrowed one.
    if (dc.m_hDC) {
        // A handle whose wrapper is this very dc is owned by it and is deleted; one with another
        // wrapper is only detached, since deleting it would take it from its owner.
        if (dc.m_hDC->wrapper == &dc)
            dc.DeleteDC();
        else
            dc.Detach();
    }
}
} // namespace

void SetWindowDCHost(CWindowDCHost* host)
{
    g_host = host;
}

CWindowDCHost* GetWindowDCHost()
{
    return g_host.load();
}

CClientDC::CClientDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    AcquireFor(pWnd, EWindowDCKind::Client, *this, nullptr);
}

CClientDC::~CClientDC()
{
    ReleaseFor(m_pWnd, EWindowDCKind::Client, *this, nullptr);
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    AcquireFor(pWnd, EWindowDCKind::Window, *this, nullptr);
}

CWindowDC::~CWindowDC()
{
    ReleaseFor(m_pWnd, EWindowDCKind::Window, *this, nullptr);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    AcquireFor(pWnd, EWindowDCKind::Paint, *this, &m_ps);
    // Set after acquiring, so that hdc matches the context even when no host filled m_ps.
    m_ps.hdc = m_hDC;
}

CPaintDC::~CPaintDC()
{
    ReleaseFor(m_pWnd, EWindowDCKind::Paint, *this, &m_ps);
}
