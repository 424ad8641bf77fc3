/*
 * Turns a piece of text into a full URL and passes it to the installed opener, or to Qt's desktop
 * services when none is installed. The outcome comes back as a number dressed up as a handle, to
 * be compared with 32 and not used as one.
 */
#include "platform/host/DesktopOpen.h"

#include <atomic>
#include <cstdint>
#include <strings.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace {

class CDesktopServices : public IDesktopOpener {
public:
    BOOL OpenUrl(const CString& url) override
    {
        if (!QGuiApplication::instance())
            return FALSE;
        return QDesktopServices::openUrl(QUrl(QString::fromUtf8(url.GetString()))) ? TRUE : FALSE;
    }
};

CDesktopServices g_desktopServices;
std::atomic<IDesktopOpener*> g_opener{nullptr};

// The platform's answers: above 32 is success.
constexpr std::uintptr_t kOpened = 42;
constexpr std::uintptr_t kNoAssociation = 31;  // SE_ERR_NOASSOC
constexpr std::uintptr_t kFileNotFound = 2;

}  // namespace

void SetDesktopOpener(IDesktopOpener* opener)
{
    g_opener = opener;
}

CString DesktopUrlFor(const CString& text)
{
    // Text of nothing but blanks gives an empty result, which ShellExecute reports as file not
    // found.
    const QString trimmed = QString::fromUtf8(text.GetString()).trimmed();
    if (trimmed.isEmpty())
        return CString();
    const QUrl url = QUrl::fromUserInput(trimmed);
    if (!url.isValid())
        return CString();
    return CString(url.toString(QUrl::FullyEncoded).toUtf8().constData());
}

HINSTANCE ShellExecute(HWND, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR, LPCTSTR, int)
{
    // The verb is compared without regard to case; a null or empty one counts as "open".
    if (lpOperation && *lpOperation && strcasecmp(lpOperation, "open") != 0)
        return reinterpret_cast<HINSTANCE>(kNoAssociation);
    const CString url = DesktopUrlFor(lpFile ? CString(lpFile) : CString());
    if (url.IsEmpty())
        return reinterpret_cast<HINSTANCE>(kFileNotFound);
    // Read once, so the test and the call use the same opener.
    IDesktopOpener* o = g_opener;
    const BOOL ok = (o ? o : static_cast<IDesktopOpener*>(&g_desktopServices))->OpenUrl(url);
    return reinterpret_cast<HINSTANCE>(ok ? kOpened : kNoAssociation);
}
