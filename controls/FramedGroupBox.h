#pragma once
// A group box that paints its own frame (etched, flat or double) in chosen
// colours, with its caption in its own font, colour and alignment, set in a
// gap of the top line. Disabled, the frame takes the system's shadow and
// highlight colours and the caption is left out.
#include <memory>

#include "platform/gdi/Font.h"
#include "platform/ui/Button.h"

class CFramedGroupBox : public CButton {
public:
    CFramedGroupBox();

    static constexpr int kFlat = 0x8000;
    static constexpr int kDouble = 12;
    static constexpr int kEtched = 11;

    void SetColors(COLORREF clr1, COLORREF clr2, BOOL bRedraw = TRUE);
    void GetColors(COLORREF& clr1, COLORREF& clr2) const;
    void SetTextColor(COLORREF clr, BOOL bRedraw = TRUE);
    // Null: 8-point "MS Sans Serif".
    void SetFont(const LOGFONT* pLogFont);
    void SetText(const CString& text, BOOL bRedraw = TRUE);
    void SetAlignment(int align);
    void SetMargins(int margin, int lift);
    void SetFrameType(int type);
    void Refresh();

    int GetFrameType() const { return m_nFrameType; }
    int GetAlignment() const { return m_nAlign; }
    BYTE GetNoCaption() const { return m_bNoCaption; }
    CRect GetFrameRect() const { return m_rcFrame; }
    CFont* GetCaptionFont() const { return m_pFont.get(); }

    void PreSubclassWindow() override;
    void OnPaint() override;

protected:
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void Attach();
    void Paint(CDC& dc);
    void PaintNow();

    COLORREF m_clr1, m_clr2;
    COLORREF m_clrDefault1, m_clrDefault2;
    BYTE m_bNoCaption = 0;
    int m_nLineWidth = 1;
    COLORREF m_clrText = RGB(0, 0, 0);
    std::unique_ptr<CFont> m_pFont;
    CString m_strCaption;
    int m_nAlign = 0x100;
    int m_nMargin = 8;
    int m_nLift = 0;
    int m_nFrameType = kEtched;
    CRect m_rcFrame;
};
