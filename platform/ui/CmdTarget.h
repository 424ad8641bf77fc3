#pragma once
// Base of everything that handles commands through a per-class message map:
// windows, and later documents and the application. A map is a static table
// per class, chained to its base class's table; MessageMap.h has the macros.
#include "platform/ui/UiDefs.h"

class CCmdTarget;

// What a map entry's handler is called with.
struct AFX_MSGARGS {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT nID;          // control or command id (commands, notifications)
    LRESULT* pResult;  // where a handler's answer goes
};

// A handler thunk: calls the member function with the arguments its kind
// takes; returns FALSE when the handler declined (the _EX kinds).
using AFX_PMSG = BOOL (*)(CCmdTarget* target, const AFX_MSGARGS& args);

// Entry kinds, for lookup.
enum AfxSig : int {
    AfxSig_end = 0,
    AfxSig_message,   // ON_MESSAGE and the reflected raw forms
    AfxSig_command,   // ON_COMMAND, ON_CONTROL and their ranges
    AfxSig_notify,    // ON_NOTIFY and its range
    AfxSig_reflect,   // ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT, reflected WM_ messages
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND, WM_NOTIFY, a message number, or WM_REFLECT_BASE + one of those
    UINT nCode;     // notification code (commands and notifications)
    UINT nID;       // first control id
    UINT nLastID;   // last control id
    int nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Commands: nCode is the notification code (0 for a menu or a button
    // click); notifications: nCode is WM_NOTIFY's code and pExtra the NMHDR.
    // TRUE when a map entry handled it. Derived classes route further
    // (a view to its document, a frame to its view).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, LRESULT* pResult);

    // The first entry of this object's map chain that matches, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;

    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP* GetThisMessageMap();

protected:
    // Calls the entry's handler; TRUE when it handled the message.
    BOOL CallEntry(const AFX_MSGMAP_ENTRY* entry, UINT message, WPARAM wParam, LPARAM lParam, UINT nID,
                   LRESULT* pResult);
};
