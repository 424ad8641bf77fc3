#pragma once
// The grid's title tip: a top-most tool popup of its own window class that
// belongs to a grid. The grid makes it (hidden) and hides it when it
// scrolls; nothing shows it.
#include "platform/ui/Wnd.h"

#define TITLETIP_CLASSNAME "CellTitleTipWnd"

class CTitleTip : public CWnd {
public:
    // Registers the window class the first time in the process.
    CTitleTip();
    // The window, if any, goes with the object.
    ~CTitleTip() override;

    // The hidden popup for the grid pParentWnd.
    virtual BOOL Create(CWnd* pParentWnd);
    using CWnd::Create;
    // Hides the popup, letting go of the mouse if it holds it; nothing
    // without a window.
    void Hide();

    CWnd* m_pParentWnd = nullptr;
};
