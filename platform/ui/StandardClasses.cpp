// The standard controls' window classes and the objects made for windows
// created by class name.
#include <mutex>

#include "platform/ui/Button.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/Static.h"
#include "platform/ui/TabCtrl.h"

void AfxRegisterStandardClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
        const WNDCLASS classes[] = {
            {CS_DBLCLKS | CS_PARENTDC, arrow, nullptr, WC_BUTTON},
            {CS_DBLCLKS | CS_PARENTDC, arrow, nullptr, WC_STATIC},
            {CS_HREDRAW | CS_VREDRAW, arrow, nullptr, PROGRESS_CLASS},
            {CS_DBLCLKS | CS_PARENTDC, LoadCursor(nullptr, IDC_IBEAM), nullptr, WC_EDIT},
            {CS_DBLCLKS | CS_PARENTDC, arrow, nullptr, WC_TABCONTROL},
            {CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, arrow, nullptr, UPDOWN_CLASS},
            {CS_DBLCLKS, arrow, nullptr, WC_LISTBOX},
        };
        for (const WNDCLASS& wc : classes)
            AfxRegisterClass(&wc);
    });
}

CWnd* AfxCreateControlObject(LPCTSTR lpszClassName)
{
    if (!lpszClassName || IS_INTRESOURCE(lpszClassName))
        return nullptr;
    const CString name(lpszClassName);
    CWnd* w = nullptr;
    if (name.CompareNoCase(WC_BUTTON) == 0)
        w = new CButton;
    else if (name.CompareNoCase(WC_STATIC) == 0)
        w = new CStatic;
    else if (name.CompareNoCase(PROGRESS_CLASS) == 0)
        w = new CProgressCtrl;
    else if (name.CompareNoCase(WC_EDIT) == 0)
        w = new CEdit;
    else if (name.CompareNoCase(WC_TABCONTROL) == 0)
        w = new CTabCtrl;
    else if (name.CompareNoCase(UPDOWN_CLASS) == 0)
        w = new CSpinButtonCtrl;
    else if (name.CompareNoCase(WC_LISTBOX) == 0)
        w = new CListBox;
    if (w)
        w->m_bAutoDelete = TRUE;
    return w;
}
