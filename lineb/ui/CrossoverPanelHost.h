#pragma once
// What the crossover panel of line B's main form asks of the form: the
// model, the curve display's redraw, the form's all-bypass mirror key and
// the form's window (the selectors' drop lists belong to it). The form
// implements it; the panel never sees the form's class.
#include "platform/base/Types.h"

class CWnd;

namespace lineb {

class CKTV_Data;

class ICrossoverPanelHost {
public:
    // The document's model; null without a document.
    virtual CKTV_Data* GetFormModel() const = 0;
    // The curve display draws again around point (-1: all of it).
    virtual void RedrawCurve(int point) = 0;
    // The form's key 2299: every band of the selected output bypassed.
    virtual void ShowBypassAllMirror(BOOL all) = 0;
    virtual CWnd* GetFormWnd() = 0;

protected:
    ~ICrossoverPanelHost() = default;
};

}  // namespace lineb
