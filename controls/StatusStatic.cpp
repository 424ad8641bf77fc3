/*
 * Passes texts from any thread to the window's own thread through one shared latest text.
 * SetWindowText stores it and posts at most one message at a time, WindowProc picks it up, and
 * Show sets and records it. The mutex guards the shared state and is free while Show is called,
 * since Show locks it too.
 */
#include "controls/StatusStatic.h"

namespace {

// Shows the latest text asked for.
constexpr UINT WM_SHOW_LATEST = WM_USER + 0x7A1;

}  // namespace

void CStatusStatic::PreSubclassWindow()
{
    CTransparentStatic::PreSubclassWindow();
    std::lock_guard lock(m_mutex);
    m_hTarget = m_hWnd;
    m_owner = std::this_thread::get_id();
}

void CStatusStatic::OnDestroy()
{
    {
        std::lock_guard lock(m_mutex);
        m_hTarget = nullptr;
    }
    CTransparentStatic::OnDestroy();
}

void CStatusStatic::SetWindowText(LPCTSTR text)
{
    const CString wanted(text ? text : "");
    HWND post = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (!m_hTarget || wanted == m_strLatest)
            return;
        m_strLatest = wanted;
        if (std::this_thread::get_id() != m_owner) {
            // The message under way will read the newest text: A, B and C set before it is handled
            // give one post, showing C.
            if (m_bPosted)
                return;
            m_bPosted = true;
            post = m_hTarget;
        }
    }
    if (post) {
        // A window gone meanwhile takes no post: harmless.
        ::PostMessage(post, WM_SHOW_LATEST, 0, 0);
        return;
    }
    Show(wanted);
}

LRESULT CStatusStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_SHOW_LATEST)
        return CTransparentStatic::WindowProc(message, wParam, lParam);
    CString latest;
    {
        std::lock_guard lock(m_mutex);
        // Cleared together with the read, so a text stored later posts anew.
        m_bPosted = false;
        latest = m_strLatest;
    }
    Show(latest);
    return 0;
}

void CStatusStatic::Show(const CString& text)
{
    CString shown;
    GetWindowText(shown);
    if (shown == text)
        return;
    SetText(text);
    std::lock_guard lock(m_mutex);
    if (m_history.size() == kHistoryMax)
        m_history.erase(m_history.begin());
    m_history.push_back({text, std::this_thread::get_id() == m_owner});
}

std::vector<CStatusStatic::SShown> CStatusStatic::History() const
{
    std::lock_guard lock(m_mutex);
    return m_history;
}
