/*
 * Supplies the numbers and class names by which the standard controls and their users understand
 * each other, with the values Win32 gives them. Style values are reused between the families, so a
 * style has a meaning only together with the window class: 0x0001 is SS_CENTER, BS_DEFPUSHBUTTON,
 * ES_CENTER, UDS_WRAP and LBS_NOTIFY alike. Some low bits hold a type number to be compared under
 * a mask, while other styles are single flags.
 */
#pragma once
// Styles, messages and states of the standard controls.
#include "platform/base/String.h"
#include "platform/ui/UiDefs.h"

// Static controls.
constexpr DWORD SS_LEFT = 0x00000000;
constexpr DWORD SS_CENTER = 0x00000001;
constexpr DWORD SS_RIGHT = 0x00000002;
constexpr DWORD SS_ICON = 0x00000003;
constexpr DWORD SS_BLACKRECT = 0x00000004;
constexpr DWORD SS_GRAYRECT = 0x00000005;
constexpr DWORD SS_WHITERECT = 0x00000006;
constexpr DWORD SS_BLACKFRAME = 0x00000007;
constexpr DWORD SS_GRAYFRAME = 0x00000008;
constexpr DWORD SS_WHITEFRAME = 0x00000009;
constexpr DWORD SS_SIMPLE = 0x0000000B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0000000C;
constexpr DWORD SS_OWNERDRAW = 0x0000000D;
constexpr DWORD SS_BITMAP = 0x0000000E;
constexpr DWORD SS_ETCHEDHORZ = 0x00000010;
constexpr DWORD SS_ETCHEDVERT = 0x00000011;
constexpr DWORD SS_ETCHEDFRAME = 0x00000012;
// The low five bits hold one type number, not separate flags: SS_ICON (3) contains the bits of
// SS_CENTER (1) and SS_RIGHT (2). Mask first, then compare: 0x020E & 0x1F is 0x0E, SS_BITMAP, with
// SS_CENTERIMAGE left as a flag.
constexpr DWORD SS_TYPEMASK = 0x0000001F;
constexpr DWORD SS_NOPREFIX = 0x00000080;
constexpr DWORD SS_NOTIFY = 0x00000100;
constexpr DWORD SS_CENTERIMAGE = 0x00000200;
constexpr DWORD SS_RIGHTJUST = 0x00000400;
constexpr DWORD SS_REALSIZEIMAGE = 0x00000800;
constexpr DWORD SS_SUNKEN = 0x00001000;
constexpr DWORD SS_ENDELLIPSIS = 0x00004000;
constexpr DWORD SS_PATHELLIPSIS = 0x00008000;
// This is SS_ENDELLIPSIS and SS_PATHELLIPSIS together, so testing one bit alone cannot tell the
// three apart; compare both bits at once.
constexpr DWORD SS_WORDELLIPSIS = 0x0000C000;
constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
// The kind of picture that goes with STM_SETIMAGE and BM_SETIMAGE.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;

