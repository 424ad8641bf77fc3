#pragma once
// Per-class message maps. In the class: DECLARE_MESSAGE_MAP(). In its source:
//
//   BEGIN_MESSAGE_MAP(CMyPage, CDialog)
//       ON_BN_CLICKED(1001, &CMyPage::OnResetButton)
//       ON_MESSAGE(1124, &CMyPage::OnBandMoved)
//       ON_NOTIFY(UDN_DELTAPOS, 1002, &CMyPage::OnDeltaPos)
//   END_MESSAGE_MAP()
//
// The standard window messages need no entry: they reach the virtual OnXxx
// handlers of CWnd. An ON_MESSAGE entry for a standard message number comes
// first, before the virtual handler.
#include <functional>

#include "platform/gdi/DC.h"
#include "platform/ui/CmdTarget.h"

#define DECLARE_MESSAGE_MAP()                                \
protected:                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();            \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                 \
    {                                                                               \
        using ThisClass = theClass;                                                 \
        using TheBaseClass = baseClass;                                             \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                   \
    {0, 0, 0, 0, AfxSig_end, nullptr}};                                                     \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        static_cast<void>(sizeof(ThisClass*));                                              \
        return &messageMap;                                                                 \
    }

#define AFX_THUNK(body) [](CCmdTarget* _t, const AFX_MSGARGS& _a) -> BOOL { \
        auto* _p = static_cast<ThisClass*>(_t);                              \
        static_cast<void>(_p);                                               \
        static_cast<void>(_a);                                               \
        body                                                                 \
    }

// Commands: void fn(); the _EX form BOOL fn(UINT id) (FALSE lets the search go on).
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_command, AFX_THUNK(std::invoke(memberFxn, _p); return TRUE;)},
#define ON_COMMAND_EX(id, memberFxn) \
    {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_command, AFX_THUNK(return std::invoke(memberFxn, _p, _a.nID);)},
// void fn(UINT id)
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn) \
    {WM_COMMAND, 0, static_cast<UINT>(idFirst), static_cast<UINT>(idLast), AfxSig_command, AFX_THUNK(std::invoke(memberFxn, _p, _a.nID); return TRUE;)},
// BOOL fn(UINT id) (FALSE lets the search go on)
#define ON_COMMAND_EX_RANGE(idFirst, idLast, memberFxn) \
    {WM_COMMAND, 0, static_cast<UINT>(idFirst), static_cast<UINT>(idLast), AfxSig_command, AFX_THUNK(return std::invoke(memberFxn, _p, _a.nID);)},

// Control notifications through WM_COMMAND: void fn().
#define ON_CONTROL(code, id, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_command, AFX_THUNK(std::invoke(memberFxn, _p); return TRUE;)},
// void fn(UINT id)
#define ON_CONTROL_RANGE(code, idFirst, idLast, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(idFirst), static_cast<UINT>(idLast), AfxSig_command, AFX_THUNK(std::invoke(memberFxn, _p, _a.nID); return TRUE;)},

// Notifications through WM_NOTIFY: void fn(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn) \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_notify, AFX_THUNK(std::invoke(memberFxn, _p, reinterpret_cast<NMHDR*>(_a.lParam), _a.pResult); return TRUE;)},
// void fn(UINT id, NMHDR*, LRESULT*)
#define ON_NOTIFY_RANGE(code, idFirst, idLast, memberFxn) \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(idFirst), static_cast<UINT>(idLast), AfxSig_notify, AFX_THUNK(std::invoke(memberFxn, _p, _a.nID, reinterpret_cast<NMHDR*>(_a.lParam), _a.pResult); return TRUE;)},
// BOOL fn(UINT id, NMHDR*, LRESULT*)
#define ON_NOTIFY_EX(code, id, memberFxn) \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_notify, AFX_THUNK(return std::invoke(memberFxn, _p, _a.nID, reinterpret_cast<NMHDR*>(_a.lParam), _a.pResult);)},

// Numbered and raw messages: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
    {static_cast<UINT>(message), 0, 0, 0, AfxSig_message, AFX_THUNK(*_a.pResult = std::invoke(memberFxn, _p, _a.wParam, _a.lParam); return TRUE;)},

// WM_SYSCOLORCHANGE: void OnSysColorChange().
#define ON_WM_SYSCOLORCHANGE() \
    {WM_SYSCOLORCHANGE, 0, 0, 0, AfxSig_message, AFX_THUNK(_p->OnSysColorChange(); *_a.pResult = 0; return TRUE;)},

// Reflected back to the control that sent them: void fn(); the _EX form
// BOOL fn() (FALSE lets the parent handle it too).
#define ON_CONTROL_REFLECT(code, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0xFFFFFFFFu, AfxSig_reflect, AFX_THUNK(std::invoke(memberFxn, _p); return TRUE;)},
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0xFFFFFFFFu, AfxSig_reflect, AFX_THUNK(return std::invoke(memberFxn, _p);)},
// void fn(NMHDR*, LRESULT*); _EX: BOOL fn(NMHDR*, LRESULT*)
#define ON_NOTIFY_REFLECT(code, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0xFFFFFFFFu, AfxSig_reflect, AFX_THUNK(std::invoke(memberFxn, _p, reinterpret_cast<NMHDR*>(_a.lParam), _a.pResult); return TRUE;)},
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0xFFFFFFFFu, AfxSig_reflect, AFX_THUNK(return std::invoke(memberFxn, _p, reinterpret_cast<NMHDR*>(_a.lParam), _a.pResult);)},
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor): a null brush lets the parent answer.
#define ON_WM_CTLCOLOR_REFLECT() \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0xFFFFFFFFu, AfxSig_reflect, AFX_THUNK(HBRUSH _b = _p->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(_a.wParam)), _a.nID); *_a.pResult = reinterpret_cast<LRESULT>(_b); return _b != nullptr;)},
// void HScroll(UINT nSBCode, UINT nPos) / VScroll
#define ON_WM_HSCROLL_REFLECT() \
    {WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0xFFFFFFFFu, AfxSig_reflect, AFX_THUNK(_p->HScroll(LOWORD(_a.wParam), HIWORD(_a.wParam)); return TRUE;)},
#define ON_WM_VSCROLL_REFLECT() \
    {WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0xFFFFFFFFu, AfxSig_reflect, AFX_THUNK(_p->VScroll(LOWORD(_a.wParam), HIWORD(_a.wParam)); return TRUE;)},

// Control notification shorthands.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
