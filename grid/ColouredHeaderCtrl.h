#pragma once
// The heading row of a coloured report list: every column heading painted
// as a band that darkens line by line from a top colour, its text in the
// interface font of the current language, aligned by the code the list
// stored for the column. The height the header works out is scaled by a
// factor.
#include <vector>

#include "platform/base/String.h"
#include "platform/ui/HeaderCtrl.h"

class CColouredHeaderCtrl : public CHeaderCtrl {
public:
    CColouredHeaderCtrl() = default;

    // Heading texts and alignment codes ('0' left, '1' centre, '2' right),
    // in the order the list's columns were inserted.
    std::vector<CString> m_headings;
    CString m_strFormat;
    int m_nR = 180;
    int m_nG = 179;
    int m_nB = 179;
    int m_nGradient = 3;
    float m_fHeight = 1.0f;
    // Kept for the owner; the painting uses the language font.
    int m_nFontHeight = 15;
    int m_nFontWidth = 0;
    COLORREF m_crText = 0;

    void OnPaint() override;

protected:
    LRESULT OnLayout(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // One band: lines from top to bottom (both included) between left + 1
    // and right, from the top colour down by the gradient step.
    void PaintBand(CDC* pDC, int left, int right, int top, int bottom) const;
};