// Buttons.
constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
constexpr DWORD BS_CHECKBOX = 0x00000002;
constexpr DWORD BS_AUTOCHECKBOX = 0x00000003;
constexpr DWORD BS_RADIOBUTTON = 0x00000004;
constexpr DWORD BS_3STATE = 0x00000005;
constexpr DWORD BS_AUTO3STATE = 0x00000006;
constexpr DWORD BS_GROUPBOX = 0x00000007;
constexpr DWORD BS_USERBUTTON = 0x00000008;
constexpr DWORD BS_AUTORADIOBUTTON = 0x00000009;
constexpr DWORD BS_PUSHBOX = 0x0000000A;
constexpr DWORD BS_OWNERDRAW = 0x0000000B;
// As with static controls, the button kind is a number under the mask: 0x1009 & 0x0F is 9,
// BS_AUTORADIOBUTTON, with BS_PUSHLIKE as an added flag. BS_PUSHBUTTON is 0, so it can only be
// recognised by comparing.
constexpr DWORD BS_TYPEMASK = 0x0000000F;
constexpr DWORD BS_LEFTTEXT = 0x00000020;
// Text on the left puts the box or circle on the right, so both names share one bit.
constexpr DWORD BS_RIGHTBUTTON = BS_LEFTTEXT;
// Zero, so no bit test finds it; it means that neither BS_ICON nor BS_BITMAP is set.
constexpr DWORD BS_TEXT = 0x00000000;
constexpr DWORD BS_ICON = 0x00000040;
constexpr DWORD BS_BITMAP = 0x00000080;
constexpr DWORD BS_LEFT = 0x00000100;
constexpr DWORD BS_RIGHT = 0x00000200;
// Both BS_LEFT and BS_RIGHT bits. A test for BS_LEFT alone is also true for centred text, so
// compare the pair.
constexpr DWORD BS_CENTER = 0x00000300;
constexpr DWORD BS_TOP = 0x00000400;
constexpr DWORD BS_BOTTOM = 0x00000800;
// Built in the same way from BS_TOP and BS_BOTTOM.
constexpr DWORD BS_VCENTER = 0x00000C00;
constexpr DWORD BS_PUSHLIKE = 0x00001000;
constexpr DWORD BS_MULTILINE = 0x00002000;
constexpr DWORD BS_NOTIFY = 0x00004000;
constexpr DWORD BS_FLAT = 0x00008000;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BM_GETIMAGE = 0x00F6;
constexpr UINT BM_SETIMAGE = 0x00F7;
constexpr UINT BST_UNCHECKED = 0x0000;
constexpr UINT BST_CHECKED = 0x0001;
constexpr UINT BST_INDETERMINATE = 0x0002;
// The check state fills the low two bits, and this flag and BST_FOCUS are added to it: 0x0005 is
// checked and pushed, and 0x0005 & 0x0003 gives BST_CHECKED back.
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

// Progress bars.
constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;
// Numbers from WM_USER up belong to the window class that receives them, so send these to progress
// bars only.
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
// Carries each limit as a full int, where PBM_SETRANGE packs both into 16-bit halves of one
// parameter.
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
constexpr UINT CCM_SETBKCOLOR = 0x2001;
// The same number as CCM_SETBKCOLOR, so one switch cannot have a case for each.
constexpr UINT PBM_SETBKCOLOR = CCM_SETBKCOLOR;
// The top byte is set, which no RGB colour has, so it cannot be mistaken for a real colour.
constexpr COLORREF CLR_DEFAULT = 0xFF000000;
struct PBRANGE {
    int iLow;
    int iHigh;
};

// Edit controls.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LIMITTEXT = 0x00C5;
// An alias: a handler for EM_LIMITTEXT answers this one too.
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;

// Up-down controls.
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;
// Notification codes are unsigned, so -722 becomes 0xFFFFFD2E; compare it as a UINT.
constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);
// The header has to stay the first member, because a notification arrives as a pointer to NMHDR
// and is cast to this type.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;

// Class names of the standard controls.
inline const LPCTSTR WC_BUTTON = "Button";
inline const LPCTSTR WC_STATIC = "Static";
inline const LPCTSTR PROGRESS_CLASS = "msctls_progress32";
inline const LPCTSTR WC_EDIT = "Edit";
inline const LPCTSTR UPDOWN_CLASS = "msctls_updown32";

// Copies text into a buffer of size bytes (size > 0): at most size - 1
// bytes, never part of a character, then a terminating zero. Returns the
// bytes copied.
int CopyTextTruncated(const CString& text, LPTSTR buffer, int size);

// Objects for windows made by class name (dialog templates): the standard
// controls' classes, marked auto-delete. Null for other names.
CWnd* AfxCreateControlObject(LPCTSTR lpszClassName);
// Registers the standard controls' window classes (done by the layer).
void AfxRegisterStandardClasses();

// The list box: styles and notifications (LBN_* in UiDefs.h).
inline const LPCTSTR WC_LISTBOX = "ListBox";
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
// Valid list indexes start at 0, so -1 cannot be confused with an entry.
constexpr int LB_ERR = -1;
