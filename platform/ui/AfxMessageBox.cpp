/*
 * Brings the boxes of windows, file exceptions and string resources together in the text form of
 * AfxMessageBox, which tries the installed handler, then the application, then the trace.
 * g_handlerMutex guards the shared handler.
 */
#include "platform/ui/AfxMessageBox.h"

#include "platform/base/FileException.h"

#include <mutex>

#include "platform/base/Trace.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {
std::mutex g_handlerMutex;
MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}
}  // namespace

MessageBoxHandler AfxSetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    MessageBoxHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
    // Copied under the lock but called without it: a handler that shows another box or installs a
    // new handler would otherwise block on the mutex it already holds.
    MessageBoxHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = Handler();
    }
    const CString text(lpszText ? lpszText : "");
    if (handler)
        return handler(text, nType, nIDHelp);
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(text.GetString(), nType, nIDHelp);
    TRACE("Message box without an application: %s\n", text.GetString());
    return 1;  // IDOK
}

int CFileException::ReportError(UINT nType, BOOL bChinese) const
{
    return AfxMessageBox(GetErrorMessage(bChinese).GetString(), nType, 0);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR, UINT nType)
{
    // The program's own box, like every other; its caption comes from the
    // application (or the box's code), never from the caller.
    return AfxMessageBox(lpszText, nType, 0);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    // A help id of -1, the default, stands for the prompt's own id; 0 is passed on as it is.
    return AfxMessageBox(text.GetString(), nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
