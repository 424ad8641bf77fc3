// The standard controls' window classes and the objects made for windows
// created by class name.
#include <cstring>
#include <mutex>

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlDefs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Edit.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/IPAddressCtrl.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/Static.h"
#include "platform/ui/TabCtrl.h"

// Repeated or simultaneous calls register the classes once; a caller arriving during the first run
// waits until it is done.
void AfxRegisterStandardClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
        // The up-down and progress classes redraw whole on a size change. For the up-down control
        // this is needed because its two halves meet at the middle, so a new size moves both
        // arrows.
        const WNDCLASS classes[] = {
            {CS_DBLCLKS | CS_PARENTDC, arrow, nullptr, WC_BUTTON},
            {CS_DBLCLKS | CS_PARENTDC, arrow, nullptr, WC_STATIC},
            {CS_HREDRAW | CS_VREDRAW, arrow, nullptr, PROGRESS_CLASS},
            {CS_DBLCLKS | CS_PARENTDC, LoadCursor(nullptr, IDC_IBEAM), nullptr, WC_EDIT},
            {CS_DBLCLKS | CS_PARENTDC, arrow, nullptr, WC_TABCONTROL},
            {CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, arrow, nullptr, UPDOWN_CLASS},
            {CS_DBLCLKS, arrow, nullptr, WC_LISTBOX},
            {CS_DBLCLKS, arrow, nullptr, WC_LISTVIEW},
            {CS_DBLCLKS, arrow, nullptr, WC_HEADER},
            {CS_DBLCLKS | CS_PARENTDC, LoadCursor(nullptr, IDC_IBEAM), nullptr, WC_IPADDRESS},
            {CS_DBLCLKS | CS_PARENTDC, arrow, nullptr, WC_COMBOBOX},
        };
        for (const WNDCLASS& wc : classes)
            AfxRegisterClass(&wc);
    });
}

// Returns null for a name outside the list as well as for a null name, so callers must test the
// result.
CWnd* AfxCreateControlObject(LPCTSTR lpszClassName)
{
    // A class may be given as an atom, a small number in place of a pointer, which must not be
    // read as text.
    if (!lpszClassName || IS_INTRESOURCE(lpszClassName))
        return nullptr;
    const CString name(lpszClassName);
    CWnd* w = nullptr;
    // Window class names ignore case, so "button" and "BUTTON" give the same object.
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
    else if (name.CompareNoCase(WC_LISTVIEW) == 0)
        w = new CListCtrl;
    else if (name.CompareNoCase(WC_HEADER) == 0)
        w = new CHeaderCtrl;
    else if (name.CompareNoCase(WC_IPADDRESS) == 0)
        w = new CIPAddressCtrl;
    else if (name.CompareNoCase(WC_COMBOBOX) == 0)
        w = new CComboBox;
    // Nothing here keeps the new object, so it is marked before the pointer is handed out.
    if (w)
        w->m_bAutoDelete = TRUE;
    return w;
}

// The size counts the terminator, the result does not. A null buffer or a size below 1 gives 0 and
// writes nothing.
int CopyTextTruncated(const CString& text, LPTSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    std::size_t n = static_cast<std::size_t>(text.GetLength());
    const std::size_t room = static_cast<std::size_t>(size - 1);
    const char* s = text.GetString();
    if (n > room) {
        n = room;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so a cut in front of one would
        // split it. The cut moves back to the lead byte: for one letter followed by a three-byte
        // character and a size of 4, n goes 3, 2, 1 and the letter alone is copied.
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(buffer, s, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
