#pragma once
// What the delays-and-positions panel of line B's main form asks of the
// form: the document, whether a link is open, the listening-position item
// queued for the processor, the mode files' starting names and the form's
// window (the parent of the panel's dialogs and of the unit's drop list).
// The form implements it; the panel never sees the form's class.
#include "platform/base/String.h"
#include "platform/base/Types.h"

class CWnd;

namespace lineb {

class CDSP827Doc;

class IDelaysPanelHost {
public:
    // The document; null without one.
    virtual CDSP827Doc* GetFormDocument() const = 0;
    virtual BOOL IsLinkOpen() const = 0;
    // The item's write frame into the send queue while the link is open.
    virtual void QueueSystemItem(int item, int arg) = 0;
    // The mode files' dialog pattern, for opening (TRUE) or saving.
    virtual const CString& GetModeFilePattern(BOOL open) const = 0;
    virtual CWnd* GetFormWnd() = 0;

protected:
    ~IDelaysPanelHost() = default;
};

}  // namespace lineb
