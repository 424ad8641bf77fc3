#pragma once
#include "platform/gdi/DC.h"

class CWnd;

// The context of a paint handler: begins painting when made, ends it when
// destroyed. m_ps holds the area to paint.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    CWnd* m_pWnd = nullptr;
};
