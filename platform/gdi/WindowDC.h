#pragma once
#include "platform/gdi/DC.h"

class CWnd;

// A context on a whole window, frame included.
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    CWnd* m_pWnd = nullptr;
};
