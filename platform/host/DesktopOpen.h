#pragma once
// Opening a web address (or a file) with the desktop's handler, behind one
// output that tests replace with a recording one.
#include "platform/base/String.h"
#include "platform/ui/UiDefs.h"

class IDesktopOpener {
public:
    virtual ~IDesktopOpener() = default;
    // A whole URL ("https://...", "file:///..."); FALSE when nothing opened it.
    virtual BOOL OpenUrl(const CString& url) = 0;
};

// Null restores the desktop's. The opener must outlive its use.
void SetDesktopOpener(IDesktopOpener* opener);

// The URL a text names: a scheme kept, "www.example.com" as a web address,
// an absolute path as a file.
CString DesktopUrlFor(const CString& text);

// Only the "open" verb (or none); parameters, folder and show command are
// not used. Above 32 when the handler took it, as the platform answers.
HINSTANCE ShellExecute(HWND hwnd, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR lpParameters, LPCTSTR lpDirectory,
                       int nShowCmd);
