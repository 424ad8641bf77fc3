#pragma once
#include "platform/gdi/DC.h"

class CWnd;

// A context on a window's client area for as long as the object lives.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    CWnd* m_pWnd = nullptr;
};
