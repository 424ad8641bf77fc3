#pragma once
// A view laid out by a dialog template: its controls come from the template
// (dialog units by the template font, the font on every control) when the
// window is made; the initial update fills them through the data exchange.
#include "platform/gdi/Font.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/View.h"

class CDataExchange;

class CFormView : public CView {
public:
    explicit CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

    virtual void DoDataExchange(CDataExchange* pDX);
    // Runs the data exchange: TRUE when it completed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    const SDialogTemplate* GetTemplate() const { return m_pTemplate; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

protected:
    UINT m_nIDTemplate;

private:
    const SDialogTemplate* m_pTemplate = nullptr;
    CFont m_font;
};
